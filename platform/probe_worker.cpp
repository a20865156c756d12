#include "platform/probe_worker.h"

#include <QObject>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Half the cores (at least 2, at most 8) read at once; stuck ones are joined by more, up to a cap.
class ProbeWorkers {
 public:
  void post(std::function<void()> work) {
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.push_back(std::move(work));
    if (idle_ > 0) {
      lock.unlock();
      wake_.notify_one();
      return;
    }
    if (slots_.size() < baseCount()) {
      addWorker();
    } else if (allStuck()) {
      // Readings queued behind stuck ones may be stuck the same way (the same hung disk): each
      // waiting one gets a worker of its own, so that the one just asked for runs now.
      for (std::size_t n = queue_.size(); n > 0 && slots_.size() < kMaxWorkers; --n) addWorker();
    }
  }

 private:
  static constexpr std::size_t kMaxWorkers = 40;
  static constexpr auto kStuckAfter = std::chrono::seconds(1);

  struct Slot {
    // When the slot's current work began (Clock ticks), or 0 while it waits for work.
    std::atomic<Clock::rep> busySince{0};
  };

  static std::size_t baseCount() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 2, 8);
  }

  bool allStuck() const {
    const Clock::rep before = (Clock::now() - kStuckAfter).time_since_epoch().count();
    return std::all_of(slots_.begin(), slots_.end(), [before](const std::unique_ptr<Slot>& s) {
      const Clock::rep since = s->busySince.load();
      return since != 0 && since < before;
    });
  }

  // Under the lock. A thread that cannot be had leaves the work queued for the others.
  void addWorker() {
    auto slot = std::make_unique<Slot>();
    Slot* s = slot.get();
    try {
      std::thread([this, s] { run(*s); }).detach();
    } catch (const std::system_error&) {
      return;
    }
    slots_.push_back(std::move(slot));
  }

  void run(Slot& slot) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ++idle_;
      wake_.wait(lock, [this] { return !queue_.empty(); });
      --idle_;
      std::function<void()> work = std::move(queue_.front());
      queue_.pop_front();
      slot.busySince = Clock::now().time_since_epoch().count();
      lock.unlock();
      work();
      work = nullptr;
      slot.busySince = 0;
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::unique_ptr<Slot>> slots_;
  int idle_ = 0;
};

// Never destroyed: its workers may still be reading when the process ends.
ProbeWorkers& workers() {
  static ProbeWorkers* w = new ProbeWorkers;
  return *w;
}
}  // namespace

void postProbeWork(std::function<void()> work) { workers().post(std::move(work)); }

// The object the reply runs in is a child of the context made for this line alone: it goes with
// the context, and once its one reply has run, so that no line outlives its use.
struct ProbeReplyLine::State {
  std::mutex mutex;
  QObject* receiver = nullptr;  // null once closed
};

std::shared_ptr<ProbeReplyLine> ProbeReplyLine::to(QObject& context) {
  auto state = std::make_shared<State>();
  auto* receiver = new QObject(&context);
  state->receiver = receiver;
  // On the receiver's thread, as it is destroyed: no send can reach it after this.
  QObject::connect(receiver, &QObject::destroyed, [state] {
    const std::lock_guard<std::mutex> hold(state->mutex);
    state->receiver = nullptr;
  });
  return std::shared_ptr<ProbeReplyLine>(new ProbeReplyLine(std::move(state)));
}

void ProbeReplyLine::send(std::function<void()> reply) {
  const std::lock_guard<std::mutex> hold(state_->mutex);
  QObject* receiver = state_->receiver;
  if (!receiver) return;
  // Queued under the lock: the receiver cannot be destroyed between the test and the post, and a
  // post it has not run when it is destroyed goes with it.
  QMetaObject::invokeMethod(
      receiver,
      [reply = std::move(reply), receiver] {
        receiver->deleteLater();
        reply();
      },
      Qt::QueuedConnection);
}
