// The favourites organiser and the save-song window's rename box while the program goes on around
// them, in the whole program on fake devices: each shown over song A on the track panel, a change
// made in it, then something else happens (the song ends, the playlist moves on to B, the program
// is minimised and restored) and the change is confirmed. The change is kept whole, and what
// happened beneath acts as it would without the window.
//
// Both are modal: while one is shown, the main window's keys, menus and recent entries do not
// reach the program, so no other song is opened by key, menu or recent entry meanwhile (see the
// comment rows of each table).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "list_window_table.h"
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
#include "windows/favourites/favourites_organiser_dialog.h"

using qvtable::key;
using qvtest::writeFile;

namespace {
// A two-second song.
QByteArray tune(int note) {
  qvtest::TrackBytes t;
  t.meta(0, 3, "Tune").program(0, 1, 40);
  for (int i = 0; i < 4; ++i) t.on(0, 1, note + i).off(96, 1, note + i);
  t.end();
  return qvtest::song(1, 96, {t});
}

struct AroundRun {
  FakeDeviceProgram run;
  QString root = qvtest::tempPath("overlap-table");
  QString songs = root + "/songs";
  QString a, b;

  AroundRun() {
    QDir(root).removeRecursively();
    a = writeFile(root + "/a.mid", tune(60));
    b = writeFile(root + "/b.mid", tune(72));
    writeFile(songs + "/x.mid", tune(48));
    run.services.saveSetting("UserDef", "SWEDIT", "-1");
    run.services.saveSetting("UserDef", "MidPath", songs);
    run.services.saveSetting("Favor", "0", a);
    run.services.saveSetting("Favor", "1", b);
    run.start({});
    run.program->loadFavouritesMenu();
    run.playable(a, 2);
    run.playable(b, 2);
    run.program->setRepeatOn(false);
    transport().setChosenFile(a);
    run.program->openMediaFile(a, OpenRequest::ListInRecent, 0, false);
    EXPECT_TRUE(qvtest::waitUntil([&] { return transport().currentFile() == a && !transport().busy(); }));
  }
  MainWindow& main() { return *run.program->mainWindow(); }
  PlayerTransport& transport() { return *run.program->transport(); }
  PlaylistModel& list() { return run.program->playlist(); }
  SaveSongWindow* saveWindow() { return run.program->saveSongWiring()->window(); }
  bool playing(const QString& f) { return transport().currentFile() == f && transport().clockRunning(); }

  // --- what happens beneath, each waited for ---
  void songEnds() {
    main().playButtonClicked();
    ASSERT_TRUE(transport().clockRunning());
    EXPECT_TRUE(qvtest::waitUntil([&] { return !transport().clockRunning(); }));
  }
  // The list A, B playing A in turn (set up before the window shows).
  void playingTheList() {
    run.program->clear();
    addEntries(list(), {a, b});
    ASSERT_TRUE(qvtable::settle([&] { return !list().lengths().busy(); }));
    selectEntry(list(), 0);
    playlistViewDoubleClicked(list());
    ASSERT_EQ(transport().currentFile(), a);
  }
  void movesOnToB() { EXPECT_TRUE(qvtest::waitUntil([&] { return transport().currentFile() == b; })); }
  void minimisedAndRestored() {
    main().showMinimized();
    qvtest::spin(50);
    main().showNormal();
    qvtest::spin(50);
  }

  // --- the favourites organiser ---
  FavouritesOrganiserDialog* organiser() {
    return qobject_cast<FavouritesOrganiserDialog*>(QApplication::activeModalWidget());
  }
  // The organiser shown from the main window; A deleted in it, then `meanwhile`, then OK.
  bool organised(const std::function<void()>& meanwhile) {
    bool answered = false;
    qvtable::onNextModal([&](QWidget*) {
      FavouritesOrganiserDialog* w = organiser();
      if (!w) return;
      w->favouritesListClicked(0);
      w->removeButtonClicked();
      meanwhile();
      if ((w = organiser())) {
        answered = true;
        w->okButton->click();
      }
    });
    main().action("organiseFavouritesItem")->trigger();
    return answered;
  }
  QStringList storedFavourites() {
    QStringList out;
    for (int i = 0; i < 20; ++i)
      if (const QString v = run.services.getSetting("Favor", QString::number(i), QString()); !v.isEmpty()) out << v;
    return out;
  }
  QStringList favouritesMenu() {
    QStringList out;
    for (QAction* x : main().openMenu()->findChild<QMenu*>("favouritesMenu")->actions())
      if (x->objectName() == "favdummy" && x->isVisible()) out << x->text();
    return out;
  }

