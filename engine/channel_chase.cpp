#include "engine/channel_chase.h"

#include <algorithm>
#include <unordered_map>

#include "engine/channel_state.h"
#include "formats/midi_constants.h"

namespace {

using namespace midi;

// Controllers whose effect depends on the events before them; they are folded in song order.
bool isOrdered(int controller) {
  return controller == kBankSelect || controller == kBankSelectLsb || controller == kDataEntry ||
         controller == kDataEntryLsb || (controller >= kNrpnLsb && controller <= kRpnMsb);
}

// Not state: each one moves a parameter by a step that devices do not agree on.
bool isStep(int controller) { return controller == kDataIncrement || controller == kDataDecrement; }

// What Reset All Controllers returns to its reset value (beside pitch bend, pressure and the
// parameter selection); volume, pan, effects, bank and program stay.
constexpr uint8_t kResetByControllerReset[] = {kModulation, kExpression, kSustain, kPortamento, kSostenuto, kSoftPedal};

bool resetByControllerReset(int controller) {
  return std::find(std::begin(kResetByControllerReset), std::end(kResetByControllerReset), controller) !=
         std::end(kResetByControllerReset);
}

// A controller's General MIDI reset value.
uint8_t resetValueOf(int controller) {
  switch (controller) {
    case kVolume: return kDefaultVolume;
    case kPan:
    case kBalance: return kControllerCentre;
    case kExpression: return kDefaultExpression;
    case kReverb: return kDefaultReverb;
    default:
      return controller >= kSoundController1 && controller <= kSoundController10 ? kControllerCentre : 0;
  }
}

// Registered parameters whose reset value every device agrees on: (LSB, data MSB, data LSB).
struct KnownParameter {
  uint8_t lsb, dataMsb, dataLsb;
};
constexpr KnownParameter kKnownParameters[] = {
    {kRpnPitchBendRange, kDefaultPitchBendRange, 0},
    {kRpnFineTuning, kControllerCentre, 0},
    {kRpnCoarseTuning, kControllerCentre, 0},
};

const KnownParameter* knownParameter(bool nrpn, int msb, int lsb) {
  if (nrpn || msb != 0) return nullptr;
  for (const KnownParameter& k : kKnownParameters)
    if (k.lsb == lsb) return &k;
  return nullptr;
}

bool isDataValue(int v) { return v >= 0 && v <= 127; }
bool isDataValue(const std::optional<int>& v) { return v && isDataValue(*v); }

// The time of `tick` through the map, computed as the queue's walker computes it.
double timeAtTick(const std::vector<TempoSegment>& s, int64_t tick) {
  auto it = std::upper_bound(s.begin(), s.end(), tick,
                             [](int64_t t, const TempoSegment& seg) { return t < seg.startTick; });
  const TempoSegment& seg = it == s.begin() ? s.front() : *(it - 1);
  return seg.tempoStartMs + double(tick - seg.startTick) * seg.tempoMsPerTick;
}

}  // namespace

ChannelChase::ChannelChase() { clear(); }

void ChannelChase::clear() {
  for (Channel& c : channels_) {
    c.tick.fill(std::numeric_limits<int64_t>::min());
    c.value.fill(kUnset);
    c.ordered.clear();
    c.outOfOrder = false;
  }
  stale_ = 0xFFFF;
}

void ChannelChase::applyMessage(uint8_t status, uint8_t data1, uint8_t data2, int64_t tick) {
  if (status < 0xB0 || status >= 0xF0 || data1 > 127 || data2 > 127) return;
  Channel& c = channels_[status & 0x0F];
  switch (kindOf(status)) {
    case kControlChange:
      if (isOrdered(data1))
        record(c, data1, data2, tick);
      else if (data1 == kResetControllers)
        resetControllers(c, tick);
      else if (data1 < kAllSoundOff && !isStep(data1))
        set(c, data1, data2, tick);
      break;
    case kProgramChange: record(c, kProgramEntry, data1, tick); break;
    case kChannelPressure: set(c, kPressureSlot, data1, tick); break;
    case kPitchBend: set(c, kBendSlot, uint16_t(data1 | (data2 << 7)), tick); break;
    default: break;
  }
  stale_ |= uint16_t(1u << (status & 0x0F));
}

void ChannelChase::record(Channel& c, uint8_t what, uint8_t value, int64_t tick) {
  if (!c.ordered.empty() && tick < c.ordered.back().tick) c.outOfOrder = true;
  c.ordered.push_back({tick, what, value});
}

