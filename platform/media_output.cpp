/*
 * Settles the output settings: the environment beats the stored values, a blank result becomes a
 * default, and the two `effective` getters resolve their fallbacks at each call.
 */
#include "platform/media_output.h"

#include "platform/midi_synth.h"
#include "platform/smf_length.h"

MediaOutputConfig MediaOutputConfig::fromStored(const QString& audioSink, const QString& synthDriver) {
  MediaOutputConfig c;
  c.audioSink = audioSink;
  c.synthDriver = synthDriver;
  const QString sink = qEnvironmentVariable("QUAVERMOOR_AUDIO_SINK");
  if (!sink.isEmpty()) c.audioSink = sink;
  const QString driver = qEnvironmentVariable("QUAVERMOOR_SYNTH_DRIVER");
  if (!driver.isEmpty()) c.synthDriver = driver;
  // Trimming matters: a variable holding only spaces passes the `isEmpty` test, replaces the
  // stored sink, and ends as the default here.
  if (c.audioSink.trimmed().isEmpty()) c.audioSink = QStringLiteral("autoaudiosink");
  if (c.synthDriver.trimmed().isEmpty()) c.synthDriver = QStringLiteral("pulseaudio");
  return c;
}

QString MediaOutputConfig::effectiveSoundFont() const {
  return soundFont.isEmpty() ? midiSoundFontPath() : soundFont;
}

MidiLengthFunction MediaOutputConfig::effectiveMidiLength() const {
  if (midiLength) return midiLength;
  return [](const QString& path) { return smfLengthMs(path); };
}
