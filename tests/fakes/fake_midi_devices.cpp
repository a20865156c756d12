#include "fakes/fake_midi_devices.h"

class FakeMidiOutBackend : public MidiOutBackend {
 public:
  FakeMidiOutBackend(FakeMidiOutDevices* owner, int id) : owner_(owner), id_(id) {}
  void sendShort(uint8_t s, uint8_t d1, uint8_t d2) override { owner_->record(id_, s, d1, d2); }

 private:
  FakeMidiOutDevices* owner_;
  int id_;
};

FakeMidiOutDevices::FakeMidiOutDevices(QStringList namesFromMinusOne, const MidiClock* clock)
    : names(std::move(namesFromMinusOne)), clock_(clock ? clock : &SteadyMidiClock::instance()) {}

int FakeMidiOutDevices::count() { return listFails ? -1 : std::max<int>(0, int(names.size()) - 1); }

QString FakeMidiOutDevices::name(int id) {
  ++nameReads;
  return id + 1 >= 0 && id + 1 < names.size() ? names[id + 1] : QString();
}

std::unique_ptr<MidiOutBackend> FakeMidiOutDevices::open(int id, QString* error) {
  if (openFails || id < -1 || id + 1 >= names.size()) {
    if (error) *error = QStringLiteral("device %1 cannot be opened").arg(id);
    return nullptr;
  }
  ++opens;
  return std::make_unique<FakeMidiOutBackend>(this, id);
}

void FakeMidiOutDevices::record(int id, uint8_t s, uint8_t d1, uint8_t d2) {
  const int64_t at = clock_->nowNs();
  std::lock_guard<std::mutex> lock(mu_);
  log_.push_back(RecordedMidi{id, at, s, d1, d2});
}

void FakeMidiOutDevices::reserve(size_t n) {
  std::lock_guard<std::mutex> lock(mu_);
  log_.reserve(n);
}

std::vector<RecordedMidi> FakeMidiOutDevices::log() const {
  std::lock_guard<std::mutex> lock(mu_);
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
  if (arrival_) arrival_(status, data1, data2);
}

void FakeMidiInDevices::disconnect(const QString& why) {
  std::lock_guard<std::mutex> lock(mu_);
  if (lost_) lost_(why);
}
