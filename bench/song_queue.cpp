// Tempo map plus the queue pass of a 500,000-event song, from the beginning and from the middle
// (with the chase and the user's values ahead of it), into a port that only stores the messages.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/services.h"
#include "bench/song_generator.h"
#include "engine/song_engine.h"
#include "fakes/fakes.h"
#include "formats/midi_file.h"
#include "platform/midi_sink.h"
#include "support/forwarding_sink.h"

namespace {
struct Message {
  int64_t t;
  uint8_t s, d1, d2;
  int32_t marker;
};
class StoringSink : public qvtest::ForwardingSink {
 public:
  StoringSink() { messages.reserve(600000); }
  void queue(int64_t t, uint8_t s, uint8_t d1, uint8_t d2, int32_t m) override { messages.push_back({t, s, d1, d2, m}); }
  void clearQueue() override { messages.clear(); }
  void send(uint8_t, uint8_t, uint8_t) override {}
  ChannelSilencer* channelSilencer() override { return nullptr; }
  std::vector<Message> messages;
};

void run(benchmark::State& state, bool fromMiddle) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  MidiPorts ports;
  SongEngine engine(services, ports);
  engine.loadBytes(generateLargeSong());
  StoringSink sink;
  double lengthMs = 0;
  engine.queueTo(sink, SongQueue::Request{});
  for (const auto& m : sink.messages) lengthMs = std::max(lengthMs, double(m.t));
  engine.setStartPointMs(fromMiddle ? lengthMs / 2 : 0);
  engine.channels().channel(2).transposeSemitones = 3;
  engine.setProgramByUser(3, 10);
  for (auto _ : state) {
    sink.clearQueue();
    engine.queueTo(sink, SongQueue::Request{fromMiddle});
    benchmark::DoNotOptimize(sink.messages.data());
  }
  state.counters["messages"] = double(sink.messages.size());
  state.counters["song_s"] = lengthMs / 1000;
}

// The first pass over a song just loaded: its events merged in play order, then queued.
void firstPass(benchmark::State& state) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  MidiPorts ports;
  SongEngine engine(services, ports);
  const QByteArray bytes = generateLargeSong();
  StoringSink sink;
  for (auto _ : state) {
    state.PauseTiming();
    engine.loadBytes(bytes);
    sink.clearQueue();
    state.ResumeTiming();
    engine.queueTo(sink, SongQueue::Request{true});
    benchmark::DoNotOptimize(sink.messages.data());
  }
  state.counters["messages"] = double(sink.messages.size());
}
}  // namespace

static void FirstPassOfANewSong(benchmark::State& state) { firstPass(state); }
static void TempoMapAndQueueFromStart(benchmark::State& state) { run(state, false); }
static void TempoMapAndQueueFromMiddle(benchmark::State& state) { run(state, true); }
BENCHMARK(FirstPassOfANewSong)->Unit(benchmark::kMillisecond);
BENCHMARK(TempoMapAndQueueFromStart)->Unit(benchmark::kMillisecond);
BENCHMARK(TempoMapAndQueueFromMiddle)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
