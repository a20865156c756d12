#include "platform/midi_devices.h"

#include <algorithm>

const SteadyMidiClock& SteadyMidiClock::instance() {
  static const SteadyMidiClock clock;
  return clock;
}
