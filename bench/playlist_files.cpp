// Loading, renumbering and saving a 10,000-entry playlist in each format.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/services.h"
#include "playlist/playlist_files.h"
#include "playlist/playlist_line.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "loaded_player_host.h"
#include "qt_benchmark_main.h"
#include "fakes/fakes.h"
#include "tests/support/playlist_load.h"

namespace {
constexpr int kEntries = 10000;

struct Setup {
  QTemporaryDir dir;
  Services services;
  // Declared, like the services, before the model, which is built from both and must be destroyed
  // first.
  LoadedPlayerHost host;  // something loaded: the load selects but does not play
  PlaylistModel m{services, host};
  Setup() {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    m.loaded = true;
    m.currentFolder = "/";
    fill();
  }
  // Puts the same 10,000 lines back. The benchmarks share one Setup and some of them change its
  // list, so each calls this before it measures. Entry 25 gives artist 2, track 25 and 205,000 ms;
  // the & in the path is a character that XML formats such as ASX and WPL must escape.
  void fill() {
    QStringList lines;
    for (int i = 0; i < kEntries; ++i)
      lines << PlaylistLine::build(i + 1, QString("/music/artist %1/album/track %2 & more.mp3").arg(i / 12).arg(i),
                                   durationText(180000 + i * 1000, true), "/");
    m.setLines(lines);
  }
  QString path(const char* ext) const { return dir.filePath(QString("list.") + ext); }
};

// Built at the first call, from inside a benchmark, and kept for the later ones.
Setup& setup() {
  static Setup s;
  return s;
}

// The benchmark argument is an index into this list, so DenseRange(0, 4) below must cover it
// exactly.
const char* kExt[] = {"pll", "m3u", "pls", "asx", "wpl"};

void BM_Save(benchmark::State& state) {
  Setup& s = setup();
  s.fill();
  const QString p = s.path(kExt[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(savePlaylist(s.m, p));
  state.SetLabel(kExt[state.range(0)]);
}

void BM_Load(benchmark::State& state) {
  Setup& s = setup();
  s.fill();
  const QString p = s.path(kExt[state.range(0)]);
  // Saved here, untimed, so that the load does not depend on BM_Save having run before it.
  savePlaylist(s.m, p);
  for (auto _ : state) {
    qvtest::loadPlaylistNow(s.m, p, QString());
    // The count also shows that a load replaces the list: one that appended would leave 20,000
    // after the first round.
    if (s.m.count() != kEntries) state.SkipWithError("entries lost");
  }
  state.SetLabel(kExt[state.range(0)]);
}

void BM_Parse(benchmark::State& state) {
  Setup& s = setup();
  s.fill();
  const QString p = s.path(kExt[state.range(0)]);
  savePlaylist(s.m, p);
  QFile f(p);
  f.open(QIODevice::ReadOnly);
  // The file is read once, before the loop, so the timing leaves out the disk and the model.
  const QByteArray bytes = f.readAll();
  for (auto _ : state) benchmark::DoNotOptimize(readPlaylistEntries(bytes, p));
  state.SetLabel(kExt[state.range(0)]);
}

// Reading a 50,000-entry playlist of each shape from memory, bad shapes included (ASX entries
// never closed, or each inside the one before): what the user waits for before the entries show.
QByteArray shape(int kind, int n) {
  QByteArray out;
  auto path = [](int i) { return "/music/artist " + QByteArray::number(i / 12) + "/track " + QByteArray::number(i) + ".mp3"; };
  switch (kind) {
    case 0:  // M3U with titles
      out = "#EXTM3U\n";
      for (int i = 0; i < n; ++i) out += "#EXTINF:180,Artist - Title " + QByteArray::number(i) + "\n" + path(i) + "\n";
      break;
    case 1:  // PLS, keys backwards
      out = "[playlist]\n";
      // Counts down from File50000 to File1, so the order in the file is the reverse of the key
      // numbers.
      for (int i = n; i >= 1; --i) out += "File" + QByteArray::number(i) + "=" + path(i) + "\n";
      break;
    case 2:  // ASX, every entry left open
      out = "<asx version=\"3.0\">\n";
      for (int i = 0; i < n; ++i) out += "<entry><ref href=\"" + path(i) + "\"/>\n";
      break;
    case 3:  // ASX, each entry inside the one before
      out = "<asx version=\"3.0\">\n";
      // All the entries are opened before the first is closed, so the nesting is n deep.
      for (int i = 0; i < n; ++i) out += "<entry><param name=\"SourceURL\" value=\"" + path(i) + "\"/>\n";
      for (int i = 0; i < n; ++i) out += "</entry>";
      out += "</asx>";
      break;
    default:  // WPL
      out = "<?wpl version=\"1.0\"?>\n<smil><body><seq>\n";
      for (int i = 0; i < n; ++i) out += "<media src=\"" + path(i) + "\"/>\n";
      out += "</seq></body></smil>\n";
      break;
  }
  return out;
}

void BM_ParseShapes(benchmark::State& state) {
  static const char* names[] = {"m3u", "pls backwards", "asx unclosed", "asx nested", "wpl"};
  const int n = 50000;
  const QByteArray bytes = shape(int(state.range(0)), n);
  for (auto _ : state) {
    // The name ends in .m3u for every shape, so only the bytes can tell the reader which format it
    // has.
    const PlaylistReadResult r = readPlaylistBytes(bytes, "/pl/list.m3u");
    if (r.entries.size() != n) state.SkipWithError("entries lost");
  }
  state.SetLabel(names[state.range(0)]);
}

void BM_Renumber(benchmark::State& state) {
  Setup& s = setup();
  s.fill();
  PlaylistModel& m = s.m;
  for (auto _ : state) {
    state.PauseTiming();
    // The line numbered 2 is now first, and a copy of it goes to the end, so the list keeps its
    // 10,000 entries from round to round while no number fits its place. Both edits are kept out
    // of the timing.
    m.removeAt(0);  // every line then needs a new number
    m.append(m.entry(0));
    state.ResumeTiming();
    renumberPlaylist(s.m);
  }
}
}  // namespace

BENCHMARK(BM_Save)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
// Here 0 to 4 choose a case of shape(), not an extension.
BENCHMARK(BM_ParseShapes)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Renumber)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return runQtBenchmarks<QCoreApplication>(argc, argv);
}
