#include "platform/media_output.h"

#include <QFileInfo>

#include "platform/settings_store.h"
#include "platform/smf_length.h"

MediaOutputConfig MediaOutputConfig::fromSettings(const SettingsStore* settings) {
  MediaOutputConfig c;
  if (settings) {
    c.audioSink = settings->read("MidiOut", "AudioSink", c.audioSink);
    c.synthDriver = settings->read("MidiOut", "SynthDriver", c.synthDriver);
  }
  const QString sink = qEnvironmentVariable("QUAVERMOOR_AUDIO_SINK");
  if (!sink.isEmpty()) c.audioSink = sink;
  const QString driver = qEnvironmentVariable("QUAVERMOOR_SYNTH_DRIVER");
  if (!driver.isEmpty()) c.synthDriver = driver;
  if (c.audioSink.trimmed().isEmpty()) c.audioSink = QStringLiteral("autoaudiosink");
  if (c.synthDriver.trimmed().isEmpty()) c.synthDriver = QStringLiteral("pulseaudio");
  return c;
}

QString MediaOutputConfig::effectiveSoundFont() const {
  if (!soundFont.isEmpty()) return soundFont;
  for (const char* p : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"})
    if (QFileInfo::exists(QString::fromLatin1(p))) return QString::fromLatin1(p);
  return {};
}

MidiLengthFunction MediaOutputConfig::effectiveMidiLength() const {
  if (midiLength) return midiLength;
  return [](const QString& path) { return smfLengthMs(path); };
}