void ChannelChase::resetControllers(Channel& c, int64_t tick) {
  for (uint8_t n : kResetByControllerReset) set(c, n, kReset, tick);
  set(c, kBendSlot, kReset, tick);
  set(c, kPressureSlot, kReset, tick);
  record(c, kResetControllers, 0, tick);
}

const ChannelChase::Parameter* ChannelChase::Folded::find(bool nrpn, int msb, int lsb) const {
  for (const Parameter& p : parameters)
    if (p.nrpn == nrpn && p.msb == msb && p.lsb == lsb) return &p;
  return nullptr;
}

const ChannelChase::Folded& ChannelChase::folded(int ch) const {
  const int i = ch - 1;
  if (stale_ & (1u << i)) {
    fold(i);
    stale_ &= uint16_t(~(1u << i));
  }
  return folded_[size_t(i)];
}

void ChannelChase::fold(int i) const {
  const Channel& c = channels_[size_t(i)];
  if (c.outOfOrder) {
    // Tracks came one after another: put the channel's events back in song order, equal ticks in
    // the order they came.
    std::stable_sort(c.ordered.begin(), c.ordered.end(),
                     [](const OrderedEvent& a, const OrderedEvent& b) { return a.tick < b.tick; });
    c.outOfOrder = false;
  }
  Folded& f = folded_[size_t(i)];
  f.program = f.programBankMsb = f.programBankLsb = f.bankMsb = f.bankLsb = -1;
  f.selection.fill(kRpnNull);
  f.nrpnActive = false;
  f.parameters.clear();
  std::unordered_map<uint16_t, size_t> where;  // parameter key -> index in f.parameters
  Parameter* selected = nullptr;
  bool looked = false;  // `selected` holds the parameter of the selection in force
  auto select = [&](size_t reg, uint8_t v, bool nrpn) {
    f.selection[reg] = v;
    f.nrpnActive = nrpn;
    looked = false;
  };
  for (const OrderedEvent& e : c.ordered) {
    switch (e.what) {
      case kProgramEntry:
        f.program = e.value;
        f.programBankMsb = f.bankMsb;
        f.programBankLsb = f.bankLsb;
        break;
      case kBankSelect: f.bankMsb = e.value; break;
      case kBankSelectLsb: f.bankLsb = e.value; break;
      case kRpnMsb: select(0, e.value, false); break;
      case kRpnLsb: select(1, e.value, false); break;
      case kNrpnMsb: select(2, e.value, true); break;
      case kNrpnLsb: select(3, e.value, true); break;
      case kResetControllers:
        f.selection.fill(kRpnNull);
        f.nrpnActive = false;
        looked = false;
        break;
      case kDataEntry:
      case kDataEntryLsb: {
        if (!looked) {
          looked = true;
          selected = nullptr;
          const uint8_t msb = f.selection[f.nrpnActive ? 2 : 0], lsb = f.selection[f.nrpnActive ? 3 : 1];
          if (msb == kRpnNull && lsb == kRpnNull) break;  // no parameter selected: data entry does nothing
          const uint16_t key = uint16_t((f.nrpnActive ? 1 << 14 : 0) | (msb << 7) | lsb);
          auto [it, added] = where.try_emplace(key, f.parameters.size());
          if (added) f.parameters.push_back({f.nrpnActive, msb, lsb, -1, -1});
          selected = &f.parameters[it->second];
        }
        if (selected) (e.what == kDataEntry ? selected->dataMsb : selected->dataLsb) = e.value;
        break;
      }
      default: break;
    }
  }
}

namespace {
// The folded registers keep -1 for "not set", which costs nothing per event.
std::optional<int> setValue(int16_t v) { return v >= 0 ? std::optional<int>(v) : std::nullopt; }
}  // namespace

std::optional<int> ChannelChase::programAt(int ch) const {
  return ch >= 1 && ch <= 16 ? setValue(folded(ch).program) : std::nullopt;
}

std::optional<int> ChannelChase::volumeAt(int ch) const { return controllerAt(ch, kVolume); }

std::optional<int> ChannelChase::controllerAt(int ch, int controller) const {
  if (ch < 1 || ch > 16 || controller < 0 || controller >= kAllSoundOff) return std::nullopt;
  if (controller == kBankSelect) return setValue(folded(ch).bankMsb);
  if (controller == kBankSelectLsb) return setValue(folded(ch).bankLsb);
  const uint16_t v = channels_[size_t(ch - 1)].value[size_t(controller)];
  return isValue(v) ? std::optional<int>(v) : std::nullopt;
}

bool ChannelChase::hasState(int ch) const {
  if (ch < 1 || ch > 16) return false;
  std::vector<ChaseMessage> one;
  appendChannel(one, ch, ChaseOverrides{}, nullptr, nullptr, nullptr);
  return !one.empty();
}

