// The save-song window and its rename box in the whole program on fake devices: one row for every
// button, list, menu item, pop-up item and key, each worked as the user does with a song loaded on
// the track panel, with what the user then sees (a file written, copied, moved, renamed or gone,
// the lists showing another folder, a box or a window shown, a setting stored, playback changed).
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "companions/notepad/notepad_window.h"
#include "engine/song_saver.h"
#include "player/mainwindow/main_window.h"
#include "player/save_song/save_song_window.h"
#include "player/save_song/rename_dialog.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "program/wire_save_song.h"
#include "program_run.h"
#include "support/smf_builder.h"
#include "list_window_table.h"

using qvtable::key;
using qvtable::mouse;
using qvtable::onNextModal;
using qvtable::Row;
using qvtest::writeFile;

namespace {
// Four notes, 60 to 63, on channel 1. Each song file the table writes through this has the same
// bytes, so its rows tell files apart by name and folder, not by content.
QByteArray tune() {
  qvtest::TrackBytes t;
  t.meta(0, 3, "Melody").program(0, 1, 40);
  for (int i = 0; i < 4; ++i) t.on(0, 1, 60 + i).off(96, 1, 60 + i);
  t.end();
  return qvtest::song(1, 96, {t});
}

// The whole program with a song loaded on the track panel, its remembered MIDI folder holding two
// songs and a second folder beside it.
struct SaveRun {
  // Members are initialised in the order they are declared, so root must stay above songs and
  // other, which are built from it. The path in song stays empty until the constructor has written
  // the file.
  FakeDeviceProgram run;
  QString root = qvtest::tempPath("save-table");
  QString songs = root + "/songs", other = root + "/other", song;

  // The settings are stored before start so that the program comes up with them, and the song is
  // made playable before it is opened. The songs folder is only named here; open() fills it.
  SaveRun() {
    QDir(root).removeRecursively();
    song = writeFile(root + "/tune.mid", tune());
    QDir().mkpath(other);
    run.services.saveSetting("UserDef", "SWEDIT", "-1");
    run.services.saveSetting("UserDef", "MidPath", songs);
    run.start({});
    run.playable(song, 30);
    run.program->transport()->setChosenFile(song);  // as an open dialog leaves it
    run.program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
    // Opening the song may leave it playing. The rows for Space and Esc depend on whether the song
    // runs, so the table begins with it stopped.
    main().stopButtonClicked();
  }
  MainWindow& main() { return *run.program->mainWindow(); }
  // Null while no save-song window exists. Closing the window deletes it and the next Save makes
  // another, so callers ask again each time instead of keeping the pointer.
  SaveSongWindow* w() { return run.program->saveSongWiring()->window(); }
  // The folder's songs written afresh, and the window shown by the track panel's Save on them.
  SaveSongWindow& open() {
    // Earlier rows rename, move and delete files, so both folders are emptied. Each opening then
    // starts with exactly a.mid and b.mid in songs and nothing in other, and a row that needs
    // another file must write it after open().
    QDir(songs).removeRecursively();
    QDir(other).removeRecursively();
    QDir().mkpath(other);
    writeFile(songs + "/a.mid", tune());
    writeFile(songs + "/b.mid", tune());
    // A window closed by the row before may still wait for its deferred deletion. Sending those
    // events now makes w() return either null or a window that is really open. The second sending,
    // after Cancel, removes that one too, so the click below makes a new window with no typed name
    // or chosen file left over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (w()) w()->cancelButtonClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main().trackPanel()->widget()->findChild<QPushButton*>("saveButton")->click();
    EXPECT_NE(w(), nullptr);
    showing(songs);
    return *w();
  }
  // The file list shows `folder` and has read it.
  void showing(const QString& folder) {
    // The file model reads a folder in the background, so the path can be right before the rows
    // are there. The wait ends when the row count equals the number of songs on disk: 2 after
    // open(), 3 once the Refresh row has added new.mid. QDir's name filters ignore case by
    // default, so a file is counted once although both spellings are listed.
    EXPECT_TRUE(qvtable::settle([&] {
      return w()->folderPath() == folder + "/" && w()->fileModel()->rowCount(w()->fileList->rootIndex()) ==
                                                       QDir(folder).entryList({"*.mid", "*.MID"}, QDir::Files).size();
    })) << w()->folderPath().toStdString();
  }
  // folderPath() ends in a slash, so the name can follow it directly. A name the model does not
  // know gives an invalid index, which is what the rows test with isValid().
  QModelIndex fileRow(const QString& name) { return w()->fileModel()->index(w()->folderPath() + name); }
  QPoint rowCentre(const QString& name) { return w()->fileList->visualRect(fileRow(name)).center(); }
  // The empty name stands for a point 2 pixels from the left edge and 2 above the bottom of the
  // list, clear of the few short rows at the top. A right-click there is on no file.
  QPoint at(const QString& name) {
    return name.isEmpty() ? QPoint(2, w()->fileList->viewport()->height() - 2) : rowCentre(name);
  }
  // The pop-up menu's items as a right-click on `name` ("": below the files) enables them.
  void prepared(const QString& name) { w()->fileListMousePressed(at(name), false); }
  // The file list's pop-up menu opened on `name` ("": below the files) and its `item` chosen;
  // `defaultItem` gets the menu's default item.
  void popup(const QString& name, QAction* SaveSongWindow::*item, QAction** defaultItem = nullptr) {
    // The answer is set up before the right-click, because the menu waits for a choice once it is
    // open. The action returned here is the one chosen; item is a pointer to a member, so it is
    // looked up in the window that is open at that moment.
    qvtable::onNextPopup([this, item, defaultItem](QMenu* m) {
      if (defaultItem) *defaultItem = m->defaultAction();
      EXPECT_TRUE((w()->*item)->isEnabled());
      return w()->*item;
    });
    qvtable::contextMenu(w()->fileList->viewport(), at(name));
  }
  // A closed window lives on until its deferred deletion is delivered, so that is sent first. This
  // makes the function usable as a wait condition: each call lets a finished window go and then
  // looks again.
  bool gone() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w() == nullptr;
  }
  bool exists(const QString& path) { return QFileInfo::exists(path); }
};

