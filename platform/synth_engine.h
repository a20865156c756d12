#pragma once
// The engine of the built-in synth: one FluidSynth instance for the whole program (song port,
// keyboard port, songs through the media player), made and given its SoundFont on a thread of its
// own the first time something needs it, and rendering only while something sounds.
//
// Timing. A started song queue is read by the render loop itself and timed on the synth's own
// sample clock: before each 64-sample block it hands the synth every message due within that block,
// so each message takes effect in the block it is due in, however late any other thread of the
// program runs. Speed changes and pause re-anchor the queue at the block where they arrive; a
// switched-off channel is filtered as its messages reach the synth, so a mute acts at once.
//
// Messages sent at once (keyboard notes, the track panel, all-notes-off) take effect at the next
// block, in the order they were sent and after any stop or pause sent before them.
//
// Idle. The audio output runs only while a queue plays, a message waits or the synth sounds; after
// a second of silence it is released, and the next message or start opens it again (a queue starts
// on the first block rendered, so nothing of it is lost).
//
// Loading. Nothing is loaded until asked (load(), a note-on, a started queue); what is sent or
// started meanwhile waits and goes out once the synth is ready. With FluidSynth's lazy sample
// loading the instruments a queue or a program change needs are loaded on the engine's thread
// before that queue starts or that change goes out, so the render loop never reads the disk.
// A queue starts only once every instrument asked for before its start has loaded (a song's own,
// asked for by prepareFor() as it is opened): while an instrument loads, FluidSynth holds the
// synth's lock, and a note the render loop hands it meanwhile would wait with it.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/midi_devices.h"
#include "platform/midi_schedule.h"
#include "start/fluid_synth_making.h"

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

struct SynthEngineOptions {
  QString soundFont;  // empty: midiSoundFontPath() when the engine loads
  // "null" (real time, no sound), "file:PATH" (a WAV written in real time), "manual" (rendered
  // only by renderManual(), for tests), or a FluidSynth driver name; empty: FluidSynth's default.
  QString driver;
  // The driver is the program's choice (synthDriverChoice()) read as the output first starts, not
  // `driver`: the SoundFont may then load before any setting has been read.
  bool driverChosenAtFirstOutput = false;
  int sampleRate = kSynthSampleRate;
  bool dynamicSampleLoading = true;
  int releaseAfterMs = 1000;  // silence before the audio output is let go
  // Idle this long once loaded (nothing to play, nothing loading), the synth loads the instruments
  // a reset gives every channel (the piano, the drum kit): a later song or key that needs them
  // does not wait for them, while the first song, begun before, never waits behind them.
  int defaultInstrumentsAfterIdleMs = 1000;
  // Called on the render thread for each message as it reaches the synth, with the frame of the
  // block it took effect in (tests).
  std::function<void(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2)> dispatchTap;
  // The same with the synth's own channel (0..47: the bank's first plus the message's).
  std::function<void(int64_t frame, int synthChannel, uint8_t status, uint8_t data1, uint8_t data2)> channelTap;
};

class SynthEngine;
class SynthWavWriter;
struct SynthLaneState;

// A song queue timed by the engine. One thread (the port's) drives it.
class SynthLane : public MidiTimedQueue {
 public:
  ~SynthLane() override;
  SynthLane(const SynthLane&) = delete;
  SynthLane& operator=(const SynthLane&) = delete;

  // Read as each message reaches the synth: bit ch-1 set keeps channel ch silent (its note-ons
  // dropped, its volume controllers sent as 0). Set before the first start; must outlive the lane.
  void setMutedChannels(const std::atomic<uint16_t>* mask) override;
  // Plays `messages` (in play order) from queue time 0 at the first block the engine renders once
  // ready. The array is read by the render loop until stop() or the next start() returns.
  void start(const MidiQueuedMessage* messages, size_t count, int centiFactor) override;
  // The instruments the new messages select begin loading now; should one still be loading when
  // the render loop reaches the new messages, the queue waits there for it (its time runs on).
  void extend(const MidiQueuedMessage* messages, size_t count, bool complete) override;
  void setSpeed(int centiFactor) override;
  void pause() override;
  void resume() override;
  // Returns once the render loop no longer reads the queue.
  void stop() override;

