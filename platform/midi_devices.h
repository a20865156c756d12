#pragma once
// The device side of the MIDI ports: a list of output and input devices and what an opened device
// can do. The real lists are the built-in synth (output id -1) and the ALSA sequencer ports; the
// fakes record what is sent and let tests inject arrivals and failures.
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/midi_schedule.h"

// The value of each controller 0..127 on a channel of a device as it powers on; kNoPowerOnValue
// where the device holds a value no message can set.
using ControllerValues = std::array<uint8_t, 128>;
constexpr uint8_t kNoPowerOnValue = 0xFF;
// General MIDI's: what a device other than the built-in synth is taken to hold.
ControllerValues generalMidiPowerOnControllers();

// Which values of a device's channels the messages sent to it have set, whatever the values: per
// channel every controller given one, and whether a program was chosen. A reset of the device
// (all notes off, all sound off, reset controllers) leaves most of them as they are, so a song
// that follows another puts these back to the device's power-on values.
struct ChannelValuesSent {
  std::array<std::bitset<128>, 16> controllers{};  // by channel 0..15
  uint16_t programs = 0;                           // bit ch-1 for channel ch
  uint16_t channels = 0;                           // given any message at all (a bend, a note)

  void note(uint8_t status, uint8_t data1) {
    const int kind = status & 0xF0;
    if (kind < 0x80 || kind == 0xF0) return;
    channels = uint16_t(channels | (1u << (status & 0x0F)));
    if (kind == 0xB0) controllers[status & 0x0F].set(data1 & 0x7F);
    if (kind == 0xC0) programs = uint16_t(programs | (1u << (status & 0x0F)));
  }
  // Channel ch (1..16).
  bool controller(int ch, int number) const { return controllers[size_t(ch - 1)].test(size_t(number & 0x7F)); }
  bool program(int ch) const { return (programs >> (ch - 1)) & 1; }
  bool channel(int ch) const { return (channels >> (ch - 1)) & 1; }
};

// Messages (stamped 0) that put what `sent` set back to a device's power-on values, for a player
// that starts each song from the song's own state alone: a controller reset on every channel given
// anything, then each controller that reset keeps at its value in `powerOn`, bank and program to
// the reset instrument, and the pitch-bend range and the tunings to their reset values, with no
// parameter left selected and the data entry at its power-on value.
std::vector<MidiQueuedMessage> powerOnMessagesOver(const ChannelValuesSent& sent, const ControllerValues& powerOn);

// Monotonic time for the scheduler; tests use a manual one.
class MidiClock {
 public:
  virtual ~MidiClock() = default;
  virtual int64_t nowNs() const = 0;
};

class SteadyMidiClock : public MidiClock {
 public:
  int64_t nowNs() const override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  static const SteadyMidiClock& instance();
};

// A device that times a started queue itself, on a clock of its own (the built-in synth, on its
// sample clock): the port hands it the whole queue and follows its progress. Driven by one thread.
class MidiTimedQueue {
 public:
  virtual ~MidiTimedQueue() = default;
  // Read as each message reaches the device: bit ch-1 set keeps channel ch silent.
  virtual void setMutedChannels(const std::atomic<uint16_t>* mask) = 0;
  // The messages, in play order, are read by the device until stop() or the next start() returns.
  virtual void start(const MidiQueuedMessage* messages, size_t count, int centiFactor) = 0;
  // The started queue, grown: `messages` (where it lies now; the first of them as before) up to
  // `count`. Until `complete`, the end of the messages is not the end of the queue: the device
  // waits there for more. Returns once the device no longer reads the messages where they lay.
  virtual void extend(const MidiQueuedMessage* messages, size_t count, bool complete) = 0;
  virtual void setSpeed(int centiFactor) = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  virtual void stop() = 0;
  virtual size_t dispatched() const = 0;    // messages of the current start gone out
  virtual double positionMs() const = 0;    // queue time reached
  virtual bool waiting() const = 0;         // started, but the device is not ready to play yet
  virtual bool fallenSilent() const = 0;    // all gone out, and the device's sound has died away
};

