#include "playlist/length_pool.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "playlist/playlist_line.h"

QString lengthTextOf(const MeasuredLength& length) {
  switch (length.outcome) {
    case MeasuredLength::Outcome::Measured: return durationText(length.ms, true);
    case MeasuredLength::Outcome::Missing: return missingLengthText();
    case MeasuredLength::Outcome::Unreadable:
    case MeasuredLength::Outcome::TimedOut: break;
  }
  return QString();
}

EntryFileState entryFileState(const QString& path) {
  std::error_code ec;
  const auto st = std::filesystem::status(QFile::encodeName(path).toStdString(), ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory ||
        ec == std::errc::filename_too_long)
      return EntryFileState::Missing;
    return EntryFileState::Unreadable;
  }
  // A folder, a pipe or a device named in a playlist is never opened: it counts as no file.
  return std::filesystem::is_regular_file(st) ? EntryFileState::Regular : EntryFileState::Missing;
}

namespace {
using Clock = std::chrono::steady_clock;
const QEvent::Type kResultsWaiting = QEvent::Type(QEvent::registerEventType());

QString folderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.left(slash);
}

struct Task {
  EntryLengthPool::JobId job = 0;
  quint64 id = 0;
  QString path;
};

struct Result {
  EntryLengthPool::JobId job = 0;
  MeasuredLength length;
};

struct Worker {
  bool busy = false;
  bool checking = false;  // in the file-system check, before the file is opened
  bool abandoned = false;
  Task task;
  Clock::time_point since;
};
}  // namespace

// Everything the workers share with the pool. Workers hold it (and the probe) for as long as they
// run, so an abandoned worker may come back after the pool is gone.
struct EntryLengthPool::Shared {
  std::mutex m;
  std::condition_variable work;    // tasks queued, or stopping
  std::condition_variable exited;  // a worker thread ended
  std::shared_ptr<EntryLengthProbe> probe;
  std::function<EntryFileState(const QString&)> fileState;
  Clock::duration limit;
  int target = 0;        // workers the pool keeps
  int maxAbandoned = 0;  // stuck workers beyond which none is replaced
  std::deque<Task> queue;
  std::vector<Result> results;
  std::vector<std::shared_ptr<Worker>> live;  // ready or measuring
  int abandoned = 0;                          // stuck threads still running
  int outstanding = 0;                        // tasks queued or being measured by a live worker
  QSet<QString> stalledFolders;               // a check of a path there has hung
  bool stopping = false;
  QObject* receiver = nullptr;  // the pool, until it goes
  bool wakePosted = false;

  // Tells the pool that results wait; `m` is held. Once one wake is on its way no other is sent
  // until the pool has taken the results, unless all work is done (delivered at once).
  void wakePool() {
    if (!receiver || (wakePosted && outstanding > 0)) return;
    wakePosted = true;
    QCoreApplication::postEvent(receiver, new QEvent(kResultsWaiting));
  }

  void finish(const Task& t, MeasuredLength::Outcome outcome, qint64 ms = 0) {
    results.push_back({t.job, {t.id, outcome, ms}});
    --outstanding;
    wakePool();
  }

  // Starts one worker; false when no thread can be made. `m` is held.
  bool spawn(const std::shared_ptr<Shared>& self) {
    auto w = std::make_shared<Worker>();
    try {
      std::thread(&Shared::run, self, w).detach();
    } catch (const std::system_error&) {
      return false;
    }
    live.push_back(w);
    return true;
  }

  static void run(std::shared_ptr<Shared> s, std::shared_ptr<Worker> w);
};

