// The chase of a restart on a 500,000-event song: every channel's state folded from the song's
// beginning to the point, and the messages that re-create it. At the middle and near the end, on
// the notes-only song and on one where every fourth event is a controller or a pitch bend; and the
// whole restart it belongs to (the one queue pass from the point, which folds the chase on its way
// and sends it ahead), so the chase's share of what the user waits for is plain.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/services.h"
#include "bench/song_generator.h"
#include "engine/channel_chase.h"
#include "engine/song_engine.h"
#include "engine/tempo_map.h"
#include "fakes/fakes.h"
#include "formats/midi_file.h"
#include "platform/midi_sink.h"
#include "support/forwarding_sink.h"

namespace {

struct LoadedSong {
  explicit LoadedSong(int controllerEvery) {
    bytes = generateLargeSong(500000, 16, controllerEvery);
    whole = song.loadBytes(bytes.constData(), bytes.size()) && !song.damaged();
    buildTempoMap(map, song);
    for (const MidiTrack& t : song.tracks()) {
      TempoWalker w(map);
      int64_t tick = 0;
      for (const MidiEvent& e : t.events) lengthMs = std::max(lengthMs, w.timeAtTick(tick += e.delta));
    }
  }
  QByteArray bytes;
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
    const ChannelChase c = chaseSongTo(s.song, s.map, startMs);
    c.appendMessages(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["messages"] = double(out.size());
  state.counters["song_s"] = s.lengthMs / 1000;
}

class StoringSink : public qvtest::ForwardingSink {
 public:
  StoringSink() { stamps.reserve(600000); }
  void queue(int64_t t, uint8_t, uint8_t, uint8_t, int32_t) override { stamps.push_back(t); }
  void clearQueue() override { stamps.clear(); }
  void send(uint8_t, uint8_t, uint8_t) override {}
  ChannelSilencer* channelSilencer() override { return nullptr; }
  std::vector<int64_t> stamps;
};

// The queue pass of a restart from the middle: the fold before the point, the chase ahead, the
// events after it.
void restart(benchmark::State& state, const LoadedSong& s) {
  if (!s.whole) state.SkipWithError("the generated song does not read whole");
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  MidiPorts ports;
  SongEngine engine(services, ports);
  engine.loadBytes(s.bytes);
  engine.setStartPointMs(s.lengthMs / 2);
  StoringSink sink;
  for (auto _ : state) {
    sink.clearQueue();
    engine.queueTo(sink, SongQueue::Request{true});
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
