#include "platform/smf_timeline.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "formats/huge_pages.h"
#include "formats/midi_constants.h"
#include "formats/midi_file.h"

namespace {
constexpr uint8_t kSetTempo = 0x51;
constexpr double kDefaultUsPerQuarter = 500000;
// Data entries kept per channel when chasing: enough for every parameter a song sets up.
constexpr size_t kParameterHistory = 64;

bool isParameterController(uint8_t cc) {
  return cc == midi::kDataEntry || cc == midi::kDataEntryLsb || cc == midi::kDataIncrement ||
         cc == midi::kDataDecrement || cc == midi::kNrpnLsb || cc == midi::kNrpnMsb || cc == midi::kRpnLsb ||
         cc == midi::kRpnMsb;
}
}  // namespace

namespace {
// One walk over every track: its Set Tempo events, in the order SmfTempoMap takes them, and the
// tick of the song's end (see smfLengthMs).
struct SongWalk {
  std::vector<std::pair<uint64_t, uint32_t>> tempos;
  uint64_t last = 0;
};
SongWalk walkSong(const Midifile& song) {
  SongWalk w;
  for (const MidiTrack& track : song.tracks()) {
    uint64_t tick = 0;
    uint64_t lastNote = 0;
    for (const MidiEvent& e : track.events) {
      tick += e.delta;
      if (e.isChannel()) {
        const uint8_t kind = midi::kindOf(e.status);
        if (kind == midi::kNoteOn || kind == midi::kNoteOff) lastNote = tick;
      } else if (e.isMeta() && e.data1 == kSetTempo && e.dataLength >= 3) {
        const auto p = track.payload(e);
        w.tempos.emplace_back(tick, uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      }
    }
    // A track read to its own end of track lasts to it. One cut short lasts only as far as the
    // notes read before the cut: the times of what follows them may come from the damage itself
    // (a cut-off track of 47 bytes would last six hours), and nothing after them sounds.
    w.last = std::max(w.last, track.cutShort ? lastNote : tick);
  }
  std::stable_sort(w.tempos.begin(), w.tempos.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return w;
}
}  // namespace

SmfTempoMap::SmfTempoMap(const Midifile& song) : SmfTempoMap(song, walkSong(song).tempos) {}

SmfTempoMap::SmfTempoMap(const Midifile& song, const std::vector<std::pair<uint64_t, uint32_t>>& tempos) {
  if (song.divisionKind() == 1) {
    const int fps = song.framesPerSecond();
    const double rate = fps == 29 ? 29.97 : fps;  // code 29 is 30 drop-frame
    segments_.push_back({0, 0, 1000.0 / (rate * std::max(1, song.resolution()))});
    return;
  }
  const double division = std::max(1, song.ticksPerQuarter());
  segments_.push_back({0, 0, kDefaultUsPerQuarter / 1000.0 / division});
  for (const auto& [tick, tempo] : tempos) {
    if (tempo == 0) continue;  // a tempo of 0 would stop time
    const double perTick = double(tempo) / 1000.0 / division;
    if (tick == segments_.back().tick) {
      segments_.back().msPerTick = perTick;
    } else {
      segments_.push_back({tick, msAt(tick), perTick});
    }
  }
}

double SmfTempoMap::msAt(uint64_t tick) const {
  auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                             [](uint64_t t, const Segment& s) { return t < s.tick; });
  const Segment& s = *(it - 1);
  return s.ms + double(tick - s.tick) * s.msPerTick;
}

SmfMessageCursor::SmfMessageCursor(const Midifile& song) : SmfMessageCursor(song, SmfTempoMap(song)) {}

SmfMessageCursor::SmfMessageCursor(const Midifile& song, const SmfTempoMap& map) : song_(song), map_(map) {
  const size_t tracks = song.tracks().size();
  next_.assign(tracks, 0);
  ticks_.assign(tracks, 0);
  heads_.reserve(tracks);
  for (uint32_t t = 0; t < tracks; ++t) advance(t);
  takeFront();
}

namespace {
// Heap order: the earliest tick on top, at equal ticks the lower track.
bool laterHead(uint64_t tickA, uint32_t trackA, uint64_t tickB, uint32_t trackB) {
  return tickA != tickB ? tickA > tickB : trackA > trackB;
}
}  // namespace

void SmfMessageCursor::advance(uint32_t t) {
  const std::vector<MidiEvent>& events = song_.tracks()[t].events;
  size_t& i = next_[t];
  uint64_t& tick = ticks_[t];
  for (; i < events.size(); ++i) {
    tick += events[i].delta;
    if (!events[i].isChannel()) continue;
    heads_.push_back({tick, t});
    std::push_heap(heads_.begin(), heads_.end(),
                   [](const Head& a, const Head& b) { return laterHead(a.tick, a.track, b.tick, b.track); });
    return;
  }
}

void SmfMessageCursor::takeFront() {
  if (heads_.empty()) return;
  const Head& h = heads_.front();
  const MidiEvent& e = song_.tracks()[h.track].events[next_[h.track]];
  current_ = {map_.msAt(h.tick), e.status, e.data1, e.data2};
}

void SmfMessageCursor::pop() {
  if (heads_.empty()) return;
  const uint32_t t = heads_.front().track;
  std::pop_heap(heads_.begin(), heads_.end(),
                [](const Head& a, const Head& b) { return laterHead(a.tick, a.track, b.tick, b.track); });
  heads_.pop_back();
  ++next_[t];
  advance(t);
  takeFront();
}

void SmfMessageCursor::skipBefore(double ms, SmfChannelChase& chase) {
  // The first tick at or after `ms`, found with the very times the messages are given, so that
  // exactly those a pop loop would pass are passed.
  uint64_t below = 0, atOrAfter = 1;
  if (map_.msAt(0) >= ms) {
    atOrAfter = 0;
  } else {
    while (map_.msAt(atOrAfter) < ms && atOrAfter < (uint64_t(1) << 62)) {
      below = atOrAfter;
      atOrAfter *= 2;
    }
    while (atOrAfter - below > 1) {
      const uint64_t mid = below + (atOrAfter - below) / 2;
      (map_.msAt(mid) < ms ? below : atOrAfter) = mid;
    }
  }
  struct Passed {
    uint64_t tick;
    SmfTimedMessage m;
  };
  std::vector<Passed> passed;
  const std::vector<MidiTrack>& tracks = song_.tracks();
  for (uint32_t t = 0; t < tracks.size(); ++t) {
    // From the track's present place: the event its head stands on is not yet counted in.
    const std::vector<MidiEvent>& events = tracks[t].events;
    size_t i = next_[t];
    uint64_t tick = ticks_[t];
    if (i < events.size() && isHead(t)) tick -= events[i].delta;
    for (; i < events.size() && tick + events[i].delta < atOrAfter; ++i) {
      const MidiEvent& e = events[i];
      tick += e.delta;
      if (!e.isChannel()) continue;
      const uint8_t kind = midi::kindOf(e.status);
      if (kind == midi::kNoteOn || kind == midi::kNoteOff || kind == midi::kPolyPressure) continue;
      passed.push_back({tick, {0, e.status, e.data1, e.data2}});
    }
    next_[t] = i;
    ticks_[t] = tick;
  }
  // Gathered track by track: a stable sort by tick leaves equal ticks in track, then file order.
  std::stable_sort(passed.begin(), passed.end(), [](const Passed& a, const Passed& b) { return a.tick < b.tick; });
  for (Passed& p : passed) {
    p.m.ms = map_.msAt(p.tick);
    chase.take(p.m);
  }
  heads_.clear();
  for (uint32_t t = 0; t < tracks.size(); ++t) advance(t);
  takeFront();
}

bool SmfMessageCursor::isHead(uint32_t track) const {
  for (const Head& h : heads_)
    if (h.track == track) return true;
  return false;
}

std::vector<SmfTimedMessage> smfChannelMessages(const Midifile& song) {
  std::vector<SmfTimedMessage> out;
  size_t n = 0;
  for (const MidiTrack& t : song.tracks()) n += t.events.size();
  out.reserve(n);
  adviseHugePages(out.data(), out.capacity() * sizeof(SmfTimedMessage));
  for (SmfMessageCursor c(song); !c.atEnd(); c.pop()) out.push_back(c.peek());
  return out;
}

double smfLengthMs(const Midifile& song, std::optional<SmfTempoMap>* tempoMap) {
  const SongWalk w = walkSong(song);
  SmfTempoMap map(song, w.tempos);
  const double length = map.msAt(w.last);
  if (tempoMap) tempoMap->emplace(std::move(map));
  return length;
}

SmfChannelChase::Channel::Channel() { std::fill(std::begin(controller), std::end(controller), -1); }

SmfChannelChase::SmfChannelChase() : channels_(midi::kChannels) {}

void SmfChannelChase::take(const SmfTimedMessage& m) {
  Channel& c = channels_[m.status & 0x0F];
  switch (midi::kindOf(m.status)) {
    case midi::kProgramChange: c.program = m.data1; break;
    case midi::kPitchBend: c.bend = m.data1 | (m.data2 << 7); break;
    case midi::kChannelPressure: c.pressure = m.data1; break;
    case midi::kControlChange:
      if (m.data1 >= midi::kAllSoundOff) break;  // channel mode messages set no lasting state
      if (isParameterController(m.data1)) {
        c.parameters.emplace_back(m.data1, m.data2);
        if (c.parameters.size() > 2 * kParameterHistory)
          c.parameters.erase(c.parameters.begin(), c.parameters.end() - kParameterHistory);
      } else {
        c.controller[m.data1] = m.data2;
      }
      break;
    default: break;
  }
}

std::vector<SmfTimedMessage> SmfChannelChase::messages() const {
  std::vector<SmfTimedMessage> out;
  for (int i = 0; i < midi::kChannels; ++i) {
    const Channel& c = channels_[size_t(i)];
    const uint8_t cc = midi::statusFor(midi::kControlChange, i + 1);
    // The bank first, so that the program change selects from it.
    for (uint8_t k : {midi::kBankSelect, midi::kBankSelectLsb})
      if (c.controller[k] >= 0) out.push_back({0, cc, k, uint8_t(c.controller[k])});
    if (c.program >= 0) out.push_back({0, midi::statusFor(midi::kProgramChange, i + 1), uint8_t(c.program), 0});
    for (int k = 0; k < 128; ++k)
      if (c.controller[k] >= 0 && k != midi::kBankSelect && k != midi::kBankSelectLsb)
        out.push_back({0, cc, uint8_t(k), uint8_t(c.controller[k])});
    for (const auto& [k, v] : c.parameters) out.push_back({0, cc, k, v});
    if (c.bend >= 0)
      out.push_back({0, midi::statusFor(midi::kPitchBend, i + 1), uint8_t(c.bend & 0x7F), uint8_t(c.bend >> 7)});
    if (c.pressure >= 0) out.push_back({0, midi::statusFor(midi::kChannelPressure, i + 1), uint8_t(c.pressure), 0});
  }
  return out;
}

std::vector<MidiQueuedMessage> smfInstrumentSelections(const Midifile& song, size_t* channelMessages) {
  size_t counted = 0;
  struct At {
    uint64_t tick;
    MidiQueuedMessage m;
  };
  std::vector<At> found;
  for (const MidiTrack& track : song.tracks()) {
    uint64_t tick = 0;
    for (const MidiEvent& e : track.events) {
      tick += e.delta;
      if (!e.isChannel()) continue;
      ++counted;
      const uint8_t kind = midi::kindOf(e.status);
      if (kind == midi::kProgramChange || (kind == midi::kControlChange && e.data1 == midi::kBankSelect))
        found.push_back({tick, MidiQueuedMessage{0, 0, e.status, e.data1, e.data2, 0}});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const At& a, const At& b) { return a.tick < b.tick; });
  if (channelMessages) *channelMessages = counted;
  std::vector<MidiQueuedMessage> out;
  out.reserve(found.size());
  for (const At& a : found) out.push_back(a.m);
  return out;
}
