// The save-song window while the program goes on around it, in the whole program on fake devices:
// song A on the track panel, its window open, then something else happens (another song opens by
// key, menu, recent entry or the playlist, the song ends, the program is minimised, keys are
// typed) and OK is pressed. What is written is always the song loaded at OK, under the name made
// for it, whole; nothing already written is lost.
//
// Then each box the window shows in the middle of a command, left up while the playlist moves on
// to the next song or to an MP3 file (no song: the window has to close), and answered afterwards:
// the window stands while its box is up, the answer does what it said to the file it was asked
// about, and the window then serves the song loaded or is gone.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QListView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include "companions/notepad/notepad_window.h"
#include "player/mainwindow/main_window.h"
#include "player/save_song/rename_dialog.h"
#include "player/save_song/save_song_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "program/wire_save_song.h"
#include "program_run.h"
#include "support/smf_builder.h"
#include "list_window_table.h"

using qvtable::key;
using qvtest::writeFile;

namespace {
// A two-second song whose track name, lyric and copyright say which it is.
QByteArray namedSong(const std::string& name) {
  qvtest::TrackBytes t;
  t.meta(0, 3, "Song " + name).meta(0, 2, "(c) " + name).meta(0, 5, "la " + name).program(0, 1, 40);
  // Each note lasts 96 ticks, one quarter note at 96 ticks per quarter. At the standard default
  // tempo of half a second per quarter, four of them make the two seconds that playable() is also
  // given.
  for (int i = 0; i < 4; ++i) t.on(0, 1, 60 + i).off(96, 1, 60 + i);
  t.end();
  return qvtest::song(1, 96, {t});
}

// A file that cannot be opened gives empty bytes, just as an empty one does, so holds() fails on
// either at its first text.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One running program shared by all rows of a test. A row begins with saving() or
// savingWhileTheListPlays(), which close a window left by the row before and empty the save
// folder, so rows do not depend on what earlier ones wrote.
struct Overlap {
  FakeDeviceProgram run;
  QString root = qvtest::tempPath("save-overlap");
  QString songs = root + "/songs";
  QString a, b, wave, mp3;

