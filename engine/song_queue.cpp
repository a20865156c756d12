#include "engine/song_queue.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/channel_state_ops.h"
#include "engine/event_marker.h"
#include "engine/song_engine.h"
#include "engine/tempo_map.h"
#include "platform/midi_constants.h"
#include "platform/midi_file.h"
#include "platform/midi_sink.h"

namespace {

// Nearest integer, halves to the even one (12.5 gives 12, 13.5 gives 14).
inline int64_t roundStamp(double ms) {
  const double r = std::nearbyint(ms);
  if (!(r > 0)) return 0;  // also NaN
  return r > 9.0e15 ? int64_t(9.0e15) : int64_t(r);
}

// Where the song resumes after the port's start, from a start point; the prelude lies before it.
constexpr double kResumeMs = 150.0;
constexpr int64_t kPreludeFirstMs = 1;
constexpr int64_t kPreludeLastMs = 140;
// Events walked between two chances for the event loop to run.
constexpr int kEventsPerYield = 1 << 17;

// One track's walk: its next channel event, the tick and the time of it.
struct Cursor {
  const MidiEvent* at = nullptr;
  const MidiEvent* end = nullptr;
  int64_t tick = 0;
  double timeMs = 0;
  TempoWalker walker;

  explicit Cursor(const TempoMapTable& map) : walker(map) {}
  // Moves to the next channel event from `at` on (counting the ticks of everything passed); false
  // at the end of the track.
  bool seek() {
    for (; at != end; ++at) {
      tick += at->delta;
      if (at->isChannel()) {
        timeMs = walker.timeAtTick(tick);
        return true;
      }
    }
    return false;
  }
  // Past the current event, to the next channel event.
  bool next() {
    ++at;
    return seek();
  }
};

}  // namespace

SongQueue::SongQueue(SongEngine& engine, MidiEventSink& sink) : engine_(engine), sink_(sink) {}

bool SongQueue::portSilences() {
  if (!sink_.silencesMutedChannels()) return false;
  for (int ch = 1; ch <= midi::kChannels; ++ch)
    sink_.setChannelMuted(ch, engine_.channels().ChannelOn[size_t(ch)] == 0);
  return true;
}

bool SongQueue::buildTimeline() {
  SongEngine& e = engine_;
  const Midifile& song = e.song();
  std::vector<SongEngine::TimelineEvent>& line = e.timeline_;
  line.clear();
  size_t total = 0;
  for (const MidiTrack& track : song.tracks()) total += track.events.size();
  line.reserve(total);

  // Each track's channel events with their stamps, one run after the other.
  const uint64_t generation = e.generation_;
  int sinceYield = 0;
  std::vector<size_t> bounds{0};
  for (const MidiTrack& track : song.tracks()) {
    Cursor c(e.tempoMap_);
    c.at = track.events.data();
    c.end = c.at + track.events.size();
    for (bool more = c.seek(); more; more = c.next()) {
      line.push_back({c.timeMs, roundStamp(c.timeMs), c.at->status, c.at->data1, c.at->data2});
      if (++sinceYield >= kEventsPerYield) {
        sinceYield = 0;
        if (e.yieldOnce) e.yieldOnce();
        if (e.generation_ != generation) {
          line.clear();
          return false;
        }
      }
    }
    bounds.push_back(line.size());
  }

  // Into play order: by stamp, the earlier track first at equal stamps, each track's events in
  // song order. The runs lie in track order, so a stable sort by stamp alone gives it: a radix
  // sort, 11 bits of the stamp a pass (two passes for a song of up to an hour and ten minutes).
  auto byStamp = [](const SongEngine::TimelineEvent& x, const SongEngine::TimelineEvent& y) { return x.stamp < y.stamp; };
  if (bounds.size() > 2 && !std::is_sorted(line.begin(), line.end(), byStamp)) {
    uint64_t highest = 0;
    for (const SongEngine::TimelineEvent& ev : line) highest = std::max(highest, uint64_t(ev.stamp));
    constexpr int kBits = 11;
    constexpr size_t kBuckets = size_t(1) << kBits;
    // Every element is written by the first pass before it is read: no need to clear the memory.
    std::unique_ptr<SongEngine::TimelineEvent[]> sorted(new SongEngine::TimelineEvent[line.size()]);
    SongEngine::TimelineEvent* from = line.data();
    SongEngine::TimelineEvent* to = sorted.get();
    const size_t n = line.size();
    std::vector<size_t> at(kBuckets);
    for (int shift = 0; shift < 64 && (highest >> shift) != 0; shift += kBits) {
      std::fill(at.begin(), at.end(), 0);
      for (size_t i = 0; i < n; ++i) ++at[(uint64_t(from[i].stamp) >> shift) & (kBuckets - 1)];
      size_t sum = 0;
      for (size_t& count : at) sum += std::exchange(count, sum);
      for (size_t i = 0; i < n; ++i) to[at[(uint64_t(from[i].stamp) >> shift) & (kBuckets - 1)]++] = from[i];
      std::swap(from, to);
    }
    if (from != line.data()) std::copy(from, from + n, line.data());
  }
  e.timelineReady_ = true;
  return true;
}