  // Of the current start: messages that have reached the synth.
  size_t dispatched() const override;
  // Queue time reached, in milliseconds (0 before the start has begun).
  double positionMs() const override;
  // Started, but not sounding yet: the synth or the queue's instruments are still loading.
  bool waiting() const override;
  // Every message has gone out and the synth has fallen silent since (at most 3 s after the last).
  bool fallenSilent() const override;

 private:
  friend class SynthEngine;
  SynthLane(std::shared_ptr<SynthEngine> engine, SynthLaneState* state);
  void publish(const MidiQueuedMessage* messages, size_t count, bool newStart, uint64_t ticket,
               SynthLaneState* takesOver, bool continuesIt);
  void beginWrite();
  void endWrite();
  std::shared_ptr<SynthEngine> engine_;
  SynthLaneState* s_;
  uint32_t serial_ = 0;
  int centi_ = 100;
  bool paused_ = false;
  const MidiQueuedMessage* messages_ = nullptr;
  size_t count_ = 0;
  // Messages from gateFrom_ on wait until the instruments of ticket gateTicket_ are loaded.
  size_t gateFrom_ = SIZE_MAX;
  uint64_t gateTicket_ = 0;
  // The lane played ahead that a start of this lane took over, until the render loop has.
  SynthLaneState* claimed_ = nullptr;
  // The queue's channels whose instruments are asked for (SynthEngine::presetsOfQueue).
  uint16_t programmed_ = 0;
};

class SynthEngine : public std::enable_shared_from_this<SynthEngine> {
 public:
  enum class State { NotLoaded, Loading, Ready, Failed };

  explicit SynthEngine(SynthEngineOptions options = {});
  ~SynthEngine();
  SynthEngine(const SynthEngine&) = delete;
  SynthEngine& operator=(const SynthEngine&) = delete;

  // The program's engine, made on first use; its SoundFont is found when it loads, its driver is
  // read from the settings and the environment when its output first starts.
  static std::shared_ptr<SynthEngine> shared();

  State state() const;
  QString errorText() const;
  // Begins loading, once; returns at once.
  void load();
  // Waits until the load has ended (tests, benchmarks); false on a timeout or a failed load.
  bool waitUntilLoaded(int timeoutMs);
  // Loading was asked for and has not ended yet.
  bool loading() const;

  // The synth has three banks of 16 channels: one for the song port, one for songs played by the
  // media player and one for the keyboard, so that a reset of one never silences another and the
  // keyboard's instrument never replaces a song's. A message's channel counts from the bank's
  // first; any other base means the song port's bank.
  static constexpr int kMediaPlayerChannels = 16;
  static constexpr int kKeyboardChannels = 32;
  static int bankBase(int channelBase) {
    return channelBase == kMediaPlayerChannels || channelBase == kKeyboardChannels ? channelBase : 0;
  }

  // What a channel of the synth holds now (tests): its program, and controller `controller`'s value.
  int programOf(int synthChannel) const;
  int controllerOf(int synthChannel, int controller) const;
  // The instrument (drum kits in bank 128) was loaded ahead, and is held loaded (tests).
  bool instrumentLoadedAhead(int bank, int program);

  // At once (the next block), in order; any thread. Messages that are no valid channel message are
  // dropped, and so are those that could only silence a synth that sounds nothing.
  void send(uint8_t status, uint8_t data1, uint8_t data2, int channelBase = 0);
  // A lane for a song queue on the bank at `channelBase`; `changed` is called on an engine thread
  // whenever the lane moves on (messages dispatched, begun, fallen silent) or the load ends. It
  // must be cheap and must not block.
  std::unique_ptr<SynthLane> newLane(std::function<void()> changed, int channelBase = 0);
  // A queue is about to start: the instruments it selects begin loading now.
  void prepareFor(const MidiQueuedMessage* messages, size_t count);
  // Instruments asked for are still loading (and so hold the synth's lock now and then).
  bool instrumentsLoading();

