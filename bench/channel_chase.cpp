// The chase of a restart on a 500,000-event song: every channel's state folded from the song's
// beginning to the point, and the messages that re-create it. At the middle and near the end, on
// the notes-only song and on one where every fourth event is a controller or a pitch bend; and the
// whole restart it belongs to (queue from the point, then the chase, as two passes), so the chase's
// share of what the user waits for is plain.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/techmod2.h"
#include "bench/song_generator.h"
#include "engine/channel_chase.h"
#include "engine/song_queue.h"
#include "engine/tempo_map.h"
#include "platform/midi_file.h"
#include "platform/midi_sink.h"
#include "fakes/fakes.h"

namespace {

struct LoadedSong {
  explicit LoadedSong(int controllerEvery) {
    const QByteArray bytes = generateLargeSong(500000, 16, controllerEvery);
    whole = song.LoadBytes(bytes.constData(), bytes.size()) && !song.damaged();
    BuildTempoMap(map, song);
    for (const MidiTrack& t : song.tracks()) {
      TempoWalker w(map);
      int64_t tick = 0;
      for (const MidiEvent& e : t.events) lengthMs = std::max(lengthMs, w.timeAtTick(tick += e.delta));
    }
  }
  Midifile song;
  TempoMapTable map;
  double lengthMs = 0;
  bool whole = false;  // read without damage
};

const LoadedSong& notesOnly() {
  static const LoadedSong s(0);
  return s;
}
const LoadedSong& withControllers() {
  static const LoadedSong s(4);
  return s;
}

void chase(benchmark::State& state, const LoadedSong& s, double fraction) {
  if (!s.whole) state.SkipWithError("the generated song does not read whole");
  const double startMs = s.lengthMs * fraction;
  std::vector<ChaseMessage> out;
  out.reserve(4096);
  for (auto _ : state) {
    out.clear();
    const ChannelChase c = ChaseSongTo(s.song, s.map, startMs);
    c.appendMessages(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["messages"] = double(out.size());
  state.counters["song_s"] = s.lengthMs / 1000;
}

class StoringSink : public MidiEventSink {
 public:
  StoringSink() { stamps.reserve(600000); }
  void queue(int64_t t, uint8_t, uint8_t, uint8_t, int32_t) override { stamps.push_back(t); }
  void clearQueue() override { stamps.clear(); }
  void send(uint8_t, uint8_t, uint8_t) override {}
  std::vector<int64_t> stamps;
};

// The queue from the middle as a seek builds it today, then the chase: an upper bound of the
// restart once the queue's one pass does the fold.
void restart(benchmark::State& state, const LoadedSong& s) {
  if (!s.whole) state.SkipWithError("the generated song does not read whole");
  Techmod2 tm;
  tm.settings = std::make_unique<MemorySettingsStore>();
  tm.StartPointMs = s.lengthMs / 2;
  StoringSink sink;
  std::vector<ChaseMessage> out;
  out.reserve(4096);
  for (auto _ : state) {
    sink.clearQueue();
    out.clear();
    SongQueue q(tm, s.song, sink);
    q.BuildTempoMap();
    q.QueueAllTracks(true);
    ChaseSongTo(s.song, tm.TempoMap, tm.StartPointMs).appendMessages(out);
    for (const ChaseMessage& m : out) sink.queue(17, m.status, m.data1, m.data2, 0);
    benchmark::DoNotOptimize(sink.stamps.data());
  }
  state.counters["messages"] = double(sink.stamps.size());
}

}  // namespace

static void ChaseAtMiddle(benchmark::State& state) { chase(state, notesOnly(), 0.5); }
static void ChaseNearEnd(benchmark::State& state) { chase(state, notesOnly(), 0.95); }
static void ChaseAtMiddleControllerDense(benchmark::State& state) { chase(state, withControllers(), 0.5); }
static void ChaseNearEndControllerDense(benchmark::State& state) { chase(state, withControllers(), 0.95); }
static void QueueFromMiddleThenChase(benchmark::State& state) { restart(state, notesOnly()); }
static void QueueFromMiddleThenChaseControllerDense(benchmark::State& state) { restart(state, withControllers()); }
BENCHMARK(ChaseAtMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(ChaseNearEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(ChaseAtMiddleControllerDense)->Unit(benchmark::kMillisecond);
BENCHMARK(ChaseNearEndControllerDense)->Unit(benchmark::kMillisecond);
BENCHMARK(QueueFromMiddleThenChase)->Unit(benchmark::kMillisecond);
BENCHMARK(QueueFromMiddleThenChaseControllerDense)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
