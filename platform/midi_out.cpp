/*
 * Plays a queue of time-stamped MIDI messages on an output device and reports each one as it goes
 * out. A device may time the queue itself, reading it in place; it may have a queue of its own,
 * kept filled a little ahead; otherwise each message is sent when due, by the port's thread or by
 * pump(). That sender lets go of the lock while it talks to the device, so calls that change the
 * playback first interrupt it and wait. Progress wakes the Qt event loop through an eventfd, and
 * deliverReports() turns it into signals there.
 */
#include "platform/midi_out.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <chrono>
#include <limits>

#include "formats/huge_pages.h"
#include "formats/midi_constants.h"
#include "platform/realtime_priority.h"

namespace {
constexpr size_t kSlice = 256;          // messages handed to the device per look at the queue
constexpr int64_t kDeviceLeadMs = 300;  // how far ahead a device's own queue is filled
constexpr int64_t kDeviceWakeNs = 20'000'000;  // longest sleep while a device queue plays
constexpr int kSchedulerPriority = 60;
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// Epochs are unique across ports, so that a port made in the place of another never matches.
std::atomic<uint64_t> g_epochs{0};
uint64_t newEpoch() { return g_epochs.fetch_add(1, std::memory_order_relaxed) + 1; }

// At equal times a note-off goes ahead of anything else, so that a key struck again at the moment
// it is released is not cut off. With a note-on queued at 500 ms, a note-off at 500 plays before
// it; of two note-ons at 500 neither plays before the other, so either order counts as right.
bool playsBefore(const MidiQueuedMessage& m, const MidiQueuedMessage& before) {
  return m.timeMs < before.timeMs ||
         (m.timeMs == before.timeMs && midiIsNoteOff(m.status, m.data2) && !midiIsNoteOff(before.status, before.data2));
}
}  // namespace

MidiOutput::MidiOutput(QObject* parent) : MidiOutput(Options{}, parent) {}

MidiOutput::MidiOutput(Options options, QObject* parent)
    : QObject(parent),
      devices_(options.devices ? options.devices : systemMidiOutDevices()),
      clock_(options.clock ? options.clock : &SteadyMidiClock::instance()),
      ownThread_(options.ownThread) {
  init();
}

void MidiOutput::init() {
  epoch_ = newEpoch();
  queue_.reserve(1024);
  slice_.reserve(kSlice);
  eventFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (eventFd_ >= 0) {
    notifier_ = new QSocketNotifier(eventFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
      uint64_t v;
      while (::read(eventFd_, &v, sizeof v) > 0) {
      }
      // Cleared after the draining and before the reports are read. Earlier, a write could be
      // drained away with the flag left set, and no later one would be made; later, progress made
      // during the delivery would go unannounced.
      notifyPending_.store(false, std::memory_order_release);
      deliverReports();
    });
  }
  if (ownThread_) thread_ = std::thread([this] { threadMain(); });
}

