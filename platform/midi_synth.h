#pragma once
// The built-in General MIDI synth (FluidSynth): one instance per run, its SoundFont loaded once,
// shared by the song port and the keyboard port.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/midi_devices.h"

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

// The SoundFont: $QUAVERMOOR_SOUNDFONT, else FluidR3_GM.sf2, else TimGM6mb.sf2, else default-GM.sf2
// from /usr/share/sounds/sf2; empty when none exists.
QString MidiSoundFontPath();

// The synth's audio driver as stored in the settings (MidiOut/SynthDriver); the environment
// variable QUAVERMOOR_SYNTH_DRIVER wins. Empty: FluidSynth's own default. "null": no audio output
// at all. "file:PATH": a WAV file written in real time. Anything else: a FluidSynth driver name.
void SetSynthDriverSetting(const QString& driver);
QString SynthDriverChoice();

// How a synth of this run sends its sound out, from a driver choice as above.
enum class SynthAudio { Null, Driver };
// Sets `settings` up for `driver` before its audio driver is made. Every synth of a run that is
// given the same "file:PATH" gets a file of its own (PATH, then PATH with -2, -3 ... before the
// extension), since two renderers writing one WAV would corrupt it; `fileName` receives the file.
SynthAudio ConfigureSynthAudio(fluid_settings_t* settings, const QString& driver, QString* fileName = nullptr);

// Name under which the built-in synth is listed as device -1.
QString BuiltInSynthName();

// Sends one channel message to a synth; messages that are not valid channel messages are ignored.
void MidiSendToSynth(fluid_synth_t* synth, uint8_t status, uint8_t data1, uint8_t data2);

// Opens a handle on the shared synth (creating it on first use).
std::unique_ptr<MidiOutBackend> OpenBuiltInSynth(QString* error);
