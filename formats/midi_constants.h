#pragma once
// MIDI numbers named once: status kinds, controllers, registered parameters and the drum channel.
// Channels are 1..16 in the program's tables; a status byte carries channel-1 in its low nibble.
#include <cstdint>

namespace midi {

// Status kinds (high nibble of a channel status byte).
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kPolyPressure = 0xA0;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kProgramChange = 0xC0;
constexpr uint8_t kChannelPressure = 0xD0;
constexpr uint8_t kPitchBend = 0xE0;
// System and file-only bytes.
constexpr uint8_t kSysEx = 0xF0;
constexpr uint8_t kSysExEscape = 0xF7;
constexpr uint8_t kMeta = 0xFF;

// Controllers.
constexpr uint8_t kBankSelect = 0;
constexpr uint8_t kModulation = 1;
constexpr uint8_t kDataEntry = 6;
constexpr uint8_t kVolume = 7;
constexpr uint8_t kBalance = 8;
constexpr uint8_t kPan = 10;
constexpr uint8_t kExpression = 11;
constexpr uint8_t kBankSelectLsb = 32;
constexpr uint8_t kDataEntryLsb = 38;
constexpr uint8_t kSustain = 64;
constexpr uint8_t kPortamento = 65;
constexpr uint8_t kSostenuto = 66;
constexpr uint8_t kSoftPedal = 67;
constexpr uint8_t kSoundController1 = 70;
constexpr uint8_t kSoundController10 = 79;
constexpr uint8_t kReverb = 91;
constexpr uint8_t kChorus = 93;
constexpr uint8_t kDataIncrement = 96;
constexpr uint8_t kDataDecrement = 97;
constexpr uint8_t kNrpnLsb = 98;
constexpr uint8_t kNrpnMsb = 99;
constexpr uint8_t kRpnLsb = 100;
constexpr uint8_t kRpnMsb = 101;
// Channel mode messages (120 on); controllers below them hold channel state.
constexpr uint8_t kAllSoundOff = 120;
constexpr uint8_t kResetControllers = 121;
constexpr uint8_t kAllNotesOff = 123;

// Registered parameters (MSB, LSB) and the "none selected" value.
constexpr uint8_t kRpnPitchBendRange = 0;
constexpr uint8_t kRpnFineTuning = 1;
constexpr uint8_t kRpnCoarseTuning = 2;
constexpr uint8_t kRpnNull = 127;

// General MIDI reset values of a channel.
constexpr uint8_t kDefaultVolume = 100;
constexpr uint8_t kControllerCentre = 64;  // pan, balance, sound controllers, tuning MSB
constexpr uint8_t kDefaultExpression = 127;
constexpr uint8_t kDefaultReverb = 40;
constexpr uint8_t kDefaultPitchBendRange = 2;  // semitones

constexpr int kChannels = 16;
constexpr int kDrumChannel = 10;  // 1-based; never transposed
constexpr int kPitchBendCentre = 8192;

constexpr uint8_t kindOf(uint8_t status) { return status & 0xF0; }
// 1..16 of a channel status byte.
constexpr int channelOf(uint8_t status) { return (status & 0x0F) + 1; }
constexpr uint8_t statusFor(uint8_t kind, int channel) { return uint8_t(kind | ((channel - 1) & 0x0F)); }

}  // namespace midi