void EntryLengthPool::Shared::run(std::shared_ptr<Shared> s, std::shared_ptr<Worker> w) {
  std::unique_lock lock(s->m);
  for (;;) {
    s->work.wait(lock, [&] { return s->stopping || !s->queue.empty(); });
    if (s->stopping) break;
    Task task = std::move(s->queue.front());
    s->queue.pop_front();
    const QString folder = folderOf(task.path);
    if (s->stalledFolders.contains(folder)) {
      s->finish(task, MeasuredLength::Outcome::TimedOut);
      continue;
    }
    w->busy = true;
    w->checking = true;
    w->task = task;
    w->since = Clock::now();
    lock.unlock();

    // A check or a reader that throws gives no length; the entry stays, the worker goes on.
    MeasuredLength::Outcome outcome = MeasuredLength::Outcome::Unreadable;
    qint64 ms = 0;
    EntryFileState state = EntryFileState::Unreadable;
    try {
      state = s->fileState(task.path);
    } catch (...) {
    }
    lock.lock();
    if (!w->abandoned && state == EntryFileState::Regular) {
      w->checking = false;
      lock.unlock();
      try {
        if (const auto length = s->probe->fileLengthMs(task.path)) {
          outcome = MeasuredLength::Outcome::Measured;
          ms = std::max<qint64>(*length, 0);
        }
      } catch (...) {
      }
      lock.lock();
    } else if (state == EntryFileState::Missing) {
      outcome = MeasuredLength::Outcome::Missing;
    }
    w->busy = false;
    if (w->abandoned) {
      // Reported as timed out long ago. A hung check is over: its folder may be tried again.
      if (w->checking) s->stalledFolders.remove(folder);
      --s->abandoned;
      if (s->stopping || int(s->live.size()) >= s->target) break;
      w->abandoned = false;
      s->live.push_back(w);
      continue;
    }
    s->finish(task, outcome, ms);
  }
  if (!w->abandoned) std::erase(s->live, w);
  s->exited.notify_all();
}

// Half the cores: the other half stays with the window and with a song that may be playing
// meanwhile. Measuring is mostly waiting on the disk, so a few workers already keep it busy.
int EntryLengthPool::defaultWorkerCount() {
  return std::clamp(int(std::thread::hardware_concurrency()) / 2, 2, 8);
}

EntryLengthPool::EntryLengthPool(std::shared_ptr<EntryLengthProbe> probe, QObject* parent)
    : EntryLengthPool(std::move(probe), Options(), parent) {}

EntryLengthPool::EntryLengthPool(std::shared_ptr<EntryLengthProbe> probe, Options options, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()), deliveryInterval_(options.deliveryInterval) {
  qRegisterMetaType<MeasuredLength>();
  Shared& s = *shared_;
  s.probe = std::move(probe);
  s.fileState = options.fileState ? std::move(options.fileState) : entryFileState;
  s.limit = std::max(options.limit, std::chrono::milliseconds(1));
  s.target = options.workers > 0 ? options.workers : defaultWorkerCount();
  s.maxAbandoned = options.maxAbandoned > 0 ? options.maxAbandoned : std::max(32, 4 * s.target);
  s.receiver = this;
  {
    std::lock_guard lock(s.m);
    for (int i = 0; i < s.target; ++i) s.spawn(shared_);
  }
  deliveryTimer_.setSingleShot(true);
  connect(&deliveryTimer_, &QTimer::timeout, this, &EntryLengthPool::deliver);
  // Runs only while there is work: an idle pool wakes nobody.
  const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(s.limit);
  watchdog_.setInterval(std::clamp(limit / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(250)));
  connect(&watchdog_, &QTimer::timeout, this, &EntryLengthPool::watch);
  sinceDelivery_.start();
}

EntryLengthPool::~EntryLengthPool() {
  jobs_.clear();
  Shared& s = *shared_;
  std::unique_lock lock(s.m);
  s.stopping = true;
  s.receiver = nullptr;
  s.queue.clear();
  s.results.clear();
  // Whoever is measuring now is let go; only the idle workers are waited for, briefly.
  for (const auto& w : s.live)
    if (w->busy) {
      w->abandoned = true;
      ++s.abandoned;
    }
  std::erase_if(s.live, [](const auto& w) { return w->abandoned; });
  s.work.notify_all();
  s.exited.wait_for(lock, std::chrono::seconds(1), [&] { return s.live.empty(); });
}

EntryLengthPool::JobId EntryLengthPool::measure(const QList<LengthRequest>& requests) {
  Q_ASSERT(QThread::currentThread() == thread());
  if (requests.isEmpty()) return 0;
  const JobId job = ++lastJob_;
  jobs_.insert(job, Progress{0, int(requests.size())});
  {
    Shared& s = *shared_;
    std::lock_guard lock(s.m);
    for (const LengthRequest& r : requests) s.queue.push_back({job, r.id, r.path});
    s.outstanding += int(requests.size());
    s.work.notify_all();
  }
  if (!watchdog_.isActive()) watchdog_.start();
  return job;
}

void EntryLengthPool::cancel(JobId job) {
  Q_ASSERT(QThread::currentThread() == thread());
  if (!jobs_.remove(job)) return;
  Shared& s = *shared_;
  std::lock_guard lock(s.m);
  const auto before = s.queue.size();
  std::erase_if(s.queue, [job](const Task& t) { return t.job == job; });
  s.outstanding -= int(before - s.queue.size());
  std::erase_if(s.results, [job](const Result& r) { return r.job == job; });
}

