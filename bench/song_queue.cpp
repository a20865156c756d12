// Tempo map plus queueing of every track of a 500,000-event song, from the beginning and from
// the middle (with the reset messages), into a port that only stores the messages.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/techmod2.h"
#include "bench/song_generator.h"
#include "engine/song_queue.h"
#include "platform/midi_file.h"
#include "platform/midi_sink.h"
#include "fakes/fakes.h"

namespace {
struct Message {
  int64_t t;
  uint8_t s, d1, d2;
  int32_t marker;
};
class StoringSink : public MidiEventSink {
 public:
  StoringSink() { messages.reserve(600000); }
  void queue(int64_t t, uint8_t s, uint8_t d1, uint8_t d2, int32_t m) override { messages.push_back({t, s, d1, d2, m}); }
  void clearQueue() override { messages.clear(); }
  void send(uint8_t, uint8_t, uint8_t) override {}
  std::vector<Message> messages;
};

void run(benchmark::State& state, bool fromMiddle) {
  const QByteArray bytes = generateLargeSong();
  Midifile song;
  song.LoadBytes(bytes.constData(), bytes.size());
  Techmod2 tm;
  tm.settings = std::make_unique<MemorySettingsStore>();
  StoringSink sink;
  double lengthMs = 0;
  {
    SongQueue sq(tm, song, sink);
    sq.BuildTempoMap();
    sq.QueueAllTracks();
    for (const auto& m : sink.messages) lengthMs = std::max(lengthMs, double(m.t));
  }
  tm.StartPointMs = fromMiddle ? lengthMs / 2 : 0;
  tm.ChannelState.ChannelTranspose[2] = 3;
  tm.ChannelState.ChannelProgram[3] = 10;
  for (auto _ : state) {
    sink.clearQueue();
    SongQueue sq(tm, song, sink);
    sq.BuildTempoMap();
    sq.QueueAllTracks(fromMiddle);
    benchmark::DoNotOptimize(sink.messages.data());
  }
  state.counters["messages"] = double(sink.messages.size());
  state.counters["song_s"] = lengthMs / 1000;
}
}  // namespace

static void TempoMapAndQueueFromStart(benchmark::State& state) { run(state, false); }
static void TempoMapAndQueueFromMiddle(benchmark::State& state) { run(state, true); }
BENCHMARK(TempoMapAndQueueFromStart)->Unit(benchmark::kMillisecond);
BENCHMARK(TempoMapAndQueueFromMiddle)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
