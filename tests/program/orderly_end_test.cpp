// The program's end when the desktop asks for it, and the faults of its stores: a close while a
// command-line song opens, a playlist changed in a command-line run, and a note that had unsaved
// changes when a signal ended the program.
#include <QApplication>
#include <QPlainTextEdit>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/services.h"
#include "companions/notepad/note_recovery.h"
#include "companions/notepad/notepad_window.h"
#include "companions/notepad/notes_file.h"
#include "platform/media_player.h"
#include "platform/settings_store.h"
#include "platform/smf_fixture.h"
#include "player/mainwindow/main_window.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_line.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "program/settings_keeper.h"
#include "program_run.h"
#include "support/test_env.h"

namespace {
using namespace mediatest;

// The user's settings in a real file of a temporary folder, as the desktop program keeps them.
void useSettingsFile(WholeProgram& run, const QString& path) {
  run.services.setSettingsStore(std::make_unique<IniSettingsStore>(path));
  run.services.saveSetting("UserDef", "Language", "EN");
  run.services.saveSetting("Linked", "MID", "-1");
  run.services.saveSetting("UserDef", "ShowTips", "0");
}

bool anyBoxSays(const FakeMessageBoxes& boxes, const QString& text) {
  for (const MsgBoxRequest& r : boxes.shown)
    if (r.text.contains(text)) return true;
  return false;
}
}  // namespace

// A song long enough to be read on a worker: its open is still under way when the start returns.
QString longSong(const QString& path) {
  const QByteArray on("\x90\x3C\x64", 3), off("\x80\x3C\x00", 3);
  std::vector<Ev> notes{{0, tempo(500000)}};
  for (int i = 0; i < 180000; ++i) {
    notes.push_back({0, on});
    notes.push_back({1, off});
  }
  notes.push_back({0, endOfTrack()});
  return writeFile(path, smf(0, 96, {track(notes)}));
}

// The user closes the main window while the start still opens the song named on the command line
// (a long one, still being read), or once it has read the playlist: the program ends at once, and
// no error box comes up.
TEST(OrderlyEnd, ACloseWhileTheCommandLineItemOpensEndsCleanly) {
  const QString song = longSong(qvtest::tempPath("close-start/song.mid"));
  const QString list = writeFile(qvtest::tempPath("close-start/list.m3u"), (song + "\n").toUtf8());
  for (const QString& item : {song, list}) {
    WholeProgram run;
    run.start({item});
    MainWindow* w = run.program->mainWindow();
    ASSERT_TRUE(w && w->isVisible()) << item.toStdString();
    if (item == song) {
      ASSERT_TRUE(run.program->transport()->openInProgress());
    }
    w->close();
    EXPECT_TRUE(run.program->programEnding()) << item.toStdString();
    EXPECT_EQ(run.end->calls, 1) << item.toStdString();
    QThreadPool::globalInstance()->waitForDone();
    qvtest::spin(50);
    EXPECT_EQ(run.end->calls, 1) << item.toStdString();
    EXPECT_FALSE(anyBoxSays(*static_cast<FakeMessageBoxes*>(&run.services.messageBoxes()), "ERROR"))
        << item.toStdString();
    EXPECT_FALSE(run.program->mainWindow()->isVisible());
    // Nothing plays on after the end: the end stopped what the start opened.
    for (MediaPlayer* p : {run.program->mediaHosts()->mediaPlayer.get(), run.program->mediaHosts()->mediaProbe.get()})
      EXPECT_NE(p->playState(), MediaPlayer::Playing) << item.toStdString();
  }
}

// A stored list longer than the one a command-line run shows: a change stores the list the user
// sees, whole, and blanks every line after it, so that no stale line stays behind the blank that
// ends the list.
TEST(OrderlyEnd, APlaylistChangedInACommandLineRunLeavesNoStaleLines) {
  const QString song = qvtest::fixture("media/tone.wav");
  WholeProgram run;
  constexpr int kStored = 60;
  for (int i = 0; i < kStored; ++i)
    run.services.saveSetting("PLAYLIST", playlistKey(i), PlaylistLine::build(i + 1, QStringLiteral("/m/%1.mp3").arg(i), " 1'00\"", "/"));
  run.services.saveSetting("UserDef", "SWPLAY", "0");
  run.start({song});
  ASSERT_FALSE(run.program->programEnding());
  appendPlaylistLine(run.program->playlist(), "/m/added.mp3", " 4'00\"", QString());
  run.program->mainWindow()->closeButtonClicked();
  ASSERT_EQ(run.end->calls, 1);
  EXPECT_EQ(PlaylistLine::pathOf(run.services.getSetting("PLAYLIST", "PLAY0", QString())), song);
  EXPECT_EQ(PlaylistLine::pathOf(run.services.getSetting("PLAYLIST", "PLAY1", QString())), "/m/added.mp3");
  for (int i = 2; i <= kStored; ++i) EXPECT_EQ(run.services.getSetting("PLAYLIST", playlistKey(i), QString()), QString()) << i;
}