void EntryLengthPool::cancelAll() {
  Q_ASSERT(QThread::currentThread() == thread());
  jobs_.clear();
  Shared& s = *shared_;
  std::lock_guard lock(s.m);
  s.outstanding -= int(s.queue.size());
  s.queue.clear();
  s.results.clear();
}

EntryLengthPool::Progress EntryLengthPool::progress(JobId job) const { return jobs_.value(job); }

EntryLengthPool::Progress EntryLengthPool::progress() const {
  Progress all;
  for (const Progress& p : jobs_) {
    all.done += p.done;
    all.total += p.total;
  }
  return all;
}

int EntryLengthPool::workerCount() const {
  std::lock_guard lock(shared_->m);
  return int(shared_->live.size());
}

int EntryLengthPool::abandonedCount() const {
  std::lock_guard lock(shared_->m);
  return shared_->abandoned;
}

void EntryLengthPool::customEvent(QEvent* event) {
  if (event->type() != kResultsWaiting) return QObject::customEvent(event);
  bool allDone = false;
  {
    std::lock_guard lock(shared_->m);
    allDone = shared_->outstanding == 0;
  }
  deliverSoon(allDone);
}

void EntryLengthPool::deliverSoon(bool now) {
  const auto waited = std::chrono::milliseconds(sinceDelivery_.elapsed());
  if (now || waited >= deliveryInterval_) {
    deliver();
  } else if (!deliveryTimer_.isActive()) {
    deliveryTimer_.start(deliveryInterval_ - waited);
  }
}

void EntryLengthPool::deliver() {
  deliveryTimer_.stop();
  sinceDelivery_.restart();
  std::vector<Result> results;
  {
    std::lock_guard lock(shared_->m);
    results.swap(shared_->results);
    shared_->wakePosted = false;
  }
  // One batch a job, jobs in the order their first result came.
  std::vector<std::pair<JobId, QList<MeasuredLength>>> batches;
  for (Result& r : results) {
    if (!jobs_.contains(r.job)) continue;
    auto it = std::find_if(batches.begin(), batches.end(), [&](const auto& b) { return b.first == r.job; });
    if (it == batches.end()) it = batches.insert(batches.end(), {r.job, {}});
    it->second.append(r.length);
  }
  // A receiver may cancel, start jobs or delete the pool from any of the signals below.
  QPointer<EntryLengthPool> self(this);
  for (auto& [job, lengths] : batches) {
    if (!jobs_.contains(job)) continue;
    Progress& p = jobs_[job];
    p.done += int(lengths.size());
    const Progress now = p;
    emit lengthsReady(job, lengths);
    if (!self) return;
    if (!jobs_.contains(job)) continue;
    emit progressChanged(job, now.done, now.total);
    if (!self) return;
    if (now.done >= now.total && jobs_.remove(job)) emit finished(job);
    if (!self) return;
  }
  stopWatchingWhenIdle();
}

void EntryLengthPool::watch() {
  Shared& s = *shared_;
  bool reported = false;
  {
    std::lock_guard lock(s.m);
    const auto now = Clock::now();
    for (auto it = s.live.begin(); it != s.live.end();) {
      Worker& w = **it;
      if (!w.busy || now - w.since < s.limit) {
        ++it;
        continue;
      }
      w.abandoned = true;
      ++s.abandoned;
      if (w.checking) s.stalledFolders.insert(folderOf(w.task.path));
      s.finish(w.task, MeasuredLength::Outcome::TimedOut);
      it = s.live.erase(it);
      reported = true;
    }
    while (int(s.live.size()) < s.target && s.abandoned <= s.maxAbandoned && !s.stopping)
      if (!s.spawn(shared_)) break;
    // Nobody left to measure (every worker stuck, none may be added): what waits is given up on.
    if (s.live.empty()) {
      while (!s.queue.empty()) {
        const Task t = std::move(s.queue.front());
        s.queue.pop_front();
        s.finish(t, MeasuredLength::Outcome::TimedOut);
      }
      reported = true;
    }
  }
  if (reported) deliverSoon(true);
  stopWatchingWhenIdle();
}

void EntryLengthPool::stopWatchingWhenIdle() {
  bool idle = false;
  {
    std::lock_guard lock(shared_->m);
    idle = shared_->outstanding == 0 && shared_->results.empty();
  }
  if (idle) watchdog_.stop();
}
