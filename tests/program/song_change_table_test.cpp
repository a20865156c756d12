// Each window that holds a song against each way the song is replaced beneath it, in the whole
// program on fake devices: song A loaded in track mode, the window opened over it, then song B
// (or a wave, which is no song) replaces A in that way. The save-song window proposes B's name
// and writes B under it, or closes once no song is left; the notepad of A's notes closes, or,
// with changes in its note, stays with them; the instrument picker over A's row goes; the lyrics
// and information window shows B's texts, or the wave's information, and nothing of A.
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "companion_window_table.h"
#include "companions/companions_fakes.h"
#include "companions/lyrics/lyrics_text_box.h"
#include "companions/lyrics/lyrics_window.h"
#include "companions/notepad/notepad_window.h"
#include "companions/picker/instrument_picker_window.h"
#include "player/save_song/save_song_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "program/wire_save_song.h"
#include "song_changes.h"
#include "support/smf_builder.h"

using qvtest::writeFile;

namespace {
// A two-second song whose track name, lyric and copyright say which it is.
QByteArray markedSong(const std::string& name) {
  qvtest::TrackBytes t;
  t.meta(0, 3, "Song " + name).meta(0, 2, "(c) " + name).meta(0, 5, "la " + name).program(0, 1, 40);
  for (int i = 0; i < 4; ++i) t.on(0, 1, 60 + i).off(96, 1, 60 + i);
  t.end();
  return qvtest::song(1, 96, {t});
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ChangeMedia {
  QString root = qvtest::tempPath("song-change-table");
  QString songs = root + "/saved";
  QString a, b, wave;
  ChangeMedia() {
    QDir(root).removeRecursively();
    a = writeFile(root + "/a.mid", markedSong("A"));
    b = writeFile(root + "/b.mid", markedSong("B"));
    wave = qvtable::copyTone(root + "/w.wav");
    QDir().mkpath(songs);
  }
};

// One window's part of the table: how it is opened over the loaded song, and what the user sees
// once another song (`song` true) or a medium that is no song has replaced it.
struct WindowUnderTest {
  std::function<void(SongChangeRun&, ChangeMedia&, bool song)> open;
  std::function<void(SongChangeRun&, ChangeMedia&, bool song)> check;
};

// Every kind of change, each from a fresh program: A to B, then B to the wave.
void everyChange(const WindowUnderTest& window) {
  for (SongChange change : everySongChange()) {
    SCOPED_TRACE(nameOf(change));
    ChangeMedia m;
    SongChangeRun p({m.a, m.b, m.wave}, 2, [&m](Services& s) { s.saveSetting("UserDef", "MidPath", m.songs); });
    p.run.services.settings().setFolderForRun(setting::MidFolder, m.songs);
    p.load(change, m.a, m.b);
    window.open(p, m, true);
    p.change(change, m.b);
    window.check(p, m, true);
    if (::testing::Test::HasFatalFailure()) return;
    p.load(change, m.b, m.wave);
    window.open(p, m, false);
    p.change(change, m.wave);
    window.check(p, m, false);
    if (::testing::Test::HasFatalFailure()) return;
    p.main().closeButtonClicked();
  }
}

SaveSongWindow* saveWindow(SongChangeRun& p) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return p.run.program->saveSongWiring() ? p.run.program->saveSongWiring()->window() : nullptr;
}
}  // namespace

TEST(SongChangeTable, TheSaveSongWindowServesTheSongNowLoadedOrCloses) {
  everyChange({[](SongChangeRun& p, ChangeMedia&, bool) {
                 p.main().trackPanel()->widget()->findChild<QPushButton*>("saveButton")->click();
                 ASSERT_NE(saveWindow(p), nullptr);
               },
               [](SongChangeRun& p, ChangeMedia& m, bool song) {
                 SaveSongWindow* w = saveWindow(p);
                 if (!song) {
                   EXPECT_TRUE(qvtest::waitUntil([&] { return saveWindow(p) == nullptr; }));
                   return;
                 }
                 ASSERT_NE(w, nullptr);
                 // A dropped song was proposed as "_(V).MID": the name came from the file last chosen
                 // in a dialog, which a drop leaves empty.
                 EXPECT_EQ(w->fileNameBox->text().toStdString(), "b_(V).MID");
                 EXPECT_EQ(w->notesFile.toStdString(), (m.songs + "/b_(V).txt").toStdString());
                 QFile::remove(m.songs + "/b_(V).MID");
                 w->okButton->click();
                 EXPECT_TRUE(qvtest::waitUntil([&] { return saveWindow(p) == nullptr; }));
                 const QByteArray bytes = bytesOf(m.songs + "/b_(V).MID");
                 EXPECT_TRUE(bytes.contains("la B"));
                 EXPECT_FALSE(bytes.contains("la A"));
                 EXPECT_EQ(QDir(m.songs).entryList(QDir::Files), QStringList{"b_(V).MID"});
               }});
}

