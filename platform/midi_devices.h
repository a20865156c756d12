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

class ManualMidiClock : public MidiClock {
 public:
  int64_t nowNs() const override { return now_.load(); }
  void setMs(double ms) { now_.store(static_cast<int64_t>(ms * 1e6)); }
  void advanceMs(double ms) { now_.fetch_add(static_cast<int64_t>(ms * 1e6)); }

 private:
  std::atomic<int64_t> now_{0};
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

// Output devices with scripted names; every opened device appends to one shared log.
class FakeMidiOutDevices : public MidiOutDevices {
 public:
  explicit FakeMidiOutDevices(QStringList namesFromMinusOne = {QStringLiteral("Fake Synth")},
                              const MidiClock* clock = nullptr);
  int count() override;
  QString name(int id) override;
  std::unique_ptr<MidiOutBackend> open(int id, QString* error) override;

  // Scripting.
  QStringList names;        // index 0 is device -1
  bool listFails = false;   // count() reports an error
  bool openFails = false;
  int opens = 0;
  int nameReads = 0;

  void reserve(size_t n);
  std::vector<RecordedMidi> log() const;
  void clearLog();
  size_t logSize() const;

 private:
  friend class FakeMidiOutBackend;
  void record(int id, uint8_t s, uint8_t d1, uint8_t d2);
  const MidiClock* clock_;
  mutable std::mutex mu_;
  std::vector<RecordedMidi> log_;
};

class FakeMidiInDevices : public MidiInDevices {
 public:
  explicit FakeMidiInDevices(QStringList names = {});
  int count() override { return listFails ? -1 : int(names.size()); }
  QString name(int id) override { return id >= 0 && id < names.size() ? names[id] : QString(); }
  std::unique_ptr<MidiInBackend> open(int id, MidiInArrival arrival, std::function<void(QString)> lost,
                                      QString* error) override;
  // Delivers a message to the opened device (as its reader thread would).
  void inject(uint8_t status, uint8_t data1, uint8_t data2);
  void disconnect(const QString& why);

  QStringList names;
  bool listFails = false;
  bool openFails = false;
  int openedId = -2;

 private:
  friend class FakeMidiInBackend;
  std::mutex mu_;
  MidiInArrival arrival_;
  std::function<void(QString)> lost_;
};