// The rename box that opens next gets `typed` and then the key `k` (Enter or Esc); it is checked
// to have no control other than its name box.
void renameBoxAnswers(const QString& typed, int k, bool& seen) {
  // This runs only when the box opens, after renameBoxAnswers has returned, so the name and key
  // are captured by value. The flag is captured by reference and must outlive the box.
  onNextModal([typed, k, &seen](QWidget* m) {
    auto* box = qobject_cast<RenameDialog*>(m);
    seen = box != nullptr;
    // Some other modal window came up. It is closed so that the command which opened it can
    // return, and seen stays false for the row's check to report.
    if (!box) {
      m->close();
      return;
    }
    // One row names the name box; its three steps are empty because only the list of controls is
    // compared here, and nothing is run from it.
    qvtable::expectEveryControlHasARow(box, {{"the new name", [box] { return box->fileNameBox; }, {}, {}, {}}});
    EXPECT_EQ(box->fileNameBox->selectedText(), box->fileNameBox->text());  // the old name, all selected
    box->fileNameBox->setText(typed);
    // The box may not be active yet on a busy machine: the key goes to its name box, where the
    // user's typing goes, not to the dialog, which takes no Return of its own.
    box->fileNameBox->setFocus();
    key(box, k);
  });
}
}  // namespace

