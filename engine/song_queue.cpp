#include "engine/song_queue.h"

#include <algorithm>
#include <cmath>

#include "engine/channel_state_ops.h"
#include "engine/event_marker.h"
#include "engine/song_engine.h"
#include "engine/song_scan.h"
#include "engine/song_timeline.h"
#include "engine/tempo_map.h"
#include "formats/midi_constants.h"
#include "formats/midi_file.h"
#include "platform/midi_sink.h"

namespace {

constexpr int64_t kPreludeFirstMs = 1;
constexpr int64_t kPreludeLastMs = 140;

// Marks a pass as running while it lives.
class RunningPass {
 public:
  explicit RunningPass(bool& running) : running_(running) { running_ = true; }
  ~RunningPass() { running_ = false; }
  RunningPass(const RunningPass&) = delete;
  RunningPass& operator=(const RunningPass&) = delete;

 private:
  bool& running_;
};

}  // namespace

SongQueue::SongQueue(SongEngine& engine, MidiEventSink& sink) : engine_(engine), sink_(sink) {}

bool SongQueue::portSilences() {
  ChannelSilencer* silencer = sink_.channelSilencer();
  if (!silencer) return false;
  for (int ch = 1; ch <= midi::kChannels; ++ch) silencer->setChannelMuted(ch, channels_.channel(ch).muted);
  return true;
}

bool SongQueue::stillValid() const { return engine_.generation_ == generation_ && sink_.queueEpoch() == epoch_; }

void SongQueue::put(int64_t stamp, int status, int d1, int d2, int32_t marker) {
  // The last guard before the port: only whole channel messages go out.
  if (status < 0x80 || status > 0xEF || d1 < 0 || d1 > 127 || d2 < 0 || d2 > 127) return;
  std::vector<MidiQueuedMessage>& out = engine_.pass_;
  const uint8_t kind = uint8_t(status & 0xF0);
  if (kind == midi::kProgramChange || kind == midi::kChannelPressure) d2 = 0;
  const bool off = kind == midi::kNoteOff || (kind == midi::kNoteOn && d2 == 0);
  if (out.empty() || stamp != out.back().timeMs) {
    groupStart_ = out.size();
    groupMixed_ = false;
  } else if (off && !midiIsNoteOff(out.back().status, out.back().data2)) {
    groupMixed_ = true;
  }
  out.push_back(MidiQueuedMessage{stamp, 0, uint8_t(status), uint8_t(d1), uint8_t(d2), marker});
}

void SongQueue::orderGroup() {
  if (!groupMixed_) return;
  std::vector<MidiQueuedMessage>& out = engine_.pass_;
  std::vector<MidiQueuedMessage>& g = engine_.group_;
  g.assign(out.begin() + long(groupStart_), out.end());
  auto w = out.begin() + long(groupStart_);
  for (const MidiQueuedMessage& m : g)
    if (midiIsNoteOff(m.status, m.data2)) *w++ = m;
  for (const MidiQueuedMessage& m : g)
    if (!midiIsNoteOff(m.status, m.data2)) *w++ = m;
  groupMixed_ = false;
}

void SongQueue::start(const Request& r) {
  SongEngine& e = engine_;
  const Midifile& song = e.song();
  if (e.tempoMap_.segments.empty()) buildTempoMap(e.tempoMap_, song);
  if (!e.timeline_.begun()) e.timeline_.begin(song, e.tempoMap_);
  generation_ = e.generation_;
  epoch_ = sink_.queueEpoch();
  channels_ = e.channels_;
  // Before the scan has read the song's stored settings, the channels they mute are muted already
  // (where the user has not switched them since), so that none sounds before the scan.
  if (!e.songReady_) {
    const uint16_t stored = storedMuteMask(song);
    for (int ch = 1; ch <= midi::kChannels; ++ch)
      if ((stored >> (ch - 1)) & 1 && !channels_.channel(ch).switchSetByUser) channels_.channel(ch).muted = true;
  }
  startMs_ = e.startPointMs_;
  fromStart_ = !(startMs_ > 0);
  silences_ = portSilences();
  e.pass_.clear();
  queued_ = 0;
  next_ = 0;
  shift_ = 0;

  // 1. Before the start point: folded, not queued. The events from it keep the plain run's
  // stamps, moved so that the first whole millisecond at or after the point lies at kResumeMs.
  if (fromStart_) {
    e.chase_.clear();
  } else {
    chaseSongToTick(song, firstTickAtOrAfter(e.tempoMap_, startMs_), e.chase_);
    // An event at or after the point has a stamp at or after the point's own.
    const int64_t at = roundStamp(startMs_);
    e.timeline_.mergeBefore(at);
    const std::vector<SongTimeline::Event>& line = e.timeline_.events();
    next_ = size_t(std::partition_point(line.begin(), line.end(),
                                        [at](const SongTimeline::Event& ev) { return ev.stamp() < at; }) -
                   line.begin());
    shift_ = kResumeMs - at;
  }

  // 2. The prelude, ahead of every event from the start point. An instrument the song chooses
  // itself at its very start needs none put back first (which would only load one more).
  ChannelValuesSent left;
  if (r.leftOnDevice) {
    left = *r.leftOnDevice;
    left.programs = uint16_t(left.programs & ~e.programsChosenAtStart());
  }
  if (r.prelude || r.leftOnDevice) {
    e.prelude_.clear();
    if (r.prelude)
      e.chase_.appendMessages(e.prelude_, e.userOverrides(silences_), &e.wholeSongChase(), r.powerOnControllers,
                              r.leftOnDevice ? &left : nullptr);
    else
      e.noChase_.appendMessages(e.prelude_, {}, nullptr, r.powerOnControllers, &left);
    const int64_t n = int64_t(e.prelude_.size());
    for (int64_t i = 0; i < n; ++i) {
      const ChaseMessage& m = e.prelude_[size_t(i)];
      const int64_t stamp =
          fromStart_ ? 0 : kPreludeFirstMs + (kPreludeLastMs - kPreludeFirstMs) * i / std::max<int64_t>(n - 1, 1);
      put(stamp, m.status, m.data1, m.data2, 0);
    }
  }
}

