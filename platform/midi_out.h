#pragma once
// A MIDI output port: a time-stamped queue, an immediate send, a speed control and a device reset.
// Device -1 is the built-in synth, 0..n-1 the ALSA sequencer ports (or, in tests, the devices of a
// FakeMidiOutDevices).
//
// Who times the queue depends on the device:
// - the built-in synth times a started queue itself, on its own sample clock: each message takes
//   effect in the 64-sample block it is due in, whatever the lateness of this port's threads;
// - a device with a queue of its own (an ALSA sequencer port) is filled a few hundred milliseconds
//   ahead with stamped messages, and the kernel plays them at their time;
// - any other device gets each message from the port's own real-time thread when it is due.
// Long bursts are sent in bounded slices and no lock the GUI thread takes is held across a call
// to the device, so Stop, Pause, a mute and a seek act at once (within one message) on any song.
//
// Every queued message is reported once, in order, through messagePlayed on the GUI thread when
// it has gone out (or, for a device queue, when its time has come). Reports of a queue that was
// stopped, cleared or restarted are dropped.
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/midi_devices.h"
#include "platform/midi_schedule.h"
#include "platform/midi_sink.h"
#include "platform/midi_speed.h"

class QSocketNotifier;

class MidiOutput : public QObject, public MidiEventSink, public ChannelSilencer {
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
  // The controllers of the device the port is set to (deviceId()) as it powers on.
  ControllerValues powerOnControllers() const;
  // What this port has queued or sent to device `id` since it was made (a queue is counted for the
  // device it is queued for: the one open, or the one the next open() opens).
  ChannelValuesSent valuesSentTo(int id) const;

  int state() const { return state_; }
  QString lastError() const { return lastError_; }

  // Never waits for the device to get ready: the built-in synth loads its SoundFont on a thread of
  // its own when a song is first queued or a note first sent (see deviceLoading()).
  bool open();
  void close();
  void clearQueue() override;
  // Accepted while closed, open or stopped; refused while playing or paused. A message that is not
  // a channel message with data bytes 0..127 is refused and never sent.
  void queue(int64_t timeStampMs, uint8_t status, uint8_t data1, uint8_t data2, int32_t userValue) override;
  // A whole pass in play order: taken over at once (the port's queue must be empty for that; it
  // is appended otherwise), checked as queue() checks each message.
  void queueInOrder(std::vector<MidiQueuedMessage>& messages) override;
  // A slice of a queue handed over in slices: checked as queue() checks each message, and taken
  // also while the queue plays (then a message stamped before the last one queued is refused, as
  // the device may have passed it). While `more` slices are to come the end of the queue is not
  // its end: nothing falls silent there, and a device that catches up with it waits for the next
  // slice (which then goes out at once, late).
  void appendInOrder(std::vector<MidiQueuedMessage>& messages, bool more) override;
  void reserveQueue(size_t total) override;
  uint64_t queueEpoch() const override { return epoch_; }
  // Plays the queue from time 0; does nothing while already playing or paused, or while closed.
  // On a device that is still loading the queue starts, at its beginning, once the device is ready.
  void start();
  // Ends playback; nothing of that queue is left for the next start.
  void stop();
  void pauseResume();
  // At once, also while the queue plays; dropped while the port is closed. On a device still
  // loading it waits, in order, until the device is ready.
  void send(uint8_t status, uint8_t data1, uint8_t data2) override;
  int speed() const { return speed_; }
  void setSpeed(int speedValue);  // -300..300, at once

  // Keeps channel ch (1..16) silent while `muted`: queued note-ons on it are dropped and its
  // volume controllers go out as 0, so the song's own volume events cannot bring it back. The
  // filter sits where messages reach the device, so it acts at once on what is already queued.
  // Note-offs still go, so nothing hangs; the reports are unchanged.
  void setChannelMuted(int ch, bool muted) override;
  bool channelMuted(int ch) const;
  ChannelSilencer* channelSilencer() override { return this; }

  // Silences the device: all notes off, all sound off and reset controllers on every channel.
  // Also works right after close (on the device last opened).
  void reset();

  // Asks the open device to begin getting ready now for what is queued so far (the built-in synth
  // loads its SoundFont and the instruments the queue selects); queueing a song's first message
  // does it too.
  void prepareDevice();
  // The instruments a song selects (its bank selections and program changes, in time order): the
  // open device begins loading them now, and a queue started after this waits until they are
  // loaded, so that nothing of the song loads while it plays.
  void prepareInstruments(const std::vector<MidiQueuedMessage>& selections);
  // The open device is still being made ready (the built-in synth loading its SoundFont or the
  // instruments of the started queue): what was sent or started waits for it. deviceReady() is
  // emitted when this turns false; lastError() then tells whether the device failed for good.
  bool deviceLoading() const;
  // Queue time reached by the playing queue, in ms (the device's own clock where it has one).
  double positionMs() const;
  // Every message of the started queue has gone out and the device has fallen silent: the built-in
  // synth's release and reverb tail have died away (at most 3 s after the last message); other
  // devices once the last message has gone out. becameSilent() is emitted once per start, after
  // the last report.
  bool fallenSilent() const;

