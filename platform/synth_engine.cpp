#include "platform/synth_engine.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "formats/midi_constants.h"
#include "platform/midi_synth.h"
#include "platform/realtime_priority.h"
#include "platform/synth_lane_state.h"
#include "platform/synth_wav_writer.h"
#include "start/fluid_synth_making.h"
#include "start/process_start.h"

namespace {

constexpr int kInboxBudget = 4096;
constexpr float kSilentPeak = 2e-4f;     // about -74 dBFS: nothing a listener hears
constexpr int kIdleCheckMs = 250;
constexpr int kRenderPriority = 70;
constexpr int kPresetKeys = 129 * 128;   // banks 0..127 and the drum bank 128
constexpr int kDrumBank = 128;
constexpr int kPlayedChannels = kSynthPlayedChannels;  // three banks of 16: song port, media player, keyboard
constexpr int kSpareChannels = kSynthSpareChannels;    // channels 48..79 hold the instruments loaded ahead

int presetKey(int bank, int program) { return std::clamp(bank, 0, kDrumBank) * 128 + (program & 0x7F); }

// The instruments a program change may select: the bank asked for and the one FluidSynth falls
// back on; the drum channel takes its kits from the drum bank.
void presetsFor(int channel0, int bank, int program, std::vector<int>& out) {
  if (channel0 % midi::kChannels + 1 == midi::kDrumChannel) {
    out.push_back(presetKey(kDrumBank, program));
    out.push_back(presetKey(kDrumBank, 0));
    if (bank != 0) out.push_back(presetKey(bank, program));
  } else {
    out.push_back(presetKey(bank, program));
    if (bank != 0) out.push_back(presetKey(0, program));
  }
}

// What a reset gives a channel: the piano, or the standard kit on the drum channel.
int defaultPresetKey(int channel0) {
  return channel0 % midi::kChannels + 1 == midi::kDrumChannel ? presetKey(kDrumBank, 0) : presetKey(0, 0);
}

bool silencesOnly(uint8_t status, uint8_t d1, uint8_t d2) {
  const uint8_t kind = midi::kindOf(status);
  if (kind == midi::kNoteOff || (kind == midi::kNoteOn && d2 == 0)) return true;
  return kind == midi::kControlChange &&
         (d1 == midi::kAllNotesOff || d1 == midi::kAllSoundOff || (d1 == midi::kSustain && d2 < 64));
}

}  // namespace

namespace {
std::once_flag g_sharedOnce;
std::shared_ptr<SynthEngine> g_shared;

}  // namespace

int64_t synthQueueNsAt(int64_t anchorQueueNs, int64_t anchorFrame, int64_t frame, int centiFactor, int sampleRate) {
  const __int128 ns = __int128(frame - anchorFrame) * 1000000000 * centiFactor / (__int128(sampleRate) * 100);
  return anchorQueueNs + int64_t(ns);
}

// ---------------------------------------------------------------------------------------------
// The render loop for the outputs FluidSynth's drivers cannot call back into: no sound, or a WAV
// file. Paced by the monotonic clock in whole blocks; a late wake-up renders the blocks it owes.

class SynthEngine::RenderThread {
 public:
  RenderThread(SynthEngine* engine, SynthWavWriter* wav) : engine_(engine), wav_(wav) {
    thread_ = std::thread([this] { run(); });
  }
  ~RenderThread() {
    quit_.store(true);
    thread_.join();
    if (wav_) wav_->writeHeader();
  }