// A signal ends the program while the notepad holds unsaved changes: they are kept beside the
// settings (the notes file is not touched), and the next opening of that note offers them.
TEST(OrderlyEnd, AnUnsavedNoteOutlivesASignalAndIsOfferedAtItsNextOpening) {
  const QString conf = qvtest::tempPath("kept-note/config/Quavermoor.conf");
  const QString notes = qvtest::tempPath("kept-note/music/song.txt");
  writeFile(notes, "the saved note\r\n");
  const QString typed = QStringLiteral("the saved note\nand a line typed before the logout");
  {
    WholeProgram run;
    useSettingsFile(run, conf);
    run.start({});
    ASSERT_NE(run.program->notepad(), nullptr);
    run.program->notepad()->open(notes, false);
    NotepadWindow* pad = run.program->notepad()->window();
    ASSERT_NE(pad, nullptr);
    pad->noteEditor->setPlainText(typed);
    run.program->endWithoutAsking();
    EXPECT_EQ(run.end->calls, 1);
    EXPECT_TRUE(static_cast<FakeMessageBoxes*>(&run.services.messageBoxes())->shown.empty());  // nothing asked
  }
  EXPECT_EQ(readFile(notes), "the saved note\r\n");
  WholeProgram probe;
  useSettingsFile(probe, conf);
  const QString folder = unsavedNotesFolderOf(probe.services);
  ASSERT_FALSE(folder.isEmpty());
  ASSERT_EQ(keptUnsavedNote(folder, notes), std::optional<QString>(typed));

  for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
    if (answer == MsgResult::Yes) {
      ASSERT_TRUE(keepUnsavedNote(folder, notes, typed));
    }
    WholeProgram run;
    useSettingsFile(run, conf);
    auto* boxes = static_cast<FakeMessageBoxes*>(&run.services.messageBoxes());
    run.start({});
    boxes->answers = {answer};
    run.program->notepad()->open(notes, false);
    NotepadWindow* pad = run.program->notepad()->window();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !boxes->shown.empty(); }));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.contains(notes));
    if (answer == MsgResult::Yes) {
      EXPECT_EQ(pad->noteEditor->toPlainText(), typed);
      EXPECT_EQ(pad->session().state(), NoteState::Modified);
    } else {
      EXPECT_EQ(pad->noteEditor->toPlainText(), "the saved note");
    }
    // Refused, the copy goes at once; taken, it stays until the user says No to saving it.
    EXPECT_EQ(keptUnsavedNote(folder, notes).has_value(), answer == MsgResult::Yes);
    boxes->answers = {MsgResult::No};  // the close asks about the modified note
    run.program->mainWindow()->closeButtonClicked();
    EXPECT_FALSE(keptUnsavedNote(folder, notes).has_value());  // offered once
  }
}

// Two instances run at once: each stores only what changed in its own run, never the other's
// change back over it (which would make both rewrite the file every second).
TEST(OrderlyEnd, TheKeeperStoresOnlyWhatChangedInThisRun) {
  WholeProgram run;
  run.services.saveSetting("UserDef", "SWPLAY", "-1");
  run.services.saveSetting("UserDef", "SWKEY", "-1");
  run.start({});
  ASSERT_FALSE(run.program->programEnding());
  SettingsKeeper& keeper = run.program->settingsKeeper();
  run.program->mainWindow()->action("immediatePlayItem")->trigger();
  keeper.storeNow();
  EXPECT_EQ(run.services.getSetting("UserDef", "SWPLAY", QString()), "0");
  // The other instance switches immediate play on again.
  run.services.saveSetting("UserDef", "SWPLAY", "-1");
  keeper.storeNow();
  EXPECT_EQ(run.services.getSetting("UserDef", "SWPLAY", QString()), "-1");
  // A change of this run is stored, and only it.
  run.program->mainWindow()->action("keyboardAtStartItem")->trigger();
  keeper.storeNow();
  EXPECT_EQ(run.services.getSetting("UserDef", "SWKEY", QString()), "0");
  EXPECT_EQ(run.services.getSetting("UserDef", "SWPLAY", QString()), "-1");
  run.program->mainWindow()->closeButtonClicked();
}

