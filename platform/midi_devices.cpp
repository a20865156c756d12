/*
 * Works out what it takes to bring a MIDI device back to the values it powered on with. The caller
 * passes a record of what was sent to the device and a table of power-on values, and gets back
 * plain messages stamped 0; nothing here talks to a device. A second function builds such a table
 * from General MIDI's defaults, and a shared steady clock is handed out for scheduling.
 */
#include "platform/midi_devices.h"

#include <algorithm>

#include "formats/midi_constants.h"

const SteadyMidiClock& SteadyMidiClock::instance() {
  // Built at the first call, once even if threads race for it.
  static const SteadyMidiClock clock;
  return clock;
}

std::vector<MidiQueuedMessage> powerOnMessagesOver(const ChannelValuesSent& sent, const ControllerValues& powerOn) {
  std::vector<MidiQueuedMessage> out;
  for (int ch = 1; ch <= midi::kChannels; ++ch) {
    if (!sent.channel(ch)) continue;
    const uint8_t cc = midi::statusFor(midi::kControlChange, ch);
    auto put = [&](uint8_t controller, uint8_t value) { out.push_back({0, 0, cc, controller, value, 0}); };
    // Puts back what no power-on value below covers: modulation, expression, the pedals, pitch
    // bend and pressure.
    put(midi::kResetControllers, 0);
    // Numbers from all sound off up are commands and hold no value, so the loop ends below them.
    // Bank select is left to the program change further down, since a bank takes effect only with
    // one.
    for (int n = 0; n < midi::kAllSoundOff; ++n) {
      if (!sent.controller(ch, n) || n == midi::kBankSelect || n == midi::kBankSelectLsb) continue;
      const bool parameter =
          n == midi::kDataEntry || n == midi::kDataEntryLsb || (n >= midi::kDataIncrement && n <= midi::kRpnMsb);
      const bool resetByReset =
          n == midi::kModulation || n == midi::kExpression || (n >= midi::kSustain && n <= midi::kSoftPedal);
      if (parameter || resetByReset || powerOn[size_t(n)] == kNoPowerOnValue) continue;
      put(uint8_t(n), powerOn[size_t(n)]);
    }
    if (sent.program(ch) || sent.controller(ch, midi::kBankSelect) || sent.controller(ch, midi::kBankSelectLsb)) {
      put(midi::kBankSelect, 0);
      put(midi::kBankSelectLsb, 0);
      out.push_back({0, 0, midi::statusFor(midi::kProgramChange, ch), 0, 0, 0});
    }
    bool parameters = false;
    for (int n : {midi::kDataEntry, midi::kDataEntryLsb, midi::kDataIncrement, midi::kDataDecrement, midi::kNrpnLsb,
                  midi::kNrpnMsb, midi::kRpnLsb, midi::kRpnMsb})
      parameters = parameters || sent.controller(ch, n);
    if (!parameters) continue;
    // Only these registered parameters have a reset value every device agrees on.
    const uint8_t known[][3] = {{midi::kRpnPitchBendRange, midi::kDefaultPitchBendRange, 0},
                                {midi::kRpnFineTuning, midi::kControllerCentre, 0},
                                {midi::kRpnCoarseTuning, midi::kControllerCentre, 0}};
    for (const auto& k : known) {
      // The parameter must be selected before its data entry, which writes to whichever one was
      // selected last.
      put(midi::kRpnMsb, 0);
      put(midi::kRpnLsb, k[0]);
      put(midi::kDataEntry, k[1]);
      put(midi::kDataEntryLsb, k[2]);
    }
    put(midi::kRpnMsb, midi::kRpnNull);
    put(midi::kRpnLsb, midi::kRpnNull);
    // With no parameter selected the data entry sets no parameter: only the controller's own
    // value, which a device reports as any other.
    for (uint8_t n : {midi::kDataEntry, midi::kDataEntryLsb})
      if (powerOn[n] != kNoPowerOnValue) put(n, powerOn[n]);
  }
  return out;
}

ControllerValues generalMidiPowerOnControllers() {
  // Controllers not named below stay at 0, which counts as a real value: powerOnMessagesOver()
  // sends that 0, where kNoPowerOnValue would make it skip the controller.
  ControllerValues v{};
  v[midi::kVolume] = midi::kDefaultVolume;
  v[midi::kPan] = midi::kControllerCentre;
  v[midi::kBalance] = midi::kControllerCentre;
  v[midi::kExpression] = midi::kDefaultExpression;
  v[midi::kReverb] = midi::kDefaultReverb;
  for (int n = midi::kSoundController1; n <= midi::kSoundController10; ++n) v[size_t(n)] = midi::kControllerCentre;
  for (int n : {midi::kNrpnLsb, midi::kNrpnMsb, midi::kRpnLsb, midi::kRpnMsb}) v[size_t(n)] = midi::kRpnNull;
  return v;
}
