// The desktop ends the program (SIGTERM from a logout, SIGINT from Ctrl+C, SIGHUP from a closed
// terminal) while a dialog that stays open as the user works in it runs its own loop over the
// command that opened it: the dialog is answered as closed, the command beneath finishes, and only
// then the program ends as Exit ends it (status 0, the settings stored, an unsaved note kept).
// One row for each such dialog, under each of the three signals, in the whole program on fake
// devices with the signals caught as the program catches them.
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include "companions/notepad/note_recovery.h"
#include "companions/notepad/notepad_window.h"
#include "list_window_table.h"
#include "platform/end_signals.h"
#include "platform/modal_loops.h"
#include "platform/settings_store.h"
#include "player/mainwindow/main_window.h"
#include "player/save_song/save_song_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "program/settings_keeper.h"
#include "program/wire_save_song.h"
#include "program_run.h"
#include "support/smf_builder.h"

using qvtest::writeFile;

namespace {
QByteArray tune() {
  qvtest::TrackBytes t;
  t.program(0, 1, 40);
  for (int i = 0; i < 4; ++i) t.on(0, 1, 60 + i).off(96, 1, 60 + i);
  t.end();
  return qvtest::song(1, 96, {t});
}

// The process's end as the program asks for it, with where it was asked from.
struct RecordedEnd : ProgramEnd {
  int calls = 0, code = -1, loopLevel = -1, loopsRunning = -1;
  void end(int c) override {
    ++calls;
    code = c;
    loopLevel = QThread::currentThread()->loopLevel();
    loopsRunning = modal_loops::depth();
  }
};

// The whole program with a song loaded on the track panel and stopped, its MIDI folder holding a
// song, and the three signals caught and answered as the program's main answers them.
struct EndRun {
  FakeDeviceProgram run;
  RecordedEnd* end = nullptr;
  FakePrintDialogs* printDialogs = nullptr;
  EndSignals endSignals;
  QString root = qvtest::tempPath("ending-table");
  QString songs = root + "/songs", song;

