// Feeds arbitrary bytes to the MIDI file reader, then walks, edits and writes what it read; the
// written song must read back with the same tracks and events, and the tempo map must time
// every event, and the chase of any point must give whole channel messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <algorithm>
#include <cmath>

#include "engine/channel_chase.h"
#include "engine/tempo_map.h"
#include "formats/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Midifile f;
  if (!f.loadBytes(reinterpret_cast<const char*>(data), qint64(size))) return 0;
  // The tempo map times every event: finite and never going back in a track.
  TempoMapTable map;
  buildTempoMap(map, f);
  for (const MidiTrack& t : f.tracks()) {
    TempoWalker walker(map);
    int64_t tick = 0;
    double last = 0;
    for (const MidiEvent& e : t.events) {
      tick += e.delta;
      const double ms = walker.timeAtTick(tick);
      if (!std::isfinite(ms) || ms < last) abort();
      last = ms;
    }
  }
  int64_t lastTick = 0;
  for (const MidiTrack& t : f.tracks()) {
    int64_t tick = 0;
    for (const MidiEvent& e : t.events) tick += e.delta;
    lastTick = std::max(lastTick, tick);
  }
  const ChannelChase whole = chaseSongToTick(f, ChannelChase::kWholeSong);
  for (const ChaseMessage& m : chaseSongToTick(f, lastTick / 2 + 1).messages(ChaseOverrides{}, &whole))
    if (m.status < 0x80 || m.status > 0xEF || m.data1 > 127 || m.data2 > 127) abort();
  int64_t sum = 0;
  for (int t = 1; t <= f.trackCount(); ++t) {
    f.setTrack(t);
    for (int i = 1; i <= f.eventCount(); ++i) {
      f.setEventIndex(i);
      sum += f.status() + f.data1() + f.data2() + f.deltaTicks() + f.tempo() + f.timeSigNumerator() +
             f.timeSigDenominatorExp() + f.metaText().size();
    }
    if (f.eventCount() > 1) {
      f.setEventIndex(1);
      f.update(0x90, 60, 0);
      f.insert(0xB0, 103, 127);
    }
  }
  const QByteArray out = f.toBytes();
  Midifile g;
  if (!g.loadBytes(out.constData(), out.size()) || g.trackCount() != f.trackCount() || g.damaged()) abort();
  for (int t = 0; t < f.trackCount(); ++t) {
    const auto& a = f.tracks()[size_t(t)].events;
    const auto& b = g.tracks()[size_t(t)].events;
    if (a.size() != b.size()) abort();
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].status != b[i].status || a[i].data1 != b[i].data1 || a[i].data2 != b[i].data2 ||
          a[i].delta != b[i].delta || a[i].dataLength != b[i].dataLength)
        abort();
  }
  return sum == -1 ? 1 : 0;
}