void SongQueue::queueBefore(int64_t endStamp) {
  // 3. The events from the start point in play order, with the channels' changes.
  SongEngine& e = engine_;
  const ChannelStateTable& cs = channels_;
  const std::vector<SongTimeline::Event>& line = e.timeline_.events();
  std::vector<MidiQueuedMessage>& out = e.pass_;
  const size_t n = line.size();
  size_t i = next_;
  for (; i < n && line[i].stamp() < endStamp; ++i) {
    const SongTimeline::Event& ev = line[i];
    if (ev.ms < startMs_) continue;  // in the point's own millisecond, before it: folded
    const int64_t stamp = ev.stamp() + shift_;
    if (!out.empty() && stamp != out.back().timeMs) orderGroup();
    const int ch = channelOfStatus(ev.status);
    const ChannelState& c = cs.channel(ch);
    const uint8_t kind = midi::kindOf(ev.status);
    int d1 = ev.data1;
    int d2 = ev.data2;
    int32_t marker = timeMarker(stamp);
    bool dropped = false;
    if (kind == midi::kNoteOff || kind == midi::kNoteOn) {
      if (ch != midi::kDrumChannel && c.transposeSemitones != 0) {
        const int note = ev.data1 + c.transposeSemitones;
        if (note >= 0 && note <= 127)
          d1 = note;
        else
          d2 = 0;  // keeps its own note number and sounds as a note off
      }
      marker = kind == midi::kNoteOn && ev.data2 >= 1 ? noteOnMarker(ch) : noteOffMarker(ch);
      dropped = !silences_ && c.muted;
    } else if (kind == midi::kProgramChange) {
      if (c.programSetByUser && isDataValue(c.program)) d1 = *c.program;
      if (ch != midi::kDrumChannel) marker = programMarker(ch, d1);
    } else if (kind == midi::kControlChange && ev.data1 == midi::kVolume) {
      if (c.volumeSetByUser && isDataValue(c.volume)) d2 = *c.volume;
      if (!silences_ && c.muted) d2 = 0;
    }
    if (!dropped) put(stamp, ev.status, d1, d2, marker);
  }
  next_ = i;
  orderGroup();
}

void SongQueue::handOver(bool more) {
  std::vector<MidiQueuedMessage>& out = engine_.pass_;
  queued_ += int64_t(out.size());
  sink_.appendInOrder(out, more);
  out.clear();
  ended_ = !more;
}

void SongQueue::queueSong(const Request& r) {
  SongEngine& e = engine_;
  // A pass is never started from inside another.
  if (e.passRunning_) return;
  const RunningPass running(e.passRunning_);
  start(r);
  e.timeline_.mergeBefore(SongTimeline::kEnd);
  e.pass_.reserve(e.pass_.size() + e.timeline_.size() - next_);
  queueBefore(SongTimeline::kEnd);
  if (!fromStart_) e.takeStateAt(e.chase_);
  std::vector<MidiQueuedMessage>& out = e.pass_;
  queued_ = int64_t(out.size());
  sink_.queueInOrder(out);
  out.clear();
  ended_ = true;
}

bool SongQueue::begin(const Request& r) {
  SongEngine& e = engine_;
  if (e.passRunning_) return false;
  const RunningPass running(e.passRunning_);
  start(r);
  sink_.reserveQueue(e.pass_.size() + e.timeline_.total() - next_);
  const int64_t end = roundStamp(startMs_) + kFirstSliceMs;
  e.timeline_.mergeBefore(end);
  queueBefore(end);
  if (!fromStart_) e.takeStateAt(e.chase_);
  handOver(!(e.timeline_.complete() && next_ >= e.timeline_.size()));
  return !ended_;
}

bool SongQueue::step(size_t events) {
  if (ended_) return false;
  if (!stillValid()) {
    abandon();
    return false;
  }
  SongTimeline& line = engine_.timeline_;
  events = std::max<size_t>(events, 1);
  if (line.size() < next_ + events) line.mergeBefore(SongTimeline::kEnd, next_ + events - line.size());
  int64_t end = SongTimeline::kEnd;
  if (line.size() >= next_ + events) {
    // To the end of the last event's millisecond, whatever else lies in it.
    end = line.events()[next_ + events - 1].stamp() + 1;
    line.mergeBefore(end);
  }
  queueBefore(end);
  handOver(!(line.complete() && next_ >= line.size()));
  return !ended_;
}

void SongQueue::abandon() {
  if (ended_) return;
  ended_ = true;
  engine_.pass_.clear();
  if (sink_.queueEpoch() == epoch_) {
    std::vector<MidiQueuedMessage> none;
    sink_.appendInOrder(none, false);
  }
}