MidiOutput::~MidiOutput() {
  {
    std::unique_lock<std::mutex> lock(mu_);
    quit_ = true;
    playing_ = false;
    haltSenderLocked(lock);
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
  // The device reads queue_ where it lies, so it must stop before the queue's memory goes with
  // this object.
  if (timed_ && (state_ == Playing || state_ == Paused)) timed_->stop();
  backend_.reset();
  delete notifier_;
  notifier_ = nullptr;
  if (eventFd_ >= 0) ::close(eventFd_);
}

int MidiOutput::deviceCount() const { return devices_->count(); }

QString MidiOutput::deviceName(int id) const { return devices_->name(id); }

ControllerValues MidiOutput::powerOnControllers() const { return devices_->powerOnControllers(deviceId_); }

ChannelValuesSent MidiOutput::valuesSentTo(int id) const {
  const auto it = valuesSent_.find(id);
  return it == valuesSent_.end() ? ChannelValuesSent{} : it->second;
}

ChannelValuesSent& MidiOutput::valuesSentToQueueDevice() {
  // A closed port's messages count for the device the next open() takes. An open one stays with
  // the device it opened, whatever deviceId_ has become since.
  return valuesSent_[state_ == Closed ? deviceId_ : openDeviceId_];
}

bool MidiOutput::open() {
  if (state_ != Closed) return true;
  QString err;
  auto b = devices_->open(deviceId_, &err);
  if (!b) {
    lastError_ = err;
    return false;
  }
  lastError_.clear();
  b->setListener([this] { notifyReports(); });
  {
    std::lock_guard<std::mutex> lock(mu_);
    timed_ = b->timedQueue();
    deviceQueue_ = timed_ ? nullptr : b->deviceQueue();
    backend_ = std::move(b);
    openDeviceId_ = deviceId_;
    everOpened_ = true;
    state_ = Open;
  }
  if (timed_) timed_->setMutedChannels(&muted_);
  loadingSeen_ = false;
  if (!queue_.empty()) prepareDevice();
  return true;
}

// Needs the lock held, and returns with it held and no slice on its way to the device. The raised
// count makes the sender stop before its next message; the wait lets go of the lock so that it can
// finish and clear sending_, and halting_ keeps serviceLocked() from beginning another slice
// meanwhile.
void MidiOutput::haltSenderLocked(std::unique_lock<std::mutex>& lock) {
  // No new slice may begin until the caller, who keeps the lock from here, is done.
  ++halting_;
  interrupt_.fetch_add(1, std::memory_order_acq_rel);
  cv_.wait(lock, [this] { return !sending_; });
  --halting_;
}

void MidiOutput::endPlaybackLocked() {
  playing_ = false;
  queue_.clear();
  next_ = 0;
  playedIndex_ = 0;
  // The sender compares this number once it has the lock back, so that what it sent from an ended
  // queue is not counted in the next one.
  ++queueGen_;
  channelChanges_ = 0;
  sent_.store(0, std::memory_order_release);
  reported_ = 0;
  sorted_ = true;
  seq_ = 0;
  silentEmitted_ = false;
  epoch_ = newEpoch();
  moreToCome_ = false;
}

void MidiOutput::close() {
  if (state_ == Closed) return;
  const bool wasPlaying = state_ == Playing || state_ == Paused;
  if (wasPlaying && timed_) timed_->stop();
  std::unique_ptr<MidiOutBackend> old;
  MidiDeviceQueue* q = nullptr;
  {
    std::unique_lock<std::mutex> lock(mu_);
    haltSenderLocked(lock);
    // A queue that was not started survives the closing and is there for the next open().
    if (wasPlaying) endPlaybackLocked();
    q = deviceQueue_;
    old = std::move(backend_);
    timed_ = nullptr;
    deviceQueue_ = nullptr;
    state_ = Closed;
  }
  cv_.notify_all();
  if (wasPlaying && q) q->end();
  if (wasPlaying && old) silenceChannels(old.get(), false);
}

void MidiOutput::clearQueue() {
  const bool wasPlaying = state_ == Playing || state_ == Paused;
  if (wasPlaying && timed_) timed_->stop();
  {
    std::unique_lock<std::mutex> lock(mu_);
    haltSenderLocked(lock);
    endPlaybackLocked();
  }
  if (wasPlaying) {
    state_ = Open;
    cv_.notify_all();
    if (deviceQueue_) deviceQueue_->end();
    if (backend_) silenceChannels(backend_.get(), false);
  }
}

void MidiOutput::queue(int64_t timeStampMs, uint8_t status, uint8_t data1, uint8_t data2, int32_t userValue) {
  if (state_ == Playing || state_ == Paused || !midiShortMessageValid(status, data1, data2) || timeStampMs < 0 ||
      timeStampMs > kMidiMaxTimeMs) {
    ++rejected_;
    return;
  }
  if (midiDataByteCount(status) == 1) data2 = 0;
  valuesSentToQueueDevice().note(status, data1);
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!queue_.empty() && timeStampMs < queue_.back().timeMs) sorted_ = false;
    if (!queue_.empty() && timeStampMs == queue_.back().timeMs && midiIsNoteOff(status, data2) &&
        !midiIsNoteOff(queue_.back().status, queue_.back().data2))
      sorted_ = false;
    first = queue_.empty();
    queue_.push_back(MidiQueuedMessage{timeStampMs, seq_++, status, data1, data2, userValue});
  }
  // A song is on its way to the device: time for it to get ready.
  if (first) prepareDevice();
}