// A device with a queue of its own that the port fills ahead of time and the device plays at each
// message's stamp (an ALSA sequencer queue, timed by the kernel). Times are queue milliseconds at
// normal speed. Thread-safe.
class MidiDeviceQueue {
 public:
  virtual ~MidiDeviceQueue() = default;
  // A fresh queue at time 0, running at `centiFactor`.
  virtual bool begin(int centiFactor) = 0;
  virtual void schedule(int64_t timeMs, uint8_t status, uint8_t data1, uint8_t data2) = 0;
  // Hands what was scheduled over to the device.
  virtual void flush() = 0;
  // The queue time the device has reached.
  virtual int64_t nowMs() = 0;
  virtual void setSpeed(int centiFactor) = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  // Stops the queue and drops everything still scheduled.
  virtual void end() = 0;
  // Drops what is still scheduled for channel `channel` (1..16) except its note-offs, so that no
  // note the channel already plays is left hanging.
  virtual void dropChannel(int channel) = 0;
};

// An opened output device. Thread-safe: the scheduler thread and the GUI thread both send.
class MidiOutBackend {
 public:
  virtual ~MidiOutBackend() = default;
  virtual void sendShort(uint8_t status, uint8_t data1, uint8_t data2) = 0;
  // Given once, right after opening: called (any thread; must be cheap and must not block) when
  // the device moves on by itself: a timed queue progressed, the device became ready.
  virtual void setListener(std::function<void()> changed) { (void)changed; }
  // How the device takes a queue; both null: the port's thread sends each message when it is due.
  virtual MidiTimedQueue* timedQueue() { return nullptr; }
  virtual MidiDeviceQueue* deviceQueue() { return nullptr; }
  // Still being made ready: what is sent or started waits and goes out once it is.
  virtual bool loading() const { return false; }
  // Why the device will never sound (a SoundFont that cannot be loaded); empty otherwise.
  virtual QString failure() const { return {}; }
  // A song is being queued for the device (`messages` so far, or the latest part of them, in queue
  // order): a good time to begin getting ready for it.
  virtual void prepare(const MidiQueuedMessage* messages, size_t count) {
    (void)messages;
    (void)count;
  }
};

class MidiOutDevices {
 public:
  virtual ~MidiOutDevices() = default;
  // Devices 0..n-1 besides -1; negative when the list cannot be read. Never opens a device.
  virtual int count() = 0;
  // Name of device `id` (-1..n-1); empty for an id that names nothing.
  virtual QString name(int id) = 0;
  // Null with `error` set when the device cannot be opened.
  virtual std::unique_ptr<MidiOutBackend> open(int id, QString* error) = 0;
  // The controllers of device `id` as it powers on (a restart puts back there what a song sets
  // only later); never opens the device.
  virtual ControllerValues powerOnControllers(int id) = 0;
};

inline constexpr int kBuiltInSynthDeviceId = -1;

// The built-in synth as -1 and every ALSA sequencer port that takes MIDI as 0..n-1.
std::shared_ptr<MidiOutDevices> systemMidiOutDevices();
// The same for the keyboard: its -1 is the built-in synth on the keyboard's own channels, so that
// what the keyboard plays never changes a song's channels there.
std::shared_ptr<MidiOutDevices> systemKeyboardMidiOutDevices();

// Receives what an opened input device hears, on any thread.
using MidiInArrival = std::function<void(uint8_t status, uint8_t data1, uint8_t data2)>;

class MidiInBackend {
 public:
  virtual ~MidiInBackend() = default;
};

// Why there is no input device to list.
enum class MidiInAbsence {
  NoSequencer,  // the MIDI sequencer (ALSA) cannot be reached
  NoSender,     // the sequencer lists no device that sends MIDI
};

class MidiInDevices {
 public:
  virtual ~MidiInDevices() = default;
  virtual int count() = 0;
  virtual QString name(int id) = 0;
  // `arrival` is called for every message until the backend is destroyed.
  // `lost` is called (any thread) when the device goes away.
  virtual std::unique_ptr<MidiInBackend> open(int id, MidiInArrival arrival, std::function<void(QString)> lost,
                                              QString* error) = 0;
  // With no device to list: why (the user's text for it is the program's to choose).
  virtual MidiInAbsence noDeviceReason() = 0;
};

// ALSA sequencer ports that send MIDI, except our own and "Midi Through".
std::shared_ptr<MidiInDevices> systemMidiInDevices();

// ---- fakes ----

struct RecordedMidi {
  int deviceId = 0;
  int64_t atNs = 0;  // clock time when it reached the device
  uint8_t status = 0, data1 = 0, data2 = 0;
};