std::vector<ChaseMessage> ChannelChase::messages(const ChaseOverrides& overrides, const ChannelChase* wholeSong,
                                                 const ControllerValues* powerOn,
                                                 const ChannelValuesSent* leftOnDevice) const {
  std::vector<ChaseMessage> out;
  appendMessages(out, overrides, wholeSong, powerOn, leftOnDevice);
  return out;
}

void ChannelChase::appendMessages(std::vector<ChaseMessage>& out, const ChaseOverrides& overrides,
                                  const ChannelChase* wholeSong, const ControllerValues* powerOn,
                                  const ChannelValuesSent* leftOnDevice) const {
  for (int ch = 1; ch <= 16; ++ch) appendChannel(out, ch, overrides, wholeSong, powerOn, leftOnDevice);
}

void ChannelChase::appendChannel(std::vector<ChaseMessage>& out, int ch, const ChaseOverrides& overrides,
                                 const ChannelChase* wholeSong, const ControllerValues* powerOn,
                                 const ChannelValuesSent* leftOnDevice) const {
  const Channel& c = channels_[size_t(ch - 1)];
  const Folded& f = folded(ch);
  const Folded* later = wholeSong ? &wholeSong->folded(ch) : nullptr;
  const Channel* laterValues = wholeSong ? &wholeSong->channels_[size_t(ch - 1)] : nullptr;
  const uint8_t ccStatus = statusFor(kControlChange, ch);
  auto cc = [&](uint8_t controller, int value) { out.push_back({ccStatus, controller, uint8_t(value)}); };
  // Set on the device before this song: by an earlier song, or by the user.
  auto left = [&](int controller) { return leftOnDevice && leftOnDevice->controller(ch, controller); };
  // What goes back to its reset value where the state at the point does not set it.
  const bool resetBankMsb = (later && later->bankMsb >= 0) || left(kBankSelect);
  const bool resetBankLsb = (later && later->bankLsb >= 0) || left(kBankSelectLsb);
  const bool resetParameters = left(kDataEntry) || left(kDataEntryLsb) || left(kDataIncrement) || left(kDataDecrement);

  // Bank select and program. What the song chooses only later falls back to the reset instrument
  // (bank 0, program 0), so that a seek backwards does not keep it.
  int program = f.program, bankMsb = f.programBankMsb, bankLsb = f.programBankLsb;
  const std::optional<int>& chosen = overrides.program[size_t(ch)];
  if (isDataValue(chosen)) {
    if (program < 0) {  // the user's program takes the bank select in force, as on the device
      bankMsb = f.bankMsb;
      bankLsb = f.bankLsb;
    }
    program = *chosen;
  } else if (program < 0 && ((later && later->program >= 0) || (leftOnDevice && leftOnDevice->program(ch)))) {
    program = 0;
  }
  if (program >= 0) {
    if (bankMsb < 0 && resetBankMsb) bankMsb = 0;
    if (bankLsb < 0 && resetBankLsb) bankLsb = 0;
  }
  if (program >= 0) {
    if (bankMsb >= 0) cc(kBankSelect, bankMsb);
    if (bankLsb >= 0) cc(kBankSelectLsb, bankLsb);
    out.push_back({statusFor(kProgramChange, ch), uint8_t(program), 0});
  } else {
    bankMsb = bankLsb = -1;
  }
  int pendingMsb = f.bankMsb, pendingLsb = f.bankLsb;
  if (pendingMsb < 0 && resetBankMsb) pendingMsb = 0;
  if (pendingLsb < 0 && resetBankLsb) pendingLsb = 0;
  if (pendingMsb >= 0 && pendingMsb != bankMsb) cc(kBankSelect, pendingMsb);
  if (pendingLsb >= 0 && pendingLsb != bankLsb) cc(kBankSelectLsb, pendingLsb);

  // Plain controllers, an MSB before its LSB.
  const std::optional<int>& volume = overrides.volume[size_t(ch)];
  for (int n = 1; n < kAllSoundOff; ++n) {
    if (isOrdered(n) || isStep(n)) continue;
    const uint16_t v = c.value[size_t(n)];
    if (n == kVolume && isDataValue(volume))
      cc(kVolume, *volume);
    else if (isValue(v))
      cc(uint8_t(n), v);
    else if (((laterValues && laterValues->value[size_t(n)] != kUnset) || left(n)) && !resetByControllerReset(n)) {
      // Set only later, or before this song, which a port reset keeps: back to the device's own
      // power-on value.
      const uint8_t back = powerOn ? (*powerOn)[size_t(n)] : resetValueOf(n);
      if (back != kNoPowerOnValue) cc(uint8_t(n), back);
    }
  }

  // Parameters: each selected and given its value, then the selection the song left. `held` is
  // what the port's selection registers hold after what went out so far.
  std::array<uint8_t, 4> held{kRpnNull, kRpnNull, kRpnNull, kRpnNull};
  bool heldNrpn = false;
  auto select = [&](bool nrpn, uint8_t msb, uint8_t lsb) {
    cc(nrpn ? kNrpnMsb : kRpnMsb, msb);
    cc(nrpn ? kNrpnLsb : kRpnLsb, lsb);
    held[nrpn ? 2 : 0] = msb;
    held[nrpn ? 3 : 1] = lsb;
    heldNrpn = nrpn;
  };
  for (const Parameter& p : f.parameters) {
    int dataMsb = p.dataMsb, dataLsb = p.dataLsb;
    if (const Parameter* q = later ? later->find(p.nrpn, p.msb, p.lsb) : nullptr) {
      // Half of it set only later: back to its reset value where one is known.
      const KnownParameter* k = knownParameter(p.nrpn, p.msb, p.lsb);
      if (dataMsb < 0 && q->dataMsb >= 0 && k) dataMsb = k->dataMsb;
      if (dataLsb < 0 && q->dataLsb >= 0) dataLsb = k ? k->dataLsb : 0;
    }
    select(p.nrpn, p.msb, p.lsb);
    if (dataMsb >= 0) cc(kDataEntry, dataMsb);
    if (dataLsb >= 0) cc(kDataEntryLsb, dataLsb);
  }
  if (later || resetParameters) {
    for (const KnownParameter& k : kKnownParameters) {
      if (!(resetParameters || later->find(false, 0, k.lsb)) || f.find(false, 0, k.lsb)) continue;
      select(false, 0, k.lsb);
      cc(kDataEntry, k.dataMsb);
      cc(kDataEntryLsb, k.dataLsb);
    }
  }
  const size_t active = f.nrpnActive ? 2 : 0, inactive = f.nrpnActive ? 0 : 2;
  const bool inactiveDiffers = held[inactive] != f.selection[inactive] || held[inactive + 1] != f.selection[inactive + 1];
  if (inactiveDiffers) select(!f.nrpnActive, f.selection[inactive], f.selection[inactive + 1]);
  if (inactiveDiffers || heldNrpn != f.nrpnActive || held[active] != f.selection[active] ||
      held[active + 1] != f.selection[active + 1])
    select(f.nrpnActive, f.selection[active], f.selection[active + 1]);

  const uint16_t bend = c.value[kBendSlot];
  if (isValue(bend)) out.push_back({statusFor(kPitchBend, ch), uint8_t(bend & 0x7F), uint8_t(bend >> 7)});
  const uint16_t pressure = c.value[kPressureSlot];
  if (isValue(pressure)) out.push_back({statusFor(kChannelPressure, ch), uint8_t(pressure), 0});
}

