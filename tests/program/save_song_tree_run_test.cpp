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
