// The save-song window's folder tree in the whole program on fake devices: it shows and selects the
// folder whose songs the list shows, however the window came to that folder.
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <gtest/gtest.h>

#include "app/core_paths.h"
#include "player/mainwindow/main_window.h"
#include "player/save_song/save_song_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "program/wire_save_song.h"
#include "list_window_table.h"
#include "program_run.h"
#include "support/smf_builder.h"

namespace {
QByteArray tune() {
  qvtest::TrackBytes t;
  t.program(0, 1, 40).on(0, 1, 60).off(96, 1, 60).end();
  return qvtest::song(1, 96, {t});
}

// The folder the tree has selected, and whether its row is in sight in the tree.
struct TreeShows {
  QString selected;
  bool inSight = false;
};
TreeShows treeOf(SaveSongWindow& w) {
  auto* dirs = qobject_cast<QFileSystemModel*>(w.folderTree->model());
  const QModelIndex current = w.folderTree->currentIndex();
  TreeShows t;
  if (!dirs || !current.isValid()) return t;
  t.selected = dirs->filePath(current);
  const QRect row = w.folderTree->visualRect(current);
  t.inSight = row.isValid() && w.folderTree->viewport()->rect().contains(row.center());
  return t;
}
}  // namespace

// Reopened after a Go To, the window's tree showed the top of "/" with nothing selected while its
// list showed the remembered folder.
TEST(ProgramSaveSongTree, ReopenedAfterAGoToTheTreeSelectsTheFolderTheListShows_NotTheTopOfTheDisk) {
  const QString root = qvtest::tempPath("save-tree");
  QDir(root).removeRecursively();
  // Deep enough below "/" that the folder's row lies far down a tree that shows the top.
  const QString songs = root + "/a/b/c/d/songs", other = root + "/elsewhere";
  qvtest::writeFile(songs + "/one.mid", tune());
  QDir().mkpath(other);
  const QString song = qvtest::writeFile(root + "/tune.mid", tune());

  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWEDIT", "-1");
  run.services.saveSetting("UserDef", "MidPath", songs);
  run.start({});
  run.playable(song, 30);
  run.program->transport()->setChosenFile(song);
  run.program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
  MainWindow& main = *run.program->mainWindow();
  main.stopButtonClicked();
  QPushButton* save = main.trackPanel()->widget()->findChild<QPushButton*>("saveButton");
  ASSERT_NE(save, nullptr);
  auto window = [&] { return run.program->saveSongWiring()->window(); };

  const QStringList targets = {other, QStringLiteral("~"), root + "/a", other};
  for (int opening = 1; opening <= targets.size(); ++opening) {
    const QString target = targets[opening - 1];
    const QString shown = target == "~" ? QDir::homePath() : target;
    save->click();
    ASSERT_NE(window(), nullptr);
    SaveSongWindow& w = *window();
    EXPECT_EQ(w.folderPath(), songs + "/") << "opening " << opening;
    EXPECT_TRUE(qvtable::settle([&] {
      const TreeShows t = treeOf(w);
      return t.selected == songs && t.inSight;
    })) << "opening " << opening << ": the tree selects " << treeOf(w).selected.toStdString()
        << (treeOf(w).inSight ? "" : ", out of sight");

    // Go To another folder, and the window closed there.
    qvtable::onNextModal([&](QWidget* m) {
      auto* input = qobject_cast<QInputDialog*>(m);
      ASSERT_NE(input, nullptr);
      input->setTextValue(target);
      input->accept();
    });
    w.goToItem->trigger();
    EXPECT_EQ(w.folderPath(), withTrailingSlash(shown));
    EXPECT_TRUE(qvtable::settle([&] { return treeOf(w).selected == shown && treeOf(w).inSight; })) << target.toStdString();
    w.cancelButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(window(), nullptr);
  }
}

// The tree's model reads the folders on the way to the shown one after the window shows, and sorts
// what it read a moment later: the sort moved the selected row far down, out of sight, and the tree
// showed the top of "/" once the last folder had been read. Every change the model makes leaves the
// folder the list shows selected and in sight.
TEST(ProgramSaveSongTree, TheFolderStaysSelectedInSightThroughTheModelsSort_NotLeftAtTheTopOfTheDisk) {
  const QString root = qvtest::tempPath("save-tree-sort");
  QDir(root).removeRecursively();
  const QString songs = root + "/a/b/songs";
  qvtest::writeFile(songs + "/one.mid", tune());
  // Folders that sort before the way down, read with it.
  for (int i = 0; i < 40; ++i) QDir().mkpath(root + QStringLiteral("/a/%1").arg(i, 2, 10, QLatin1Char('0')));
  const QString song = qvtest::writeFile(root + "/tune.mid", tune());

  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWEDIT", "-1");
  run.services.saveSetting("UserDef", "MidPath", songs);
  run.start({});
  run.playable(song, 30);
  run.program->transport()->setChosenFile(song);
  run.program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
  MainWindow& main = *run.program->mainWindow();
  main.stopButtonClicked();
  QPushButton* save = main.trackPanel()->widget()->findChild<QPushButton*>("saveButton");
  ASSERT_NE(save, nullptr);

  for (int opening = 1; opening <= 2; ++opening) {
    save->click();
    SaveSongWindow& w = *run.program->saveSongWiring()->window();
    auto* dirs = qobject_cast<QFileSystemModel*>(w.folderTree->model());
    ASSERT_NE(dirs, nullptr);
    // What the tree shows once the window has taken each change of its model.
    QStringList lost;
    bool songsRead = false, sortedSince = false;
    auto look = [&](const QString& change) {
      const TreeShows t = treeOf(w);
      if (t.selected != songs || !t.inSight)
        lost << change + ": " + (t.selected.isEmpty() ? QStringLiteral("nothing") : t.selected) +
                    (t.inSight ? "" : ", out of sight");
    };
    QObject guard;
    QObject::connect(dirs, &QFileSystemModel::directoryLoaded, &guard, [&](const QString& p) {
      look("read " + p);
      songsRead = songsRead || p == songs;
    });
    QObject::connect(dirs, &QAbstractItemModel::rowsInserted, &guard, [&] { look("rows added"); });
    QObject::connect(dirs, &QAbstractItemModel::layoutChanged, &guard, [&] {
      look("sorted");
      sortedSince = songsRead;
    });
    ASSERT_TRUE(qvtable::settle([&] { return songsRead; })) << "opening " << opening;
    // The sort that follows the last folder read, if the model makes one.
    qvtable::settle([&] { return sortedSince; }, 2000);
    look("at rest");
    EXPECT_TRUE(lost.isEmpty()) << "opening " << opening << ": " << lost.join("; ").toStdString();
    if (opening == 2) {
      // Once the user has moved about the tree, it stays where the user put it.
      QScrollBar* bar = w.folderTree->verticalScrollBar();
      bar->triggerAction(QAbstractSlider::SliderToMinimum);
      ASSERT_FALSE(treeOf(w).inSight);
      QDir().mkpath(root + "/a/b/new");
      EXPECT_TRUE(qvtable::settle([&] { return dirs->rowCount(dirs->index(root + "/a/b")) == 2; }));
      EXPECT_EQ(bar->value(), bar->minimum());
      EXPECT_EQ(treeOf(w).selected, songs);
    }
    w.cancelButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