// The note as it was read closes with its song; one with changes (typed before the wave replaces
// B) stays, asking nothing, until the user closes it.
TEST(SongChangeTable, TheNotepadOfTheSongReplacedClosesUnlessItsNoteHasChanges) {
  everyChange({[](SongChangeRun& p, ChangeMedia&, bool song) {
                 p.main().button("notepadButton")->click();
                 NotepadWindow* w = p.run.program->notepad()->window();
                 ASSERT_NE(w, nullptr);
                 if (!song) w->noteEditor->setPlainText("typed");
                 p.run.boxes->shown.clear();
               },
               [](SongChangeRun& p, ChangeMedia&, bool song) {
                 QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                 NotepadWindow* w = p.run.program->notepad()->window();
                 EXPECT_TRUE(p.run.boxes->shown.empty()) << p.run.boxes->shown.front().text.toStdString();
                 if (song) {
                   EXPECT_EQ(w, nullptr);
                   return;
                 }
                 ASSERT_NE(w, nullptr);
                 EXPECT_EQ(w->noteEditor->toPlainText(), "typed");
                 // Closed by the user, it asks; No lets the next run start clean.
                 p.run.boxes->answers = {MsgResult::No};
                 w->exitItem->trigger();
               }});
}

TEST(SongChangeTable, TheInstrumentPickerOfTheSongReplacedGoes) {
  everyChange({[](SongChangeRun& p, ChangeMedia&, bool) {
                 QTableWidget* grid = p.main().trackGrid();
                 ASSERT_NE(grid, nullptr);
                 ASSERT_GE(grid->rowCount(), 1);
                 qvtable::mouse(grid->viewport(), grid->visualRect(grid->model()->index(0, 3)).center());
                 InstrumentPickerWindow* picker = p.run.program->instrumentPicker()->window();
                 ASSERT_NE(picker, nullptr);
                 ASSERT_TRUE(picker->isVisible());
               },
               [](SongChangeRun& p, ChangeMedia&, bool) {
                 QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                 const InstrumentPickerWindow* picker = p.run.program->instrumentPicker()->window();
                 EXPECT_TRUE(!picker || !picker->isVisible());
               }});
}

TEST(SongChangeTable, TheLyricsWindowShowsTheNewMediumAndNothingOfTheOld) {
  everyChange({[](SongChangeRun& p, ChangeMedia&, bool) {
                 ASSERT_TRUE(qvtable::settle([&] {
                   LyricsWindow* w = p.run.program->lyricsWindowOf();
                   return w && !w->lyricsView->arriving() && w->content().lyricText().contains("la ");
                 }));
                 LyricsWindow* w = p.run.program->lyricsWindowOf();
                 if (!w->shownByUser()) p.main().button("lyricsButton")->click();
                 ASSERT_TRUE(w->isVisible());
               },
               [](SongChangeRun& p, ChangeMedia&, bool song) {
                 LyricsWindow* w = p.run.program->lyricsWindowOf();
                 ASSERT_NE(w, nullptr);
                 EXPECT_TRUE(qvtable::settle([&] { return !w->lyricsView->arriving(); }));
                 if (song) {
                   EXPECT_TRUE(qvtable::settle([&] { return w->content().lyricText().contains("la B"); }))
                       << w->content().lyricText().toStdString();
                   EXPECT_TRUE(w->content().copyrightText().contains("(c) B"));
                 }
                 EXPECT_FALSE(w->content().lyricText().contains("la A")) << w->content().lyricText().toStdString();
                 EXPECT_FALSE(w->content().copyrightText().contains("(c) A"));
                 if (!song) {
                   EXPECT_FALSE(w->content().lyricText().contains("la B"));
                   EXPECT_FALSE(w->content().copyrightText().contains("(c) B"));
                 }
               }});
}

// The lyrics window's Print dialog left up while the playlist moves on from A to B, then OK: the
// printout holds the words the user asked to print, A's; the window then shows B's.
TEST(SongChangeTable, TheLyricsPrintDialogLeftUpWhileTheSongChangesPrintsWhatWasShownAtPrint) {
  ChangeMedia m;
  SongChangeRun p({m.a, m.b});
  const QString pdf = m.root + "/printed.pdf";
  FakePrintDialogs* print = qvtable::printToPdf(p.run.services, pdf);
  p.load(SongChange::PlaylistMovesOn, m.a, m.b);
  LyricsWindow* w = nullptr;
  ASSERT_TRUE(qvtable::settle([&] {
    w = p.run.program->lyricsWindowOf();
    return w && w->content().lyricText().contains("la A");
  }));
  qvtable::printAnswered(*print, pdf);
  print->answerAfter = [&] { EXPECT_TRUE(qvtest::waitUntil([&] { return p.loaded(m.b); })); };
  w->printButton->click();
  const QString printed = companiontest::pdfText(pdf);
  EXPECT_TRUE(printed.contains("la A")) << printed.toStdString();
  EXPECT_FALSE(printed.contains("la B")) << printed.toStdString();
  EXPECT_TRUE(qvtable::settle([&] { return w->content().lyricText().contains("la B"); }));
  p.main().closeButtonClicked();
}
