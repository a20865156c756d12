#include "platform/midi_out.h"

#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <chrono>
#include <limits>

MidiOutput::MidiOutput(QObject* parent) : MidiOutput(Options{}, parent) {}

MidiOutput::MidiOutput(Options options, QObject* parent)
    : QObject(parent),
      devices_(options.devices ? options.devices : systemMidiOutDevices()),
      clock_(options.clock ? options.clock : &SteadyMidiClock::instance()),
      ownThread_(options.ownThread) {
  init();
}

void MidiOutput::init() {
  queue_.reserve(1024);
  eventFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (eventFd_ >= 0) {
    notifier_ = new QSocketNotifier(eventFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
      uint64_t v;
      while (::read(eventFd_, &v, sizeof v) > 0) {
      }
      notifyPending_.store(false, std::memory_order_release);
      deliverReports();
    });
  }
  if (ownThread_) thread_ = std::thread([this] { threadMain(); });
}

MidiOutput::~MidiOutput() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    quit_ = true;
    playing_ = false;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
  backend_.reset();
  delete notifier_;
  notifier_ = nullptr;
  if (eventFd_ >= 0) ::close(eventFd_);
}

int MidiOutput::deviceCount() const { return devices_->count(); }

QString MidiOutput::deviceName(int id) const { return devices_->name(id); }

bool MidiOutput::open() {
  if (state_ != Closed) return true;
  QString err;
  auto b = devices_->open(deviceId_, &err);
  if (!b) {
    lastError_ = err;
    return false;
  }
  lastError_.clear();
  std::lock_guard<std::mutex> lock(mu_);
  backend_ = std::move(b);
  openDeviceId_ = deviceId_;
  everOpened_ = true;
  state_ = Open;
  return true;
}

void MidiOutput::endPlaybackLocked() {
  playing_ = false;
  queue_.clear();
  next_ = 0;
  sent_.store(0, std::memory_order_release);
  reported_ = 0;
  sorted_ = true;
  seq_ = 0;
}

void MidiOutput::close() {
  if (state_ == Closed) return;
  const bool wasPlaying = state_ == Playing || state_ == Paused;
  std::unique_ptr<MidiOutBackend> old;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (wasPlaying) endPlaybackLocked();
    old = std::move(backend_);
    state_ = Closed;
  }
  cv_.notify_all();
  if (wasPlaying && old) silenceChannels(old.get(), false);
}

void MidiOutput::clearQueue() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    endPlaybackLocked();
  }
  if (state_ == Playing || state_ == Paused) {
    state_ = Open;
    cv_.notify_all();
    if (backend_) silenceChannels(backend_.get(), false);
  }
}

void MidiOutput::queue(int64_t timeStampMs, uint8_t status, uint8_t data1, uint8_t data2, int32_t userValue) {
  if (state_ == Playing || state_ == Paused || !MidiShortMessageValid(status, data1, data2) || timeStampMs < 0 ||
      timeStampMs > kMidiMaxTimeMs) {
    ++rejected_;
    return;
  }
  if (MidiDataByteCount(status) == 1) data2 = 0;
  std::lock_guard<std::mutex> lock(mu_);
  if (!queue_.empty() && timeStampMs < queue_.back().timeMs) sorted_ = false;
  if (!queue_.empty() && timeStampMs == queue_.back().timeMs && MidiIsNoteOff(status, data2)) sorted_ = false;
  queue_.push_back(MidiQueuedMessage{timeStampMs, seq_++, status, data1, data2, userValue});
}

size_t MidiOutput::queuedCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return queue_.size();
}

void MidiOutput::start() {
  if (state_ != Open) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!sorted_) MidiSortQueue(queue_);
    sorted_ = true;
    next_ = 0;
    sent_.store(0, std::memory_order_release);
    reported_ = 0;
    playhead_.start(clock_->nowNs(), SpeedCentiFactor(speed_));
    playing_ = true;
    state_ = Playing;
  }
  cv_.notify_all();
}

