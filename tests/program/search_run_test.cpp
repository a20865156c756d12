// The search window in the whole program on fake back ends: the main window's search button and
// its menu item show the one window (no parent, kept for the run); its results go into the
// playlist through the model, with their lengths from the pool, or play at once; ending the
// program during a search stops it.
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QAbstractButton>
#include <gtest/gtest.h>

#include "player/transport/player_transport.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_model.h"
#include "playlist/search/file_search_window.h"
#include "playlist/search/search_results_model.h"
#include "program/wire_playlist.h"
#include "program_run.h"
#include "support/mp3_builder.h"

namespace {
QStringList copies(const QString& folder, int n) {
  QDir().mkpath(folder);
  QStringList out;
  for (int i = 0; i < n; ++i) {
    const QString p = folder + QString("/take %1.wav").arg(i, 4, 10, QChar('0'));
    QFile::remove(p);
    QFile::copy(qvtest::fixture("media/tone.wav"), p);
    out << p;
  }
  return out;
}

// Runs `inside` once the search window is up (it is modal), then lets its loop end.
void whileShown(WholeProgram& run, const std::function<void(FileSearchWindow&)>& inside) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [&run, inside, poll] {
    FileSearchWindow* s = run.program->playlistWiring().searchWindow();
    if (!s || !s->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    inside(*s);
    if (s->isVisible()) s->hide();
  });
  poll->start();
}

void search(FileSearchWindow& s, const QString& folder) {
  s.folderCombo->setEditText(folder);
  s.namePatternBox->setText("*.wav");
  s.subfoldersCheck->setChecked(false);
  s.searchButtonClicked();
  EXPECT_TRUE(qvtest::waitUntil([&s] { return !s.searching(); }));
}
}  // namespace