  size_t queuedCount() const;
  int rejectedCount() const { return rejected_; }

  // Without an own thread: sends everything due now.
  void pump();
  // Hands the reports that are waiting to messagePlayed (the event loop calls this by itself).
  void deliverReports();

 signals:
  void messagePlayed(int userValue);
  void deviceReady();
  void becameSilent();

 private:
  void init();
  void threadMain();
  // With mu_ held (`lock`): does what is due at the port's clock; false when nothing was due.
  // `waitNs` receives the clock time of the next thing due (INT64_MAX: nothing until a command).
  bool serviceLocked(std::unique_lock<std::mutex>& lock, int64_t* waitNs);
  bool sendDueLocked(std::unique_lock<std::mutex>& lock, int64_t now, int64_t* waitNs);
  bool feedDeviceLocked(std::unique_lock<std::mutex>& lock, int64_t* waitNs);
  // With mu_ held: interrupts a slice on its way to the device and waits until it has stopped.
  void haltSenderLocked(std::unique_lock<std::mutex>& lock);
  void sendFiltered(MidiOutBackend* b, MidiDeviceQueue* q, const MidiQueuedMessage& m, bool filter);
  void notifyReports();
  void endPlaybackLocked();
  // With mu_ held: `messages` (checked) after the queue; false when the queue's memory moved.
  bool appendLocked(std::vector<MidiQueuedMessage>& messages, std::vector<MidiQueuedMessage>& old);
  // Checks `messages` in place as queue() checks each one; false when they are out of play order.
  bool checkInPlace(std::vector<MidiQueuedMessage>& messages);
  void silenceChannels(MidiOutBackend* b, bool full);
  size_t sentCount() const;
  // The record of the device that what is queued now goes to.
  ChannelValuesSent& valuesSentToQueueDevice();

  std::shared_ptr<MidiOutDevices> devices_;
  const MidiClock* clock_;
  bool ownThread_;

  int deviceId_ = -1;
  int openDeviceId_ = -1;
  std::map<int, ChannelValuesSent> valuesSent_;  // by device id; GUI thread
  bool everOpened_ = false;
  int state_ = Closed;
  int speed_ = 0;
  int rejected_ = 0;
  uint32_t seq_ = 0;
  uint64_t epoch_ = 0;       // see queueEpoch()
  bool moreToCome_ = false;  // slices of the queue are still to come
  QString lastError_;
  std::unique_ptr<MidiOutBackend> backend_;
  MidiTimedQueue* timed_ = nullptr;        // the backend's, when it times queues itself
  MidiDeviceQueue* deviceQueue_ = nullptr;  // the backend's, when it has a queue of its own

  // Shared with the scheduler thread. The GUI holds mu_ only for short, bounded steps, and the
  // thread never holds it across a call to the device.
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<MidiQueuedMessage> queue_;  // sorted at start; read-only while playing
  std::vector<MidiQueuedMessage> slice_;  // the thread's copy of what it sends next
  size_t next_ = 0;                       // next to send or schedule (scheduler side)
  size_t playedIndex_ = 0;                // device queue: messages whose time has come
  uint64_t queueGen_ = 0;                 // a new queue (stop, clear, close, start)
  std::atomic<uint64_t> interrupt_{0};    // any command: a slice on its way stops
  bool sending_ = false;                  // the thread is calling the device without the lock
  int halting_ = 0;                       // a command waits for the thread to stop sending
  uint16_t channelChanges_ = 0;           // device queue: channels muted or unmuted since
  MidiPlayhead playhead_;
  bool playing_ = false;  // the scheduler runs the queue
  bool quit_ = false;
  bool sorted_ = true;
  std::atomic<int64_t> deviceMs_{0};
  std::atomic<size_t> sent_{0};  // messages gone out, for the reports
  std::atomic<uint16_t> muted_{0};  // bit ch-1 set: channel ch is kept silent
  std::atomic<bool> notifyPending_{false};
  size_t reported_ = 0;  // GUI side
  bool loadingSeen_ = false;
  bool silentEmitted_ = false;
  int eventFd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  std::thread thread_;
};
