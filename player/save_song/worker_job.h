#pragma once
// File work off the GUI thread, one job at a time: the work runs on a worker of the global thread
// pool, and its result comes back to `done` on the thread the runner lives on, by that thread's
// event loop, so that a slow disk never holds a window up.
//
// - The work must own what it reads (copies), apart from what the caller keeps alive longer than
//   the runner; the runner's destruction waits for work still running and drops its result, so
//   that nothing the work touches goes while it runs.
// - `done` runs only while the runner lives; it may start the next job.
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

class WorkerJob : public QObject {
 public:
  explicit WorkerJob(QObject* parent = nullptr) : QObject(parent) {}
  ~WorkerJob() override {
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->working == 0; });
  }
  WorkerJob(const WorkerJob&) = delete;
  WorkerJob& operator=(const WorkerJob&) = delete;

  // A job was started and its result has not been handed over yet.
  bool running() const { return running_; }

  template <typename Work, typename Done>
  void start(Work work, Done done) {
    running_ = true;
    std::shared_ptr<State> state = state_;
    {
      std::lock_guard lock(state->mutex);
      ++state->working;
    }
    QThreadPool::globalInstance()->start([this, state, work = std::move(work), done = std::move(done)]() mutable {
      auto result = work();
      // Posted before the runner may go: its destruction waits for the count below, and takes
      // a result still posted with it.
      QMetaObject::invokeMethod(
          this,
          [this, done = std::move(done), result = std::move(result)]() mutable {
            running_ = false;
            done(std::move(result));
          },
          Qt::QueuedConnection);
      std::lock_guard lock(state->mutex);
      --state->working;
      state->idle.notify_all();
    });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable idle;
    int working = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  bool running_ = false;
};
