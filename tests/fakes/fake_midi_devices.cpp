/*
 * Opens scripted MIDI devices: outputs append to one shared log, and inputs pass injected messages
 * to the callbacks given at opening. A message sent directly is logged at the clock's present
 * time. Scheduled ones wait in a list sorted by stamp and are logged when nowMs() is called and
 * finds them due, so a test has to move the clock and then poll. Backends point back to the object
 * that opened them, which must therefore outlive them.
 */
#include "fakes/fake_midi_devices.h"

#include <algorithm>
#include <thread>

// One open output that is also its own queue. mu_ guards the playhead and the list, while the
// owner's atomic count covers the pending messages of all its open outputs, so each change to the
// list needs a matching change there.
class FakeMidiOutBackend : public MidiOutBackend, public MidiDeviceQueue {
 public:
  FakeMidiOutBackend(FakeMidiOutDevices* owner, int id, bool queued) : owner_(owner), id_(id), queued_(queued) {
    owner_->open_.push_back(this);
  }
  ~FakeMidiOutBackend() override {
    // Messages that were never played must leave the shared count along with this output.
    owner_->scheduled_.fetch_sub(scheduled_.size());
    std::erase(owner_->open_, this);
  }
  void sendShort(uint8_t s, uint8_t d1, uint8_t d2) override {
    if (const int us = owner_->sendDelayUs.load()) std::this_thread::sleep_for(std::chrono::microseconds(us));
    owner_->record(id_, s, d1, d2);
  }
  MidiDeviceQueue* deviceQueue() override { return queued_ ? this : nullptr; }
  void setListener(std::function<void()> changed) override { listener_ = std::move(changed); }
  void loaded() {
    if (listener_) listener_();
  }
  bool loading() const override { return owner_->loading.load(); }
  // Empty during loading, so the scripted reason shows only once loading is over.
  QString failure() const override { return owner_->loading.load() ? QString() : owner_->failure; }

  // The queue: stamps in queue time, played when the fake clock reaches them.
  bool begin(int centi) override {
    std::lock_guard<std::mutex> lock(mu_);
    dropAllLocked();
    head_.start(owner_->clock_->nowNs(), centi);
    return true;
  }
  void schedule(int64_t ms, uint8_t s, uint8_t d1, uint8_t d2) override {
    std::lock_guard<std::mutex> lock(mu_);
    // upper_bound places a message behind those of the same stamp, so equal times play in the
    // order scheduled: a new 10 among 10 and 20 goes second.
    auto at = std::upper_bound(scheduled_.begin(), scheduled_.end(), ms,
                               [](int64_t t, const MidiQueuedMessage& m) { return t < m.timeMs; });
    scheduled_.insert(at, MidiQueuedMessage{ms, 0, s, d1, d2, 0});
    owner_->scheduled_.fetch_add(1);
  }
  void flush() override {}
  int64_t nowMs() override {
    std::lock_guard<std::mutex> lock(mu_);
    const int64_t now = owner_->clock_->nowNs();
    // Whole milliseconds: at 4.999 ms this is 4, so a message stamped 5 is not due yet.
    const int64_t q = head_.queueNsAt(now) / 1000000;
    size_t n = 0;
    while (n < scheduled_.size() && scheduled_[n].timeMs <= q) {
      const MidiQueuedMessage& m = scheduled_[n];
      // Logged at the time it came due, not when it was polled: due at 10 ms on the clock and
      // polled at 25, it is recorded at 10. The min keeps the time from passing the present.
      owner_->record(id_, m.status, m.data1, m.data2, std::min(now, head_.dueWallNs(m.timeMs)));
      ++n;
    }
    scheduled_.erase(scheduled_.begin(), scheduled_.begin() + long(n));
    owner_->scheduled_.fetch_sub(n);
    return q;
  }
  void setSpeed(int centi) override {
    std::lock_guard<std::mutex> lock(mu_);
    head_.setSpeed(owner_->clock_->nowNs(), centi);
  }
  void pause() override {
    std::lock_guard<std::mutex> lock(mu_);
    head_.pause(owner_->clock_->nowNs());
  }
  void resume() override {
    std::lock_guard<std::mutex> lock(mu_);
    head_.resume(owner_->clock_->nowNs());
  }
  void end() override {
    std::lock_guard<std::mutex> lock(mu_);
    dropAllLocked();
  }
  void dropChannel(int ch) override {
    std::lock_guard<std::mutex> lock(mu_);
    const size_t before = scheduled_.size();
    // Note offs stay in the queue so that notes already sounding still end. `ch` counts from 1:
    // status 0x93 is channel 4.
    std::erase_if(scheduled_, [ch](const MidiQueuedMessage& m) {
      return (m.status & 0x0F) + 1 == ch && !midiIsNoteOff(m.status, m.data2);
    });
    owner_->scheduled_.fetch_sub(before - scheduled_.size());
  }

