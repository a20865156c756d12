#include "platform/midi_synth.h"

#include <fluidsynth.h>

#include <QFile>
#include <QtGlobal>
#include <mutex>

#include "platform/midi_constants.h"
#include "platform/midi_schedule.h"
#include "platform/synth_engine.h"

namespace {
std::mutex g_driverMu;
QString g_driverSetting;

class SynthBackend : public MidiOutBackend {
 public:
  explicit SynthBackend(std::shared_ptr<SynthEngine> e) : engine_(std::move(e)) {}
  void sendShort(uint8_t status, uint8_t d1, uint8_t d2) override { engine_->send(status, d1, d2); }
  void setListener(std::function<void()> changed) override {
    // The lane exists only once there is someone to tell: the engine calls it from its threads.
    lane_ = engine_->newLane(std::move(changed));
  }
  MidiTimedQueue* timedQueue() override { return lane_.get(); }
  bool loading() const override { return engine_->loading(); }
  QString failure() const override {
    return engine_->state() == SynthEngine::State::Failed ? engine_->errorText() : QString();
  }
  void prepare() override { engine_->load(); }

 private:
  std::shared_ptr<SynthEngine> engine_;
  std::unique_ptr<SynthLane> lane_;
};

class EngineDevices : public MidiOutDevices {
 public:
  explicit EngineDevices(std::shared_ptr<SynthEngine> e) : engine_(std::move(e)) {}
  int count() override { return 0; }
  QString name(int id) override { return id == -1 ? BuiltInSynthName() : QString(); }
  std::unique_ptr<MidiOutBackend> open(int id, QString* error) override {
    if (id != -1) {
      if (error) *error = QStringLiteral("MIDI output device %1 does not exist").arg(id);
      return nullptr;
    }
    return OpenSynthEngine(engine_, error);
  }

 private:
  std::shared_ptr<SynthEngine> engine_;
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

QString BuiltInSynthName() { return QStringLiteral("Built-in Synth (FluidSynth GM)"); }

void MidiSendToSynth(fluid_synth_t* synth, uint8_t status, uint8_t d1, uint8_t d2) {
  if (!synth || !MidiShortMessageValid(status, d1, d2)) return;
  const int ch = status & 0x0F;
  switch (midi::kindOf(status)) {
    case midi::kNoteOff: fluid_synth_noteoff(synth, ch, d1); break;
    case midi::kNoteOn:
      if (d2 == 0) fluid_synth_noteoff(synth, ch, d1);
      else fluid_synth_noteon(synth, ch, d1, d2);
      break;
    case midi::kPolyPressure: fluid_synth_key_pressure(synth, ch, d1, d2); break;
    case midi::kControlChange: fluid_synth_cc(synth, ch, d1, d2); break;
    case midi::kProgramChange: fluid_synth_program_change(synth, ch, d1); break;
    case midi::kChannelPressure: fluid_synth_channel_pressure(synth, ch, d1); break;
    case midi::kPitchBend: fluid_synth_pitch_bend(synth, ch, d1 | (d2 << 7)); break;
    default: break;
  }
}

std::unique_ptr<MidiOutBackend> OpenSynthEngine(const std::shared_ptr<SynthEngine>& engine, QString* error) {
  if (!engine || engine->state() == SynthEngine::State::Failed) {
    if (error) *error = engine ? engine->errorText() : QStringLiteral("no synth");
    return nullptr;
  }
  return std::make_unique<SynthBackend>(engine);
}

std::unique_ptr<MidiOutBackend> OpenBuiltInSynth(QString* error) {
  if (MidiSoundFontPath().isEmpty()) {
    if (error) *error = QStringLiteral("no General MIDI SoundFont is installed");
    return nullptr;
  }
  return OpenSynthEngine(SynthEngine::shared(), error);
}

std::shared_ptr<MidiOutDevices> SynthEngineDevices(std::shared_ptr<SynthEngine> engine) {
  return std::make_shared<EngineDevices>(std::move(engine));
}