int64_t firstTickAtOrAfter(const TempoMapTable& map, double ms) {
  if (!(ms > 0)) return 0;
  const auto& s = map.segments;
  if (s.empty()) return ChannelChase::kWholeSong;  // every time is 0
  // Times rise with ticks and tick 0 is at 0 ms: widen to a tick at or after `ms`, then halve
  // down to the first one.
  int64_t below = 0, atOrAfter = 1;
  while (timeAtTick(s, atOrAfter) < ms) {
    if (atOrAfter > (int64_t(1) << 61)) return ChannelChase::kWholeSong;
    below = atOrAfter;
    atOrAfter *= 2;
  }
  while (atOrAfter - below > 1) {
    const int64_t mid = below + (atOrAfter - below) / 2;
    (timeAtTick(s, mid) < ms ? below : atOrAfter) = mid;
  }
  return atOrAfter;
}

void chaseSongToTick(const Midifile& song, int64_t startTick, ChannelChase& chase) {
  chase.clear();
  if (startTick <= 0) return;
  for (const MidiTrack& t : song.tracks()) {
    int64_t tick = 0;
    for (const MidiEvent& e : t.events) {
      tick += e.delta;
      if (tick >= startTick) break;
      chase.apply(e, tick);
    }
  }
}

ChannelChase chaseSongToTick(const Midifile& song, int64_t startTick) {
  ChannelChase chase;
  chaseSongToTick(song, startTick, chase);
  return chase;
}

ChannelChase chaseSongTo(const Midifile& song, const TempoMapTable& map, double startMs) {
  return chaseSongToTick(song, firstTickAtOrAfter(map, startMs));
}
