#pragma once
// A MIDI input port: received channel messages wait in arrival order; MessageArrived comes on the
// GUI thread while some wait; next() drops the current one. Devices are the ALSA sequencer ports
// that send MIDI (never our own ports nor "Midi Through"), or a FakeMidiInDevices in tests.
#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/midi_devices.h"

class MidiInput : public QObject {
  Q_OBJECT
 public:
  explicit MidiInput(std::shared_ptr<MidiInDevices> devices = nullptr, QObject* parent = nullptr);
  ~MidiInput() override;

  int deviceCount() const;  // negative when the list cannot be read
  QString deviceName(int id) const;
  QString deviceName() const { return deviceName(deviceId_); }
  int deviceId() const { return deviceId_; }
  void setDeviceId(int id) { deviceId_ = id; }  // used at the next open()
  // With no device to list: why (see MidiInDevices::noDeviceReason).
  MidiInAbsence noDeviceReason() const;

  int state() const { return state_; }  // 0 closed, 1 open, 2 started
  bool open();   // failure: error(code 1, text)
  void close();  // drops what waits
  void start();  // messages are taken from here on

  // The waiting messages, the current one included; the current one is the oldest.
  int messageCount() const;
  int status() const { return cur_[0]; }
  int data1() const { return cur_[1]; }
  int data2() const { return cur_[2]; }
  void next();

 signals:
  void MessageArrived();
  void error(int code, const QString& text);

 private:
  struct Msg {
    uint8_t s, d1, d2;
  };
  void arrived(uint8_t s, uint8_t d1, uint8_t d2);  // any thread
  void deliver();                                   // GUI thread
  void refreshCurrent();

  std::shared_ptr<MidiInDevices> devices_;
  std::unique_ptr<MidiInBackend> backend_;
  int deviceId_ = 0;
  int state_ = 0;
  std::atomic<bool> started_{false};
  std::atomic<bool> deliverPending_{false};
  mutable std::mutex mu_;
  std::deque<Msg> waiting_;
  int cur_[3] = {0, 0, 0};
  // Tells queued deliveries that this object is gone.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};
