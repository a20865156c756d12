// The search window on the real disk with the real tag readers (offscreen), as a user waits for
// it, each beside its peer in the same rounds (alternating which goes first), with the machine's
// load average; the figures are the medians of the rounds and of their ratios:
// - TagSearchVsMutagen: a tag-filtered search (artist and genre) over 3,000 real MP3 files (lame,
//   tags written with TagLib) against bench/mutagen_tags.py reading the same tags with mutagen;
// - JunkFile: the same search over 300 of those files with and without a 1 GB junk "*.mp3" (random
//   bytes at its ends, nothing between), and Halt pressed at times into the run with it;
// - NameSearchVsFind: a search by name over 20,000 files and over 3,000 (the argument) against
//   `find DIR -iname '*.mp3'`, and when its first rows are painted;
// - SystemFolderRows: "*.png" in /usr as it stands, when its first rows are painted, beside find;
// - ResultsFill: 20,000 rows put into the list and the list shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "app/services.h"
#include "fakes/fake_playlist_host.h"
#include "fakes/fakes.h"
#include "platform/file_system.h"
#include "playlist/playlist_model.h"
#include "playlist/search/file_search_window.h"
#include "playlist/search/folder_scanner.h"
#include "playlist/search/search_results_model.h"
#include "playlist/search/services_file_search_host.h"
#include "qt_benchmark_main.h"
#include "tests/support/generated_media.h"
#include "tests/support/mp3_builder.h"