 private:
  // The caller holds mu_.
  void dropAllLocked() {
    owner_->scheduled_.fetch_sub(scheduled_.size());
    scheduled_.clear();
  }
  FakeMidiOutDevices* owner_;
  int id_;
  bool queued_;
  std::function<void()> listener_;
  std::mutex mu_;
  MidiPlayhead head_;
  std::vector<MidiQueuedMessage> scheduled_;
};

FakeMidiOutDevices::FakeMidiOutDevices(QStringList namesFromMinusOne, const MidiClock* clock)
    : names(std::move(namesFromMinusOne)), clock_(clock ? clock : &SteadyMidiClock::instance()) {}

// The first name belongs to device -1 and is not counted, so three names give 2. An empty list
// gives 0, because -1 reports an error.
int FakeMidiOutDevices::count() { return listFails ? -1 : std::max<int>(0, int(names.size()) - 1); }

QString FakeMidiOutDevices::name(int id) {
  ++nameReads;
  return id + 1 >= 0 && id + 1 < names.size() ? names[id + 1] : QString();
}

std::unique_ptr<MidiOutBackend> FakeMidiOutDevices::open(int id, QString* error) {
  // Valid ids run from -1 to names.size() - 2, the same shift by one as in name().
  if (openFails || id < -1 || id + 1 >= names.size()) {
    if (error) *error = QStringLiteral("device %1 cannot be opened").arg(id);
    return nullptr;
  }
  ++opens;
  return std::make_unique<FakeMidiOutBackend>(this, id, deviceQueues);
}

size_t FakeMidiOutDevices::scheduledCount() const { return scheduled_.load(); }

void FakeMidiOutDevices::finishLoading() {
  // Cleared before the listeners run, so one that asks loading() or failure() gets the final
  // answer.
  loading = false;
  for (FakeMidiOutBackend* b : std::vector<FakeMidiOutBackend*>(open_)) b->loaded();
}

void FakeMidiOutDevices::record(int id, uint8_t s, uint8_t d1, uint8_t d2, int64_t atNs) {
  // A negative time means now; nowMs() passes the due time instead.
  const int64_t at = atNs >= 0 ? atNs : clock_->nowNs();
  // nowMs() gets here with its output's mutex held, so the lock order is output first, then log.
  // Taking them the other way round could deadlock.
  std::lock_guard<std::mutex> lock(mu_);
  log_.push_back(RecordedMidi{id, at, s, d1, d2});
}

void FakeMidiOutDevices::reserve(size_t n) {
  std::lock_guard<std::mutex> lock(mu_);
  log_.reserve(n);
}

std::vector<RecordedMidi> FakeMidiOutDevices::log() const {
  std::lock_guard<std::mutex> lock(mu_);
  // Returns a copy, so the caller can go through it while devices go on logging.
  return log_;
}

size_t FakeMidiOutDevices::logSize() const {
  std::lock_guard<std::mutex> lock(mu_);
  return log_.size();
}

void FakeMidiOutDevices::clearLog() {
  std::lock_guard<std::mutex> lock(mu_);
  log_.clear();
}

class FakeMidiInBackend : public MidiInBackend {
 public:
  explicit FakeMidiInBackend(FakeMidiInDevices* owner) : owner_(owner) {}
  ~FakeMidiInBackend() override {
    // Under the lock, so closing waits for a delivery in progress; afterwards inject() and
    // disconnect() do nothing. An openedId of -2 means none is open.
    std::lock_guard<std::mutex> lock(owner_->mu_);
    owner_->arrival_ = nullptr;
    owner_->lost_ = nullptr;
    owner_->openedId = -2;
  }

 private:
  FakeMidiInDevices* owner_;
};

FakeMidiInDevices::FakeMidiInDevices(QStringList n) : names(std::move(n)) {}

std::unique_ptr<MidiInBackend> FakeMidiInDevices::open(int id, MidiInArrival arrival, std::function<void(QString)> lost,
                                                       QString* error) {
  if (openFails || id < 0 || id >= names.size()) {
    if (error) *error = QStringLiteral("input device %1 cannot be opened").arg(id);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(mu_);
  arrival_ = std::move(arrival);
  lost_ = std::move(lost);
  openedId = id;
  return std::make_unique<FakeMidiInBackend>(this);
}

void FakeMidiInDevices::inject(uint8_t status, uint8_t data1, uint8_t data2) {
  std::lock_guard<std::mutex> lock(mu_);
  // The callback runs with mu_ held, and the mutex is not recursive: it must not inject again or
  // close the input, whose destructor takes the same lock. The same goes for lost_ in
  // disconnect().
  if (arrival_) arrival_(status, data1, data2);
}

void FakeMidiInDevices::disconnect(const QString& why) {
  std::lock_guard<std::mutex> lock(mu_);
  if (lost_) lost_(why);
}
