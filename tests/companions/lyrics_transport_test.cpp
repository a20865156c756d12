// The lyrics window joined to the real open procedure (on fake back ends): a song opened with the
// window switched on shows it with the song's words; the next file empties it first and shows what
// the file says about itself.
#include <QPlainTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <QLabel>

#include "companions/lyrics/lyrics_text_box.h"
#include "companions/lyrics/lyrics_window.h"
#include "companions/lyrics/lyrics_wiring.h"
#include "companions_fakes.h"
#include "player/media/media_info.h"
#include "player/transport_rig.h"
#include "support/test_env.h"
#include "windows/tool_window.h"

using namespace companiontest;

TEST(LyricsTransport, OpenedFilesFillTheWindow) {
  transporttest::Rig r;
  FakeLyricsHost host;
  r.win->trackModeOn = true;
  r.services.settings().autoPlay = false;
  r.win->lyricsWithNextSong = true;  // the stored switch: the window opens with the first MIDI song
  LyricsWindowSlot lyrics(host, [&r](bool shown, bool detached) {
    r.win->lyricsWindowShown = shown;
    r.win->lyricsDetached = detached;
  });
  joinLyricsWindow(*r.t, lyrics, [] { return MediaInfoReaders{}; });
  const QString song = writeFile(qvtest::tempPath("m/Perché.mid"), songWithWords({"Per", "ch\xe9 ", "no"}, {"\xa9 Me"}));
  r.mp().durations[song] = 1;
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  LyricsWindow* w = lyrics.window();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(r.win->lyricsWindowShown);
  EXPECT_EQ(w->lyricsView->toPlainText(), QString::fromUtf8("Perché no"));
  EXPECT_EQ(w->copyrightView->toPlainText(), QString::fromUtf8("© Me"));
  EXPECT_EQ(w->frame->caption()->text(), "LYRICS");
  EXPECT_TRUE(w->maximiseButton->isEnabled());

  // The next file: the boxes are emptied before it loads, then show its information.
  QStringList seen;
  QObject::connect(w->lyricsView, &QPlainTextEdit::textChanged, w, [&] { seen << w->lyricsView->toPlainText(); });
  const QString wav = writeFile(qvtest::tempPath("m/a.wav"), QByteArray("RIFF\0\0\0\0WAVE", 12));
  r.mp().durations[wav] = 1;
  ASSERT_TRUE(r.t->openMediaFile(wav, OpenRequest::ListInRecent, 0, false));
  // A file's information is read on a worker and comes by the event loop.
  ASSERT_TRUE(qvtest::waitUntil([&] { return seen.size() >= 2; }));
  EXPECT_TRUE(seen.first().isEmpty());
  EXPECT_TRUE(w->lyricsView->toPlainText().startsWith("WaveAudio Stereo"));
  EXPECT_TRUE(w->copyrightView->toPlainText().isEmpty());
  EXPECT_EQ(w->frame->caption()->text(), "INFO");
  EXPECT_FALSE(w->maximiseButton->isEnabled());

  // Hidden by the user, the window stays hidden for the next song and still gets its words.
  w->closeButtonClicked();
  EXPECT_FALSE(r.win->lyricsWindowShown);
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->lyricsView->toPlainText(), QString::fromUtf8("Perché no"));
}
