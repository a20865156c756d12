// The lyrics window joined to the real open procedure (on fake back ends): a song opened with the
// window switched on shows it with the song's words; the next file empties it first and shows what
// the file says about itself.
#include <QPlainTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <QLabel>

#include "app/tool_window.h"
#include "companions/lyrics/lyrics_text_box.h"
#include "companions/lyrics/lyrics_wiring.h"
#include "companions/lyrics/techinfo.h"
#include "companions_fakes.h"
#include "player/media/media_info.h"
#include "player/transport_rig.h"

using namespace companiontest;

TEST(LyricsTransport, OpenedFilesFillTheWindow) {
  transporttest::Rig r;
  FakeLyricsHost host;
  r.win->EditMode = true;
  r.tm.config.AutoPlay = false;
  r.win->InfoWithNextSong = true;  // the stored switch: the window opens with the first MIDI song
  LyricsWindowSlot lyrics(host, [&r](bool shown, bool detached) {
    r.win->InfoShown = shown;
    r.win->InfoDetached = detached;
  });
  Join_Lyrics_Window(*r.t, lyrics, [] { return MediaInfoReaders{}; });
  const QString song = writeFile(qvtest::tempPath("m/Perché.mid"), songWithWords({"Per", "ch\xe9 ", "no"}, {"\xa9 Me"}));
  r.mp().durations[song] = 1;
  ASSERT_TRUE(r.t->Open_Media_File(song, "", 0, false));
  TechInfo* w = lyrics.window();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(r.win->InfoShown);
  EXPECT_EQ(w->txtLyric->toPlainText(), QString::fromUtf8("Perché no"));
  EXPECT_EQ(w->txtCopyr->toPlainText(), QString::fromUtf8("© Me"));
  EXPECT_EQ(w->frame->caption()->text(), "LYRICS");
  EXPECT_TRUE(w->cmdMax->isEnabled());

  // The next file: the boxes are emptied before it loads, then show its information.
  QStringList seen;
  QObject::connect(w->txtLyric, &QPlainTextEdit::textChanged, w, [&] { seen << w->txtLyric->toPlainText(); });
  const QString wav = writeFile(qvtest::tempPath("m/a.wav"), QByteArray("RIFF\0\0\0\0WAVE", 12));
  r.mp().durations[wav] = 1;
  ASSERT_TRUE(r.t->Open_Media_File(wav, "", 0, false));
  ASSERT_GE(seen.size(), 2);
  EXPECT_TRUE(seen.first().isEmpty());
  EXPECT_TRUE(w->txtLyric->toPlainText().startsWith("WaveAudio Stereo"));
  EXPECT_TRUE(w->txtCopyr->toPlainText().isEmpty());
  EXPECT_EQ(w->frame->caption()->text(), "INFO");
  EXPECT_FALSE(w->cmdMax->isEnabled());

  // Hidden by the user, the window stays hidden for the next song and still gets its words.
  w->cmdExit_Click();
  EXPECT_FALSE(r.win->InfoShown);
  ASSERT_TRUE(r.t->Open_Media_File(song, "", 0, false));
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->txtLyric->toPlainText(), QString::fromUtf8("Perché no"));
}