 private:
  void run() {
    requestRealtimePriority(kRenderPriority);
    using clock = std::chrono::steady_clock;
    const double nsPerFrame = 1e9 / engine_->options_.sampleRate;
    auto start = clock::now();
    int64_t frames = 0;
    float left[kBlock], right[kBlock];
    while (!quit_.load(std::memory_order_relaxed)) {
      std::fill(std::begin(left), std::end(left), 0.0f);
      std::fill(std::begin(right), std::end(right), 0.0f);
      engine_->renderInto(kBlock, left, right);
      if (wav_) wav_->write(left, right, kBlock);
      frames += kBlock;
      const auto due = start + std::chrono::nanoseconds(int64_t(frames * nsPerFrame));
      const auto now = clock::now();
      // Far behind (the machine stalled us): go on from now rather than race to catch up.
      if (now - due > std::chrono::milliseconds(250)) {
        start = now - std::chrono::nanoseconds(int64_t(frames * nsPerFrame));
        continue;
      }
      if (due > now) {
        timespec ts{};
        const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
        ts.tv_sec = ns / 1000000000;
        ts.tv_nsec = ns % 1000000000;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
      }
    }
  }

  SynthEngine* engine_;
  SynthWavWriter* wav_;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

int synthEngineAudioCallback(void* data, int len, int nfx, float** fx, int nout, float** out) {
  (void)nfx;
  (void)fx;
  auto* e = static_cast<SynthEngine*>(data);
  if (nout < 2) return FLUID_OK;
  e->renderInto(len, out[0], out[1]);
  return FLUID_OK;
}

// ---------------------------------------------------------------------------------------------

SynthEngine::SynthEngine(SynthEngineOptions options) : options_(std::move(options)) {
  if (options_.sampleRate <= 0) options_.sampleRate = 44100;
  presetState_.assign(kPresetKeys, 0);
  presetTicket_.assign(kPresetKeys, 0);
  shadowOwner_.assign(kSpareChannels, -1);
  inbox_.reserve(8192);
  service_ = std::thread([this] { serviceMain(); });
}

SynthEngine::~SynthEngine() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    quit_ = true;
  }
  cv_.notify_all();
  service_.join();
  stopAudio();
  delete ahead_;  // the render loop that read it is gone
  wav_.reset();
  if (fluid_synth_t* s = synth_.exchange(nullptr)) delete_fluid_synth(s);
  if (settings_) delete_fluid_settings(settings_);
}

std::shared_ptr<SynthEngine> SynthEngine::shared() {
  std::call_once(g_sharedOnce, [] {
    SynthEngineOptions o;
    o.driverChosenAtFirstOutput = true;
    g_shared = std::make_shared<SynthEngine>(o);
  });
  return g_shared;
}

SynthEngine::State SynthEngine::state() const { return State(state_.load()); }

QString SynthEngine::errorText() const {
  std::lock_guard<std::mutex> lock(mu_);
  return error_;
}

void SynthEngine::load() {
  if (state() != State::NotLoaded) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (loadWanted_) return;
    loadWanted_ = true;
  }
  cv_.notify_all();
}

bool SynthEngine::loading() const {
  const State s = state();
  if (s == State::Loading) return true;
  std::lock_guard<std::mutex> lock(mu_);
  return s == State::NotLoaded && loadWanted_;
}

bool SynthEngine::waitUntilLoaded(int timeoutMs) {
  load();
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
    return state() == State::Ready || state() == State::Failed;
  });
  return state() == State::Ready;
}