  Overlap() {
    QDir(root).removeRecursively();
    a = writeFile(root + "/a.mid", namedSong("A"));
    b = writeFile(root + "/b.mid", namedSong("B"));
    // The wave and the MP3 come from the same helper and differ here in name only. Neither is a
    // song, so opening one leaves the save window nothing to save.
    wave = qvtable::copyTone(root + "/w.wav");
    mp3 = qvtable::copyTone(root + "/m.mp3");
    QDir().mkpath(songs);
    // Both settings are in place before start(): the switch puts up the track panel, whose Save
    // button save() clicks, and the folder is the one written() lists.
    run.services.saveSetting("UserDef", "SWEDIT", "-1");
    run.services.saveSetting("UserDef", "MidPath", songs);
    run.start({});
    for (const QString& f : {a, b}) run.playable(f, 2);
    run.playable(wave, 2);
    run.playable(mp3, 2);
    opened(b);  // B is a recent file
  }
  MainWindow& main() { return *run.program->mainWindow(); }
  PlayerTransport& transport() { return *run.program->transport(); }
  // Asked of the wiring at each use and not kept, because the window can be destroyed while a row
  // runs. Null means there is none.
  SaveSongWindow* w() { return run.program->saveSongWiring()->window(); }
  // `file` opened as an open dialog leaves it, stopped.
  void opened(const QString& file) {
    transport().setChosenFile(file);
    run.program->openMediaFile(file, OpenRequest::ListInRecent, 0, false);
    // The file's name alone does not show that loading is over, so the transport must also have
    // stopped being busy before a row goes on.
    EXPECT_TRUE(qvtest::waitUntil([&] { return transport().currentFile() == file && !transport().busy(); }));
    main().stopButtonClicked();
  }
  bool gone() {
    // Qt holds back an object's deleteLater until control returns to the event loop, so the
    // waiting deletions are carried out here by hand. Asking gone() can therefore itself destroy a
    // window that has already been closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w() == nullptr;
  }
  // Song A loaded, the save folder empty, and the window opened on A by the track panel's Save.
  void saving() {
    if (w()) w()->cancelButtonClicked();
    ASSERT_TRUE(gone());
    // written() is compared with exact lists, so nothing may remain from an earlier row. A
    // leftover a_(V).MID would also make OK ask whether to replace it.
    QDir(songs).removeRecursively();
    QDir().mkpath(songs);
    // An open dialog remembers the folder it opened from.
    run.services.settings().setFolderForRun(setting::MidFolder, songs);
    run.program->clear();             // no playlist to move on
    opened(a);
    save();
    // The proposed name is the song's base name with _(V) and .MID added: a.mid gives a_(V).MID.
    // Seeing it here proves the window serves A before the row changes anything.
    ASSERT_EQ(w()->fileNameBox->text(), "a_(V).MID");
  }
  void save() {
    // The click goes through the real button, and the window has to exist as soon as it returns;
    // nothing is waited for.
    main().trackPanel()->widget()->findChild<QPushButton*>("saveButton")->click();
    ASSERT_NE(w(), nullptr);
  }
  // OK, and the writing waited for.
  void ok() {
    ASSERT_NE(w(), nullptr);
    w()->okButton->click();
    // The wait ends in two ways: the window closed after writing, or it is still there and no
    // longer working. gone() has to be asked first, since it guards the call through w() against
    // null.
    EXPECT_TRUE(qvtest::waitUntil([&] { return gone() || !w()->working(); }));
  }
  // Files only, sorted by name, so an expected list has to be in that order too: a_(V).MID before
  // b_(V).MID.
  QStringList written() { return QDir(songs).entryList(QDir::Files, QDir::Name); }
  // The file in the save folder holds song `name`, lyrics and copyright with it, and no other.
  void holds(const QString& file, const char* name) {
    const QByteArray bytes = readAll(songs + "/" + file);
    EXPECT_TRUE(bytes.contains(QByteArray("Song ") + name)) << file.toStdString();
    EXPECT_TRUE(bytes.contains(QByteArray("(c) ") + name)) << file.toStdString();
    EXPECT_TRUE(bytes.contains(QByteArray("la ") + name)) << file.toStdString();
    // The name is compared as a std::string because two char pointers would compare by address.
    // For A the file must hold "Song A", "(c) A" and "la A" and must not hold "Song B".
    EXPECT_FALSE(bytes.contains(name == std::string("A") ? "Song B" : "Song A")) << file.toStdString();
  }
  // Used as the message of a failed check and to look for a box by its words. The second test
  // empties the list before each row, so a match there comes from that row's own box.
  std::string boxes() {
    QStringList t;
    for (const auto& r : run.boxes->shown) t << r.text;
    return t.join(" | ").toStdString();
  }
  void nowB() {
    // Opens nothing itself: it waits for the B that a key, a menu entry or the playlist has set
    // going.
    ASSERT_TRUE(qvtest::waitUntil([&] { return transport().currentFile() == b && !transport().busy(); }));
  }
  // B opened beneath the window: it proposes B's name, and OK writes B under it (beside what was
  // written before, `a_(V).MID` when `aWritten`).
  void followsB(bool aWritten = false) {
    nowB();
    ASSERT_NE(w(), nullptr);
    EXPECT_EQ(w()->fileNameBox->text().toStdString(), "b_(V).MID") << boxes();
    // The notes file has to move with the name: for b.mid it becomes b_(V).txt in the save folder.
    // A window that renewed only its name box would fail here.
    EXPECT_EQ(w()->notesFile.toStdString(), (songs + "/b_(V).txt").toStdString());
    ok();
    const QStringList expected = aWritten ? QStringList{"a_(V).MID", "b_(V).MID"} : QStringList{"b_(V).MID"};
    EXPECT_EQ(written(), expected) << boxes();
    holds("b_(V).MID", "B");
    // A save during which the song stays the same closes the window. When the song changes during
    // the writing the window stays, which the row opening B while A's copy is being written relies
    // on.
    EXPECT_TRUE(gone());
  }
  // Nothing changed the song: OK writes A under A's name.
  void stillA() {
    ASSERT_NE(w(), nullptr);
    // Looked at before OK, so a window that stayed hidden after the program was minimised and
    // restored is noticed.
    EXPECT_TRUE(w()->isVisible());
    EXPECT_EQ(w()->fileNameBox->text(), "a_(V).MID");
    ok();
    EXPECT_EQ(written(), QStringList{"a_(V).MID"});
    holds("a_(V).MID", "A");
  }
  // Song A playing in a list of A and `next`, the save folder empty, and the window opened on A.
  void savingWhileTheListPlays(const QString& next) {
    if (w()) w()->cancelButtonClicked();
    ASSERT_TRUE(gone());
    QDir(songs).removeRecursively();
    QDir().mkpath(songs);
    run.services.settings().setFolderForRun(setting::MidFolder, songs);
    PlaylistModel& list = run.program->playlist();
    run.program->clear();
    addEntries(list, {a, next});
    // The list measures its new entries first. The row waits for that to end before it starts A,
    // so that measuring does not overlap with playing.
    ASSERT_TRUE(qvtable::settle([&] { return !list.lengths().busy(); }));
    selectEntry(list, 0);
    playlistViewDoubleClicked(list);
    ASSERT_TRUE(qvtest::waitUntil([&] { return transport().currentFile() == a && !transport().busy(); }));
    // Unlike saving(), this does not stop A. It plays on while the row opens its box, and its end
    // two seconds after its start is what moves the list to `next`.
    save();
    ASSERT_EQ(w()->fileNameBox->text(), "a_(V).MID");
  }
  // With a box up: A ends and the list moves on to `next`; the window is still there, beneath its
  // box (noted in `stood`).
  void movesOnBeneathTheBox(const QString& next, bool& stood) {
    EXPECT_TRUE(qvtest::waitUntil([&] { return transport().currentFile() == next && !transport().busy(); }));
    // A little more time for the window to react to the new song, so that one destroyed too early
    // is caught. w() is then read directly: gone() would carry out a waiting deletion and could
    // itself remove the window from beneath its box.
    qvtest::spin(50);
    stood = w() != nullptr;
  }
  bool fileRowShown(const QString& name) {
    // QFileSystemModel reads folders in the background, so a file just written may have no row
    // yet. This has to succeed before rowOf() is used, which needs a valid index.
    return qvtable::settle([&] { return w() && w()->fileModel()->index(songs + "/" + name).isValid(); });
  }
  QPoint rowOf(const QString& name) {
    // The centre of the row in the list's viewport coordinates, the ones a mouse press or a
    // context menu there is given in.
    return w()->fileList->visualRect(w()->fileModel()->index(songs + "/" + name)).center();
  }
  QAction* recentEntry(const QString& file) {
    // Hidden entries are passed over, and the file name need only be part of the text, as an entry
    // may show more than the name. Null when no entry matches.
    for (QAction* item : main().recentMenu()->actions())
      if (item->objectName() == "recentFileItem" && item->isVisible() && item->text().contains(QFileInfo(file).fileName()))
        return item;
    return nullptr;
  }
};
}  // namespace

