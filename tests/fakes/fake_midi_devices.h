#pragma once
// The scriptable fake of platform/midi_devices.h, for tests and benchmarks.
#include <map>

#include "platform/midi_devices.h"

class ManualMidiClock : public MidiClock {
 public:
  int64_t nowNs() const override { return now_.load(); }
  void setMs(double ms) { now_.store(static_cast<int64_t>(ms * 1e6)); }
  void advanceMs(double ms) { now_.fetch_add(static_cast<int64_t>(ms * 1e6)); }

 private:
  std::atomic<int64_t> now_{0};
};

// Output devices with scripted names; every opened device appends to one shared log.
class FakeMidiOutDevices : public MidiOutDevices {
 public:
  explicit FakeMidiOutDevices(QStringList namesFromMinusOne = {QStringLiteral("Fake Synth")},
                              const MidiClock* clock = nullptr);
  int count() override;
  QString name(int id) override;
  std::unique_ptr<MidiOutBackend> open(int id, QString* error) override;
  ControllerValues powerOnControllers(int id) override {
    const auto own = powerOnOf.find(id);
    return own != powerOnOf.end() ? own->second : powerOn;
  }

  // Scripting.
  QStringList names;        // index 0 is device -1
  ControllerValues powerOn = generalMidiPowerOnControllers();  // of every device
  std::map<int, ControllerValues> powerOnOf;  // of a device that has values of its own
  bool listFails = false;   // count() reports an error
  bool openFails = false;
  int opens = 0;
  int nameReads = 0;
  // Each message takes this long to reach the device (a slow port).
  std::atomic<int> sendDelayUs{0};
  // The devices take queues of their own, timed by the clock, as an ALSA sequencer port does;
  // the log then records each message at the moment its stamp came due.
  bool deviceQueues = false;
  // Of the device queues: the messages scheduled and not yet played.
  size_t scheduledCount() const;
  // The devices are being made ready (as the built-in synth loads its SoundFont) until
  // finishLoading(), which tells every open device's port; `failure` then says why they never
  // sound (empty: they do).
  std::atomic<bool> loading{false};
  QString failure;
  void finishLoading();

  void reserve(size_t n);
  std::vector<RecordedMidi> log() const;
  void clearLog();
  size_t logSize() const;

 private:
  friend class FakeMidiOutBackend;
  void record(int id, uint8_t s, uint8_t d1, uint8_t d2, int64_t atNs = -1);
  const MidiClock* clock_;
  std::vector<class FakeMidiOutBackend*> open_;  // to tell when loading ends
  std::atomic<size_t> scheduled_{0};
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
  MidiInAbsence noDeviceReason() override { return absence; }

  QStringList names;
  MidiInAbsence absence = MidiInAbsence::NoSender;
  bool listFails = false;
  bool openFails = false;
  int openedId = -2;

 private:
  friend class FakeMidiInBackend;
  std::mutex mu_;
  MidiInArrival arrival_;
  std::function<void(QString)> lost_;
};
