// The song scan of a 500,000-event song, and Apply from the middle of it: the panel's check and
// start point, then a restart that empties the queue and queues every track again.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/techmod2.h"
#include "bench/song_generator.h"
#include "engine/song_queue.h"
#include "engine/song_scan.h"
#include "engine/track_grid.h"
#include "engine/track_panel.h"
#include "platform/midi_file.h"
#include "platform/midi_sink.h"
#include "fakes/fakes.h"

namespace {

class CountingSink : public MidiEventSink {
 public:
  void queue(int64_t t, uint8_t, uint8_t, uint8_t, int32_t) override {
    ++queued;
    if (t > lastMs) lastMs = t;
  }
  void clearQueue() override { queued = 0; }
  void send(uint8_t, uint8_t, uint8_t) override { ++sent; }
  int64_t queued = 0, sent = 0, lastMs = 0;
};

class RequeueHost : public TrackPanelHost {
 public:
  RequeueHost(Techmod2& tm, const Midifile& song, MidiEventSink& port) : tm_(tm), song_(song), port_(port) {}
  void restart(double) override {
    port_.clearQueue();
    SongQueue sq(tm_, song_, port_);
    sq.QueueAllTracks(true);
  }
  void setSpeed(int) override {}

 private:
  Techmod2& tm_;
  const Midifile& song_;
  MidiEventSink& port_;
};

struct Setup {
  Setup() {
    const QByteArray bytes = generateLargeSong();
    song.LoadBytes(bytes.constData(), bytes.size());
    tm.settings = std::make_unique<MemorySettingsStore>();
  }
  Techmod2 tm;
  Midifile song;
  TrackGrid grid;
  CountingSink port;
};

void SongScan(benchmark::State& state) {
  Setup s;
  RequeueHost host(s.tm, s.song, s.port);
  TrackPanel panel(s.tm, s.grid, s.port, host);
  for (auto _ : state) {
    s.tm.LyricsText.clear();
    s.tm.CopyrightText.clear();
    panel.prepareForSong(false);
    auto r = Carica_Midifile_Iniz(panel, s.song);
    benchmark::DoNotOptimize(r.finished);
  }
  state.counters["rows"] = s.grid.Rows() - 1;
}

void ApplyFromMiddle(benchmark::State& state) {
  Setup s;
  RequeueHost host(s.tm, s.song, s.port);
  TrackPanel panel(s.tm, s.grid, s.port, host);
  panel.prepareForSong(false);
  Carica_Midifile_Iniz(panel, s.song);
  {
    SongQueue sq(s.tm, s.song, s.port);
    sq.BuildTempoMap();
    sq.QueueAllTracks();
  }
  s.tm.MediaLengthMs = double(s.port.lastMs);
  panel.gridClick(2, 0);  // one channel off
  panel.gridClick(3, 1);
  panel.setTransposeBar(4);
  for (auto _ : state) {
    panel.apply(50, 100);
    benchmark::DoNotOptimize(s.port.queued);
  }
  state.counters["messages"] = double(s.port.queued);
  state.counters["song_s"] = s.tm.MediaLengthMs / 1000;
}

}  // namespace

BENCHMARK(SongScan)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyFromMiddle)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