// A row's three functions prepare, act and check. All rows share one program, so a check that
// leaves something playing stops it before the next row.
TEST(SaveSongOverlapTable, WhatIsWrittenIsTheSongLoadedAtOkUnderItsOwnName) {
  Overlap p;
  const std::vector<qvtable::Row> rows = {
      {"Alt+F opens song B beneath the window", nullptr, [&] { p.saving(); },
       [&] {
         // The answer is queued before the key is sent, because the command asks for the file
         // while the key is being handled.
         p.run.dialogs->answers.push_back({true, {p.b}, 0});
         key(&p.main(), Qt::Key_F, Qt::AltModifier);
       },
       [&] { p.followsB(); }},
      {"File > Open MIDI file opens song B", nullptr, [&] { p.saving(); },
       [&] {
         p.run.dialogs->answers.push_back({true, {p.b}, 0});
         p.main().action("openMidiItem")->trigger();
       },
       [&] { p.followsB(); }},
      {"a recent entry opens song B", nullptr, [&] { p.saving(); },
       [&] {
         QAction* entry = p.recentEntry(p.b);
         ASSERT_NE(entry, nullptr);
         entry->trigger();
       },
       [&] { p.followsB(); }},
      {"the playlist moves on from A to B", nullptr,
       [&] {
         p.saving();
         // saving() empties the playlist, so the list can be filled only after it. A is then
         // started from its entry with the window already open, and A's own end brings B.
         PlaylistModel& list = p.run.program->playlist();
         p.run.program->clear();
         addEntries(list, {p.a, p.b});
         ASSERT_TRUE(qvtable::settle([&] { return !list.lengths().busy(); }));
         selectEntry(list, 0);
         playlistViewDoubleClicked(list);
         ASSERT_EQ(p.transport().currentFile(), p.a);
       },
       [&] { p.nowB(); },
       [&] {
         // B came from the list and is playing, so it is stopped before the name is checked and OK
         // is pressed.
         p.main().stopButtonClicked();
         p.followsB();
       }},
      {"song A plays to its end", nullptr,
       [&] {
         p.saving();
         // With repeat on, A would begin again and its clock would not stay stopped. The playlist
         // is empty, so nothing follows A and it remains the loaded song.
         p.run.program->setRepeatOn(false);
       },
       [&] {
         p.main().playButtonClicked();
         // Checked first, because the wait below would succeed at once if the clock had never
         // started.
         ASSERT_TRUE(p.transport().clockRunning());
         EXPECT_TRUE(qvtest::waitUntil([&] { return !p.transport().clockRunning(); }));
       },
       [&] { p.stillA(); }},
      {"the program minimised and restored", nullptr, [&] { p.saving(); },
       [&] {
         p.main().showMinimized();
         qvtest::spin(50);
         p.main().showNormal();
         qvtest::spin(50);
       },
       [&] { p.stillA(); }},
      {"a wave opens beneath the window: no song is left to save, it closes", nullptr, [&] { p.saving(); },
       [&] {
         p.transport().setChosenFile(p.wave);
         p.run.program->openMediaFile(p.wave, OpenRequest::ListInRecent, 0, false);
       },
       [&] {
         EXPECT_TRUE(qvtest::waitUntil([&] { return p.gone(); }));
         EXPECT_TRUE(p.written().isEmpty());
       }},
      {"song B opens while A's copy is being written", nullptr, [&] { p.saving(); },
       [&] {
         // A bare click instead of ok(), which would wait for the writing to end. B has to be
         // opened while A's copy may still be under way.
         p.w()->okButton->click();
         p.opened(p.b);
       },
       [&] {
         ASSERT_TRUE(qvtest::waitUntil([&] { return p.w() && !p.w()->working(); }));
         EXPECT_EQ(p.written(), QStringList{"a_(V).MID"});
         p.holds("a_(V).MID", "A");
         // The window stays, for B now.
         EXPECT_FALSE(p.gone());
         // The second OK writes B beside A's copy, so both files must now be in the folder.
         p.followsB(true);
       }},

      // --- keys ---
      {"typing in the name box while the song plays: Space is a blank", nullptr,
       [&] {
         p.saving();
         p.main().playButtonClicked();
         p.w()->fileNameBox->setFocus();
         p.w()->fileNameBox->setText("");
       },
       [&] {
         // The key code is counted from the letter: 'c' is two after 'a' and gives Key_A + 2,
         // Key_C. The blank does not fit that sum and has its own case.
         for (const char* c : {"a", "b", " ", "c", "d"})
           key(p.w(), *c == ' ' ? Qt::Key_Space : Qt::Key_A + (*c - 'a'), {}, c);
       },
       [&] {
         EXPECT_EQ(p.w()->fileNameBox->text(), "ab cd");
         EXPECT_EQ(p.w()->focusWidget(), p.w()->fileNameBox);
         // Space elsewhere in the window drives playback. In the name box it must only type, so
         // the song has to be still running.
         EXPECT_TRUE(p.transport().clockRunning());
         p.main().stopButtonClicked();
         p.ok();
         // The typed name had no extension, and .MID was added to it.
         EXPECT_EQ(p.written(), QStringList{"ab cd.MID"});
       }},
      {"End, Space and OK: one extension", nullptr,
       [&] {
         p.saving();
         p.w()->fileNameBox->setFocus();
       },
       [&] {
         // The box then reads "a_(V).MID" with a blank after it. The blank has to be dropped
         // before the extension is looked for, or a second .MID would be added.
         key(p.w(), Qt::Key_End);
         key(p.w(), Qt::Key_Space, {}, " ");
         p.ok();
       },
       [&] {
         EXPECT_EQ(p.written(), QStringList{"a_(V).MID"});
         EXPECT_TRUE(p.gone());
       }},
      {"Space on the OK button drives playback and presses nothing", nullptr,
       [&] {
         p.saving();
         p.w()->okButton->setFocus();
       },
       [&] { key(p.w(), Qt::Key_Space, {}, " "); },
       [&] {
         // saving() left A stopped, so a running clock shows that Space started it. A focused
         // QPushButton would normally take Space as a click, which would have written a file and
         // closed the window.
         EXPECT_TRUE(p.transport().clockRunning());
         EXPECT_FALSE(p.gone());
         EXPECT_TRUE(p.written().isEmpty());
         p.main().stopButtonClicked();
       }},
  };
  qvtable::runRows(rows);
  if (p.w()) p.w()->cancelButtonClicked();
  p.main().closeButtonClicked();
}

