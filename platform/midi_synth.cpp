#include "platform/midi_synth.h"

#include <fluidsynth.h>

#include <QFile>
#include <QUrl>
#include <QtGlobal>
#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "formats/midi_constants.h"
#include "formats/midi_file.h"
#include "platform/midi_schedule.h"
#include "platform/smf_timeline.h"
#include "platform/synth_engine.h"
#include "start/fluid_synth_making.h"
#include "start/process_start.h"

namespace {
std::mutex g_driverMu;
QString g_driverSetting;

class SynthBackend : public MidiOutBackend {
 public:
  SynthBackend(std::shared_ptr<SynthEngine> e, int base) : engine_(std::move(e)), base_(base) {}
  void sendShort(uint8_t status, uint8_t d1, uint8_t d2) override { engine_->send(status, d1, d2, base_); }
  void setListener(std::function<void()> changed) override {
    // The lane exists only once there is someone to tell: the engine calls it from its threads.
    lane_ = engine_->newLane(std::move(changed), base_);
  }
  MidiTimedQueue* timedQueue() override { return lane_.get(); }
  bool loading() const override { return engine_->loading(); }
  QString failure() const override {
    return engine_->state() == SynthEngine::State::Failed ? engine_->errorText() : QString();
  }
  void prepare(const MidiQueuedMessage* messages, size_t count) override {
    engine_->load();
    engine_->prepareFor(messages, count);
  }

 private:
  std::shared_ptr<SynthEngine> engine_;
  int base_;
  std::unique_ptr<SynthLane> lane_;
};

class EngineDevices : public MidiOutDevices {
 public:
  EngineDevices(std::shared_ptr<SynthEngine> e, int base) : engine_(std::move(e)), base_(base) {}
  int count() override { return 0; }
  QString name(int id) override { return id == -1 ? builtInSynthName() : QString(); }
  std::unique_ptr<MidiOutBackend> open(int id, QString* error) override {
    if (id != -1) {
      if (error) *error = QStringLiteral("MIDI output device %1 does not exist").arg(id);
      return nullptr;
    }
    return openSynthEngine(engine_, error, base_);
  }
  ControllerValues powerOnControllers(int id) override {
    return id == -1 ? fluidSynthPowerOnControllers() : generalMidiPowerOnControllers();
  }

 private:
  std::shared_ptr<SynthEngine> engine_;
  int base_;
};
}  // namespace

QString midiSoundFontPath() { return QFile::decodeName(QByteArray::fromStdString(findGeneralMidiSoundFont())); }

void setSynthDriverSetting(const QString& driver) {
  std::lock_guard<std::mutex> lock(g_driverMu);
  g_driverSetting = driver.trimmed();
}

QString synthDriverChoice() {
  const QString env = qEnvironmentVariable("QUAVERMOOR_SYNTH_DRIVER").trimmed();
  if (!env.isEmpty()) return env;
  std::lock_guard<std::mutex> lock(g_driverMu);
  return g_driverSetting;
}

QString builtInSynthName() { return QStringLiteral("Built-in Synth (FluidSynth GM)"); }