void MidiOutput::stop() {
  if (state_ != Playing && state_ != Paused) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    endPlaybackLocked();
    state_ = Open;
  }
  cv_.notify_all();
  if (backend_) silenceChannels(backend_.get(), false);
}

void MidiOutput::pauseResume() {
  if (state_ != Playing && state_ != Paused) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    const int64_t now = clock_->nowNs();
    if (state_ == Playing) {
      playhead_.pause(now);
      state_ = Paused;
    } else {
      playhead_.resume(now);
      state_ = Playing;
    }
  }
  cv_.notify_all();
}

void MidiOutput::send(uint8_t status, uint8_t data1, uint8_t data2) {
  if (!backend_ || !MidiShortMessageValid(status, data1, data2)) return;
  // The backend is thread-safe; only this thread replaces it, so no lock is needed here.
  backend_->sendShort(status, data1, MidiDataByteCount(status) == 1 ? 0 : data2);
}

void MidiOutput::setSpeed(int speedValue) {
  speed_ = speedValue < -300 ? -300 : (speedValue > 300 ? 300 : speedValue);
  {
    std::lock_guard<std::mutex> lock(mu_);
    playhead_.setSpeed(clock_->nowNs(), SpeedCentiFactor(speed_));
  }
  cv_.notify_all();
}

void MidiOutput::silenceChannels(MidiOutBackend* b, bool full) {
  for (uint8_t ch = 0; ch < 16; ++ch) {
    b->sendShort(0xB0 | ch, 123, 0);  // all notes off
    if (full) {
      b->sendShort(0xB0 | ch, 120, 0);  // all sound off
      b->sendShort(0xB0 | ch, 121, 0);  // reset all controllers (sustain included)
    }
  }
}

void MidiOutput::reset() {
  if (backend_) {
    silenceChannels(backend_.get(), true);
    return;
  }
  // A port that never opened has sounded nothing.
  if (!everOpened_) return;
  QString err;
  auto b = devices_->open(openDeviceId_, &err);
  if (b) silenceChannels(b.get(), true);
}

bool MidiOutput::dispatchDueLocked(int64_t now) {
  bool any = false;
  while (playing_ && next_ < queue_.size() && playhead_.isDue(queue_[next_].timeMs, now)) {
    const MidiQueuedMessage& m = queue_[next_];
    if (backend_) backend_->sendShort(m.status, m.data1, m.data2);
    ++next_;
    any = true;
  }
  if (any) sent_.store(next_, std::memory_order_release);
  return any;
}

void MidiOutput::notifyReports() {
  if (eventFd_ < 0 || notifyPending_.exchange(true, std::memory_order_acq_rel)) return;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t r = ::write(eventFd_, &one, sizeof one);
}

void MidiOutput::pump() {
  bool any;
  {
    std::lock_guard<std::mutex> lock(mu_);
    any = dispatchDueLocked(clock_->nowNs());
  }
  if (any) notifyReports();
}

void MidiOutput::threadMain() {
  // A real-time priority where the system grants it; otherwise the normal one.
  sched_param sp{};
  sp.sched_priority = 20;
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
  std::unique_lock<std::mutex> lock(mu_);
  while (!quit_) {
    if (!playing_ || playhead_.paused() || next_ >= queue_.size()) {
      cv_.wait(lock);
      continue;
    }
    const int64_t now = clock_->nowNs();
    if (dispatchDueLocked(now)) {
      lock.unlock();
      notifyReports();
      lock.lock();
      continue;
    }
    const int64_t due = playhead_.dueWallNs(queue_[next_].timeMs);
    // The wait is on the steady clock; the origin is the same one the clock reports.
    const auto until = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due));
    cv_.wait_until(lock, until);
  }
}

void MidiOutput::deliverReports() {
  // Re-entrant: a handler may run the event loop (and so this) again, or stop the queue.
  while (true) {
    const size_t sent = sent_.load(std::memory_order_acquire);
    if (reported_ >= sent) return;
    const int32_t v = queue_[reported_].userValue;
    ++reported_;
    emit MessagePlayed(v);
  }
}