bool SynthEngine::waitUntilReleased(int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (audioRunning_.load()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

QString SynthEngine::outputFile() const {
  std::lock_guard<std::mutex> lock(mu_);
  return output_ == Output::File ? outputName_ : QString();
}

void SynthEngine::wake() {
  // Under the lock, so that the engine thread cannot miss it between its check and its wait.
  std::lock_guard<std::mutex> lock(mu_);
  cv_.notify_all();
}

void SynthEngine::quiesce() const {
  // The render loop reads a lane's wanted state before it touches its queue in every block, so
  // once the buffer it may be rendering now is done, it no longer reads what was replaced.
  const uint64_t s = renderSeq_.load();
  if (!(s & 1)) return;
  while (renderSeq_.load() == s) std::this_thread::yield();
}

std::unique_ptr<SynthLane> SynthEngine::newLane(std::function<void()> changed, int channelBase) {
  auto* s = new SynthLaneState;
  s->changed = std::move(changed);
  s->channelBase = bankBase(channelBase);
  if (registerLane(s)) return std::unique_ptr<SynthLane>(new SynthLane(shared_from_this(), s));
  delete s;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The song played ahead of its player.

void SynthEngine::playAheadOfPlayer(std::vector<MidiQueuedMessage> messages, bool complete, int channelBase) {
  // Its clock starts once every instrument asked for so far is in, as a started lane's does.
  const uint64_t ticket =
      std::max(requestPresets(presetsOfQueue(messages.data(), messages.size(), bankBase(channelBase))), presetsAsked());
  auto* s = new SynthLaneState;
  s->channelBase = bankBase(channelBase);
  {
    std::lock_guard<std::mutex> lock(aheadMu_);
    if (aheadBegun_) {
      delete s;
      return;
    }
    aheadBegun_ = true;
    aheadMessages_ = std::move(messages);
    static const MidiQueuedMessage none{};
    beginWantedWrite(*s);
    s->messages.store(aheadMessages_.empty() ? &none : aheadMessages_.data(), std::memory_order_relaxed);
    s->count.store(aheadMessages_.size(), std::memory_order_relaxed);
    s->complete.store(complete, std::memory_order_relaxed);
    s->ticket.store(ticket, std::memory_order_relaxed);
    s->serial.store(1, std::memory_order_relaxed);
    endWantedWrite(*s);
    if (!registerLane(s)) {
      delete s;
      aheadMessages_.clear();
      return;
    }
    ahead_ = s;
  }
  load();
  wake();
}

SynthLaneState* SynthEngine::claimPlayAhead(int channelBase, const MidiQueuedMessage* messages, size_t count,
                                            bool* continuesIt) {
  std::lock_guard<std::mutex> lock(aheadMu_);
  if (!ahead_ || aheadClaimed_ || ahead_->channelBase != bankBase(channelBase)) return nullptr;
  aheadClaimed_ = true;
  const std::vector<MidiQueuedMessage>& a = aheadMessages_;
  *continuesIt = count >= a.size() && std::equal(a.begin(), a.end(), messages, [](const auto& x, const auto& y) {
                   return x.timeMs == y.timeMs && x.status == y.status && x.data1 == y.data1 && x.data2 == y.data2;
                 });
  return ahead_;
}

void SynthEngine::giveUpPlayAhead() { endPlayAhead(false); }

bool SynthEngine::playAheadStarted() {
  std::lock_guard<std::mutex> lock(aheadMu_);
  if (!ahead_) return aheadBegun_;
  return ahead_->appliedSerial.load(std::memory_order_acquire) != 0 || ahead_->retired.load(std::memory_order_acquire);
}

void SynthEngine::endPlayAhead(bool itsClaimIsGone) {
  SynthLaneState* gone = nullptr;
  bool sounding = false;
  {
    std::lock_guard<std::mutex> lock(aheadMu_);
    if (!ahead_) return;
    const bool taken = ahead_->retired.load(std::memory_order_acquire);
    // A start that claimed it and has not begun yet takes it over itself.
    if (aheadClaimed_ && !taken && !itsClaimIsGone) return;
    gone = std::exchange(ahead_, nullptr);
    sounding = !taken;
    aheadClaimed_ = true;
  }
  const int base = gone->channelBase;
  removeLane(gone);  // the render loop reads neither the lane nor its messages any more
  {
    std::lock_guard<std::mutex> lock(aheadMu_);
    aheadMessages_ = {};
    // Kept: the lane that claimed it may still look at it.
    aheadEnded_.reset(gone);
  }
  if (!sounding) return;
  for (int ch = 1; ch <= midi::kChannels; ++ch) {
    const uint8_t cc = midi::statusFor(midi::kControlChange, ch);
    send(cc, midi::kAllNotesOff, 0, base);
    send(cc, midi::kAllSoundOff, 0, base);
    send(cc, midi::kResetControllers, 0, base);
  }
}

bool SynthEngine::registerLane(SynthLaneState* s) {
  std::lock_guard<std::mutex> lock(lanesMu_);
  for (auto& slot : lanes_) {
    if (!slot.load()) {
      slot.store(s);
      return true;
    }
  }
  return false;
}

void SynthEngine::unregisterLane(SynthLaneState* s) {
  removeLane(s);
  delete s;
}

void SynthEngine::removeLane(SynthLaneState* s) {
  {
    std::lock_guard<std::mutex> lock(lanesMu_);
    for (auto& slot : lanes_)
      if (slot.load() == s) slot.store(nullptr);
  }
  quiesce();
}

void SynthEngine::notifyLanes() {
  std::lock_guard<std::mutex> lock(lanesMu_);
  for (auto& slot : lanes_)
    if (SynthLaneState* s = slot.load(); s && s->changed) s->changed();
}

// ---------------------------------------------------------------------------------------------
// Messages sent at once.

void SynthEngine::send(uint8_t status, uint8_t d1, uint8_t d2, int channelBase) {
  if (!midiShortMessageValid(status, d1, d2)) return;
  if (midiDataByteCount(status) == 1) d2 = 0;
  const State st = state();
  if (st == State::Failed) return;
  const int base = bankBase(channelBase);
  const uint8_t kind = midi::kindOf(status);
  const int ch = base + (status & 0x0F);
  const bool quietening = silencesOnly(status, d1, d2);
  const bool noteOn = kind == midi::kNoteOn && d2 > 0;
  {
    std::lock_guard<std::mutex> lock(inboxMu_);
    if (kind == midi::kControlChange && d1 == midi::kBankSelect) bankOf_[ch] = d2;
    if (quietening) {
      // Nothing can sound before the load, nor while the output is released with no voice left
      // (the voices as the render loop last counted them: asking the synth would wait for its
      // lock, which the engine's thread holds while it loads instruments).
      if (st != State::Ready && !(pendingNoteOns_ & (uint64_t(1) << ch))) return;
      if (st == State::Ready && !audioRunning_.load() && inboxRead_ == inbox_.size() && voices_.load() == 0) return;
    }
    if (noteOn && st != State::Ready) pendingNoteOns_ |= uint64_t(1) << ch;
    uint64_t ticket = 0;
    if (kind == midi::kProgramChange) programSent_ |= uint64_t(1) << ch;
    if (kind == midi::kProgramChange && options_.dynamicSampleLoading) {
      std::vector<int> keys;
      presetsFor(ch, bankOf_[ch], d1, keys);
      ticket = requestPresets(keys);
    } else if (noteOn && options_.dynamicSampleLoading && !(programSent_ & (uint64_t(1) << ch)) &&
               !(instrumented_.load(std::memory_order_acquire) & (uint64_t(1) << ch))) {
      // Its default instrument loads first; the note waits for it rather than the render loop.
      ticket = requestPresets({defaultPresetKey(ch)});
    }
    inbox_.push_back(Pending{status, d1, d2, uint8_t(base), ticket});
    inboxWaiting_.store(inbox_.size() - inboxRead_);
  }
  if (noteOn) load();
  if (state() == State::Ready && !audioRunning_.load()) wake();
}

// ---------------------------------------------------------------------------------------------
// Instruments loaded ahead.

std::vector<int> SynthEngine::presetsOfQueue(const MidiQueuedMessage* m, size_t n, int channelBase,
                                             uint16_t* programmed) const {
  std::vector<int> keys;
  if (!options_.dynamicSampleLoading) return keys;
  uint8_t bank[16] = {};
  uint16_t counted = programmed ? *programmed : 0;
  if (channelBase >= 0) {
    const uint64_t had = instrumented_.load(std::memory_order_acquire);
    for (int ch = 0; ch < midi::kChannels; ++ch)
      if (had & (uint64_t(1) << (channelBase + ch))) counted |= uint16_t(1u << ch);
  }
  std::vector<bool> seen(kPresetKeys, false);
  std::vector<int> found;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t kind = midi::kindOf(m[i].status);
    const int ch = m[i].status & 0x0F;
    if (kind == midi::kControlChange && m[i].data1 == midi::kBankSelect) bank[ch] = m[i].data2;
    found.clear();
    if (kind == midi::kProgramChange) {
      presetsFor(ch, bank[ch], m[i].data1, found);
    } else if (kind == midi::kNoteOn && m[i].data2 > 0 && !(counted & (1u << ch))) {
      found.push_back(defaultPresetKey(ch));
    } else {
      continue;
    }
    counted |= uint16_t(1u << ch);
    for (int k : found)
      if (!seen[size_t(k)]) {
        seen[size_t(k)] = true;
        keys.push_back(k);
      }
  }
  if (programmed) *programmed = counted;
  return keys;
}

uint64_t SynthEngine::requestPresets(const std::vector<int>& keys) {
  if (keys.empty() || !options_.dynamicSampleLoading) return 0;
  uint64_t ticket = 0;
  bool added = false;
  {
    std::lock_guard<std::mutex> lock(presetMu_);
    for (int k : keys) {
      if (presetState_[size_t(k)] == 2) continue;
      if (presetState_[size_t(k)] == 0) {
        presetState_[size_t(k)] = 1;
        presetTicket_[size_t(k)] = ++presetSerial_;
        presetJobs_.emplace_back(k, presetSerial_);
        added = true;
      }
      ticket = std::max(ticket, presetTicket_[size_t(k)]);
    }
  }
  if (added) wake();
  return ticket;
}

uint64_t SynthEngine::presetsAsked() {
  std::lock_guard<std::mutex> lock(presetMu_);
  return presetSerial_;
}

bool SynthEngine::instrumentsLoading() { return presetsDone_.load(std::memory_order_acquire) < presetsAsked(); }

void SynthEngine::prepareFor(const MidiQueuedMessage* messages, size_t count) {
  requestPresets(presetsOfQueue(messages, count));
}

bool SynthEngine::preloadsPending() {
  std::lock_guard<std::mutex> lock(presetMu_);
  return !presetJobs_.empty();
}

void SynthEngine::runPreloads() {
  fluid_synth_t* synth = synth_.load();
  for (;;) {
    std::pair<int, uint64_t> job;
    {
      std::lock_guard<std::mutex> lock(presetMu_);
      if (presetJobs_.empty()) return;
      job = presetJobs_.front();
      presetJobs_.erase(presetJobs_.begin());
    }
    const int key = job.first;
    // A spare channel keeps the instrument selected, so its samples stay loaded; the oldest one
    // gives its place up when all are taken.
    const size_t slot = shadowNext_++ % shadowOwner_.size();
    {
      std::lock_guard<std::mutex> lock(presetMu_);
      if (shadowOwner_[slot] >= 0) presetState_[size_t(shadowOwner_[slot])] = 0;
      shadowOwner_[slot] = key;
    }
    if (synth) fluid_synth_program_select(synth, kPlayedChannels + int(slot), sfontId_, key / 128, key % 128);
    {
      std::lock_guard<std::mutex> lock(presetMu_);
      if (presetState_[size_t(key)] == 1) presetState_[size_t(key)] = 2;
    }
    presetsDone_.store(job.second, std::memory_order_release);
  }
}

// ---------------------------------------------------------------------------------------------
// The engine's thread: loading, instruments, and the audio output's life.

void SynthEngine::chooseOutput(const QString& choice) {
  const QString driver = choice.trimmed();
  std::lock_guard<std::mutex> lock(mu_);
  outputChosen_ = true;
  if (driver == QLatin1String("null")) {
    output_ = Output::Null;
  } else if (driver == QLatin1String("manual")) {
    output_ = Output::Manual;
  } else if (driver.startsWith(QLatin1String("file:"))) {
    output_ = Output::File;
    outputName_ = driver.mid(5);
  } else if (!driver.isEmpty()) {
    output_ = Output::Named;
    outputName_ = driver;
  }
}

bool SynthEngine::doLoad() {
  if (!options_.driverChosenAtFirstOutput) chooseOutput(options_.driver);
  const QString sf = options_.soundFont.isEmpty() ? midiSoundFontPath() : options_.soundFont;
  FluidSynthRecipe recipe;
  recipe.soundFont = QFile::encodeName(sf).toStdString();
  recipe.sampleRate = options_.sampleRate;
  recipe.dynamicSampleLoading = options_.dynamicSampleLoading;
  recipe.midiChannels = kPlayedChannels + kSpareChannels;
  // The process start may have begun this very synth before the toolkit was loaded.
  ProcessStart* start = processStart();
  MadeFluidSynth made = start ? start->takeSynth(recipe) : MadeFluidSynth{};
  if (!made) made = makeFluidSynth(recipe);
  if (!made) {
    std::lock_guard<std::mutex> lock(mu_);
    switch (made.failure) {
      case FluidSynthFailure::NoSoundFont:
        error_ = QStringLiteral("no General MIDI SoundFont is installed");
        break;
      case FluidSynthFailure::NoSettings:
        error_ = QStringLiteral("the synth cannot be set up");
        break;
      case FluidSynthFailure::SoundFontUnreadable:
        error_ = QStringLiteral("the SoundFont %1 cannot be loaded").arg(sf);
        break;
      case FluidSynthFailure::None:
      case FluidSynthFailure::NoSynth:
        error_ = QStringLiteral("the synth cannot be created");
        break;
    }
    return false;
  }
  settings_ = made.settings;
  fluid_synth_t* synth = made.synth;
  sfontId_ = made.soundFontId;
  // The media player's bank and the keyboard's have their drum channel too; its kit, as every
  // channel's instrument, is given as the channel first plays.
  for (int base : {kMediaPlayerChannels, kKeyboardChannels})
    fluid_synth_set_channel_type(synth, base + midi::kDrumChannel - 1, CHANNEL_TYPE_DRUM);
  synth_.store(synth);
  return true;
}

void SynthEngine::startAudio() {
  if (!outputChosen_) chooseOutput(synthDriverChoice());
  if (output_ == Output::Named) fluid_settings_setstr(settings_, "audio.driver", outputName_.toUtf8().constData());
  // The render loop is not running: its silence count starts afresh.
  silentFrames_ = 0;
  silentFramesShared_.store(0);
  if (output_ == Output::Manual) {
    audioRunning_.store(true);
    return;
  }
  if (output_ == Output::Default || output_ == Output::Named) {
    driver_ = new_fluid_audio_driver2(settings_, synthEngineAudioCallback, this);
    if (driver_) {
      audioRunning_.store(true);
      return;
    }
    if (!warnedNoDriver_) qWarning("Quavermoor: the synth's audio driver could not start; no sound");
    warnedNoDriver_ = true;
  }
  // The file lives across releases of the output: it holds everything the synth played.
  if (output_ == Output::File && !wav_) {
    wav_ = std::make_unique<SynthWavWriter>(outputName_, options_.sampleRate);
    if (!wav_->ok()) qWarning("Quavermoor: the synth's sound cannot be written to %s", qPrintable(outputName_));
  }
  renderThread_ = std::make_unique<RenderThread>(this, wav_.get());
  audioRunning_.store(true);
}

void SynthEngine::stopAudio() {
  if (driver_) {
    delete_fluid_audio_driver(driver_);
    driver_ = nullptr;
  }
  renderThread_.reset();
  audioRunning_.store(false);
}

bool SynthEngine::needsAudio() {
  if (inboxWaiting_.load() > 0) return true;
  std::lock_guard<std::mutex> lock(lanesMu_);
  for (const auto& slot : lanes_) {
    const SynthLaneState* s = slot.load();
    if (!s || !s->messages.load() || s->paused.load() || s->retired.load()) continue;
    if (s->silentSerial.load() != s->serial.load()) return true;
  }
  return false;
}

void SynthEngine::serviceMain() {
  std::unique_lock<std::mutex> lock(mu_);
  while (!quit_) {
    if (loadWanted_ && state() == State::NotLoaded) {
      state_.store(int(State::Loading));
      lock.unlock();
      const bool ok = doLoad();
      state_.store(int(ok ? State::Ready : State::Failed));
      if (!ok) {
        std::lock_guard<std::mutex> inbox(inboxMu_);
        inbox_.clear();
        inboxRead_ = 0;
        inboxWaiting_.store(0);
      }
      notifyLanes();
      lock.lock();
      cv_.notify_all();  // waitUntilLoaded()
      continue;
    }
    if (state() != State::Ready) {
      cv_.wait(lock);
      continue;
    }
    if (preloadsPending()) {
      lock.unlock();
      runPreloads();
      notifyLanes();
      lock.lock();
      continue;
    }
    if (!audioRunning_.load()) {
      if (needsAudio()) {
        lock.unlock();
        startAudio();
        lock.lock();
        continue;
      }
      if (!defaultsAsked_ && options_.dynamicSampleLoading) {
        const auto idle = std::chrono::milliseconds(std::max(options_.defaultInstrumentsAfterIdleMs, 0));
        // Anything that comes meanwhile (a song, a note) goes first, and the idle time begins again.
        if (cv_.wait_for(lock, idle) == std::cv_status::no_timeout || quit_) continue;
        if (audioRunning_.load() || needsAudio() || preloadsPending()) continue;
        defaultsAsked_ = true;
        lock.unlock();
        requestPresets({presetKey(0, 0), presetKey(kDrumBank, 0)});
        lock.lock();
        continue;
      }
      cv_.wait(lock);
      continue;
    }
    const int64_t releaseFrames = int64_t(options_.releaseAfterMs) * options_.sampleRate / 1000;
    if (output_ != Output::Manual && !needsAudio() && silentFramesShared_.load() >= releaseFrames) {
      lock.unlock();
      stopAudio();
      lock.lock();
      continue;  // anything that came while the output closed opens it again
    }
    cv_.wait_for(lock, std::chrono::milliseconds(kIdleCheckMs));
  }
}

// ---------------------------------------------------------------------------------------------
// The render loop.

void SynthEngine::renderManual(int frames, float* left, float* right) {
  std::fill(left, left + frames, 0.0f);
  std::fill(right, right + frames, 0.0f);
  if (state() != State::Ready || output_ != Output::Manual) return;
  renderInto(frames, left, right);
}

void SynthEngine::renderInto(int frames, float* left, float* right) {
  renderSeq_.fetch_add(1);
  fluid_synth_t* synth = synth_.load(std::memory_order_acquire);
  int done = 0;
  while (synth && done < frames) {
    if (clock_ % kBlock == 0) beginBlock(clock_);
    const int n = std::min(frames - done, kBlock - int(clock_ % kBlock));
    float* fx[4] = {left + done, right + done, left + done, right + done};
    float* out[2] = {left + done, right + done};
    fluid_synth_process(synth, n, 4, fx, 2, out);
    for (int i = done; i < done + n; ++i) blockPeak_ = std::max({blockPeak_, std::fabs(left[i]), std::fabs(right[i])});
    clock_ += n;
    done += n;
    if (clock_ % kBlock == 0) {
      silentFrames_ = blockPeak_ < kSilentPeak ? silentFrames_ + kBlock : 0;
      blockPeak_ = 0;
    }
  }
  silentFramesShared_.store(silentFrames_);
  if (synth) voices_.store(fluid_synth_get_active_voice_count(synth), std::memory_order_relaxed);
  renderedFrames_.store(clock_, std::memory_order_release);
  renderSeq_.fetch_add(1);
}

void SynthEngine::dispatch(int64_t frame, int channelBase, uint8_t status, uint8_t d1, uint8_t d2) {
  fluid_synth_t* synth = synth_.load(std::memory_order_relaxed);
  const int ch = channelBase + (status & 0x0F);
  const uint64_t bit = uint64_t(1) << ch;
  const uint8_t kind = midi::kindOf(status);
  if (synth && !(instrumented_.load(std::memory_order_relaxed) & bit)) {
    if (kind == midi::kProgramChange) instrumented_.fetch_or(bit, std::memory_order_release);
    if (kind == midi::kNoteOn && d2 > 0) giveDefaultInstrument(synth, ch);
  }
  midiSendToSynth(synth, status, d1, d2, channelBase);
  if (options_.dispatchTap) options_.dispatchTap(frame, status, d1, d2);
  if (options_.channelTap) options_.channelTap(frame, channelBase + (status & 0x0F), status, d1, d2);
}

void SynthEngine::giveDefaultInstrument(fluid_synth_t* synth, int synthChannel) {
  // As a reset would: bank 0's piano, the drum bank's standard kit, loaded ahead by whoever asked
  // for the note (presetsOfQueue, send). A bank chosen meanwhile stays chosen for the next
  // program change.
  int font = 0, bank = 0, program = 0;
  const bool had = fluid_synth_get_program(synth, synthChannel, &font, &bank, &program) == FLUID_OK;
  const int key = defaultPresetKey(synthChannel);
  fluid_synth_program_select(synth, synthChannel, sfontId_, key / 128, key % 128);
  if (had) fluid_synth_bank_select(synth, synthChannel, bank);
  instrumented_.fetch_or(uint64_t(1) << synthChannel, std::memory_order_release);
}

int SynthEngine::programOf(int synthChannel) const {
  fluid_synth_t* synth = synth_.load();
  if (!synth) return -1;
  int font = 0, bank = 0, program = -1;
  if (fluid_synth_get_program(synth, synthChannel, &font, &bank, &program) != FLUID_OK) return -1;
  return program;
}

bool SynthEngine::instrumentLoadedAhead(int bank, int program) {
  std::lock_guard<std::mutex> lock(presetMu_);
  return presetState_[size_t(presetKey(bank, program))] == 2;
}

int SynthEngine::controllerOf(int synthChannel, int controller) const {
  fluid_synth_t* synth = synth_.load();
  int value = -1;
  if (!synth || fluid_synth_get_cc(synth, synthChannel, controller, &value) != FLUID_OK) return -1;
  return value;
}

void SynthEngine::beginBlock(int64_t frame) {
  // Lanes first: a stop or pause sent before the silencing messages that follow it is in force
  // before they are.
  for (auto& slot : lanes_)
    if (SynthLaneState* s = slot.load(std::memory_order_acquire)) renderLane(*s, frame);
  if (inboxWaiting_.load(std::memory_order_relaxed) == 0) return;
  std::unique_lock<std::mutex> lock(inboxMu_, std::try_to_lock);
  if (!lock.owns_lock()) return;  // the sender holds it for a moment: next block
  const uint64_t ready = presetsDone_.load(std::memory_order_acquire);
  int budget = kInboxBudget;
  while (inboxRead_ < inbox_.size() && budget-- > 0) {
    const Pending& p = inbox_[inboxRead_];
    if (p.ticket > ready) break;  // its instrument is still loading; the rest keeps its order
    dispatch(frame, p.channelBase, p.status, p.data1, p.data2);
    ++inboxRead_;
  }
  if (inboxRead_ == inbox_.size()) {
    inbox_.clear();  // keeps its capacity: nothing is freed here
    inboxRead_ = 0;
  }
  inboxWaiting_.store(inbox_.size() - inboxRead_, std::memory_order_relaxed);
}
