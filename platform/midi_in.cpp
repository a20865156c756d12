/*
 * Carries channel messages from an input device's thread to the GUI thread. arrived() puts each
 * message in a locked list and asks the event loop for one delivery, however many come in a burst;
 * deliver() then shows the oldest as the current message and signals. The reader takes them one by
 * one with next(). Messages are taken only between start() and close().
 */
#include "platform/midi_in.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {
// Bounds the waiting list if nobody reads it.
constexpr size_t kMaxWaiting = 4096;
}

MidiInput::MidiInput(std::shared_ptr<MidiInDevices> devices, QObject* parent)
    : QObject(parent), devices_(devices ? std::move(devices) : systemMidiInDevices()) {}

MidiInput::~MidiInput() {
  // Cleared before the backend goes, so that a loss reported while it shuts down is ignored.
  alive_->store(false);
  backend_.reset();
}

int MidiInput::deviceCount() const { return devices_->count(); }

QString MidiInput::deviceName(int id) const { return devices_->name(id); }

MidiInAbsence MidiInput::noDeviceReason() const { return devices_->noDeviceReason(); }

bool MidiInput::open() {
  if (state_ > 0) return true;
  QString err;
  auto alive = alive_;
  auto lost = [this, alive](QString why) {
    if (!alive->load()) return;
    QMetaObject::invokeMethod(this, [this, why] { emit error(1, why); }, Qt::QueuedConnection);
  };
  backend_ = devices_->open(
      deviceId_, [this](uint8_t s, uint8_t d1, uint8_t d2) { arrived(s, d1, d2); }, lost, &err);
  if (!backend_) {
    emit error(1, err);
    return false;
  }
  state_ = 1;
  return true;
}

void MidiInput::close() {
  if (state_ == 0) return;
  started_.store(false);
  backend_.reset();  // the reader stops before this returns
  {
    std::lock_guard<std::mutex> lock(mu_);
    waiting_.clear();
  }
  refreshCurrent();
  state_ = 0;
}

void MidiInput::start() {
  if (state_ == 0) return;
  started_.store(true);
  state_ = 2;
}

void MidiInput::arrived(uint8_t s, uint8_t d1, uint8_t d2) {
  if (!started_.load()) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // When the list is full the newest message is dropped, and the waiting ones keep their order.
    if (waiting_.size() >= kMaxWaiting) return;
    waiting_.push_back(Msg{s, d1, d2});
  }
  if (!deliverPending_.exchange(true)) {
    auto alive = alive_;
    QMetaObject::invokeMethod(
        this,
        [this, alive] {
          if (alive->load()) deliver();
        },
        Qt::QueuedConnection);
  }
}

void MidiInput::deliver() {
  // Cleared before the list is read: a message arriving from here on queues a delivery of its own
  // and cannot be left waiting unannounced.
  deliverPending_.store(false);
  refreshCurrent();
  if (messageCount() > 0) emit MessageArrived();
}

void MidiInput::refreshCurrent() {
  std::lock_guard<std::mutex> lock(mu_);
  if (waiting_.empty()) {
    cur_[0] = cur_[1] = cur_[2] = 0;
  } else {
    cur_[0] = waiting_.front().s;
    cur_[1] = waiting_.front().d1;
    cur_[2] = waiting_.front().d2;
  }
}

int MidiInput::messageCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return int(waiting_.size());
}

void MidiInput::next() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!waiting_.empty()) waiting_.pop_front();
  }
  refreshCurrent();
}