bool MidiOutput::checkInPlace(std::vector<MidiQueuedMessage>& messages) {
  // What no device may get is dropped, as queue() drops it; the order is checked so that start()
  // sorts only what came out of order.
  size_t kept = 0;
  bool inOrder = true;
  ChannelValuesSent& sent = valuesSentToQueueDevice();
  for (const MidiQueuedMessage& given : messages) {
    MidiQueuedMessage m = given;
    if (!midiShortMessageValid(m.status, m.data1, m.data2) || m.timeMs < 0 || m.timeMs > kMidiMaxTimeMs) {
      ++rejected_;
      continue;
    }
    if (midiDataByteCount(m.status) == 1) m.data2 = 0;
    if (kept > 0 && playsBefore(m, messages[kept - 1])) inOrder = false;
    sent.note(m.status, m.data1);
    // Kept messages close up over dropped ones. Of three with the second invalid, the third moves
    // to index 1 and the size becomes 2; kept never passes the reading position, so no unread
    // message is overwritten.
    messages[kept++] = m;
  }
  messages.resize(kept);
  return inOrder;
}

void MidiOutput::queueInOrder(std::vector<MidiQueuedMessage>& messages) {
  if (state_ == Playing || state_ == Paused) {
    rejected_ += int(messages.size());
    messages.clear();
    return;
  }
  bool inOrder = checkInPlace(messages);
  if (messages.empty()) return;
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!queue_.empty() && playsBefore(messages.front(), queue_.back())) inOrder = false;
    if (!inOrder) sorted_ = false;
    for (MidiQueuedMessage& m : messages) m.seq = seq_++;
    first = queue_.empty();
    // The first batch becomes the queue by a swap, without copying a message.
    if (first)
      queue_.swap(messages);
    else
      queue_.insert(queue_.end(), messages.begin(), messages.end());
  }
  messages.clear();
  if (first) prepareDevice();
}

void MidiOutput::reserveQueue(size_t total) {
  if (state_ == Playing || state_ == Paused) return;  // the device may be reading the queue
  std::lock_guard<std::mutex> lock(mu_);
  if (total > queue_.capacity()) {
    queue_.reserve(total);
    adviseHugePages(queue_.data(), queue_.capacity() * sizeof(MidiQueuedMessage));
  }
}

bool MidiOutput::appendLocked(std::vector<MidiQueuedMessage>& messages, std::vector<MidiQueuedMessage>& old) {
  for (MidiQueuedMessage& m : messages) m.seq = seq_++;
  if (queue_.size() + messages.size() <= queue_.capacity()) {
    queue_.insert(queue_.end(), messages.begin(), messages.end());
    return true;
  }
  // A device may be reading the queue where it lies: the grown queue is a copy, and the old one is
  // kept until the device has let it go.
  std::vector<MidiQueuedMessage> grown;
  // At least doubling the room keeps such copies rare. With 1000 messages in room for 1024 and 100
  // more to add, the new room is the larger of 2048 and 1100, and the next 948 fit without another
  // copy.
  grown.reserve(std::max(queue_.capacity() * 2, queue_.size() + messages.size()));
  grown.insert(grown.end(), queue_.begin(), queue_.end());
  grown.insert(grown.end(), messages.begin(), messages.end());
  old.swap(queue_);
  queue_.swap(grown);
  return false;
}

void MidiOutput::appendInOrder(std::vector<MidiQueuedMessage>& messages, bool more) {
  const bool playing = state_ == Playing || state_ == Paused;
  bool inOrder = checkInPlace(messages);
  // Declared out here so that the memory the device may still be reading lives until extend() has
  // returned.
  std::vector<MidiQueuedMessage> old;
  size_t from = 0;
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (playing) {
      // The device plays on from what it has: nothing may go in before the last one queued.
      size_t kept = 0;
      const MidiQueuedMessage* last = queue_.empty() ? nullptr : &queue_.back();
      for (const MidiQueuedMessage& m : messages) {
        // Compared with the last message accepted, not the last one seen: after one at 900 ms, one
        // at 800 is rejected and one at 950 still passes.
        if (last && playsBefore(m, *last)) {
          ++rejected_;
          continue;
        }
        messages[kept++] = m;
        last = &messages[kept - 1];
      }
      messages.resize(kept);
    } else {
      if (!queue_.empty() && !messages.empty() && playsBefore(messages.front(), queue_.back())) inOrder = false;
      if (!inOrder) sorted_ = false;
    }
    from = queue_.size();
    first = queue_.empty() && !messages.empty();
    appendLocked(messages, old);
    moreToCome_ = more;
  }
  messages.clear();
  if (playing) {
    // The device reads the queue itself: it is told where the queue now lies and how far it goes,
    // and returns once it no longer reads the old memory.
    if (timed_) timed_->extend(queue_.data(), queue_.size(), !moreToCome_);
    // A sender that had reached the end of the queue sleeps without a time limit, and sees the new
    // messages once woken.
    cv_.notify_all();
    if (backend_ && !timed_ && queue_.size() > from) backend_->prepare(queue_.data() + from, queue_.size() - from);
  } else if (first) {
    prepareDevice();
  } else if (backend_ && queue_.size() > from) {
    std::lock_guard<std::mutex> lock(mu_);
    backend_->prepare(queue_.data() + from, queue_.size() - from);
  }
}