  // --- the rename box ---
  // In the save-song window shown by the track panel's Save, x.mid renamed in its rename box: the
  // new name typed, then `meanwhile`, then Enter.
  void openSaveWindow() {
    main().trackPanel()->widget()->findChild<QPushButton*>("saveButton")->click();
    ASSERT_NE(saveWindow(), nullptr);
  }
  bool renamed(const std::function<void()>& meanwhile) {
    SaveSongWindow* w = saveWindow();
    if (!w) return false;
    EXPECT_TRUE(qvtable::settle([&] {
      return saveWindow() && saveWindow()->fileModel()->rowCount(saveWindow()->fileList->rootIndex()) == 1;
    }));
    const QPoint at = w->fileList->visualRect(w->fileModel()->index(w->folderPath() + "x.mid")).center();
    w->fileListMousePressed(at, false);
    // The box may open once the pop-up menu has closed: what it is answered with lives on its own.
    auto answered = std::make_shared<bool>(false);
    qvtable::onNextModal([answered, meanwhile](QWidget* m) {
      auto* box = qobject_cast<RenameDialog*>(m);
      if (!box) return void(m->close());
      box->fileNameBox->setText("renamed.mid");
      meanwhile();
      *answered = true;
      box->fileNameBox->setFocus();
      key(box, Qt::Key_Return);
    });
    qvtable::onNextPopup([w](QMenu*) { return w->renameItem; });
    qvtable::contextMenu(w->fileList->viewport(), at);
    qvtable::settle([&] { return *answered && !QApplication::activeModalWidget(); });
    return *answered;
  }
  bool exists(const QString& name) { return QFileInfo::exists(songs + "/" + name); }
};
}  // namespace

TEST(OverlapTable, TheFavouritesOrganiserKeepsItsChangeWhateverHappensBeneath) {
  struct Case {
    const char* what;
    std::function<void(AroundRun&)> before, meanwhile, after;
  };
  const std::vector<Case> cases = {
      {"the song ends", {}, [](AroundRun& p) { p.songEnds(); },
       [](AroundRun& p) { EXPECT_EQ(p.transport().currentFile(), p.a); }},
      {"the playlist moves on to the next entry", [](AroundRun& p) { p.playingTheList(); },
       [](AroundRun& p) { p.movesOnToB(); }, [](AroundRun& p) { EXPECT_EQ(p.transport().currentFile(), p.b); }},
      // Another song opened by key, menu or recent entry: cannot happen, the organiser is modal.
      {"the program minimised and restored", {}, [](AroundRun& p) { p.minimisedAndRestored(); },
       [](AroundRun& p) { EXPECT_FALSE(p.main().isMinimized()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AroundRun p;
    if (c.before) c.before(p);
    EXPECT_TRUE(p.organised([&] { c.meanwhile(p); }));
    EXPECT_EQ(p.organiser(), nullptr);
    EXPECT_EQ(p.storedFavourites(), QStringList{p.b});
    EXPECT_EQ(p.favouritesMenu().size(), 1);
    c.after(p);
  }
}

TEST(OverlapTable, TheRenameBoxRenamesTheFileWhateverHappensBeneath) {
  struct Case {
    const char* what;
    std::function<void(AroundRun&)> before, meanwhile;
    const char* name;  // the save-song window's name box afterwards: the file clicked, or B's name once B plays
  };
  const std::vector<Case> cases = {
      {"the song ends", {}, [](AroundRun& p) { p.songEnds(); }, "x.mid"},
      {"the playlist moves on to the next entry", [](AroundRun& p) { p.playingTheList(); },
       [](AroundRun& p) { p.movesOnToB(); }, "b_(V).MID"},
      // Another song opened by key, menu or recent entry: cannot happen, the rename box is modal.
      {"the program minimised and restored", {}, [](AroundRun& p) { p.minimisedAndRestored(); }, "x.mid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AroundRun p;
    p.openSaveWindow();
    if (c.before) c.before(p);
    EXPECT_TRUE(p.renamed([&] { c.meanwhile(p); }));
    EXPECT_TRUE(qvtable::settle([&] { return p.exists("renamed.mid"); }));
    EXPECT_FALSE(p.exists("x.mid"));
    ASSERT_NE(p.saveWindow(), nullptr);
    EXPECT_TRUE(qvtable::settle([&] { return p.saveWindow()->fileNameBox->text() == c.name; }))
        << p.saveWindow()->fileNameBox->text().toStdString();
    p.saveWindow()->cancelButtonClicked();
  }
}