// Works from a table. Each row has a title, a getter for its control (null for plain keys), a step
// that prepares, a step that acts and a step that checks. Each preparation calls open(), so a row
// depends on no files or window state from the row before it. A new control in the window needs a
// row here.
TEST(SaveSongWindowTable, EveryControlOfTheWindowAndItsRenameBoxReachesItsEffect) {
  SaveRun p;
  // This reference is good only until the first row calls open(), which closes and deletes the
  // window. It serves the check for missing rows, which therefore has to come before runRows.
  SaveSongWindow& first = p.open();
  // Turns a pointer to a member into a getter that looks the control up when called. The rows are
  // built once but each opening makes a new window, so a control pointer taken now would be stale
  // by the second row. The parameter is auto because the members are boxes, buttons, views and
  // actions of different types.
  auto of = [&p](auto member) { return [&p, member]() -> QObject* { return p.w() ? p.w()->*member : nullptr; }; };
  const QString songs = p.songs, other = p.other;
  // These variables carry values from a row's preparation or action to its check. The lambdas hold
  // them by reference, so they are declared before the table and live until it has run.
  qvtable::SeenModal modal;
  bool renameSeen = false;
  QAction* defaultItem = nullptr;
  int mixerCalls = 0;
  size_t opened = 0;

  const std::vector<Row> rows = {
      {"the name box: a typed name is the copy's name", of(&SaveSongWindow::fileNameBox), [&] { p.open(); },
       [&] { p.w()->fileNameBox->setText("copy"); },
       [&] {
         // Both paths follow the text as it changes, without OK: "copy" gives copy.MID for the
         // song and copy.txt for its notes, in the folder shown.
         EXPECT_EQ(p.w()->targetPath, songs + "/copy.MID");
         EXPECT_EQ(p.w()->notesFile, songs + "/copy.txt");
         EXPECT_TRUE(p.w()->okButton->isEnabled());
       }},
      {"OK: the copy is written and the window closes", of(&SaveSongWindow::okButton),
       [&] {
         p.open();
         p.w()->fileNameBox->setText("copy");
       },
       [&] { p.w()->okButton->click(); },
       [&] {
         // Saving goes on after the click has returned, and the window closes when it is done.
         // Waiting for the window to go first means the file is looked for only once it has been
         // written.
         EXPECT_TRUE(qvtable::settle([&] { return p.gone(); }));
         EXPECT_TRUE(p.exists(songs + "/copy.MID"));
       }},
      {"Cancel", of(&SaveSongWindow::cancelButton), [&] { p.open(); }, [&] { p.w()->cancelButton->click(); },
       [&] {
         // tune_(V).MID is the name the window offers for tune.mid, so that is the file a Cancel
         // that saved after all would leave behind.
         EXPECT_TRUE(p.gone());
         EXPECT_FALSE(p.exists(songs + "/tune_(V).MID"));
       }},
      {"Notepad: the notepad on the copy's notes", of(&SaveSongWindow::notepadButton),
       [&] {
         p.open();
         // The watch is set before the click, since a modal window keeps the click from returning
         // until it is closed.
         modal.watch();
       },
       [&] { p.w()->notepadButton->click(); }, [&] { EXPECT_EQ(modal.name, "NotepadWindow"); }},
      {"the volume list: another volume's root", of(&SaveSongWindow::driveBox), [&] { p.open(); },
       [&] {
         // The list's entries carry their root path as data, so the entry is found by "/" and not
         // by the label the user sees.
         const int i = p.w()->driveBox->findData("/");
         ASSERT_GE(i, 0);
         // Setting the index from code does not make a combo box emit activated, which Qt keeps
         // for a choice by the user. The signal is sent by hand to stand for that choice.
         p.w()->driveBox->setCurrentIndex(i);
         emit p.w()->driveBox->activated(i);
       },
       [&] { EXPECT_EQ(p.w()->folderPath(), "/"); }},
      {"the folder tree: a click shows that folder's songs", of(&SaveSongWindow::folderTree),
       [&] {
         p.open();
         // Written after open(), which empties this folder. With one song here and two in songs,
         // the wait in the check cannot be met by the old folder's rows.
         writeFile(other + "/c.mid", tune());
       },
       [&] {
         auto* dirs = qobject_cast<QFileSystemModel*>(p.w()->folderTree->model());
         const QModelIndex i = dirs->index(other);
         // The row has to be scrolled into view first, because the click is aimed at its place in
         // the viewport and would miss a row outside it.
         p.w()->folderTree->scrollTo(i);
         mouse(p.w()->folderTree->viewport(), p.w()->folderTree->visualRect(i).center());
       },
       [&] { p.showing(other); }},
      {"the file list: a click puts the name in the box", of(&SaveSongWindow::fileList), [&] { p.open(); },
       [&] { mouse(p.w()->fileList->viewport(), p.rowCentre("b.mid")); },
       [&] { EXPECT_EQ(p.w()->fileNameBox->text(), "b.mid"); }},
      {"the file list: a double-click saves under that name", of(&SaveSongWindow::fileList), [&] { p.open(); },
       [&] { mouse(p.w()->fileList->viewport(), p.rowCentre("b.mid"), Qt::LeftButton, true); },
       [&] {
         EXPECT_TRUE(qvtable::settle([&] { return p.gone(); }));
         // The saved name gets its extension in capitals, so b.mid in the box is written as b.MID.
         EXPECT_TRUE(p.exists(songs + "/b.MID"));
       }},

      // --- the file list's pop-up menu: it acts on the file it was opened on ---
      {"File Info", of(&SaveSongWindow::fileInfoItem),
       [&] {
         p.open();
         p.prepared("b.mid");
         modal.watch();
       },
       [&] { p.popup("b.mid", &SaveSongWindow::fileInfoItem, &defaultItem); },
       [&] {
         EXPECT_EQ(defaultItem, p.w()->fileInfoItem);
         EXPECT_EQ(modal.name, "FileInfoBox");
         EXPECT_TRUE(modal.text.contains(songs + "/b.mid")) << modal.text.toStdString();
       }},
      {"Copy, then Paste in another folder", of(&SaveSongWindow::copyItem),
       [&] {
         p.open();
         p.prepared("a.mid");
       },
       [&] {
         p.popup("a.mid", &SaveSongWindow::copyItem);
         // The folder is changed directly, since the tree's click has its own row. The list must
         // then show the new folder before Paste is chosen, and as that folder is empty the menu
         // is opened below the files.
         p.w()->folderTreeChanged(other);
         p.showing(other);
         p.popup("", &SaveSongWindow::pasteItem);
       },
       [&] {
         // The pasting may still run after the menu has closed, so the disk is looked at only when
         // the window is no longer working.
         EXPECT_TRUE(qvtable::settle([&] { return !p.w()->working(); }));
         EXPECT_TRUE(p.exists(other + "/a.mid"));
         EXPECT_TRUE(p.exists(songs + "/a.mid"));
         // A finished Paste empties the window's clipboard and disables the item, so the same file
         // cannot be pasted twice from one Copy.
         EXPECT_TRUE(p.w()->fileClipboard.isEmpty());
         EXPECT_FALSE(p.w()->pasteItem->isEnabled());
       }},
      {"Cut, then Paste in another folder", of(&SaveSongWindow::cutItem),
       [&] {
         p.open();
         p.prepared("b.mid");
       },
       [&] {
         p.popup("b.mid", &SaveSongWindow::cutItem);
         p.w()->folderTreeChanged(other);
         p.showing(other);
         p.popup("", &SaveSongWindow::pasteItem);
       },
       [&] {
         EXPECT_TRUE(qvtable::settle([&] { return !p.w()->working(); }));
         EXPECT_TRUE(p.exists(other + "/b.mid"));
         // The difference from Copy: after the Paste the file is no longer in the folder it came
         // from.
         EXPECT_FALSE(p.exists(songs + "/b.mid"));
       }},
      {"Paste, of a file copied in another folder", of(&SaveSongWindow::pasteItem),
       [&] {
         p.open();
         p.popup("a.mid", &SaveSongWindow::copyItem);
         p.w()->folderTreeChanged(other);
         p.showing(other);
         p.prepared("");
       },
       [&] { p.popup("", &SaveSongWindow::pasteItem); },
       [&] {
         EXPECT_TRUE(qvtable::settle([&] { return !p.w()->working(); }));
         // Looks at the list as well as the disk: the pasted file has to turn up as a row without
         // a Refresh.
         p.showing(other);
         EXPECT_TRUE(p.fileRow("a.mid").isValid());
       }},
      {"Rename, a new name typed in the rename box and Enter", of(&SaveSongWindow::renameItem),
       [&] {
         p.open();
         p.prepared("a.mid");
         // The blanks around the typed name are deliberate. The check expects plain renamed.mid,
         // so they have to be trimmed before the file is renamed.
         renameBoxAnswers("  renamed.mid ", Qt::Key_Return, renameSeen);
       },
       [&] { p.popup("a.mid", &SaveSongWindow::renameItem); },
       [&] {
         EXPECT_TRUE(renameSeen);
         EXPECT_TRUE(p.exists(songs + "/renamed.mid"));
         EXPECT_FALSE(p.exists(songs + "/a.mid"));
       }},
      {"Rename, left with Esc in the rename box", of(&SaveSongWindow::renameItem),
       [&] {
         p.open();
         p.prepared("a.mid");
         renameBoxAnswers("other.mid", Qt::Key_Escape, renameSeen);
       },
       [&] { p.popup("a.mid", &SaveSongWindow::renameItem); },
       [&] {
         EXPECT_TRUE(renameSeen);
         EXPECT_TRUE(p.exists(songs + "/a.mid"));
         EXPECT_FALSE(p.exists(songs + "/other.mid"));
       }},
      {"Delete, confirmed: to the trash", of(&SaveSongWindow::deleteItem),
       [&] {
         p.open();
         p.prepared("b.mid");
         // The answer is queued before Delete is chosen, so the question finds it waiting. The
         // check then reads the last box shown, which must name the file by its full path.
         p.run.boxes->answers.push_back(MsgResult::Yes);
       },
       [&] { p.popup("b.mid", &SaveSongWindow::deleteItem); },
       [&] {
         EXPECT_TRUE(p.run.boxes->shown.back().text.contains(songs + "/b.mid"));
         EXPECT_FALSE(p.exists(songs + "/b.mid"));
         EXPECT_TRUE(p.exists(songs + "/a.mid"));
       }},

      // --- the menus ---
      {"File > Close", of(&SaveSongWindow::exitItem), [&] { p.open(); }, [&] { p.w()->exitItem->trigger(); },
       [&] { EXPECT_TRUE(p.gone()); }},
      {"Refresh: a song written meanwhile shows", of(&SaveSongWindow::refreshItem),
       [&] {
         p.open();
         writeFile(songs + "/new.mid", tune());
       },
       [&] { p.w()->refreshItem->trigger(); },
       [&] {
         p.showing(songs);
         EXPECT_TRUE(p.fileRow("new.mid").isValid());
       }},
      {"Tools > Go To: the folder typed", of(&SaveSongWindow::goToItem),
       [&] {
         p.open();
         onNextModal([&](QWidget* m) {
           auto* input = qobject_cast<QInputDialog*>(m);
           ASSERT_NE(input, nullptr);
           input->setTextValue(other);
           input->accept();
         });
       },
       [&] { p.w()->goToItem->trigger(); }, [&] { EXPECT_EQ(p.w()->folderPath(), other + "/"); }},
      {"Help > Help Topics", of(&SaveSongWindow::helpTopicsItem), [&] { p.open(); },
       [&] { p.w()->helpTopicsItem->trigger(); }, [&] { EXPECT_TRUE(qvtable::shown("HelpWindow")); }},
      {"Help > Show Tooltips: the switch and every window's tooltips", of(&SaveSongWindow::tooltipsItem),
       [&] {
         p.open();
         // Without these two conditions the check would prove nothing: a button that had no
         // tooltip to begin with would also be empty after the switch.
         ASSERT_TRUE(p.run.services.settings().tooltipsOn);
         ASSERT_FALSE(p.main().button("playButton")->toolTip().isEmpty());
       },
       [&] { p.w()->tooltipsItem->trigger(); },
       [&] {
         EXPECT_FALSE(p.run.services.settings().tooltipsOn);
         EXPECT_FALSE(p.w()->tooltipsItem->isChecked());
         EXPECT_TRUE(p.main().button("playButton")->toolTip().isEmpty());
         // The second trigger shows that the switch works both ways, and it leaves the tooltips on
         // for the rows that follow.
         p.w()->tooltipsItem->trigger();
         EXPECT_FALSE(p.main().button("playButton")->toolTip().isEmpty());
       }},
      {"Help > Sites > Home Page", of(&SaveSongWindow::homePageItem),
       [&] {
         p.open();
         // The list of opened addresses grows through the run, so its length is noted just before
         // the action and compared afterwards: one more for Home Page, the same for Free
         // Downloads.
         opened = p.run.opener->opened.size();
       },
       [&] { p.w()->homePageItem->trigger(); }, [&] { EXPECT_EQ(p.run.opener->opened.size(), opened + 1); }},
      {"Help > Sites > Free Downloads, which has no action", of(&SaveSongWindow::downloadsItem),
       [&] {
         p.open();
         opened = p.run.opener->opened.size();
       },
       [&] { p.w()->downloadsItem->trigger(); }, [&] { EXPECT_EQ(p.run.opener->opened.size(), opened); }},
      {"Help > About", of(&SaveSongWindow::aboutItem),
       [&] {
         p.open();
         modal.watch();
       },
       [&] { p.w()->aboutItem->trigger(); }, [&] { EXPECT_EQ(modal.name, "AboutBox"); }},

      // --- keys ---
      {"Space in the name box: the blank is typed, the song stays stopped", nullptr,
       [&] {
         p.open();
         // The key is sent to the window and ends up where the focus is, so the focus decides what
         // Space means. In the name box it turns "x" into "x "; in the file list, in the next row,
         // it starts the song.
         p.w()->fileNameBox->setFocus();
         p.w()->fileNameBox->setText("x");
       },
       [&] { key(p.w(), Qt::Key_Space, {}, " "); },
       [&] {
         EXPECT_FALSE(p.run.program->transport()->clockRunning());
         EXPECT_EQ(p.w()->fileNameBox->text(), "x ");
       }},
      {"Space in the file list while the song is stopped: it plays", nullptr,
       [&] {
         p.open();
         p.w()->fileList->setFocus();
       },
       [&] { key(p.w(), Qt::Key_Space, {}, " "); },
       [&] {
         EXPECT_TRUE(p.run.program->transport()->clockRunning());
         // Stopped again, because the Esc rows below tell a playing song from a stopped one.
         p.main().stopButtonClicked();
       }},
      {"Esc while the song plays: it stops, the window stays", nullptr,
       [&] {
         p.open();
         p.main().playButtonClicked();
         ASSERT_TRUE(p.run.program->transport()->clockRunning());
       },
       [&] { key(p.w(), Qt::Key_Escape); },
       [&] {
         EXPECT_FALSE(p.run.program->transport()->clockRunning());
         // One Esc does one thing: it was used up by stopping the song. Only an Esc with the song
         // already stopped, as in the next row, closes the window.
         EXPECT_FALSE(p.gone());
       }},
      {"Esc with the song stopped: Cancel", nullptr, [&] { p.open(); }, [&] { key(p.w(), Qt::Key_Escape); },
       [&] { EXPECT_TRUE(p.gone()); }},
      // Esc closed the whole window, and the name typed with it, when a menu was open.
      {"Esc in the open File menu, a name typed: the menu closes, the window and the name stay", nullptr,
       [&] {
         p.open();
         p.w()->fileNameBox->setText("typed");
         QMenu* file = p.w()->menuBar->findChild<QMenu*>("menufile");
         ASSERT_NE(file, nullptr);
         // popup() returns at once, unlike exec(), so the row waits until the menu is really
         // visible. The key is then sent to the menu itself, which has the keyboard while it is
         // open.
         file->popup(p.w()->mapToGlobal(QPoint(0, 0)));
         ASSERT_TRUE(qvtable::settle([&] { return file->isVisible(); }));
       },
       [&] { key(p.w()->menuBar->findChild<QMenu*>("menufile"), Qt::Key_Escape); },
       [&] {
         EXPECT_FALSE(p.gone());
         EXPECT_FALSE(p.w()->menuBar->findChild<QMenu*>("menufile")->isVisible());
         EXPECT_EQ(p.w()->fileNameBox->text(), "typed");
       }},
      {"Esc in the open Tools menu, a name typed: the menu closes, the window and the name stay", nullptr,
       [&] {
         p.open();
         p.w()->fileNameBox->setText("typed");
         QMenu* tools = p.w()->menuBar->findChild<QMenu*>("toolsMenu");
         tools->popup(p.w()->mapToGlobal(QPoint(0, 0)));
         ASSERT_TRUE(qvtable::settle([&] { return tools->isVisible(); }));
       },
       [&] { key(p.w()->menuBar->findChild<QMenu*>("toolsMenu"), Qt::Key_Escape); },
       [&] {
         EXPECT_FALSE(p.gone());
         EXPECT_EQ(p.w()->fileNameBox->text(), "typed");
       }},
      {"Esc in the file list's pop-up menu, a name typed: the menu closes, the window and the name stay", nullptr,
       [&] {
         p.open();
         p.w()->fileNameBox->setText("typed");
         // Returning no action closes the menu without a choice, as Esc does. The press in the
         // next step is at a height of 1000, far below the two files, so the menu belongs to no
         // file.
         qvtable::onNextPopup([](QMenu*) { return nullptr; });
       },
       [&] { p.w()->fileListMousePressed(QPoint(1, 1000)); },
       [&] {
         EXPECT_FALSE(p.gone());
         EXPECT_EQ(p.w()->fileNameBox->text(), "typed");
       }},
      {"Alt+F4: Cancel", nullptr, [&] { p.open(); }, [&] { key(p.w(), Qt::Key_F4, Qt::AltModifier); },
       [&] { EXPECT_TRUE(p.gone()); }},
      {"F1: the window's help", nullptr, [&] { p.open(); }, [&] { key(p.w(), Qt::Key_F1); },
       [&] { EXPECT_TRUE(qvtable::shown("HelpWindow")); }},
      {"the Shift key with Ctrl held: the volume control", nullptr,
       [&] {
         p.open();
         // Starting the volume control and bringing a running one forward are counted together, so
         // the row holds whichever happens. Exactly one of them must be added by the key.
         mixerCalls = int(p.run.mixer->starts.size()) + p.run.mixer->activations;
       },
       [&] { key(p.w(), Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier); },
       [&] { EXPECT_EQ(int(p.run.mixer->starts.size()) + p.run.mixer->activations, mixerCalls + 1); }},
  };
  qvtable::expectEveryControlHasARow(&first, rows);
  qvtable::runRows(rows);
  p.main().closeButtonClicked();
  // Closing the main window ends the program once, and nothing in the rows before it, such as
  // closing the save window, may have ended it already.
  EXPECT_EQ(p.run.end->calls, 1);
}