  EndRun() {
    QDir(root).removeRecursively();
    song = writeFile(root + "/tune.mid", tune());
    writeFile(songs + "/a.mid", tune());
    end = qvtest::installFake<RecordedEnd>(run.services, &Services::setProgramEnd);
    printDialogs = qvtest::installFake<FakePrintDialogs>(run.services, &Services::setPrintDialogs);
    // The settings in a file, as the desktop program keeps them (an unsaved note is kept beside it).
    run.services.setSettingsStore(std::make_unique<IniSettingsStore>(root + "/config/Quavermoor.conf"));
    run.services.saveSetting("UserDef", "Language", "EN");
    run.services.saveSetting("Linked", "MID", "-1");
    run.services.saveSetting("UserDef", "ShowTips", "0");
    run.services.saveSetting("UserDef", "SWEDIT", "-1");
    run.services.saveSetting("UserDef", "MidPath", songs);
    QObject::connect(&endSignals, &EndSignals::endRequested, run.program.get(), [this] { run.program->endWithoutAsking(); });
    run.start({});
    run.playable(song, 30);
    run.program->transport()->setChosenFile(song);
    run.program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
    main().stopButtonClicked();
  }
  MainWindow& main() { return *run.program->mainWindow(); }
  QPushButton* panelButton(const char* name) {
    return main().trackPanel()->widget()->findChild<QPushButton*>(QLatin1String(name));
  }
  SaveSongWindow* saveWindow() { return run.program->saveSongWiring()->window(); }
  // The save-song window shown by the track panel's Save, its file list read.
  SaveSongWindow& saveSong() {
    panelButton("saveButton")->click();
    EXPECT_NE(saveWindow(), nullptr);
    EXPECT_TRUE(qvtable::settle([&] {
      SaveSongWindow* w = saveWindow();
      return w && w->fileModel()->rowCount(w->fileList->rootIndex()) == 1;
    }));
    return *saveWindow();
  }
};

// The next modal window that opens gets `inside`, from within its loop.
void whenModalShows(std::function<void(QWidget*)> inside) { qvtable::onNextModal(std::move(inside)); }

struct Case {
  const char* name;
  // Makes the dialog come up with `signal` sent from inside its loop, and runs the command that
  // opens it; returns when the command does.
  std::function<void(EndRun&, std::function<void()> signal)> open;
  // What else must have been kept (may be empty).
  std::function<void(EndRun&)> kept;
};

// The note typed in the modal notepad of the last run, and its notes file.
QString typedNote, noteFile;

// The end came once, after the dialog's loop had returned and the command beneath had finished
// (`endsWhenTheCommandReturned` none), from the program's own loop, as Exit ends the program.
void expectEndedInOrder(EndRun& p, int endsWhenTheCommandReturned) {
  // The commands of this test run outside any event loop: what the program leaves for the loop
  // they return to (deferred deletions among it) is carried out here, as that loop would.
  EXPECT_TRUE(qvtable::settle([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return p.end->calls > 0;
  }));
  EXPECT_EQ(endsWhenTheCommandReturned, 0);
  EXPECT_EQ(p.end->calls, 1);
  EXPECT_EQ(p.end->code, 0);
  EXPECT_EQ(p.end->loopsRunning, 0);
  EXPECT_EQ(p.end->loopLevel, 0);
  EXPECT_TRUE(p.run.program->programEnding());
  EXPECT_FALSE(p.main().isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The settings stored as Exit stores them (the keyboard's values are written by the end).
  EXPECT_FALSE(p.run.services.getSetting("UserDef", "Volume", QString()).isEmpty());
  EXPECT_EQ(p.run.services.getSetting("UserDef", "SWEDIT", QString()), "-1");
}
}  // namespace

TEST(EndingSignalsTable, EveryLongLivedDialogUnderEverySignalEndsInOrderOnceItsLoopReturned) {
  const Case cases[] = {
      {"the open dialog",
       [](EndRun& p, std::function<void()> signal) {
         p.run.dialogs->whileOpen = signal;
         p.main().openButtonClicked();
       },
       {}},
      {"a message box (a recent file that is gone)",
       [](EndRun& p, std::function<void()> signal) {
         p.run.boxes->whileShown = signal;
         p.run.program->openListedFile(p.root + "/gone.mid", true);
       },
       {}},
      {"the print dialog (the notepad's Print)",
       [](EndRun& p, std::function<void()> signal) {
         p.printDialogs->whileOpen = signal;
         p.run.program->notepad()->open(p.root + "/tune.txt", false);
         p.run.program->notepad()->window()->printItemClicked();
       },
       {}},
      {"the MIDI device dialog",
       [](EndRun& p, std::function<void()> signal) {
         whenModalShows([signal](QWidget*) { signal(); });
         p.panelButton("midiOutButton")->click();
       },
       {}},
      {"the rename box",
       [](EndRun& p, std::function<void()> signal) {
         SaveSongWindow& w = p.saveSong();
         const QModelIndex row = w.fileModel()->index(p.songs + "/a.mid");
         w.fileListMousePressed(w.fileList->visualRect(row).center(), false);
         whenModalShows([signal](QWidget*) { signal(); });
         w.renameItemClicked();
       },
       [](EndRun& p) { EXPECT_TRUE(QFile::exists(p.songs + "/a.mid")); }},
      {"the favourites organiser",
       [](EndRun& p, std::function<void()> signal) {
         p.run.services.saveSetting("Favor", "0", p.song);
         p.run.program->loadFavouritesMenu();
         whenModalShows([signal](QWidget*) { signal(); });
         p.main().action("organiseFavouritesItem")->trigger();
       },
       {}},
      {"the search window",
       [](EndRun& p, std::function<void()> signal) {
         whenModalShows([signal](QWidget*) { signal(); });
         p.main().button("searchButton")->click();
       },
       {}},
      {"the notepad of the song being saved, a line typed",
       [](EndRun& p, std::function<void()> signal) {
         SaveSongWindow& w = p.saveSong();
         whenModalShows([signal](QWidget* m) {
           auto* pad = qobject_cast<NotepadWindow*>(m);
           ASSERT_NE(pad, nullptr);
           noteFile = pad->session().notesFile();
           pad->noteEditor->setPlainText(typedNote);
           signal();
         });
         w.notepadButton->click();
       },
       [](EndRun& p) {
         // Kept for its next opening, without a question; the notes file itself is not written.
         EXPECT_EQ(keptUnsavedNote(unsavedNotesFolderOf(p.run.services), noteFile), std::optional<QString>(typedNote));
         EXPECT_FALSE(QFile::exists(noteFile));
         for (const MsgBoxRequest& r : p.run.boxes->shown) EXPECT_FALSE(r.text.contains("Save")) << r.text.toStdString();
       }},
  };
  for (const Case& c : cases) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(testing::Message() << c.name << ", signal " << sig);
      typedNote = QStringLiteral("a line typed before signal %1").arg(sig);
      noteFile.clear();
      EndRun p;
      ASSERT_TRUE(p.endSignals.active());
      ASSERT_FALSE(p.run.program->programEnding());
      ASSERT_TRUE(p.run.services.getSetting("UserDef", "Volume", QString()).isEmpty());
      int sent = 0;
      int endsWhenTheCommandReturned = -1;
      c.open(p, [&sent, sig] {
        ++sent;
        std::raise(sig);
      });
      endsWhenTheCommandReturned = p.end->calls;
      EXPECT_EQ(sent, 1);
      expectEndedInOrder(p, endsWhenTheCommandReturned);
      if (c.kept) c.kept(p);
    }
  }
}

// The real open dialog, shown by Alt+F on the main window, and SIGTERM while it is open.
TEST(EndingSignalsTable, TheOpenDialogOfAltFEndsInOrder) {
  EndRun p;
  p.run.services.setFileDialogs(std::make_unique<QtFileDialogs>());
  p.run.dialogs = nullptr;
  QString shown;
  whenModalShows([&shown](QWidget* m) {
    shown = QString::fromLatin1(m->metaObject()->className());
    std::raise(SIGTERM);
  });
  qvtable::key(&p.main(), Qt::Key_F, Qt::AltModifier);
  const int ends = p.end->calls;
  EXPECT_EQ(shown, "QFileDialog");
  expectEndedInOrder(p, ends);
}