TEST(ProgramSearch, ItsResultsGoIntoThePlaylistOrPlayAndTheWindowIsKeptForTheRun) {
  const QStringList files = copies(qvtest::tempPath("search/found"), 3);
  WholeProgram run;
  MediaHosts hosts = fakeMediaHosts();
  for (MediaPlayer* p : {hosts.mediaPlayer.get(), hosts.mediaProbe.get()})
    if (auto* f = dynamic_cast<FakeMediaPlayer*>(p))
      for (const QString& file : files) f->durations[file] = 1;
  run.program->setMediaHosts(std::make_unique<MediaHosts>(std::move(hosts)));
  run.start({});
  ASSERT_FALSE(run.program->programEnding());
  PlaylistModel& playlist = run.program->playlist();
  EXPECT_EQ(run.program->playlistWiring().searchWindow(), nullptr);  // made on first use

  // The search button: every checked result is added through the model, in one go.
  FileSearchWindow* first = nullptr;
  whileShown(run, [&](FileSearchWindow& s) {
    first = &s;
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.parentWidget(), nullptr);  // a window of its own, in the taskbar
    // Centred over a main window at the screen's top, it still shows its top on the screen.
    EXPECT_TRUE(s.screen()->availableGeometry().contains(s.frameGeometry().topLeft())) << s.frameGeometry().y();
    search(s, qvtest::tempPath("search/found"));
    EXPECT_EQ(s.results().count(), 3);
    s.allResultsCheck->setChecked(true);
    s.allResultsCheckClicked();
    s.addToPlaylistButtonClicked();
  });
  run.program->mainWindow()->move(0, 0);
  run.program->mainWindow()->button("searchButton")->click();
  ASSERT_EQ(playlist.count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(playlist.pathAt(i), files[i]);
  QElapsedTimer waited;
  waited.start();
  while (playlist.lengths().busy() && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(playlist.lengthAt(i), " 0'01\"") << i;

  // The menu item shows the same window with its results; a double-click plays the file now.
  whileShown(run, [&](FileSearchWindow& s) {
    EXPECT_EQ(&s, first);
    EXPECT_EQ(s.results().count(), 3);
    s.resultsList->selectionModel()->select(s.results().index(1, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    s.resultsListDoubleClicked();
  });
  QAction* item = run.program->mainWindow()->action("searchItem");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(run.program->transport()->currentFile(), files[1]);
  EXPECT_FALSE(first->isVisible());
  run.program->mainWindow()->closeButtonClicked();
  EXPECT_EQ(run.end->calls, 1);
}

TEST(ProgramSearch, EndingTheProgramDuringASearchStopsIt) {
  const QString folder = qvtest::tempPath("search/many");
  QDir().mkpath(folder);
  for (int i = 0; i < 400; ++i) {
    QFile f(folder + QString("/f%1.wav").arg(i));
    f.open(QIODevice::WriteOnly);
  }
  WholeProgram run;
  run.program->setMediaHosts(std::make_unique<MediaHosts>(fakeMediaHosts()));
  run.start({});
  FileSearchWindow* window = nullptr;
  int foundAtEnd = -1;
  whileShown(run, [&](FileSearchWindow& s) {
    window = &s;
    s.filesPerBatch = 1;  // the search surely still goes when the end comes
    // Soon after the search has started, the program is told to end.
    QTimer::singleShot(0, [&] {
      foundAtEnd = s.results().count();
      EXPECT_TRUE(s.searching());
      run.program->end();
    });
    search(s, folder);
  });
  run.program->mainWindow()->button("searchButton")->click();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(qvtest::waitUntil([&] { return run.end->calls == 1; }));
  EXPECT_TRUE(run.program->programEnding());
  EXPECT_FALSE(window->searching());
  EXPECT_FALSE(window->isVisible());
  EXPECT_LT(window->results().count(), 400);  // it stopped, it did not run to its end
  EXPECT_GE(foundAtEnd, 0);
}

// The count shows the files a search has gone through: a tag search that lists only its first
// files still counts every file to the end, and a run halted at once counts what it had gone
// through, not what the run before it had.
TEST(ProgramSearch, TheCountShowsWhatWasScannedToTheEnd) {
  const QString folder = qvtest::tempPath("search/tagged");
  for (int i = 0; i < 30; ++i)
    qvtest::writeFile(folder + QString("/sub/t%1.mp3").arg(i, 2, 10, QChar('0')),
                      qvtest::mp3Bytes({"Song", i < 3 ? "Harbour Band" : "Other", "", "", "", -1, "", false}));
  WholeProgram run;
  run.program->setMediaHosts(std::make_unique<MediaHosts>(fakeMediaHosts()));
  run.start({});
  int rows = -1, haltedRows = -1;
  QString count, result, haltedCount, haltedResult;
  whileShown(run, [&](FileSearchWindow& s) {
    s.folderCombo->setEditText(folder);
    s.namePatternBox->setText("*.mp3");
    s.subfoldersCheck->setChecked(true);
    s.tagsCheck->setChecked(true);
    s.tagsCheckClicked();
    s.artistBox->setText("harbour");
    s.searchButtonClicked();
    EXPECT_TRUE(qvtest::waitUntil([&] { return !s.searching(); }));
    rows = s.results().count();
    count = s.countLabel->text();
    result = s.statusLine->currentMessage();

    s.tagsCheck->setChecked(false);
    s.tagsCheckClicked();
    QTimer::singleShot(0, &s, [&s] { s.haltButton->click(); });
    s.searchButtonClicked();
    EXPECT_TRUE(qvtest::waitUntil([&] { return !s.searching(); }));
    haltedRows = s.results().count();
    haltedCount = s.countLabel->text();
    haltedResult = s.statusLine->currentMessage();
  });
  run.program->mainWindow()->button("searchButton")->click();
  EXPECT_EQ(rows, 3);
  EXPECT_TRUE(result.startsWith("Found 3 files in ")) << result.toStdString();
  EXPECT_EQ(count, "30 Files ...");
  // By name every file gone through is listed: the count and the rows agree, whenever Halt came.
  EXPECT_EQ(haltedCount, QString("%1 Files ...").arg(haltedRows));
  EXPECT_TRUE(haltedResult.startsWith(QString("Found %1 files in ").arg(haltedRows))) << haltedResult.toStdString();
}
