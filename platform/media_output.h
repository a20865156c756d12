#pragma once
// Where the media back ends send their sound and how long they wait for a medium to become ready.
// Shared by the media player and MCI adapters; the values come from the settings store (section
// MidiOut, keys AudioSink and SynthDriver) and the environment, which wins.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class MidiOutDevices;

// Length in milliseconds of a Standard MIDI File, or nothing when the file is not one.
// Replaceable, so that the program's own song reader can answer instead of the small default.
using MidiLengthFunction = std::function<std::optional<double>(const QString& path)>;

struct MediaOutputConfig {
  // A GStreamer sink description ("autoaudiosink", "pulsesink", "alsasink device=hw:1"),
  // "fakesink" (no sound, real time) or "wav:<path>" (the sound written to a WAV file).
  QString audioSink = QStringLiteral("autoaudiosink");
  // FluidSynth audio driver ("pulseaudio", "alsa", ...) or "null" (no sound, real time). MIDI songs
  // play on the program's one built-in synth, whose driver comes from the same setting.
  QString synthDriver = QStringLiteral("pulseaudio");
  // Where MIDI songs play: device -1 of these (null: the program's built-in synth, on channels of
  // the media player's own).
  std::shared_ptr<MidiOutDevices> midiDevices;
  // Empty: the built-in synth's SoundFont (midiSoundFontPath()).
  QString soundFont;
  // Longest wait for a medium to become ready; a pipeline that never prerolls fails after it.
  int prerollTimeoutMs = 5000;
  MidiLengthFunction midiLength;  // empty: the built-in SMF length reader

  // The stored sink and driver (empty: none stored), then QUAVERMOOR_AUDIO_SINK /
  // QUAVERMOOR_SYNTH_DRIVER over them.
  static MediaOutputConfig fromStored(const QString& audioSink, const QString& synthDriver);
  QString effectiveSoundFont() const;
  MidiLengthFunction effectiveMidiLength() const;
};