TEST(SaveSongOverlapTable, ABoxLeftUpWhileTheSongChangesNeitherLosesItsWindowNorWritesTheOtherSong) {
  Overlap p;
  bool stood = false;
  const QByteArray older("an older copy");
  // The window is gone once the box has been answered, and nothing else is left of it.
  auto closed = [&] {
    // Checked beside the closing, because a window destroyed too early would also count as gone.
    EXPECT_TRUE(stood) << "the window was destroyed beneath its box";
    EXPECT_TRUE(qvtest::waitUntil([&] { return p.gone(); }));
  };
  // The window stayed, and serves B now.
  auto followsB = [&] {
    EXPECT_TRUE(stood);
    ASSERT_TRUE(qvtest::waitUntil([&] { return p.w() && p.w()->fileNameBox->text() == "b_(V).MID"; }))
        << (p.w() ? p.w()->fileNameBox->text().toStdString() : std::string("gone"));
  };
  const std::vector<qvtable::Row> rows = {
      {"REPLACE ? up while the list moves on to B, then Yes: A's copy under A's name, the window on B", nullptr,
       [&] {
         p.savingWhileTheListPlays(p.b);
         // Written after the set-up, which empties the folder. Its presence makes OK ask before
         // replacing, and its bytes hold no song, so an old copy and a new one cannot be confused.
         writeFile(p.songs + "/a_(V).MID", older);
         // Runs while the box is up: the list moves on inside the command that OK started, and
         // only then is the queued answer given.
         p.run.boxes->answerAfter = [&] { p.movesOnBeneathTheBox(p.b, stood); };
         p.run.boxes->answers.push_back(MsgResult::Yes);
       },
       [&] {
         p.w()->okButton->click();
         EXPECT_TRUE(qvtest::waitUntil([&] { return !p.w() || !p.w()->working(); }));
       },
       [&] {
         EXPECT_TRUE(p.boxes().find("REPLACE") != std::string::npos) << p.boxes();
         p.holds("a_(V).MID", "A");
         followsB();
       }},
      {"REPLACE ? up while the list moves on to an MP3, then Yes: A's copy under A's name, the window gone",
       nullptr,
       [&] {
         p.savingWhileTheListPlays(p.mp3);
         writeFile(p.songs + "/a_(V).MID", older);
         p.run.boxes->answerAfter = [&] { p.movesOnBeneathTheBox(p.mp3, stood); };
         p.run.boxes->answers.push_back(MsgResult::Yes);
       },
       [&] { p.w()->okButton->click(); },
       [&] {
         closed();
         // The window's closing does not tell whether the copy is on disk yet, so the file itself
         // is watched until it no longer holds the older bytes.
         EXPECT_TRUE(qvtest::waitUntil([&] { return readAll(p.songs + "/a_(V).MID") != older; }));
         p.holds("a_(V).MID", "A");
       }},
      {"REPLACE ? up while the list moves on to an MP3, then No: the older copy kept, the window gone", nullptr,
       [&] {
         p.savingWhileTheListPlays(p.mp3);
         writeFile(p.songs + "/a_(V).MID", older);
         p.run.boxes->answerAfter = [&] { p.movesOnBeneathTheBox(p.mp3, stood); };
         p.run.boxes->answers.push_back(MsgResult::No);
       },
       [&] { p.w()->okButton->click(); },
       [&] {
         closed();
         EXPECT_EQ(readAll(p.songs + "/a_(V).MID"), older);
       }},
      {"Move this file to the trash ? up while the list moves on to an MP3, then Yes: trashed, the window gone",
       nullptr,
       [&] {
         p.savingWhileTheListPlays(p.mp3);
         writeFile(p.songs + "/x.mid", older);
         ASSERT_TRUE(p.fileRowShown("x.mid"));
         // The press picks x.mid as the file the window's commands act on, so the menu entry can
         // be triggered directly afterwards.
         p.w()->fileListMousePressed(p.rowOf("x.mid"), false);
         p.run.boxes->answerAfter = [&] { p.movesOnBeneathTheBox(p.mp3, stood); };
         p.run.boxes->answers.push_back(MsgResult::Yes);
       },
       [&] { p.w()->deleteItem->trigger(); },
       [&] {
         EXPECT_TRUE(p.boxes().find("trash") != std::string::npos) << p.boxes();
         closed();
         EXPECT_FALSE(QFileInfo::exists(p.songs + "/x.mid"));
       }},
      {"the rename box up while the list moves on to an MP3, then Enter: renamed, the window gone", nullptr,
       [&] {
         p.savingWhileTheListPlays(p.mp3);
         writeFile(p.songs + "/x.mid", older);
         ASSERT_TRUE(p.fileRowShown("x.mid"));
         p.w()->fileListMousePressed(p.rowOf("x.mid"), false);
         // Set up before the command is triggered, since the command does not return until its
         // dialog is closed.
         qvtable::onNextModal([&](QWidget* m) {
           auto* box = qobject_cast<RenameDialog*>(m);
           // Another dialog is closed so that the command can return. `stood` then stays false and
           // the row fails instead of hanging.
           if (!box) return void(m->close());
           box->fileNameBox->setText("renamed.mid");
           // The new name is typed before the list moves on and confirmed after it, so the box has
           // to keep both its text and the file it was opened for.
           p.movesOnBeneathTheBox(p.mp3, stood);
           // Return has to reach the name field wherever the song change left the focus.
           box->fileNameBox->setFocus();
           key(box, Qt::Key_Return);
         });
       },
       [&] { p.w()->renameItem->trigger(); },
       [&] {
         closed();
         EXPECT_TRUE(QFileInfo::exists(p.songs + "/renamed.mid"));
         EXPECT_FALSE(QFileInfo::exists(p.songs + "/x.mid"));
       }},
      {"the Go To box up while the list moves on to an MP3, then a folder: the window gone", nullptr,
       [&] {
         p.savingWhileTheListPlays(p.mp3);
         qvtable::onNextModal([&](QWidget* m) {
           auto* input = qobject_cast<QInputDialog*>(m);
           if (!input) return void(m->close());
           input->setTextValue(p.root);
           p.movesOnBeneathTheBox(p.mp3, stood);
           input->accept();
         });
       },
       [&] { p.w()->goToItem->trigger(); }, [&] { closed(); }},
      {"the file list's pop-up menu up while the list moves on to an MP3, then Copy: the window gone", nullptr,
       [&] {
         p.savingWhileTheListPlays(p.mp3);
         writeFile(p.songs + "/x.mid", older);
         ASSERT_TRUE(p.fileRowShown("x.mid"));
         qvtable::onNextPopup([&](QMenu*) {
           p.movesOnBeneathTheBox(p.mp3, stood);
           // The returned entry is the one chosen from the menu. It belongs to the window, so it
           // is taken only if the window is still there.
           return p.w() ? p.w()->copyItem : nullptr;
         });
       },
       [&] { qvtable::contextMenu(p.w()->fileList->viewport(), p.rowOf("x.mid")); }, [&] { closed(); }},
      {"the notepad opened by the window, up while the list moves on to an MP3: it closes, the window gone", nullptr,
       [&] {
         p.savingWhileTheListPlays(p.mp3);
         qvtable::onNextModal([&](QWidget* m) {
           if (!qobject_cast<NotepadWindow*>(m)) return void(m->close());
           // Nothing here closes the notepad once the list has moved on; the check below expects
           // it to be gone all the same.
           p.movesOnBeneathTheBox(p.mp3, stood);
         });
       },
       [&] { p.w()->notepadButton->click(); },
       [&] {
         EXPECT_EQ(p.run.program->notepad()->window(), nullptr);
         closed();
       }},
      {"TYPE A VALID FILE NAME up while the list moves on to an MP3, then OK: the window gone", nullptr,
       [&] {
         p.savingWhileTheListPlays(p.mp3);
         // An empty name is what makes OK put up the box instead of writing.
         p.w()->fileNameBox->clear();
         p.run.boxes->answerAfter = [&] { p.movesOnBeneathTheBox(p.mp3, stood); };
       },
       [&] { p.w()->okButton->click(); },
       [&] {
         EXPECT_TRUE(p.boxes().find("TYPE A VALID FILE NAME") != std::string::npos) << p.boxes();
         closed();
         EXPECT_TRUE(p.written().isEmpty());
       }},
      {"Drive Not Ready up while the list moves on to an MP3, then Cancel: the window gone", nullptr,
       [&] {
         p.savingWhileTheListPlays(p.mp3);
         p.run.boxes->answerAfter = [&] { p.movesOnBeneathTheBox(p.mp3, stood); };
         // The folder asked for below does not exist, which brings up the box. Cancel gives up on
         // it, and the call has to return false even though the song changed meanwhile.
         p.run.boxes->answers.push_back(MsgResult::Cancel);
       },
       [&] { EXPECT_FALSE(p.w()->folderTreeChanged(p.root + "/no such folder")); },
       [&] {
         EXPECT_TRUE(p.boxes().find("Not Ready") != std::string::npos) << p.boxes();
         closed();
       }},
  };
  for (const qvtable::Row& r : rows) {
    // Set back for each row, or a row whose box never came up would pass on the value of the one
    // before. The rows are run one at a time to make room for this.
    stood = false;
    p.run.boxes->shown.clear();
    qvtable::runRows({r});
  }
  if (p.w()) p.w()->cancelButtonClicked();
  p.main().closeButtonClicked();
}
