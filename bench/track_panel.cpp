// The song scan of a 500,000-event song, and Apply from the middle of it: the panel's check and
// start point, then a restart that empties the queue and queues every track again.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/services.h"
#include "bench/song_generator.h"
#include "engine/panel_fixture.h"
#include "engine/song_engine.h"
#include "engine/song_scan.h"
#include "engine/track_grid.h"
#include "engine/track_panel.h"
#include "fakes/fakes.h"
#include "formats/midi_file.h"
#include "platform/midi_sink.h"
#include "support/forwarding_sink.h"

namespace {

// Times two panel operations against a sink that only counts, so no sound output is part of the
// figures. Both benchmarks build the same engine, grid and sink, then a host and a panel that
// refer to them. When the panel asks its host for a restart, the host refills the sink from the
// engine, and the sink's totals become the reported counters.
class CountingSink : public qvtest::ForwardingSink {
 public:
  void queue(int64_t t, uint8_t, uint8_t, uint8_t, int32_t) override {
    ++queued;
    // Keeps the largest time whatever the arrival order: 500 followed by 300 leaves 500.
    if (t > lastMs) lastMs = t;
  }
  // lastMs survives the clearing; only the count starts again.
  void clearQueue() override { queued = 0; }
  void send(uint8_t, uint8_t, uint8_t) override { ++sent; }
  ChannelSilencer* channelSilencer() override { return nullptr; }
  int64_t queued = 0, sent = 0, lastMs = 0;
};

class RequeueHost : public qvtest::RecordingHost {
 public:
  RequeueHost(SongEngine& engine, MidiEventSink& port) : engine_(engine), port_(port) {}
  void restart(double) override {
    // Without this, queued would add up over the iterations instead of holding one pass.
    port_.clearQueue();
    engine_.queueTo(port_, SongQueue::Request{true});
  }

 private:
  SongEngine& engine_;
  MidiEventSink& port_;
};

struct Setup {
  Setup() {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    engine.loadBytes(generateLargeSong());
  }
  // services and ports stay declared before engine, whose initializer uses both.
  Services services;
  MidiPorts ports;
  SongEngine engine{services, ports};
  const Midifile& song = engine.song();
  TrackGrid grid;
  CountingSink port;
  qvtest::RecordingSilencer silencer;
};

void SongScan(benchmark::State& state) {
  Setup s;
  RequeueHost host(s.engine, s.port);
  TrackPanel panel(s.engine, s.grid, s.port, s.silencer, host);
  for (auto _ : state) {
    // Each pass starts with empty texts; this and the panel's preparation are inside the timed
    // loop.
    s.engine.lyricsText.clear();
    s.engine.copyrightText.clear();
    panel.prepareForSong(false);
    auto r = scanSongIntoPanel(panel, s.song);
    benchmark::DoNotOptimize(r.finished);
  }
  state.counters["rows"] = s.grid.rows() - 1;
}

void ApplyFromMiddle(benchmark::State& state) {
  Setup s;
  RequeueHost host(s.engine, s.port);
  TrackPanel panel(s.engine, s.grid, s.port, s.silencer, host);
  panel.prepareForSong(false);
  scanSongIntoPanel(panel, s.song);
  // This untimed pass fills lastMs, so a last message at 180000 ms puts the position at 90000.
  s.engine.queueTo(s.port, SongQueue::Request{});
  const double lengthMs = double(s.port.lastMs);
  host.positionMs = lengthMs / 2;
  panel.gridClick(2, 0);  // one channel off
  panel.gridClick(3, 1);
  panel.setTransposeBar(4);
  for (auto _ : state) {
    panel.apply();
    benchmark::DoNotOptimize(s.port.queued);
  }
  state.counters["messages"] = double(s.port.queued);
  state.counters["song_s"] = lengthMs / 1000;
}

}  // namespace

BENCHMARK(SongScan)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyFromMiddle)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