void midiSendToSynth(fluid_synth_t* synth, uint8_t status, uint8_t d1, uint8_t d2, int channelBase) {
  if (!synth || !midiShortMessageValid(status, d1, d2)) return;
  const int ch = channelBase + (status & 0x0F);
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

std::unique_ptr<MidiOutBackend> openSynthEngine(const std::shared_ptr<SynthEngine>& engine, QString* error,
                                                int channelBase) {
  if (!engine || engine->state() == SynthEngine::State::Failed) {
    if (error) *error = engine ? engine->errorText() : QStringLiteral("no synth");
    return nullptr;
  }
  return std::make_unique<SynthBackend>(engine, channelBase);
}

std::unique_ptr<MidiOutBackend> openBuiltInSynth(QString* error, int channelBase) {
  if (midiSoundFontPath().isEmpty()) {
    if (error) *error = QStringLiteral("no General MIDI SoundFont is installed");
    return nullptr;
  }
  return openSynthEngine(SynthEngine::shared(), error, channelBase);
}

ControllerValues fluidSynthPowerOnControllers() {
  static const ControllerValues values = [] {
    ControllerValues v = generalMidiPowerOnControllers();
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return v;
    fluid_settings_setint(settings, "synth.midi-channels", 16);
    fluid_settings_setint(settings, "synth.polyphony", 16);
    if (fluid_synth_t* synth = new_fluid_synth(settings)) {
      for (int n = 0; n < 128; ++n) {
        int value = 0;
        // A value no message can set (FluidSynth's 255 for "no portamento source note") is left
        // to the synth, which returns it there by itself.
        if (fluid_synth_get_cc(synth, 0, n, &value) == FLUID_OK)
          v[size_t(n)] = value >= 0 && value <= 127 ? uint8_t(value) : kNoPowerOnValue;
      }
      delete_fluid_synth(synth);
    }
    delete_fluid_settings(settings);
    return v;
  }();
  return values;
}

namespace {
// The command line names a regular file holding a MIDI song, and there is a SoundFont to play it.
// `song`, when given, receives the whole file when it is a song of ordinary size.
bool namesSongForTheSynth(const QString& commandLine, QByteArray* song = nullptr) {
  QString path = commandLine.trimmed();
  if (path.startsWith(QLatin1String("file://"))) path = QUrl(path).toLocalFile();
  if (path.isEmpty() || midiSoundFontPath().isEmpty()) return false;
  StartSong read = readStartSong(QFile::encodeName(path).toStdString());
  if (song && read.midi) *song = QByteArray::fromStdString(read.bytes);
  return read.midi;
}

// The instruments `bytes` (a whole song) selects begin loading on the synth.
void prepareSynthForSong(const QByteArray& bytes) {
  Midifile song;
  if (!song.loadBytes(bytes.constData(), bytes.size())) return;
  const std::vector<MidiQueuedMessage> selections = smfInstrumentSelections(song);
  if (!selections.empty()) SynthEngine::shared()->prepareFor(selections.data(), selections.size());
}

// What the process start found of its command line: the start-up asks again with the same line
// and takes the answer instead of opening the file a second time.
std::mutex g_processStartMu;
std::optional<std::pair<QString, bool>> g_processStartFound;
}  // namespace

void warmUpBuiltInSynthFor(const QString& commandLine, const QString& driverSetting) {
  std::optional<bool> found;
  {
    std::lock_guard<std::mutex> lock(g_processStartMu);
    if (g_processStartFound && g_processStartFound->first == commandLine) found = g_processStartFound->second;
    g_processStartFound.reset();
  }
  if (!(found ? *found : namesSongForTheSynth(commandLine))) return;
  setSynthDriverSetting(driverSetting);
  SynthEngine::shared()->load();
}

void warmUpBuiltInSynth() {
  if (midiSoundFontPath().isEmpty()) return;
  SynthEngine::shared()->load();
}

void warmUpBuiltInSynthAtProcessStartFor(const QString& commandLine, bool withInstruments) {
  QByteArray song;
  bool found = false;
  // Through the launcher, the song was read before the toolkit loaded, and the synth begun.
  const ProcessStart* start = processStart();
  if (const StartSong* read = start ? start->song() : nullptr) {
    found = read->midi && !midiSoundFontPath().isEmpty();
    if (found) song = QByteArray::fromStdString(read->bytes);
  } else {
    found = namesSongForTheSynth(commandLine, &song);
  }
  {
    std::lock_guard<std::mutex> lock(g_processStartMu);
    g_processStartFound.emplace(commandLine, found);
  }
  if (!found) return;
  SynthEngine::shared()->load();
  // The song's instruments load as soon as the SoundFont has, beside the windows' making, rather
  // than once the song is opened and started, when the first note would wait for them.
  if (withInstruments && !song.isEmpty()) prepareSynthForSong(song);
}

std::shared_ptr<MidiOutDevices> synthEngineDevices(std::shared_ptr<SynthEngine> engine, int channelBase) {
  return std::make_shared<EngineDevices>(std::move(engine), channelBase);
}

std::shared_ptr<MidiOutDevices> mediaPlayerSynthDevices() {
  if (midiSoundFontPath().isEmpty()) return synthEngineDevices(nullptr);
  return synthEngineDevices(SynthEngine::shared(), SynthEngine::kMediaPlayerChannels);
}