// The question that offers a kept note comes once the notepad is on the screen, from the event
// loop, never from inside the command that opens it; Yes puts the text in the notepad and keeps
// the copy (until that text is saved), and a question closed without an answer (the program ends
// meanwhile) keeps the copy for the next opening.
TEST(OrderlyEnd, TheKeptNoteIsOfferedFromAWholeNotepadAndNeverLost) {
  const QString conf = qvtest::tempPath("offered-note/config/Quavermoor.conf");
  const QString notes = qvtest::tempPath("offered-note/music/song.txt");
  writeFile(notes, "the saved note\r\n");
  const QString kept = QStringLiteral("the saved note\nand the line kept from the last end");
  for (const MsgResult answer : {MsgResult::Yes, MsgResult::Cancel, MsgResult::No}) {
    SCOPED_TRACE(int(answer));
    WholeProgram run;
    useSettingsFile(run, conf);
    auto* boxes = static_cast<FakeMessageBoxes*>(&run.services.messageBoxes());
    run.start({});
    const QString folder = unsavedNotesFolderOf(run.services);
    ASSERT_TRUE(keepUnsavedNote(folder, notes, kept));
    boxes->answers = {answer};
    run.program->notepad()->open(notes, false);
    EXPECT_TRUE(boxes->shown.empty());  // nothing asked inside the opening
    NotepadWindow* pad = run.program->notepad()->window();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->isVisible());
    ASSERT_TRUE(qvtest::waitUntil([&] { return !boxes->shown.empty(); }));
    const std::optional<QString> copy = keptUnsavedNote(folder, notes);
    if (answer == MsgResult::Yes) {
      EXPECT_EQ(pad->noteEditor->toPlainText(), kept);
      EXPECT_EQ(pad->session().state(), NoteState::Modified);
      EXPECT_EQ(copy, std::optional<QString>(kept));
    } else if (answer == MsgResult::No) {
      EXPECT_EQ(pad->noteEditor->toPlainText(), "the saved note");
      EXPECT_FALSE(copy.has_value());
    } else {
      // Closed without an answer: the saved note shows, the kept one waits for the next opening.
      EXPECT_EQ(pad->noteEditor->toPlainText(), "the saved note");
      EXPECT_EQ(copy, std::optional<QString>(kept));
      dropUnsavedNote(folder, notes);
    }
    boxes->answers = {MsgResult::No};
    run.program->mainWindow()->closeButtonClicked();
  }
}

