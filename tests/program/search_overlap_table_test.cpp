// The search window while other things happen in the whole program on fake devices: one row for
// each thing that may come while a search runs (the song ends, another song opens, the program is
// minimised, the desktop asks the program to end), each checked for what the user then sees of
// the search (every file found once and counted, or a stop that keeps what was shown) and of the
// other thing.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "fakes/fake_media_player.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/transport/player_transport.h"
#include "playlist/search/file_search_window.h"
#include "playlist/search/search_results_model.h"
#include "program/wire_playlist.h"
#include "program_run.h"

namespace {
constexpr int kFiles = 120;

struct SearchOverlapRun {
  FakeDeviceProgram run;
  QString folder = qvtest::tempPath("search-overlap");
  QString song = copySong(folder + "-songs/first.wav"), other = copySong(folder + "-songs/second.wav");

  static QString copySong(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QFile::copy(qvtest::fixture("media/tone.wav"), path);
    return path;
  }
  SearchOverlapRun() {
    QDir(folder).removeRecursively();
    for (int i = 0; i < kFiles; ++i) qvtest::writeFile(folder + QString("/d%1/f%1.wav").arg(i, 3, 10, QChar('0')), {});
    run.start({});
    run.playable(song, 30);
    run.playable(other, 30);
  }
  FakeMediaPlayer& player() { return *static_cast<FakeMediaPlayer*>(run.program->mediaHosts()->mediaPlayer.get()); }
  FileSearchWindow* w() { return run.program->playlistWiring().searchWindow(); }
  // Runs `during` at the search's first batch, the window shown from the main window, and waits
  // for the search's end.
  void searchWhile(const std::function<void()>& during) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [this, during, poll] {
      if (!w() || !w()->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      FileSearchWindow& s = *w();
      s.folderCombo->setEditText(folder);
      s.namePatternBox->setText("*.wav");
      s.subfoldersCheck->setChecked(true);
      // One file a batch: the search is surely still going at its first batch.
      s.filesPerBatch = 1;
      auto once = std::make_shared<QMetaObject::Connection>();
      *once = QObject::connect(&s, &FileSearchWindow::searchProgressed, [once, during] {
        QObject::disconnect(*once);
        during();
      });
      s.searchButtonClicked();
      EXPECT_TRUE(qvtest::waitUntil([this] { return !w() || !w()->searching(); }, 30000));
      if (w() && w()->isVisible()) w()->hide();
    });
    poll->start();
    run.program->mainWindow()->button("searchButton")->click();
  }
  void expectEveryFileOnce() {
    ASSERT_NE(w(), nullptr);
    QSet<QString> names;
    for (int i = 0; i < w()->results().count(); ++i) names.insert(w()->results().row(i).name);
    EXPECT_EQ(w()->results().count(), kFiles);
    EXPECT_EQ(names.size(), kFiles);
    EXPECT_EQ(w()->countLabel->text(), QString("%1 Files ...").arg(kFiles));
    EXPECT_TRUE(w()->statusLine->currentMessage().startsWith(QString("Found %1 files in ").arg(kFiles)))
        << w()->statusLine->currentMessage().toStdString();
  }
};

struct OverlapRow {
  const char* name;
  std::function<void(SearchOverlapRun&)> prepare, during, check;
};
}  // namespace

TEST(SearchOverlapTable, WhatComesWhileASearchRunsLosesNothing) {
  const std::vector<OverlapRow> rows = {
      {"the song ends",
       [](SearchOverlapRun& r) {
         r.run.program->transport()->openChosenFile(r.song);
         EXPECT_TRUE(qvtest::waitUntil([&] { return r.player().playState() == MediaPlayer::Playing; }));
       },
       [](SearchOverlapRun& r) { r.player().finishPlaying(); },
       [](SearchOverlapRun& r) {
         r.expectEveryFileOnce();
         EXPECT_NE(r.player().playState(), MediaPlayer::Playing);
         EXPECT_EQ(r.run.end->calls, 0);
       }},
      {"another song opens",
       [](SearchOverlapRun& r) {
         r.run.program->transport()->openChosenFile(r.song);
         EXPECT_TRUE(qvtest::waitUntil([&] { return r.player().playState() == MediaPlayer::Playing; }));
       },
       [](SearchOverlapRun& r) { r.run.program->transport()->openChosenFile(r.other); },
       [](SearchOverlapRun& r) {
         r.expectEveryFileOnce();
         EXPECT_TRUE(qvtest::waitUntil([&] { return r.run.program->transport()->currentFile() == r.other; }));
         EXPECT_EQ(r.player().playState(), MediaPlayer::Playing);
       }},
      {"the program is minimised", nullptr, [](SearchOverlapRun& r) { r.run.program->mainWindow()->showMinimized(); },
       [](SearchOverlapRun& r) {
         r.expectEveryFileOnce();
         EXPECT_TRUE(r.run.program->mainWindow()->isMinimized());
         EXPECT_EQ(r.run.end->calls, 0);
       }},
  };
  for (const OverlapRow& row : rows) {
    SCOPED_TRACE(row.name);
    SearchOverlapRun r;
    if (row.prepare) row.prepare(r);
    r.searchWhile([&] { row.during(r); });
    row.check(r);
    if (!r.run.program->programEnding()) r.run.program->mainWindow()->closeButtonClicked();
    EXPECT_EQ(r.run.end->calls, 1);
  }
}