  // A song played before its player exists (the command line's song, while the windows are being
  // built): `messages`, the first queue its player will start (in play order; `complete`: the whole
  // song), play on the bank at `channelBase` from now, as a started lane plays them, once the synth
  // and their instruments are loaded. The first queue started on that bank takes the song over:
  // when its messages begin with these it continues where the song stands, as if it had been
  // started when this was (nothing goes out twice, nothing is skipped, its position is the song's);
  // any other start cuts the song first, leaving nothing of it sounding. Once per engine.
  void playAheadOfPlayer(std::vector<MidiQueuedMessage> messages, bool complete, int channelBase);
  // The song played ahead stops and leaves nothing sounding, unless a start has taken it over.
  void giveUpPlayAhead();
  // The song played ahead has started (its instruments loaded, its clock running), been taken
  // over or ended; false before it was handed over.
  bool playAheadStarted();

  bool audioRunning() const { return audioRunning_.load(); }
  // Waits until the audio output has been released (tests, benchmarks).
  bool waitUntilReleased(int timeoutMs);
  int64_t renderedFrames() const { return renderedFrames_.load(std::memory_order_acquire); }
  int sampleRate() const { return options_.sampleRate; }
  // The WAV file a "file:" driver writes; empty otherwise.
  QString outputFile() const;
  // "manual" driver: renders `frames` into the buffers (zeroed here first).
  void renderManual(int frames, float* left, float* right);

 private:
  friend class SynthLane;
  friend int synthEngineAudioCallback(void*, int, int, float**, int, float**);
  struct Pending {
    uint8_t status, data1, data2;
    uint8_t channelBase;
    uint64_t ticket;  // instruments this message waits for
  };
  class RenderThread;

  void serviceMain();
  bool doLoad();
  // Engine thread; the output cannot change once chosen.
  void chooseOutput(const QString& driver);
  void startAudio();
  void stopAudio();
  bool needsAudio();
  void wake();
  void notifyLanes();
  uint64_t requestPresets(const std::vector<int>& keys);
  // The ticket that covers every instrument asked for so far.
  uint64_t presetsAsked();
  // The instruments a queue selects, and the default instrument of each channel it plays before it
  // selects one there, unless the synth's channel has an instrument already. `channelBase`: the
  // queue's bank, or -1 when not known. `programmed`, when given: the queue's channels (bit 0
  // channel 1) whose instrument is counted already, by earlier parts of the same queue; updated.
  std::vector<int> presetsOfQueue(const MidiQueuedMessage* messages, size_t count, int channelBase = -1,
                                  uint16_t* programmed = nullptr) const;
  bool preloadsPending();
  void runPreloads();
  void quiesce() const;
  bool registerLane(SynthLaneState* s);
  void unregisterLane(SynthLaneState* s);
  // Out of the render loop's reach (once this returns), not deleted.
  void removeLane(SynthLaneState* s);
  // A start on the bank at `channelBase` takes the song played ahead, if one plays there; sets
  // `continuesIt` when the start's messages begin with its own.
  SynthLaneState* claimPlayAhead(int channelBase, const MidiQueuedMessage* messages, size_t count, bool* continuesIt);
  // Stops the song played ahead unless it was taken over; `itsClaimIsGone`: even when a start
  // claimed it, that start's lane being gone before the render loop took it.
  void endPlayAhead(bool itsClaimIsGone);
  // Render thread: lane `l`, whose start applies at `frame`, takes `ahead` over.
  void takeOver(SynthLaneState& l, SynthLaneState& ahead, bool continuesIt, int64_t frame);

