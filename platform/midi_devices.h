#pragma once
// The device side of the MIDI ports: a list of output and input devices and what an opened device
// can do. The real lists are the built-in synth (output id -1) and the ALSA sequencer ports; the
// fakes record what is sent and let tests inject arrivals and failures.
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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

// An opened output device. Thread-safe: the scheduler thread and the GUI thread both send.
class MidiOutBackend {
 public:
  virtual ~MidiOutBackend() = default;
  virtual void sendShort(uint8_t status, uint8_t data1, uint8_t data2) = 0;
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
};

// The built-in synth as -1 and every ALSA sequencer port that takes MIDI as 0..n-1.
std::shared_ptr<MidiOutDevices> systemMidiOutDevices();

// Receives what an opened input device hears, on any thread.
using MidiInArrival = std::function<void(uint8_t status, uint8_t data1, uint8_t data2)>;

class MidiInBackend {
 public:
  virtual ~MidiInBackend() = default;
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
};

// ALSA sequencer ports that send MIDI, except our own and "Midi Through".
std::shared_ptr<MidiInDevices> systemMidiInDevices();

// ---- fakes ----

struct RecordedMidi {
  int deviceId = 0;
  int64_t atNs = 0;  // clock time when it reached the device
  uint8_t status = 0, data1 = 0, data2 = 0;
};