// A new account has no ~/.local/share yet. Deleting a file in the window, or saving over a song
// and answering Yes to REPLACE, sent the file to files/ and info/ under the working folder, which
// Qt took for the trash when it could not make one, and the window called that a success. The
// home trash is now made where the desktop keeps it; where it cannot be made (its folder under
// a file), the window says so and the file stays.
namespace {
// A file that cannot be opened gives an empty array. The comparisons below expect text, so a
// missing file fails them without a separate check.
QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// Runs two commands, each with a trash that can be made and with one that cannot, four passes in
// all. XDG_DATA_HOME points the trash into a made-up account folder, and the working folder is an
// empty one of the test's own, so anything put there by mistake shows up.
TEST(SaveSongWindowTable, OnANewAccountTheFileGoesToTheDesktopsTrashOrStaysWithAWord) {
  SaveRun p;
  const QString account = p.root + "/account";
  const QString working = p.root + "/working";
  QDir().mkpath(working);
  // The environment and the current folder belong to the whole process, and other tests share it,
  // so both are noted here and put back at the end.
  const QByteArray dataHomeBefore = qgetenv("XDG_DATA_HOME");
  const QString cwdBefore = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(working));
  struct Flow {
    const char* what;
    QString name;               // the song of the folder that goes
    std::function<void()> act;  // sends it to the trash, its question answered Yes
    // Delete has nothing left to do once the file is in the trash, so its condition is simply
    // true. Saving still has to write the new song, and the next pass must not begin before that.
    std::function<bool()> over;  // once the file is in the trash, the command has ended
  };
  const std::vector<Flow> flows = {
      {"Delete in the file list's pop-up menu", "b.mid",
       [&] {
         p.prepared("b.mid");
         p.run.boxes->answers.push_back(MsgResult::Yes);
         p.popup("b.mid", &SaveSongWindow::deleteItem);
       },
       [] { return true; }},
      {"OK over the existing song, Yes to REPLACE", "c.MID",
       [&] {
         // The name is typed with the extension in capitals, matching the file on disk exactly, so
         // OK meets an existing song and asks the question this Yes answers.
         p.run.boxes->answers.push_back(MsgResult::Yes);
         p.w()->fileNameBox->setText("c.MID");
         p.w()->okButton->click();
       },
       // The song is written after its old file went: the window closes once it is.
       [&] { return p.gone(); }},
  };
  for (const Flow& flow : flows)
    for (const bool trashCanBeMade : {true, false}) {
      SCOPED_TRACE(std::string(flow.what) + (trashCanBeMade ? ", no ~/.local/share yet" : ", no trash can be made"));
      // Each pass starts from an account folder that exists but is empty, so a trash made in the
      // pass before cannot help this one.
      QDir(account).removeRecursively();
      QDir().mkpath(account);
      for (const QFileInfo& left : QDir(working).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        QDir(left.absoluteFilePath()).removeRecursively();
      // ~/.local/share missing, or (where no trash can be made) under a file.
      if (!trashCanBeMade) writeFile(account + "/.local", "a file");
      // In the failing passes .local is an ordinary file, so no folder can be created under it and
      // this path cannot come into being.
      const QString dataHome = account + "/.local/share";
      qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
      p.open();
      // Written after open(), which rewrites the songs folder. The text differs from what tune()
      // gives, so the old file can be told from a newly saved song by its content.
      const QString file = writeFile(p.songs + "/" + flow.name, "the old " + flow.name.toUtf8());
      const QString inTrash = dataHome + "/Trash/files/" + flow.name;
      // Boxes from earlier passes are dropped, so the checks below judge only what this command
      // showed.
      p.run.boxes->shown.clear();
      flow.act();
      if (trashCanBeMade) {
        EXPECT_TRUE(qvtest::waitUntil([&] { return QFileInfo::exists(inTrash) && flow.over(); }));
        // Both halves of the desktop's trash layout are checked: the file itself under files, with
        // its old content, and its .trashinfo record under info.
        EXPECT_EQ(contentOf(inTrash), "the old " + flow.name.toUtf8());
        EXPECT_TRUE(QFileInfo::exists(dataHome + "/Trash/info/" + flow.name + ".trashinfo"));
        // The data folder did not exist, so the program made it, and other accounts must not be
        // able to read it.
        EXPECT_EQ(QFileInfo(dataHome).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        // The confirming question is among these boxes and is allowed; only an error box would
        // contradict the success.
        for (const MsgBoxRequest& r : p.run.boxes->shown) EXPECT_NE(r.icon, MsgIcon::Critical) << r.text.toStdString();
      } else {
        const bool said = qvtest::waitUntil([&] {
          return !p.run.boxes->shown.empty() && p.run.boxes->shown.back().icon == MsgIcon::Critical;
        });
        EXPECT_TRUE(said) << p.run.boxes->shown.size() << " boxes; the file " << (QFileInfo::exists(file) ? "stayed" : "went");
        if (said)
          EXPECT_TRUE(p.run.boxes->shown.back().text.contains(
            p.run.services.msg(kMsgTrashUnavailable, "The trash cannot be used here, so nothing was moved or deleted.")))
            << p.run.boxes->shown.back().text.toStdString();
        // For OK over an existing song this also shows that the new song was not written over the
        // old one when the old one could not be moved away.
        EXPECT_EQ(contentOf(file), "the old " + flow.name.toUtf8());
      }
      // Holds for success and failure alike. Hidden entries are listed too, so a stray folder
      // whose name begins with a dot would also be found.
      EXPECT_EQ(QDir(working).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
  QDir::setCurrent(cwdBefore);
  qputenv("XDG_DATA_HOME", dataHomeBefore);
  p.main().closeButtonClicked();
}
