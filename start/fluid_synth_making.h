#pragma once
// Making the FluidSynth synth the program plays on, without the toolkit: one recipe for the synth
// the process start begins before the toolkit's libraries are loaded and for the one the synth
// engine makes later, so that the first can stand for the second when both recipes agree.
#include <fluidsynth.h>

#include <functional>
#include <string>

// The program's synth: three banks of 16 played channels (song port, media player, keyboard) and
// 32 spare ones that keep instruments loaded ahead of their use.
constexpr int kSynthPlayedChannels = 48;
constexpr int kSynthSpareChannels = 32;
constexpr int kSynthSampleRate = 44100;

struct FluidSynthRecipe {
  std::string soundFont;  // the file, in the file system's encoding
  int sampleRate = kSynthSampleRate;
  // Instruments read as a program change selects them, not the whole SoundFont at the load.
  bool dynamicSampleLoading = true;
  int midiChannels = kSynthPlayedChannels + kSynthSpareChannels;
  bool operator==(const FluidSynthRecipe&) const = default;
};

enum class FluidSynthFailure { None, NoSoundFont, NoSettings, NoSynth, SoundFontUnreadable };

// A synth with its settings and its SoundFont loaded, or the reason there is none. No channel has
// an instrument yet: with dynamic sample loading, the reset that gives each its default instrument
// reads the samples of the piano and the drum kit, a fifth of the whole load, whether the first
// song plays them or not. The synth engine gives a channel its default instrument as it plays.
struct MadeFluidSynth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  int soundFontId = FLUID_FAILED;
  FluidSynthFailure failure = FluidSynthFailure::None;
  explicit operator bool() const { return synth != nullptr; }
};

// Opens the FluidSynth library on the first call (fluid_on_demand.cpp); true when it is there.
bool fluidSynthLibraryOpened();
// The same, and FluidSynth kept from printing.
bool loadFluidSynthLibrary();
// Takes the time of the SoundFont's parse.
// `beforeSoundFont`, when given, is called once the synth is made and its SoundFont not yet read.
MadeFluidSynth makeFluidSynth(const FluidSynthRecipe& recipe, const std::function<void()>& beforeSoundFont = {});
// Deletes what `made` holds and empties it.
void deleteFluidSynth(MadeFluidSynth& made);

// The General MIDI SoundFont: $QUAVERMOOR_SOUNDFONT when that file exists, else FluidR3_GM.sf2,
// TimGM6mb.sf2 or default-GM.sf2 in /usr/share/sounds/sf2; empty when none exists.
std::string findGeneralMidiSoundFont();