size_t MidiOutput::queuedCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return queue_.size();
}

void MidiOutput::start() {
  if (state_ != Open) return;
  const int centi = speedCentiFactor(speed_);
  // Begun before playing_ is set, since from then on the thread may schedule into it.
  if (deviceQueue_) deviceQueue_->begin(centi);
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!sorted_) midiSortQueue(queue_);
    sorted_ = true;
    next_ = 0;
    playedIndex_ = 0;
    ++queueGen_;
    sent_.store(0, std::memory_order_release);
    reported_ = 0;
    silentEmitted_ = false;
    deviceMs_.store(0);
    playhead_.start(clock_->nowNs(), centi);
    playing_ = true;
    state_ = Playing;
  }
  if (timed_) {
    timed_->start(queue_.data(), queue_.size(), centi);
    // start() has no way to say that the queue will grow; this tells the device to wait at the end
    // for more.
    if (moreToCome_) timed_->extend(queue_.data(), queue_.size(), false);
  }
  if (deviceLoading()) loadingSeen_ = true;
  cv_.notify_all();
}

void MidiOutput::stop() {
  if (state_ != Playing && state_ != Paused) return;
  if (timed_) timed_->stop();
  {
    std::unique_lock<std::mutex> lock(mu_);
    haltSenderLocked(lock);
    endPlaybackLocked();
    state_ = Open;
  }
  cv_.notify_all();
  // Ended before the notes are released, so that nothing still scheduled sounds afterwards.
  if (deviceQueue_) deviceQueue_->end();
  if (backend_) silenceChannels(backend_.get(), false);
}

void MidiOutput::pauseResume() {
  if (state_ != Playing && state_ != Paused) return;
  const bool pausing = state_ == Playing;
  {
    std::unique_lock<std::mutex> lock(mu_);
    haltSenderLocked(lock);
    const int64_t now = clock_->nowNs();
    if (pausing)
      playhead_.pause(now);
    else
      playhead_.resume(now);
    state_ = pausing ? Paused : Playing;
    if (deviceQueue_) {
      if (pausing)
        deviceQueue_->pause();
      else
        deviceQueue_->resume();
    }
  }
  if (timed_) {
    if (pausing)
      timed_->pause();
    else
      timed_->resume();
  }
  cv_.notify_all();
}

void MidiOutput::send(uint8_t status, uint8_t data1, uint8_t data2) {
  if (!backend_ || !midiShortMessageValid(status, data1, data2)) return;
  valuesSent_[openDeviceId_].note(status, data1);
  // The backend is thread-safe; only this thread replaces it, so no lock is needed here.
  backend_->sendShort(status, data1, midiDataByteCount(status) == 1 ? 0 : data2);
}

void MidiOutput::setSpeed(int speedValue) {
  speed_ = speedValue < -300 ? -300 : (speedValue > 300 ? 300 : speedValue);
  const int centi = speedCentiFactor(speed_);
  {
    std::unique_lock<std::mutex> lock(mu_);
    haltSenderLocked(lock);
    playhead_.setSpeed(clock_->nowNs(), centi);
    if (deviceQueue_ && playing_) deviceQueue_->setSpeed(centi);
  }
  if (timed_ && (state_ == Playing || state_ == Paused)) timed_->setSpeed(centi);
  cv_.notify_all();
}