  // Render thread.
  void renderInto(int frames, float* left, float* right);
  void beginBlock(int64_t frame);
  void renderLane(SynthLaneState& lane, int64_t frame);
  void dispatch(int64_t frame, int channelBase, uint8_t status, uint8_t data1, uint8_t data2);
  // A note on a channel that has no instrument yet: it takes the one a reset would have given it.
  void giveDefaultInstrument(fluid_synth_t* synth, int synthChannel);

  SynthEngineOptions options_;
  enum class Output { Default, Null, File, Manual, Named } output_ = Output::Default;
  QString outputName_;  // file path or driver name
  bool outputChosen_ = false;  // engine thread

  // Engine thread and its state.
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::thread service_;
  bool quit_ = false;
  bool loadWanted_ = false;
  std::atomic<int> state_{int(State::NotLoaded)};
  QString error_;
  std::atomic<bool> audioRunning_{false};
  fluid_settings_t* settings_ = nullptr;
  std::atomic<fluid_synth_t*> synth_{nullptr};
  int sfontId_ = -1;
  fluid_audio_driver_t* driver_ = nullptr;
  std::unique_ptr<RenderThread> renderThread_;
  std::unique_ptr<SynthWavWriter> wav_;
  bool warnedNoDriver_ = false;

  // Instruments loaded ahead (lazy sample loading). Keys are bank * 128 + program.
  std::mutex presetMu_;
  std::vector<uint8_t> presetState_;      // 0 not asked, 1 asked, 2 loaded
  std::vector<uint64_t> presetTicket_;
  std::vector<std::pair<int, uint64_t>> presetJobs_;
  std::vector<int> shadowOwner_;          // preset key held by each spare channel, -1 none
  size_t shadowNext_ = 0;
  uint64_t presetSerial_ = 0;
  std::atomic<uint64_t> presetsDone_{0};

  // Messages sent at once, waiting for the next block.
  std::mutex inboxMu_;
  std::vector<Pending> inbox_;
  size_t inboxRead_ = 0;
  std::atomic<size_t> inboxWaiting_{0};
  uint64_t pendingNoteOns_ = 0;  // before the load: channels with a note-on waiting
  uint64_t programSent_ = 0;     // channels a program change was sent to
  bool defaultsAsked_ = false;   // engine thread: the default instruments were asked for
  uint8_t bankOf_[48] = {};

  // Lanes, read by the render loop.
  static constexpr int kLanes = 16;
  std::mutex lanesMu_;
  std::atomic<SynthLaneState*> lanes_[kLanes] = {};

  // The song played ahead of its player: its lane (written by this engine, not by a SynthLane),
  // its messages, and whether a start has claimed it.
  std::mutex aheadMu_;
  SynthLaneState* ahead_ = nullptr;
  std::vector<MidiQueuedMessage> aheadMessages_;
  bool aheadClaimed_ = false;
  bool aheadBegun_ = false;
  std::unique_ptr<SynthLaneState> aheadEnded_;

  // Render state.
  std::atomic<uint64_t> renderSeq_{0};  // odd while the render loop runs a buffer
  std::atomic<int64_t> renderedFrames_{0};
  int64_t clock_ = 0;
  float blockPeak_ = 0;
  int64_t silentFrames_ = 0;
  std::atomic<int64_t> silentFramesShared_{0};
  std::atomic<int> voices_{0};  // voices sounding, as the render loop last counted them
  // Played channels that have an instrument (a program change reached them, or their default):
  // written by the render loop, read by those deciding what is to be loaded first.
  std::atomic<uint64_t> instrumented_{0};
};

// Queue time (ns) reached at `frame`, anchored at (`anchorFrame`, `anchorQueueNs`), at the speed
// `centiFactor` (hundredths) and `sampleRate` frames per second; exact, without rounding drift.
int64_t synthQueueNsAt(int64_t anchorQueueNs, int64_t anchorFrame, int64_t frame, int centiFactor, int sampleRate);