void SongQueue::queueSong(const Request& r) {
  SongEngine& e = engine_;
  // A pass is never started from inside another (the event loop runs now and then during one).
  if (e.passRunning_) return;
  e.passRunning_ = true;
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{e.passRunning_};
  const Midifile& song = e.song();
  if (e.tempoMap_.segments.empty()) BuildTempoMap(e.tempoMap_, song);
  const uint64_t generation = e.generation_;
  if (!e.timelineReady_ && !buildTimeline()) return;
  const ChannelStateTable& cs = e.channels_;
  const double s = e.startPointMs_;
  const bool fromStart = !(s > 0);
  const bool silences = portSilences();
  std::vector<MidiQueuedMessage>& out = e.pass_;
  out.clear();
  queued_ = 0;

  // 1. Before the start point: folded, not queued. The events from it keep the plain run's
  // stamps, moved so that the first whole millisecond at or after the point lies at kResumeMs.
  const std::vector<SongEngine::TimelineEvent>& line = e.timeline_;
  size_t first = 0;
  int64_t shift = 0;
  if (fromStart) {
    e.chase_.clear();
  } else {
    ChaseSongToTick(song, FirstTickAtOrAfter(e.tempoMap_, s), e.chase_);
    // An event at or after the point has a stamp at or after the point's own.
    const int64_t at = roundStamp(s);
    first = size_t(std::partition_point(line.begin(), line.end(),
                                        [at](const SongEngine::TimelineEvent& ev) { return ev.stamp < at; }) -
                   line.begin());
    shift = int64_t(kResumeMs) - at;
  }
  out.reserve(line.size() - first + 64 * midi::kChannels);

  // Play order within one stamp: note-offs first, the rest as queued.
  size_t groupStart = 0;
  bool groupMixed = false;  // a note-off follows another message of the group
  auto put = [&](int64_t stamp, int status, int d1, int d2, int32_t marker) {
    // The last guard before the port: only whole channel messages go out.
    if (status < 0x80 || status > 0xEF || d1 < 0 || d1 > 127 || d2 < 0 || d2 > 127) return;
    const uint8_t kind = uint8_t(status & 0xF0);
    if (kind == midi::kProgramChange || kind == midi::kChannelPressure) d2 = 0;
    const bool off = kind == midi::kNoteOff || (kind == midi::kNoteOn && d2 == 0);
    if (out.empty() || stamp != out.back().timeMs) {
      groupStart = out.size();
      groupMixed = false;
    } else if (off && !MidiIsNoteOff(out.back().status, out.back().data2)) {
      groupMixed = true;
    }
    out.push_back(MidiQueuedMessage{stamp, 0, uint8_t(status), uint8_t(d1), uint8_t(d2), marker});
  };
  auto orderGroup = [&] {
    if (!groupMixed) return;
    std::vector<MidiQueuedMessage>& g = e.group_;
    g.assign(out.begin() + long(groupStart), out.end());
    auto w = out.begin() + long(groupStart);
    for (const MidiQueuedMessage& m : g)
      if (MidiIsNoteOff(m.status, m.data2)) *w++ = m;
    for (const MidiQueuedMessage& m : g)
      if (!MidiIsNoteOff(m.status, m.data2)) *w++ = m;
    groupMixed = false;
  };

  // 2. The prelude, ahead of every event from the start point.
  if (r.prelude) {
    const ChaseOverrides overrides = e.userOverrides(silences);
    e.prelude_.clear();
    e.chase_.appendMessages(e.prelude_, overrides, &e.wholeSongChase());
    const int64_t n = int64_t(e.prelude_.size());
    for (int64_t i = 0; i < n; ++i) {
      const ChaseMessage& m = e.prelude_[size_t(i)];
      const int64_t stamp =
          fromStart ? 0 : kPreludeFirstMs + (kPreludeLastMs - kPreludeFirstMs) * i / std::max<int64_t>(n - 1, 1);
      put(stamp, m.status, m.data1, m.data2, 0);
    }
  }

  // 3. The events from the start point in play order, with the channels' changes.
  int sinceYield = 0;
  for (size_t i = first; i < line.size(); ++i) {
    const SongEngine::TimelineEvent& ev = line[i];
    if (ev.ms < s) continue;  // in the point's own millisecond, before it: folded
    const int64_t stamp = ev.stamp + shift;
    if (!out.empty() && stamp != out.back().timeMs) orderGroup();
    const int ch = ChannelOfStatus(ev.status);
    const size_t chi = size_t(ch);
    const uint8_t kind = midi::kindOf(ev.status);
    int d1 = ev.data1;
    int d2 = ev.data2;
    int32_t marker = TimeMarker(stamp);
    bool dropped = false;
    if (kind == midi::kNoteOff || kind == midi::kNoteOn) {
      if (ch != midi::kDrumChannel && cs.ChannelTranspose[chi] != 0) {
        const int n = ev.data1 + cs.ChannelTranspose[chi];
        if (n >= 0 && n <= 127)
          d1 = n;
        else
          d2 = 0;  // keeps its own note number and sounds as a note off
      }
      marker = kind == midi::kNoteOn && ev.data2 >= 1 ? NoteOnMarker(ch) : NoteOffMarker(ch);
      dropped = !silences && cs.ChannelOn[chi] == 0;
    } else if (kind == midi::kProgramChange) {
      if (cs.ProgramByUser[chi] && IsDataValue(cs.ChannelProgram[chi])) d1 = cs.ChannelProgram[chi];
      if (ch != midi::kDrumChannel) marker = ProgramMarker(ch, d1);
    } else if (kind == midi::kControlChange && ev.data1 == midi::kVolume) {
      if (cs.VolumeByUser[chi] && IsDataValue(cs.ChannelVolume[chi])) d2 = cs.ChannelVolume[chi];
      if (!silences && cs.ChannelOn[chi] == 0) d2 = 0;
    }
    if (!dropped) put(stamp, ev.status, d1, d2, marker);
    if (++sinceYield >= kEventsPerYield) {
      sinceYield = 0;
      if (e.yieldOnce) e.yieldOnce();
      // The song changed while the event loop ran: the pass is given up.
      if (e.generation_ != generation) return;
    }
  }
  orderGroup();

  if (!fromStart) e.takeStateAt(e.chase_);
  queued_ = int64_t(out.size());
  sink_.queueInOrder(out);
  out.clear();
}
