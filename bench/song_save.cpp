// Saving the 500,000-event song with a change on every channel (a mute, transpositions, the
// user's instruments and volumes, speed 1.5, the keyboard's values), read from a real file as
// the player reads it: what the user waits for between OK and the window closing, from the
// copy built in memory to the file written whole on tmpfs (/dev/shm). Also the build alone.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "bench/song_generator.h"
#include "engine/song_saver.h"
#include "formats/midi_file.h"
#include "platform/file_trash.h"

namespace {

// Falls back to the system's temporary folder where /dev/shm is not a directory. The folder is
// made on each call, so callers can write into it at once.
QString benchFolder() {
  const QString shm = QStringLiteral("/dev/shm");
  const QString base = QFileInfo(shm).isDir() ? shm : QDir::tempPath();
  const QString folder = base + QStringLiteral("/quavermoor-bench-save");
  QDir().mkpath(folder);
  return folder;
}

// Writes the generated song to disk and loads it back; whole stays true only if the open, the
// full-length write and an undamaged load all succeed.
struct Source {
  Source() {
    path = benchFolder() + QStringLiteral("/large.mid");
    // The 4 makes every fourth event of a track a controller or pitch bend.
    const QByteArray bytes = generateLargeSong(500000, 16, 4);
    QFile f(path);
    whole = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    // Closing flushes the buffered bytes, so the load below finds the complete file.
    f.close();
    whole = whole && song.load(path) && !song.damaged();
    int events = 0;
    for (const MidiTrack& t : song.tracks()) events += int(t.events.size());
    eventCount = events;
  }
  // Takes the saved copy away too, as it is written to the same folder.
  ~Source() { QDir(benchFolder()).removeRecursively(); }
  QString path;
  Midifile song;
  int eventCount = 0;
  bool whole = false;
};

// Built on the first call and shared by both benchmarks, which call it ahead of their timed loops.
const Source& source() {
  static const Source s;
  return s;
}

// The result keeps a pointer to song, so song must outlive it. Channels are numbered from 1 to 16.
SongSaveInput changesOnEveryChannel(const Midifile& song) {
  SongSaveInput in;
  in.song = &song;
  for (int ch = 1; ch <= 16; ++ch) {
    SavedChannelSettings& c = in.channels[size_t(ch)];
    c.on = ch != 4;
    // Never zero: odd channels go up, even ones down, by 1 to 5. Channel 1 gets +2, channel 2 gets
    // -3, channel 10 gets -1.
    c.transpose = (ch % 2 ? 1 : -1) * (ch % 5 + 1);
    c.program = ch + 20;
    c.programSetByUser = true;
    c.volume = 60 + ch;
    c.volumeSetByUser = true;
  }
  in.speedValue = 50;
  in.keyboard = {3, 90, 2, 40};
  return in;
}

// Answers No to every message box without waiting for a user, and counts them so that the
// benchmark can report an error if one came up.
class QuietServices : public SongSaverServices {
 public:
  QString msg(int, const QString& english) const override { return english; }
  MsgResult showMessage(const MsgBoxRequest&) override {
    ++boxes;
    return MsgResult::No;
  }
  FileTrash& trash() override { return trash_; }
  QString crLf() const override { return QStringLiteral("\r\n"); }
  int boxes = 0;

 private:
  DesktopTrash trash_;
};

}  // namespace

static void SaveLargeSongWithChangesToTmpfs(benchmark::State& state) {
  const Source& s = source();
  if (!s.whole) state.SkipWithError("the generated song does not read whole");
  const SongSaveInput in = changesOnEveryChannel(s.song);
  const QString target = benchFolder() + QStringLiteral("/large_(V).MID");
  QuietServices services;
  for (auto _ : state) {
    state.PauseTiming();
    // Each save starts with no file at the target, as the first does; the removal is kept out of
    // the measured time.
    QFile::remove(target);
    state.ResumeTiming();
    if (saveModifiedSong(services, in, target) != SaveOutcome::Saved) state.SkipWithError("the save failed");
  }
  if (services.boxes) state.SkipWithError("the save asked or reported something");
  state.counters["events"] = s.eventCount;
  // The last save's file is still there, since removal only comes before a save.
  state.counters["bytes"] = double(QFileInfo(target).size());
}

static void BuildLargeSongCopy(benchmark::State& state) {
  const Source& s = source();
  if (!s.whole) state.SkipWithError("the generated song does not read whole");
  const SongSaveInput in = changesOnEveryChannel(s.song);
  QByteArray bytes;
  for (auto _ : state) {
    buildSavedSong(in, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = double(bytes.size());
}

BENCHMARK(SaveLargeSongWithChangesToTmpfs)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildLargeSongCopy)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