// Yes to the offer of a kept note removed the kept copy at once: until the notepad was saved the
// text was in no file, and a crash or a kill -9 meanwhile lost it. The copy now goes only once
// its text is in a notes file, or once the user, asked about it, chooses not to save it.
TEST(OrderlyEnd, ATakenKeptNoteStaysKeptUntilItsTextIsInANotesFile) {
  const QString conf = qvtest::tempPath("taken-note/config/Quavermoor.conf");
  const QString notes = qvtest::tempPath("taken-note/music/song.txt");
  const QString kept = QStringLiteral("the saved note\nand the line kept from the last end");
  struct Case {
    const char* what;
    std::function<void(WholeProgram&, NotepadWindow*)> then;  // after Yes to the offer
    bool copyStays;
    QByteArray notesFileAfter;  // empty: as before
  };
  auto boxesOf = [](WholeProgram& run) { return static_cast<FakeMessageBoxes*>(&run.services.messageBoxes()); };
  FakeFileDialogs* dialogs = nullptr;
  auto dialogsOf = [&](WholeProgram&) { return dialogs; };
  const std::vector<Case> cases = {
      {"nothing more (a kill -9 now)", [](WholeProgram&, NotepadWindow*) {}, true, {}},
      {"File > Save As onto its notes file",
       [&](WholeProgram& run, NotepadWindow* pad) {
         dialogsOf(run)->answers.push_back({true, {notes}, 0});
         pad->saveItem->trigger();
       },
       false, notesFileBytes(kept)},
      {"File > Save As cancelled", [](WholeProgram&, NotepadWindow* pad) { pad->saveItem->trigger(); }, true, {}},
      {"File > Save As into a folder that takes no file",
       [&](WholeProgram& run, NotepadWindow* pad) {
         dialogsOf(run)->answers.push_back({true, {"/proc/quavermoor-note.txt"}, 0});
         boxesOf(run)->answers = {MsgResult::Ok};
         pad->saveItem->trigger();
       },
       true, {}},
      {"Exit, Cancel to Save modified text ?",
       [&](WholeProgram& run, NotepadWindow* pad) {
         boxesOf(run)->answers = {MsgResult::Cancel};
         pad->exitItem->trigger();
       },
       true, {}},
      {"Exit, No to Save modified text ?",
       [&](WholeProgram& run, NotepadWindow* pad) {
         boxesOf(run)->answers = {MsgResult::No};
         pad->exitItem->trigger();
       },
       false, {}},
      {"Exit, Yes to Save modified text ?, its notes file in Save As",
       [&](WholeProgram& run, NotepadWindow* pad) {
         boxesOf(run)->answers = {MsgResult::Yes};
         dialogsOf(run)->answers.push_back({true, {notes}, 0});
         pad->exitItem->trigger();
       },
       false, notesFileBytes(kept)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(notes, "the saved note\r\n");
    WholeProgram run;
    useSettingsFile(run, conf);
    dialogs = qvtest::installFake<FakeFileDialogs>(run.services, &Services::setFileDialogs);
    run.start({});
    const QString folder = unsavedNotesFolderOf(run.services);
    ASSERT_TRUE(keepUnsavedNote(folder, notes, kept));
    boxesOf(run)->answers = {MsgResult::Yes};
    run.program->notepad()->open(notes, false);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !boxesOf(run)->shown.empty(); }));
    NotepadWindow* pad = run.program->notepad()->window();
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(pad->noteEditor->toPlainText(), kept);
    c.then(run, pad);
    EXPECT_EQ(keptUnsavedNote(folder, notes), c.copyStays ? std::optional<QString>(kept) : std::nullopt);
    EXPECT_EQ(readFile(notes), c.notesFileAfter.isEmpty() ? QByteArray("the saved note\r\n") : c.notesFileAfter);
    boxesOf(run)->answers = {MsgResult::No};
    run.program->mainWindow()->closeButtonClicked();
    dropUnsavedNote(folder, notes);
  }
}

// The medium named on the command line ends while the user types in the notepad: the program ends
// by itself, and the "Save modified text ?" it asked then took the keys being typed (an "n"
// answered No, and the note was in no file). Nothing is asked now: the note is kept, as at a
// signal, and its next opening offers it.
TEST(OrderlyEnd, AnEndThatComesByItselfKeepsTheNoteBeingTypedAndAsksNothing) {
  const QString conf = qvtest::tempPath("auto-end-note/config/Quavermoor.conf");
  const QString song = qvtest::tempPath("auto-end-note/music/a.mp3");
  const QString notes = qvtest::tempPath("auto-end-note/music/a.txt");
  writeFile(song, "ID3");
  writeFile(notes, "the saved note\r\n");
  WholeProgram run;
  useSettingsFile(run, conf);
  auto hosts = std::make_unique<MediaHosts>(fakeMediaHosts());
  auto* player = static_cast<FakeMediaPlayer*>(hosts->mediaPlayer.get());
  player->durations[song] = 2.0;
  run.program->setMediaHosts(std::move(hosts));
  auto* boxes = static_cast<FakeMessageBoxes*>(&run.services.messageBoxes());
  run.start({song});
  ASSERT_EQ(player->playState(), MediaPlayer::Playing);
  run.program->mainWindow()->button("notepadButton")->click();
  NotepadWindow* pad = run.program->notepad()->window();
  ASSERT_NE(pad, nullptr);
  pad->noteEditor->setPlainText("the saved note\nand a line being typed");
  boxes->shown.clear();
  boxes->answers = {MsgResult::No};  // what a typed "n" answered
  player->finishPlaying();
  EXPECT_TRUE(qvtest::waitUntil([&] { return run.end->calls == 1; }));
  EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front().text.toStdString();
  EXPECT_EQ(readFile(notes), "the saved note\r\n");
  EXPECT_EQ(keptUnsavedNote(unsavedNotesFolderOf(run.services), notes),
            std::optional<QString>("the saved note\nand a line being typed"));
}
