// The search window over a tree of 20,000 tagged MP3 files in 1,000 folders (on the real disk, the
// real tag readers, the window on the offscreen platform):
// - Find: `find DIR -iname '*.mp3'` over the same tree, the peer a search by name is held against;
// - SearchByName: the Search command with the pattern "*.mp3" until the result line is written and
//   every row is in the list, as the user waits for it;
// - SearchByTags: the same with a tag filter, so that every file's tag is read (files/s);
// - ResultsFill: 20,000 rows put into the list and the list shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "app/techmod2.h"
#include "platform/file_system.h"
#include "playlist/playlist_model.h"
#include "playlist/search/frm_file_search.h"
#include "playlist/search/search_results_model.h"
#include "playlist/search/techmod2_search_host.h"
#include "qt_benchmark_main.h"
#include "tests/support/mp3_builder.h"
#include "fakes/fake_playlist_host.h"
#include "fakes/fakes.h"

extern char** environ;

namespace {
constexpr int kFolders = 1000, kPerFolder = 20, kFiles = kFolders * kPerFolder;

struct Tree {
  QTemporaryDir dir;
  QString music;
  Tree() {
    music = dir.filePath("music");
    // A few frames of audio are enough for the tag reader; the tags are whole.
    const QByteArray audio = qvtest::mpegAudio().left(1200);
    for (int a = 0; a < 50; ++a)
      for (int b = 0; b < 20; ++b) {
        const QString folder = QString("%1/Artist %2/Album %3").arg(music).arg(a).arg(b);
        const std::filesystem::path f = Path_Of_Text(folder);
        std::filesystem::create_directories(f);
        for (int t = 0; t < kPerFolder; ++t) {
          qvtest::Mp3Tags tags{QString("Song %1").arg(t), QString("Artist %1").arg(a), QString("Album %1").arg(b),
                               QString::number(1980 + t), "", (a + t) % 126, "", t % 3 == 0, true, true};
          QFile out(QString("%1/Track %2.%3").arg(folder).arg(t).arg(t % 2 ? "MP3" : "mp3"));
          out.open(QIODevice::WriteOnly);
          out.write(qvtest::id3v2Tag(tags) + audio + qvtest::id3v1Tag(tags));
        }
      }
  }
};

Tree& tree() {
  static Tree t;
  return t;
}

struct Window {
  Techmod2 tm;
  FakePlaylistHost player;
  PlaylistModel playlist{tm, player};
  std::unique_ptr<Techmod2FileSearchHost> host;
  std::unique_ptr<frmFileSearch> w;
  Window() {
    player.yieldRunsEvents = true;
    tm.settings = std::make_unique<MemorySettingsStore>();
    host = std::make_unique<Techmod2FileSearchHost>(playlist, nullptr);
    w = std::make_unique<frmFileSearch>(*host);
    w->Form_Load();
    w->show();
    QApplication::processEvents();
    w->CboURL->setEditText(tree().music);
    w->txtFileSpec->setText("*.mp3");
  }
};

void BM_Find(benchmark::State& state) {
  const QByteArray folder = QFile::encodeName(tree().music);
  for (auto _ : state) {
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("find"), const_cast<char*>(folder.constData()), const_cast<char*>("-iname"),
                    const_cast<char*>("*.mp3"), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &io, nullptr, argv, environ) != 0) state.SkipWithError("find did not start");
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&io);
  }
  state.counters["files/s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SearchByName(benchmark::State& state) {
  tree();
  Window win;
  for (auto _ : state) {
    win.w->cmdSearch_Click();
    if (win.w->results().rowCount() != kFiles)
      state.SkipWithError(qPrintable(QString("%1 rows").arg(win.w->results().rowCount())));
  }
  state.counters["files/s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SearchByTags(benchmark::State& state) {
  tree();
  Window win;
  win.w->chkTag->setChecked(true);
  win.w->chkTag_Click();
  win.w->txtAut->setText("artist 1");  // Artist 1 and 10 to 19: 11 of 50 artists
  win.w->cboGenre->setCurrentText("Rock");
  for (auto _ : state) {
    win.w->cmdSearch_Click();
    if (win.w->results().count() == 0 || !win.w->sbMain->currentMessage().startsWith("Found"))
      state.SkipWithError("nothing found");
  }
  state.counters["rows"] = double(win.w->results().count());
  state.counters["files/s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ResultsFill(benchmark::State& state) {
  tree();
  Window win;
  win.w->cmdSearch_Click();
  std::vector<SearchResultRow> rows;
  for (int i = 0; i < win.w->results().count(); ++i) rows.push_back(win.w->results().row(i));
  SearchResultsModel& m = win.w->results();
  for (auto _ : state) {
    m.clear();
    QApplication::processEvents();
    for (const SearchResultRow& r : rows) m.append(r);
    m.flush();
    win.w->listFiles->viewport()->repaint();
    QApplication::processEvents();
  }
  state.counters["rows"] = double(m.rowCount());
}
}  // namespace

BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SearchByName)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SearchByTags)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ResultsFill)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv) { return RunQtBenchmarks<QApplication>(argc, argv); }
