#include "platform/midi_devices.h"

#include <algorithm>

#include "formats/midi_constants.h"

const SteadyMidiClock& SteadyMidiClock::instance() {
  static const SteadyMidiClock clock;
  return clock;
}

ControllerValues generalMidiPowerOnControllers() {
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
