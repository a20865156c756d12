#pragma once
// The built-in General MIDI synth (FluidSynth) as a MIDI output device: one engine for the whole
// program (see synth_engine.h), shared by the song port, the keyboard port and songs played
// through the media player.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/midi_devices.h"

typedef struct _fluid_synth_t fluid_synth_t;
class SynthEngine;

// The SoundFont: $QUAVERMOOR_SOUNDFONT, else FluidR3_GM.sf2, else TimGM6mb.sf2, else default-GM.sf2
// from /usr/share/sounds/sf2; empty when none exists.
QString midiSoundFontPath();

// The synth's audio driver as stored in the settings (MidiOut/SynthDriver); the environment
// variable QUAVERMOOR_SYNTH_DRIVER wins. Empty: FluidSynth's own default. "null": no audio output
// at all. "file:PATH": everything the synth plays written to the WAV file PATH in real time.
// Anything else: a FluidSynth driver name. Read when the synth first loads.
void setSynthDriverSetting(const QString& driver);
QString synthDriverChoice();

// Name under which the built-in synth is listed as device -1.
QString builtInSynthName();

// Sends one channel message to a synth, on channel `channelBase` + the message's; messages that
// are not valid channel messages are ignored.
void midiSendToSynth(fluid_synth_t* synth, uint8_t status, uint8_t data1, uint8_t data2, int channelBase = 0);

// A handle on the program's synth. It opens at once, whether or not the synth is loaded yet; it
// fails only when no SoundFont is installed.
std::unique_ptr<MidiOutBackend> openBuiltInSynth(QString* error, int channelBase = 0);
// FluidSynth's own controller values on a channel it has just made (General MIDI's without the
// library); read once from a synth made for the purpose.
ControllerValues fluidSynthPowerOnControllers();
// A handle on `engine`'s bank of channels at `channelBase` (see SynthEngine::kMediaPlayerChannels).
std::unique_ptr<MidiOutBackend> openSynthEngine(const std::shared_ptr<SynthEngine>& engine, QString* error,
                                                int channelBase = 0);
// A song named on the command line (`commandLine`, a path or a file:// address) will play on the
// synth: when it is a regular file holding a MIDI song, the synth begins loading now, on its own
// thread, while the windows are built. `driverSetting` is the stored MidiOut/SynthDriver.
void warmUpBuiltInSynthFor(const QString& commandLine, const QString& driverSetting);
// A song may be about to play on the synth (the user is choosing one): the synth begins loading
// now, on its own thread, when a SoundFont is installed, so that the song chosen finds it ready.
void warmUpBuiltInSynth();
// The same song, as the process starts: the synth (the FluidSynth library, some forty libraries
// with it, and the SoundFont) begins loading on its own thread, beside the program's own start,
// before any setting is read, and with `withInstruments` the song's instruments after it. Its
// driver is read from the settings when its output first starts, by then they are read.
void warmUpBuiltInSynthAtProcessStartFor(const QString& commandLine, bool withInstruments = true);
// Devices whose -1 is `engine` (on its bank at `channelBase`) and that have no other device.
std::shared_ptr<MidiOutDevices> synthEngineDevices(std::shared_ptr<SynthEngine> engine, int channelBase = 0);
// Device -1: the program's synth on the channels of songs played by the media player.
std::shared_ptr<MidiOutDevices> mediaPlayerSynthDevices();