// Without `full` the notes are released and the controllers keep their values; with it the sound
// is cut as well and the controllers are reset, which is what reset() asks for.
void MidiOutput::silenceChannels(MidiOutBackend* b, bool full) {
  for (int ch = 1; ch <= midi::kChannels; ++ch) {
    const uint8_t cc = midi::statusFor(midi::kControlChange, ch);
    b->sendShort(cc, midi::kAllNotesOff, 0);
    if (full) {
      b->sendShort(cc, midi::kAllSoundOff, 0);
      b->sendShort(cc, midi::kResetControllers, 0);  // sustain included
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
  // The port is closed now, so the device last opened is opened again just for this and let go
  // when `b` goes out of scope.
  QString err;
  auto b = devices_->open(openDeviceId_, &err);
  if (b) silenceChannels(b.get(), true);
}

void MidiOutput::setChannelMuted(int ch, bool muted) {
  if (ch < 1 || ch > midi::kChannels) return;
  const uint16_t bit = uint16_t(1u << (ch - 1));
  // The mask as it was tells whether anything changed. Channel 3 has the value 4; muting it twice
  // finds the bit already set the second time, and the device's queue is left alone.
  const uint16_t before = muted ? muted_.fetch_or(bit) : muted_.fetch_and(uint16_t(~bit));
  if (!deviceQueue_ || bool(before & bit) == muted) return;
  // What is already in the device's queue for the channel is taken back (and, when the channel
  // sounds again, given anew) by the thread that fills it.
  {
    std::lock_guard<std::mutex> lock(mu_);
    channelChanges_ |= bit;
  }
  cv_.notify_all();
}

bool MidiOutput::channelMuted(int ch) const {
  return ch >= 1 && ch <= midi::kChannels && (muted_.load(std::memory_order_relaxed) & (1u << (ch - 1)));
}

void MidiOutput::prepareDevice() {
  if (!backend_) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    backend_->prepare(queue_.data(), queue_.size());
  }
  if (deviceLoading()) loadingSeen_ = true;
}

void MidiOutput::prepareInstruments(const std::vector<MidiQueuedMessage>& selections) {
  if (!backend_ || selections.empty()) return;
  backend_->prepare(selections.data(), selections.size());
  if (deviceLoading()) loadingSeen_ = true;
}

bool MidiOutput::deviceLoading() const {
  if (!backend_) return false;
  if (backend_->loading()) return true;
  return timed_ && (state_ == Playing || state_ == Paused) && timed_->waiting();
}

double MidiOutput::positionMs() const {
  if (state_ != Playing && state_ != Paused) return 0;
  if (timed_) return timed_->positionMs();
  if (deviceQueue_) return double(deviceMs_.load());
  std::lock_guard<std::mutex> lock(mu_);
  return double(playhead_.queueNsAt(clock_->nowNs())) / 1e6;
}

bool MidiOutput::fallenSilent() const {
  if (state_ != Playing || moreToCome_) return false;
  if (timed_) return timed_->fallenSilent();
  // Without word from the device about its sound, having sent everything counts as silence.
  return sent_.load(std::memory_order_acquire) >= queuedCount();
}

size_t MidiOutput::sentCount() const {
  if (timed_) return std::min(timed_->dispatched(), queue_.size());
  // With a device queue this counts messages whose time has come, not those handed over ahead.
  return sent_.load(std::memory_order_acquire);
}

// ---------------------------------------------------------------------------------------------
// The scheduler thread.

void MidiOutput::sendFiltered(MidiOutBackend* b, MidiDeviceQueue* q, const MidiQueuedMessage& m, bool filter) {
  const uint16_t muted = filter ? muted_.load(std::memory_order_relaxed) : 0;
  uint8_t d2 = m.data2;
  // On a muted channel note-ons are held back, while note-offs, including note-ons of velocity 0,
  // programs and the other controllers pass, so that its notes end and its instrument follows the
  // song. A volume goes out as 0 instead of its value.
  if (muted & (1u << (m.status & 0x0F))) {
    const uint8_t kind = midi::kindOf(m.status);
    if (kind == midi::kNoteOn && m.data2 > 0) return;
    if (kind == midi::kControlChange && m.data1 == midi::kVolume) d2 = 0;
  }
  if (q)
    q->schedule(m.timeMs, m.status, m.data1, d2);
  else
    b->sendShort(m.status, m.data1, d2);
}

bool MidiOutput::sendDueLocked(std::unique_lock<std::mutex>& lock, int64_t now, int64_t* waitNs) {
  slice_.clear();
  // Copied while the lock is held, because the queue may grow and move while the slice is being
  // sent without it.
  for (size_t i = next_; i < queue_.size() && slice_.size() < kSlice && playhead_.isDue(queue_[i].timeMs, now); ++i)
    slice_.push_back(queue_[i]);
  if (slice_.empty()) {
    *waitNs = next_ < queue_.size() ? playhead_.dueWallNs(queue_[next_].timeMs) : kNever;
    return false;
  }
  const uint64_t gen = queueGen_;
  const uint64_t interrupt = interrupt_.load(std::memory_order_acquire);
  MidiOutBackend* b = backend_.get();
  sending_ = true;
  lock.unlock();
  size_t done = 0;
  for (; done < slice_.size(); ++done) {
    if (interrupt_.load(std::memory_order_acquire) != interrupt) break;
    if (b) sendFiltered(b, nullptr, slice_[done], true);
  }
  lock.lock();
  sending_ = false;
  cv_.notify_all();
  if (queueGen_ == gen) {
    // Only what went out counts. If a slice of 256 is interrupted after 10, next_ moves by 10 and
    // the other 246 are picked up at a later look.
    next_ += done;
    sent_.store(next_, std::memory_order_release);
  }
  *waitNs = 0;
  // Interrupted before its first message, it returns false with a wait of 0, and the thread looks
  // again without sleeping.
  return done > 0;
}

bool MidiOutput::feedDeviceLocked(std::unique_lock<std::mutex>& lock, int64_t* waitNs) {
  MidiDeviceQueue* q = deviceQueue_;
  const uint64_t gen = queueGen_;
  const uint64_t interrupt = interrupt_.load(std::memory_order_acquire);
  const uint16_t changes = channelChanges_;
  // Taken and cleared in one go under the lock, so that a change made during the sending below is
  // left for the next look.
  channelChanges_ = 0;
  // Channels switched off or on since: the device gives back what it holds for them, and a
  // channel that sounds again gets its messages anew, unfiltered.
  slice_.clear();
  // Messages from playedIndex_ up to next_ have been handed over but not yet counted as played.
  // With 10 and 40 these are 10 to 39, the ones a change of muting can still affect in the device.
  for (size_t i = playedIndex_; i < next_; ++i) {
    const MidiQueuedMessage& m = queue_[i];
    const uint16_t bit = uint16_t(1u << (m.status & 0x0F));
    // Its note-offs stayed in the device's queue.
    if ((changes & bit) && !(muted_.load() & bit) && !midiIsNoteOff(m.status, m.data2)) slice_.push_back(m);
  }
  sending_ = true;
  lock.unlock();
  for (int ch = 1; ch <= midi::kChannels; ++ch)
    if (changes & (1u << (ch - 1))) q->dropChannel(ch);
  for (const MidiQueuedMessage& m : slice_) sendFiltered(nullptr, q, m, false);
  const int64_t now = q->nowMs();
  lock.lock();
  sending_ = false;
  cv_.notify_all();
  // The playback ended while the lock was free, so the time just read belongs to a queue that is
  // gone.
  if (queueGen_ != gen || !playing_) return true;
  deviceMs_.store(now);

  // Reports: the messages whose time the device has reached.
  bool moved = false;
  while (playedIndex_ < next_ && queue_[playedIndex_].timeMs <= now) {
    ++playedIndex_;
    moved = true;
  }
  if (moved) sent_.store(playedIndex_, std::memory_order_release);

  // Fill the device's queue up to the lead.
  slice_.clear();
  // With the device at 1000 ms, messages stamped up to 1300 are taken, 256 at most; returning true
  // below brings the caller straight back for the rest. A paused queue gets nothing new.
  if (!playhead_.paused())
    for (size_t i = next_; i < queue_.size() && slice_.size() < kSlice && queue_[i].timeMs <= now + kDeviceLeadMs; ++i)
      slice_.push_back(queue_[i]);
  if (!slice_.empty()) {
    sending_ = true;
    lock.unlock();
    size_t done = 0;
    for (; done < slice_.size(); ++done) {
      if (interrupt_.load(std::memory_order_acquire) != interrupt) break;
      sendFiltered(nullptr, q, slice_[done], true);
    }
    // Also after an interruption: the messages scheduled before it are counted in next_ and have
    // to reach the device.
    q->flush();
    lock.lock();
    sending_ = false;
    cv_.notify_all();
    if (queueGen_ == gen) next_ += done;
    *waitNs = 0;
    return true;
  }
  if (playhead_.paused() || playedIndex_ >= queue_.size()) {
    *waitNs = kNever;
    return moved;
  }
  // Sleep until the next report or the next message to hand over, but not long: the device's
  // clock is its own.
  const int64_t nextMs = playedIndex_ < next_ ? queue_[playedIndex_].timeMs : queue_[next_].timeMs - kDeviceLeadMs;
  // Queue time becomes real time through the speed: 12 ms ahead at a factor of 200 are 6 ms. The
  // result is then held between 1 and 20 ms, so 50 ms ahead at 100 sleeps for 20, and a message
  // already due does not make the thread spin.
  const int64_t aheadNs = std::max<int64_t>(0, nextMs - now) * 1000000 * 100 / playhead_.centiFactor();
  *waitNs = clock_->nowNs() + std::clamp<int64_t>(aheadNs, 1000000, kDeviceWakeNs);
  return moved;
}

bool MidiOutput::serviceLocked(std::unique_lock<std::mutex>& lock, int64_t* waitNs) {
  *waitNs = kNever;
  if (!playing_ || timed_ || !backend_ || halting_) return false;
  // Also while paused, so that a channel muted or sounded again then is changed in the device's
  // queue.
  if (deviceQueue_) return feedDeviceLocked(lock, waitNs);
  if (playhead_.paused() || next_ >= queue_.size()) return false;
  return sendDueLocked(lock, clock_->nowNs(), waitNs);
}

void MidiOutput::notifyReports() {
  // One write is enough until the event loop has taken it up; calls in between return here.
  if (eventFd_ < 0 || notifyPending_.exchange(true, std::memory_order_acq_rel)) return;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t r = ::write(eventFd_, &one, sizeof one);
}

void MidiOutput::pump() {
  std::unique_lock<std::mutex> lock(mu_);
  bool any = false;
  int64_t waitNs = 0;
  while (serviceLocked(lock, &waitNs)) any = true;
  lock.unlock();
  if (any) notifyReports();
}

void MidiOutput::threadMain() {
  // A real-time priority where the system grants it; otherwise the normal one.
  requestRealtimePriority(kSchedulerPriority);
  std::unique_lock<std::mutex> lock(mu_);
  while (!quit_) {
    int64_t waitNs = kNever;
    if (serviceLocked(lock, &waitNs)) {
      lock.unlock();
      notifyReports();
      lock.lock();
      continue;
    }
    if (quit_) break;
    if (waitNs == kNever) {
      // A thread halted by another call comes here too, which frees the lock; that call notifies
      // cv_ when it is done.
      cv_.wait(lock);
    } else if (waitNs > 0) {
      // The wait is on the steady clock; the origin is the same one the clock reports.
      cv_.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(waitNs)));
    }
  }
}

void MidiOutput::deliverReports() {
  // Re-entrant: a handler may run the event loop (and so this) again, or stop the queue.
  while (true) {
    // Read anew each round, because a handler may have stopped or emptied the queue.
    const size_t sent = sentCount();
    if (reported_ >= sent || reported_ >= queue_.size()) break;
    const int32_t v = queue_[reported_].userValue;
    // Moved on before the signal, so that a nested run begins with the next message and reports
    // none twice.
    ++reported_;
    emit messagePlayed(v);
  }
  const bool loading = deviceLoading();
  if (loadingSeen_ && !loading) {
    loadingSeen_ = false;
    // Loading that failed ends here too: deviceReady is still signalled, and lastError_ holds the
    // reason.
    if (backend_ && !backend_->failure().isEmpty()) lastError_ = backend_->failure();
    emit deviceReady();
  } else if (loading) {
    loadingSeen_ = true;
  }
  if (state_ == Playing && !silentEmitted_ && reported_ >= queue_.size() && fallenSilent()) {
    // Set before the signal, so that a nested run does not send it again; start() clears it.
    silentEmitted_ = true;
    emit becameSilent();
  }
}