namespace {
double loadAverage() {
  QFile f("/proc/loadavg");
  return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Real MP3 files: a few seconds encoded once by lame, copied, each copy tagged by TagLib (ID3v2,
// every fourth one ID3v1 as well): Artist a / Album b / Track t.mp3.
struct TaggedTree {
  QTemporaryDir dir;
  QString music, error;
  int files = 0;
  TaggedTree(int artists, int albums, int tracks) {
    music = dir.filePath("music");
    const QString base = dir.filePath("base.mp3");
    if (!qvtest::encodeMp3(qvtest::wavBytes(44100, 2, 16, 44100 * 3), base, {"-b", "128"})) {
      error = "lame is missing";
      return;
    }
    QFile in(base);
    in.open(QIODevice::ReadOnly);
    const QByteArray audio = in.readAll();
    for (int a = 0; a < artists; ++a)
      for (int b = 0; b < albums; ++b) {
        const QString folder = QString("%1/Artist %2/Album %3").arg(music).arg(a).arg(b);
        QDir().mkpath(folder);
        for (int t = 0; t < tracks; ++t, ++files) {
          const QString path = QString("%1/Track %2.mp3").arg(folder).arg(t);
          QFile out(path);
          if (!out.open(QIODevice::WriteOnly) || out.write(audio) != audio.size()) {
            error = "a file could not be written";
            return;
          }
          out.close();
          TagLib::MPEG::File f(QFile::encodeName(path).constData());
          TagLib::Tag* tag = f.ID3v2Tag(true);
          tag->setTitle(TagLib::String(QString("Song %1").arg(t).toStdString(), TagLib::String::UTF8));
          tag->setArtist(TagLib::String(QString("Artist %1").arg(a).toStdString(), TagLib::String::UTF8));
          tag->setAlbum(TagLib::String(QString("Album %1").arg(b).toStdString(), TagLib::String::UTF8));
          tag->setYear(unsigned(1970 + files % 50));
          tag->setComment("made for the benchmark");
          tag->setGenre(TagLib::ID3v1::genre((a + t) % 126));
          int which = TagLib::MPEG::File::ID3v2;
          if (files % 4 == 0) {
            f.ID3v1Tag(true)->setArtist(TagLib::String(QString("Artist %1").arg(a).toStdString()));
            which |= TagLib::MPEG::File::ID3v1;
          }
          f.save(which);
        }
      }
  }
};

TaggedTree& tagged3000() {
  static TaggedTree t(30, 10, 10);
  return t;
}

// 300 of them, and a junk file of 1 GB beside them that the rounds name "*.mp3" or not.
struct JunkTree {
  TaggedTree tree{10, 3, 10};
  QString junk, hidden;
  JunkTree() {
    if (!tree.error.isEmpty()) return;
    // First in the scan's order, so that a Halt early in the run meets it.
    QDir().mkpath(tree.music + "/!junk");
    hidden = tree.music + "/!junk/junk.bin";
    junk = tree.music + "/!junk/junk.mp3";
    QFile f(hidden);
    f.open(QIODevice::WriteOnly);
    QByteArray noise(1 << 20, Qt::Uninitialized);
    QRandomGenerator rng(29);
    for (char& c : noise) c = char(rng.generate());
    f.write(noise);
    f.resize(qint64(1) << 30);
    f.seek((qint64(1) << 30) - noise.size());
    f.write(noise);
  }
  void junkNamedMp3(bool on) { on ? QFile::rename(hidden, junk) : QFile::rename(junk, hidden); }
};

JunkTree& junkTree() {
  static JunkTree t;
  return t;
}

// Small MP3 files with tags, 20 to a folder and 20 folders to an artist, for searches by name.
struct NameTree {
  QTemporaryDir dir;
  QString music;
  int files;
  explicit NameTree(int artists) : files(artists * 20 * 20) {
    music = dir.filePath("music");
    const QByteArray audio = qvtest::mpegAudio().left(1200);
    for (int a = 0; a < artists; ++a)
      for (int b = 0; b < 20; ++b) {
        const QString folder = QString("%1/Artist %2/Album %3").arg(music).arg(a).arg(b);
        QDir().mkpath(folder);
        for (int t = 0; t < 20; ++t) {
          qvtest::Mp3Tags tags{QString("Song %1").arg(t), QString("Artist %1").arg(a), QString("Album %1").arg(b),
                               QString::number(1980 + t), "", (a + t) % 126, "", t % 3 == 0, true, true};
          QFile out(QString("%1/Track %2.%3").arg(folder).arg(t).arg(t % 2 ? "MP3" : "mp3"));
          out.open(QIODevice::WriteOnly);
          out.write(qvtest::id3v2Tag(tags) + audio + qvtest::id3v1Tag(tags));
        }
      }
  }
};

// 20,000 files in 1,000 folders; the smaller tree, 3,000 files, is where a search's fixed costs show.
NameTree& nameTree(int files = 20000) {
  if (files == 3000) {
    static NameTree small(15);
    return small;
  }
  static NameTree large(50);
  return large;
}

struct Window {
  Services services;
  FakePlaylistHost player;
  PlaylistModel playlist{services, player};
  std::unique_ptr<ServicesFileSearchHost> host;
  std::unique_ptr<FileSearchWindow> w;
  explicit Window(const QString& folder) {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    host = std::make_unique<ServicesFileSearchHost>(playlist, nullptr);
    w = std::make_unique<FileSearchWindow>(*host);
    w->loadWindow();
    w->show();
    QApplication::processEvents();
    w->folderCombo->setEditText(folder);
    w->namePatternBox->setText("*.mp3");
  }
  void filterByTags() {
    w->tagsCheck->setChecked(true);
    w->tagsCheckClicked();
    w->artistBox->setText("artist 1");  // Artist 1 and 10 to 19
    w->genreCombo->setCurrentText("Rock");
  }
  // The Search command until it returns (the result line written, every row in the list).
  double searchMs() {
    QElapsedTimer t;
    t.start();
    w->searchButtonClicked();
    waitForTheEnd();
    return t.nsecsElapsed() / 1e6;
  }
  // The search goes beside the event loop: the loop runs until it is over.
  void waitForTheEnd() {
    while (w->searching()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
};

// When the list first paints rows, from start(): what the user waits for before seeing a match.
struct FirstRowsWatch : QObject {
  Window& win;
  QElapsedTimer sinceStart;
  double firstRowsMs = -1;
  explicit FirstRowsWatch(Window& window) : win(window) { win.w->resultsList->viewport()->installEventFilter(this); }
  ~FirstRowsWatch() override { win.w->resultsList->viewport()->removeEventFilter(this); }
  void start() {
    firstRowsMs = -1;
    sinceStart.start();
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && firstRowsMs < 0 && win.w->results().rowCount() > 0)
      firstRowsMs = sinceStart.nsecsElapsed() / 1e6;
    return false;
  }
};

// Runs a program to its end; its output, or "" when it failed.
QByteArray runPeer(const QString& program, const QStringList& args, double* ms) {
  QProcess p;
  QElapsedTimer t;
  t.start();
  p.start(program, args);
  const bool ok = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  *ms = t.nsecsElapsed() / 1e6;
  return ok ? p.readAllStandardOutput() : QByteArray();
}

void setLoad(benchmark::State& state, double before) {
  state.counters["load_before"] = before;
  state.counters["load_after"] = loadAverage();
}

void BM_TagSearchVsMutagen(benchmark::State& state) {
  TaggedTree& tree = tagged3000();
  if (!tree.error.isEmpty()) return state.SkipWithError(qPrintable(tree.error));
  const QString python = "/usr/bin/python3", script = QStringLiteral(QV_SOURCE_DIR) + "/bench/mutagen_tags.py";
  if (!QFile::exists(python)) return state.SkipWithError("no /usr/bin/python3 (scripts/bench-deps.sh)");
  Window win(tree.music);
  win.filterByTags();
  const QStringList args{script, tree.music, "artist 1", "rock"};
  double ms = 0;
  // A first round of each, untimed: the files are in the page cache for both from here on.
  win.searchMs();
  const QByteArray peerCount = runPeer(python, args, &ms).trimmed();
  if (peerCount.isEmpty()) return state.SkipWithError("the mutagen script failed (scripts/bench-deps.sh)");
  const double load = loadAverage();
  std::vector<double> ours, peer, ratio;
  int round = 0;
  for (auto _ : state) {
    double o = 0, p = 0;
    if (round++ % 2 == 0) {
      o = win.searchMs();
      runPeer(python, args, &p);
    } else {
      runPeer(python, args, &p);
      o = win.searchMs();
    }
    ours.push_back(o);
    peer.push_back(p);
    ratio.push_back(o / p);
    state.SetIterationTime(o / 1000);
  }
  if (QByteArray::number(win.w->results().count()) != peerCount)
    state.SkipWithError(qPrintable(QString("%1 rows, mutagen counted %2").arg(win.w->results().count()).arg(peerCount)));
  state.counters["files"] = tree.files;
  state.counters["rows"] = win.w->results().count();
  state.counters["ours_ms"] = median(ours);
  state.counters["mutagen_ms"] = median(peer);
  state.counters["ratio"] = median(ratio);
  state.counters["ratio_min"] = *std::min_element(ratio.begin(), ratio.end());
  state.counters["ratio_max"] = *std::max_element(ratio.begin(), ratio.end());
  setLoad(state, load);
}

void BM_JunkFile(benchmark::State& state) {
  JunkTree& t = junkTree();
  if (!t.tree.error.isEmpty()) return state.SkipWithError(qPrintable(t.tree.error));
  Window win(t.tree.music);
  win.filterByTags();
  win.searchMs();
  const double load = loadAverage();
  std::vector<double> with, without, ratio, halt;
  int rows = -1;
  const int delays[] = {0, 1, 2, 5, 10};
  int round = 0;
  for (auto _ : state) {
    t.junkNamedMp3(false);
    const double a = win.searchMs();
    rows = win.w->results().count();
    t.junkNamedMp3(true);
    const double b = win.searchMs();
    if (win.w->results().count() != rows) state.SkipWithError("the junk file was listed");
    without.push_back(a);
    with.push_back(b);
    ratio.push_back(b / a);
    // Halt pressed `delay` ms into a run with the junk file: how long until the run has ended.
    const int delay = delays[round++ % std::size(delays)];
    QElapsedTimer clock;
    QTimer::singleShot(delay, win.w.get(), [&] { win.w->haltButton->click(); });
    clock.start();
    win.w->searchButtonClicked();
    win.waitForTheEnd();
    halt.push_back(std::max(0.0, clock.nsecsElapsed() / 1e6 - delay));
    state.SetIterationTime(b / 1000);
  }
  t.junkNamedMp3(false);
  state.counters["rows"] = rows;
  state.counters["without_ms"] = median(without);
  state.counters["with_junk_ms"] = median(with);
  state.counters["ratio"] = median(ratio);
  state.counters["halt_ms_median"] = median(halt);
  state.counters["halt_ms_max"] = *std::max_element(halt.begin(), halt.end());
  setLoad(state, load);
}

void BM_NameSearchVsFind(benchmark::State& state) {
  NameTree& tree = nameTree(int(state.range(0)));
  Window win(tree.music);
  FirstRowsWatch watch(win);
  win.searchMs();
  const QStringList findArgs{tree.music, "-iname", "*.mp3"};
  double ms = 0;
  runPeer("find", findArgs, &ms);
  const double load = loadAverage();
  std::vector<double> ours, peer, ratio, first;
  int round = 0;
  for (auto _ : state) {
    double o = 0, p = 0;
    auto mine = [&] {
      watch.start();
      o = win.searchMs();
    };
    if (round++ % 2 == 0) {
      mine();
      runPeer("find", findArgs, &p);
    } else {
      runPeer("find", findArgs, &p);
      mine();
    }
    if (win.w->results().count() != tree.files) state.SkipWithError("not every file was listed");
    ours.push_back(o);
    peer.push_back(p);
    ratio.push_back(o / p);
    first.push_back(watch.firstRowsMs);
    state.SetIterationTime(o / 1000);
  }
  state.counters["ours_ms"] = median(ours);
  state.counters["find_ms"] = median(peer);
  state.counters["ratio"] = median(ratio);
  state.counters["ratio_min"] = *std::min_element(ratio.begin(), ratio.end());
  state.counters["ratio_max"] = *std::max_element(ratio.begin(), ratio.end());
  state.counters["ours_ms_min"] = *std::min_element(ours.begin(), ours.end());
  state.counters["ours_ms_max"] = *std::max_element(ours.begin(), ours.end());
  state.counters["find_ms_min"] = *std::min_element(peer.begin(), peer.end());
  state.counters["find_ms_max"] = *std::max_element(peer.begin(), peer.end());
  state.counters["first_rows_ms"] = median(first);
  state.counters["first_rows_ms_max"] = *std::max_element(first.begin(), first.end());
  setLoad(state, load);
}

// When the scan alone (no window, no event loop) meets its first match of `pattern` in `folder`.
double scanToFirstMatchMs(const QString& folder, const QString& pattern) {
  bool searchStop = false, stop = false;
  FoundFiles scan(searchStop);
  QElapsedTimer t;
  double ms = -1;
  scan.found = [&](long) {
    ms = t.nsecsElapsed() / 1e6;
    stop = true;
  };
  t.start();
  scan.loadFiles(std::filesystem::path(QFile::encodeName(folder + "/" + pattern).toStdString()), true, stop);
  return ms;
}

// The system's own folder as it stands (/usr, "*.png": thousands of matches in a large tree of
// other files): when the first rows are painted, how long after the scan alone meets its first
// match (the rows' own wait), and when the run ends, beside find.
void BM_SystemFolderRows(benchmark::State& state) {
  const QString folder = "/usr";
  Window win(folder);
  win.w->namePatternBox->setText("*.png");
  FirstRowsWatch watch(win);
  const QStringList findArgs{folder, "-iname", "*.png"};
  double ms = 0;
  const int found = runPeer("find", findArgs, &ms).count('\n');  // also fills the page cache
  win.searchMs();
  const double load = loadAverage();
  std::vector<double> ours, peer, first, afterMatch;
  for (auto _ : state) {
    double p = 0;
    const double match = scanToFirstMatchMs(folder, "*.png");
    watch.start();
    ours.push_back(win.searchMs());
    first.push_back(watch.firstRowsMs);
    afterMatch.push_back(watch.firstRowsMs - match);
    runPeer("find", findArgs, &p);
    peer.push_back(p);
    state.SetIterationTime(ours.back() / 1000);
  }
  state.counters["rows"] = win.w->results().count();
  state.counters["find_rows"] = found;
  state.counters["ours_ms"] = median(ours);
  state.counters["find_ms"] = median(peer);
  state.counters["first_rows_ms"] = median(first);
  state.counters["first_rows_ms_max"] = *std::max_element(first.begin(), first.end());
  state.counters["rows_after_match_ms"] = median(afterMatch);
  state.counters["rows_after_match_ms_max"] = *std::max_element(afterMatch.begin(), afterMatch.end());
  setLoad(state, load);
}

void BM_ResultsFill(benchmark::State& state) {
  Window win(nameTree().music);
  win.searchMs();
  std::vector<SearchResultRow> rows;
  for (int i = 0; i < win.w->results().count(); ++i) rows.push_back(win.w->results().row(i));
  SearchResultsModel& m = win.w->results();
  for (auto _ : state) {
    m.clear();
    QApplication::processEvents();
    for (const SearchResultRow& r : rows) m.append(r);
    m.flush();
    win.w->resultsList->viewport()->repaint();
    QApplication::processEvents();
  }
  state.counters["rows"] = double(m.rowCount());
}
}  // namespace

BENCHMARK(BM_TagSearchVsMutagen)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK(BM_JunkFile)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_NameSearchVsFind)->Arg(20000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(11)->UseManualTime();
BENCHMARK(BM_SystemFolderRows)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_ResultsFill)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv) { return runQtBenchmarks<QApplication>(argc, argv); }
