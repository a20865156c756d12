#include "platform/midi_synth.h"

#include <fluidsynth.h>

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QtGlobal>
#include <mutex>

#include "platform/midi_schedule.h"

namespace {
std::mutex g_driverMu;
QString g_driverSetting;

class SharedSynth {
 public:
  ~SharedSynth() {
    if (driver_) delete_fluid_audio_driver(driver_);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }
  bool init(QString* error) {
    const QString sf = MidiSoundFontPath();
    if (sf.isEmpty()) {
      if (error) *error = QStringLiteral("no General MIDI SoundFont is installed");
      return false;
    }
    settings_ = new_fluid_settings();
    if (!settings_) return fail(error, QStringLiteral("the synth cannot be set up"));
    synth_ = new_fluid_synth(settings_);
    if (!synth_) return fail(error, QStringLiteral("the synth cannot be created"));
    if (fluid_synth_sfload(synth_, QFile::encodeName(sf).constData(), 1) == FLUID_FAILED)
      return fail(error, QStringLiteral("the SoundFont %1 cannot be loaded").arg(sf));
    if (ConfigureSynthAudio(settings_, SynthDriverChoice()) == SynthAudio::Null) return startNullDriver();
    driver_ = new_fluid_audio_driver(settings_, synth_);
    if (!driver_) {
      qWarning("Quavermoor: the synth's audio driver could not start; no sound");
      return startNullDriver();
    }
    return true;
  }
  // The synth must still render in real time without a sound card: it takes events only while it
  // renders, and an idle synth would fill its event buffer and drop messages.
  bool startNullDriver() {
    fluid_settings_setstr(settings_, "audio.driver", "file");
    fluid_settings_setstr(settings_, "audio.file.name", "/dev/null");
    fluid_settings_setstr(settings_, "audio.file.type", "raw");
    driver_ = new_fluid_audio_driver(settings_, synth_);
    if (!driver_) qWarning("Quavermoor: the synth cannot render; messages to it may be lost");
    return true;
  }
  fluid_synth_t* synth() const { return synth_; }

 private:
  bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
  }
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
};

std::mutex g_synthMu;
std::shared_ptr<SharedSynth> g_synth;

std::shared_ptr<SharedSynth> sharedSynth(QString* error) {
  std::lock_guard<std::mutex> lock(g_synthMu);
  if (!g_synth) {
    auto s = std::make_shared<SharedSynth>();
    if (!s->init(error)) return nullptr;
    g_synth = std::move(s);
  }
  return g_synth;
}

class SynthBackend : public MidiOutBackend {
 public:
  explicit SynthBackend(std::shared_ptr<SharedSynth> s) : synth_(std::move(s)) {}
  // FluidSynth's event calls are thread-safe.
  void sendShort(uint8_t status, uint8_t d1, uint8_t d2) override { MidiSendToSynth(synth_->synth(), status, d1, d2); }

 private:
  std::shared_ptr<SharedSynth> synth_;
};
}  // namespace

QString MidiSoundFontPath() {
  const QString env = qEnvironmentVariable("QUAVERMOOR_SOUNDFONT");
  if (!env.isEmpty() && QFile::exists(env)) return env;
  for (const char* p : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                        "/usr/share/sounds/sf2/default-GM.sf2"}) {
    if (QFile::exists(QString::fromLatin1(p))) return QString::fromLatin1(p);
  }
  return QString();
}

void SetSynthDriverSetting(const QString& driver) {
  std::lock_guard<std::mutex> lock(g_driverMu);
  g_driverSetting = driver.trimmed();
}

QString SynthDriverChoice() {
  const QString env = qEnvironmentVariable("QUAVERMOOR_SYNTH_DRIVER").trimmed();
  if (!env.isEmpty()) return env;
  std::lock_guard<std::mutex> lock(g_driverMu);
  return g_driverSetting;
}

SynthAudio ConfigureSynthAudio(fluid_settings_t* settings, const QString& driver, QString* fileName) {
  if (driver == QLatin1String("null")) return SynthAudio::Null;
  if (driver.startsWith(QLatin1String("file:"))) {
    static std::mutex mu;
    static QStringList claimed;
    const QString wanted = driver.mid(5);
    QString path = wanted;
    {
      std::lock_guard<std::mutex> lock(mu);
      const int dot = wanted.lastIndexOf(QLatin1Char('.'));
      const bool hasExt = dot > wanted.lastIndexOf(QLatin1Char('/'));
      for (int n = 2; claimed.contains(path); ++n)
        path = hasExt ? wanted.left(dot) + QStringLiteral("-%1").arg(n) + wanted.mid(dot)
                      : wanted + QStringLiteral("-%1").arg(n);
      claimed << path;
    }
    fluid_settings_setstr(settings, "audio.driver", "file");
    fluid_settings_setstr(settings, "audio.file.name", QFile::encodeName(path).constData());
    fluid_settings_setstr(settings, "audio.file.type", "wav");
    if (fileName) *fileName = path;
    return SynthAudio::Driver;
  }
  if (!driver.isEmpty()) fluid_settings_setstr(settings, "audio.driver", driver.toUtf8().constData());
  return SynthAudio::Driver;
}

QString BuiltInSynthName() { return QStringLiteral("Built-in Synth (FluidSynth GM)"); }

void MidiSendToSynth(fluid_synth_t* synth, uint8_t status, uint8_t d1, uint8_t d2) {
  if (!synth || !MidiShortMessageValid(status, d1, d2)) return;
  const int ch = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth, ch, d1); break;
    case 0x90:
      if (d2 == 0) fluid_synth_noteoff(synth, ch, d1);
      else fluid_synth_noteon(synth, ch, d1, d2);
      break;
    case 0xA0: fluid_synth_key_pressure(synth, ch, d1, d2); break;
    case 0xB0: fluid_synth_cc(synth, ch, d1, d2); break;
    case 0xC0: fluid_synth_program_change(synth, ch, d1); break;
    case 0xD0: fluid_synth_channel_pressure(synth, ch, d1); break;
    case 0xE0: fluid_synth_pitch_bend(synth, ch, d1 | (d2 << 7)); break;
    default: break;
  }
}

std::unique_ptr<MidiOutBackend> OpenBuiltInSynth(QString* error) {
  auto s = sharedSynth(error);
  if (!s) return nullptr;
  return std::make_unique<SynthBackend>(std::move(s));
}
