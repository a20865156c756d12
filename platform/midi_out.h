#pragma once
// A MIDI output port: a time-stamped queue played by a scheduler of our own on a real-time
// thread, an immediate send, a speed control and a device reset. Device -1 is the built-in
// synth, 0..n-1 the ALSA sequencer ports (or, in tests, the devices of a FakeMidiOutDevices).
//
// Every queued message is reported once, in order, through MessagePlayed on the GUI thread when
// it has gone out. Reports of a queue that was stopped, cleared or restarted are dropped.
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/midi_devices.h"
#include "platform/midi_schedule.h"
#include "platform/midi_sink.h"
#include "platform/midi_speed.h"

class QSocketNotifier;

class MidiOutput : public QObject, public MidiEventSink {
  Q_OBJECT
 public:
  enum State : int { Closed = 0, Open = 1, Playing = 2, Paused = 4 };

  struct Options {
    std::shared_ptr<MidiOutDevices> devices;  // null: the system's devices
    const MidiClock* clock = nullptr;         // null: the steady clock
    // false: no thread; pump() sends what is due (tests with a manual clock). The thread waits on
    // the steady clock, so any other clock needs false here.
    bool ownThread = true;
  };

  explicit MidiOutput(QObject* parent = nullptr);
  explicit MidiOutput(Options options, QObject* parent = nullptr);
  ~MidiOutput() override;

  // --- devices (reading names never opens a device) ---
  int deviceCount() const;  // negative when the device list cannot be read
  QString deviceName(int id) const;
  QString deviceName() const { return deviceName(deviceId_); }
  int deviceId() const { return deviceId_; }
  void setDeviceId(int id) { deviceId_ = id; }  // used at the next open()
  // The device the port has open, or last had open.
  int openDeviceId() const { return openDeviceId_; }

  int state() const { return state_; }
  QString lastError() const { return lastError_; }

  bool open();
  void close();
  void clearQueue() override;
  // Accepted while closed, open or stopped; refused while playing or paused. A message that is not
  // a channel message with data bytes 0..127 is refused and never sent.
  void queue(int64_t timeStampMs, uint8_t status, uint8_t data1, uint8_t data2, int32_t userValue) override;
  // Plays the queue from time 0; does nothing while already playing or paused, or while closed.
  void start();
  // Ends playback; nothing of that queue is left for the next start.
  void stop();
  void pauseResume();
  // At once, also while the queue plays; dropped while the port is closed.
  void send(uint8_t status, uint8_t data1, uint8_t data2) override;
  int speed() const { return speed_; }
  void setSpeed(int speedValue);  // -300..300, at once

  // Keeps channel ch (1..16) silent while `muted`: queued note-ons on it are dropped and its
  // volume controllers go out as 0, so the song's own volume events cannot bring it back.
  // Note-offs still go, so nothing hangs; the reports are unchanged.
  void setChannelMuted(int ch, bool muted) override;
  bool channelMuted(int ch) const;
  bool silencesMutedChannels() const override { return true; }

  // Silences the device: all notes off, all sound off and reset controllers on every channel.
  // Also works right after close (on the device last opened).
  void reset();

  size_t queuedCount() const;
  int rejectedCount() const { return rejected_; }

  // Without an own thread: sends everything due now.
  void pump();
  // Hands the reports that are waiting to MessagePlayed (the event loop calls this by itself).
  void deliverReports();

 signals:
  void MessagePlayed(int userValue);

 private:
  void init();
  void threadMain();
  // With mu_ held: sends what is due at `now`; returns whether anything went out.
  bool dispatchDueLocked(int64_t now);
  void notifyReports();
  void endPlaybackLocked();
  void silenceChannels(MidiOutBackend* b, bool full);

  std::shared_ptr<MidiOutDevices> devices_;
  const MidiClock* clock_;
  bool ownThread_;

  int deviceId_ = -1;
  int openDeviceId_ = -1;
  bool everOpened_ = false;
  int state_ = Closed;
  int speed_ = 0;
  int rejected_ = 0;
  uint32_t seq_ = 0;
  QString lastError_;
  std::unique_ptr<MidiOutBackend> backend_;

  // Shared with the scheduler thread. The GUI holds mu_ only for short, bounded steps.
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<MidiQueuedMessage> queue_;  // sorted at start; read-only while playing
  size_t next_ = 0;                       // next to send (scheduler side)
  MidiPlayhead playhead_;
  bool playing_ = false;  // the scheduler runs the queue
  bool quit_ = false;
  bool sorted_ = true;
  std::atomic<size_t> sent_{0};  // messages gone out, for the reports
  std::atomic<uint16_t> muted_{0};  // bit ch-1 set: channel ch is kept silent
  std::atomic<bool> notifyPending_{false};
  size_t reported_ = 0;  // GUI side
  int eventFd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  std::thread thread_;
};
