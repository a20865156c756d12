// The length pool driven by a scripted probe: which entries are slow, which never come back, which
// wait at a gate the test opens. The file check is scripted too, so no path needs to exist.
#include <QRegularExpression>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

#include "playlist/playlist_line.h"
#include "pool_support.h"

using qvtest::JobRecord;
using qvtest::spin;
using qvtest::waitUntil;
using Outcome = MeasuredLength::Outcome;

namespace {

// A gate the test opens; waiting on it ends at the latest when the test is over.
class Gate {
 public:
  void open() {
    std::lock_guard lock(m_);
    open_ = true;
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

// The length of "/<folder>/<kind><n>.wav" is n × 10 ms. Kinds: "e" answers at once, "slow" after
// 100 ms, "bad" has no length, "hang" waits at `hang` (never, until the test opens it), "gated"
// waits at `gate`.
struct ScriptedProbe : EntryLengthProbe {
  Gate hang, gate;
  std::atomic<int> calls{0}, active{0}, mostActive{0};
  std::mutex m;
  std::set<std::thread::id> threads;
  std::multiset<QString> measured;
  int meetAt = 0;  // the first calls wait (a while at most) until this many run at once

  std::optional<qint64> fileLengthMs(const QString& path) override {
    ++calls;
    const int now = ++active;
    for (int seen = mostActive; seen < now && !mostActive.compare_exchange_weak(seen, now);) {}
    {
      std::lock_guard lock(m);
      threads.insert(std::this_thread::get_id());
      measured.insert(path);
    }
    QElapsedTimer t;
    t.start();
    while (mostActive < meetAt && t.elapsed() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QString name = path.section('/', -1).section('.', 0, 0);
    std::optional<qint64> ms;
    const qsizetype digits = name.indexOf(QRegularExpression("[0-9]"));
    const QString kind = name.left(digits);
    ms = name.mid(digits).toLongLong() * 10;
    if (kind == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (kind == "hang") hang.wait();
    if (kind == "gated") gate.wait();
    if (kind == "bad") ms.reset();
    --active;
    return ms;
  }
  qint64 cdTrackLengthMs(int) override { return 0; }
};

EntryFileState everythingIsAFile(const QString& path) {
  return path.contains("missing") ? EntryFileState::Missing : EntryFileState::Regular;
}

EntryLengthPool::Options options(int workers, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  EntryLengthPool::Options o;
  o.workers = workers;
  o.limit = limit;
  o.fileState = everythingIsAFile;
  return o;
}

QList<LengthRequest> requests(const QString& folder, const QStringList& names, quint64 firstId = 1) {
  QList<LengthRequest> r;
  for (const QString& n : names) r.append({firstId++, folder + "/" + n + ".wav"});
  return r;
}

QStringList named(const QString& kind, int from, int count) {
  QStringList n;
  for (int i = from; i < from + count; ++i) n << kind + QString::number(i);
  return n;
}

bool onGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }
}  // namespace

TEST(LengthPool, EveryEntryComesBackOnceByItsIdOnTheGuiThread) {
  auto probe = std::make_shared<ScriptedProbe>();
  probe->meetAt = 2;
  EntryLengthPool pool(probe, options(4));
  EXPECT_EQ(pool.workerCount(), 4);
  // Ids that are no row numbers; a few entries with no length and a few missing files.
  QList<LengthRequest> r;
  for (int i = 0; i < 400; ++i) {
    const QString kind = i % 50 == 3 ? "bad" : i % 70 == 5 ? "missing" : "e";
    r.append({quint64(1000 + 7 * i), QString("/m/%1%2.wav").arg(kind).arg(i)});
  }
  const auto job = pool.measure(r);
  ASSERT_NE(job, 0u);
  EXPECT_TRUE(pool.isActive(job));
  EXPECT_EQ(pool.progress(job).total, 400);
  JobRecord rec;
  rec.attach(pool, job);
  ASSERT_TRUE(waitUntil([&] { return rec.finished > 0; }));

  ASSERT_EQ(rec.lengths.size(), 400u);
  EXPECT_EQ(rec.repeated, 0);
  for (int i = 0; i < 400; ++i) {
    const MeasuredLength& l = rec.lengths.at(quint64(1000 + 7 * i));
    const Outcome want = i % 50 == 3 ? Outcome::Unreadable : i % 70 == 5 ? Outcome::Missing : Outcome::Measured;
    EXPECT_EQ(l.outcome, want) << i;
    if (want == Outcome::Measured) {
      EXPECT_EQ(l.ms, i * 10) << i;
    }
  }
  EXPECT_FALSE(rec.offGuiThread);
  EXPECT_EQ(rec.finished, 1);
  ASSERT_FALSE(rec.progress.empty());
  EXPECT_EQ(rec.progress.back(), std::make_pair(400, 400));
  EXPECT_TRUE(std::is_sorted(rec.progress.begin(), rec.progress.end()));
  EXPECT_FALSE(pool.isActive(job));
  // Measured on the workers, several at once; a missing file is never handed to the probe.
  EXPECT_GE(probe->mostActive.load(), 2);
  EXPECT_EQ(probe->calls.load(), 400 - 6);
  EXPECT_EQ(probe->threads.count(std::this_thread::get_id()), 0u);
  EXPECT_GE(probe->threads.size(), 2u);
  EXPECT_EQ(lengthTextOf(rec.lengths.at(1000)), " 0'00\"");
  EXPECT_EQ(lengthTextOf({1, Outcome::Measured, 185000}), " 3'05\"");
  EXPECT_EQ(lengthTextOf({1, Outcome::Missing, 0}), " -- - ");
  EXPECT_EQ(lengthTextOf({1, Outcome::Unreadable, 0}), "");
  EXPECT_EQ(lengthTextOf({1, Outcome::TimedOut, 0}), "");

  EXPECT_EQ(pool.measure({}), 0u);  // nothing to measure: no job
}

TEST(LengthPool, AWorkerThatNeverComesBackIsReplacedAndThePoolGoesOn) {
  auto probe = std::make_shared<ScriptedProbe>();
  {
    EntryLengthPool pool(probe, options(2, std::chrono::milliseconds(1500)));
    const QStringList names = named("e", 1, 10) + named("slow", 11, 3) + named("hang", 14, 1) + named("e", 15, 10);
    const auto job = pool.measure(requests("/m", names));
    JobRecord rec;
    rec.attach(pool, job);
    ASSERT_TRUE(waitUntil([&] { return rec.finished > 0; }));
    ASSERT_EQ(rec.lengths.size(), 24u);
    for (const auto& [id, l] : rec.lengths) {
      EXPECT_EQ(l.outcome, id == 14 ? Outcome::TimedOut : Outcome::Measured) << id;
      if (id != 14) {
        EXPECT_EQ(l.ms, qint64(id) * 10);
      }
    }
    EXPECT_EQ(pool.abandonedCount(), 1);
    EXPECT_EQ(pool.workerCount(), 2);

    // Still usable: a second load is measured in full.
    const auto again = pool.measure(requests("/n", named("e", 1, 5), 100));
    JobRecord second;
    second.attach(pool, again);
    ASSERT_TRUE(waitUntil([&] { return second.finished > 0; }));
    EXPECT_EQ(second.lengths.size(), 5u);

    // The stuck measure ends at last: its late answer is dropped and the pool keeps two workers.
    probe->hang.open();
    ASSERT_TRUE(waitUntil([&] { return pool.abandonedCount() == 0; }));
    spin(std::chrono::milliseconds(100));
    EXPECT_EQ(pool.workerCount(), 2);
    EXPECT_EQ(rec.lengths.at(14).outcome, Outcome::TimedOut);
    EXPECT_EQ(rec.repeated, 0);
  }
}

TEST(LengthPool, AFolderWhoseCheckHangsIsNotTriedForEachOfItsFiles) {
  auto probe = std::make_shared<ScriptedProbe>();
  Gate mount;
  std::atomic<int> deadChecks{0};
  auto o = options(2, std::chrono::milliseconds(1000));
  o.fileState = [&](const QString& path) {
    if (path.startsWith("/dead/")) {
      ++deadChecks;
      mount.wait();
    }
    return EntryFileState::Regular;
  };
  EntryLengthPool pool(probe, o);
  QList<LengthRequest> r = requests("/dead", named("e", 1, 8));
  r += requests("/ok", named("e", 9, 8), 9);
  const auto job = pool.measure(r);
  JobRecord rec;
  rec.attach(pool, job);
  ASSERT_TRUE(waitUntil([&] { return rec.finished > 0; }));
  for (const auto& [id, l] : rec.lengths) EXPECT_EQ(l.outcome, id <= 8 ? Outcome::TimedOut : Outcome::Measured) << id;
  // Each worker may have gone into the dead folder once before it was known to hang; no more.
  EXPECT_LE(deadChecks.load(), 2);

  // The mount comes back: its files are measured again.
  mount.open();
  ASSERT_TRUE(waitUntil([&] { return pool.abandonedCount() == 0; }));
  const auto again = pool.measure(requests("/dead", named("e", 1, 8)));
  JobRecord second;
  second.attach(pool, again);
  ASSERT_TRUE(waitUntil([&] { return second.finished > 0; }));
  for (const auto& [id, l] : second.lengths) EXPECT_EQ(l.outcome, Outcome::Measured) << id;
}

TEST(LengthPool, NothingIsDeliveredForACancelledJob) {
  auto probe = std::make_shared<ScriptedProbe>();
  EntryLengthPool pool(probe, options(2));
  const auto job = pool.measure(requests("/c", named("e", 1, 4) + named("gated", 5, 30)));
  JobRecord rec;
  rec.attach(pool, job);
  // The first four come back; both workers then wait at the gate.
  ASSERT_TRUE(waitUntil([&] { return rec.lengths.size() == 4 && probe->active == 2; }));
  const auto seenProgress = rec.progress.size();
  pool.cancel(job);
  EXPECT_FALSE(pool.isActive(job));
  EXPECT_EQ(pool.progress(job).total, 0);
  probe->gate.open();
  ASSERT_TRUE(waitUntil([&] { return probe->active == 0; }));
  // A job started afterwards finishes after the two cancelled answers were handed over.
  const auto next = pool.measure(requests("/d", named("e", 1, 3), 500));
  JobRecord after;
  after.attach(pool, next);
  ASSERT_TRUE(waitUntil([&] { return after.finished > 0; }));
  spin(std::chrono::milliseconds(100));
  EXPECT_EQ(rec.lengths.size(), 4u);
  EXPECT_EQ(rec.progress.size(), seenProgress);
  EXPECT_EQ(rec.finished, 0);
  EXPECT_EQ(after.lengths.size(), 3u);
  // What was still queued was never measured.
  EXPECT_EQ(probe->calls.load(), 4 + 2 + 3);

  // cancelAll() ends every job, the ones still queued and the ones being measured.
  auto slow = std::make_shared<ScriptedProbe>();
  EntryLengthPool other(slow, options(2));
  const auto a = other.measure(requests("/a", named("gated", 1, 10)));
  const auto b = other.measure(requests("/b", named("e", 1, 10), 100));
  JobRecord ra, rb;
  ra.attach(other, a);
  rb.attach(other, b);
  ASSERT_TRUE(waitUntil([&] { return slow->active == 2; }));
  other.cancelAll();
  EXPECT_EQ(other.progress().total, 0);
  slow->gate.open();
  ASSERT_TRUE(waitUntil([&] { return slow->active == 0; }));
  spin(std::chrono::milliseconds(150));
  EXPECT_TRUE(ra.lengths.empty() && rb.lengths.empty() && ra.progress.empty() && ra.finished == 0 && rb.finished == 0);
}

TEST(LengthPool, LengthsFindTheirEntriesWhileTheListChanges) {
  // The list as the playlist keeps it: entries by identity, lengths filled in when they come.
  struct Entry {
    quint64 id;
    QString path;
    QString length;
  };
  std::vector<Entry> list;
  quint64 nextId = 1;
  auto load = [&](const QString& folder, const QStringList& names) {
    QList<LengthRequest> r;
    for (const QString& n : names) {
      list.push_back({nextId, folder + "/" + n + ".wav", QString()});
      r.append({nextId++, list.back().path});
    }
    return r;
  };
  int strays = 0;
  auto apply = [&](const QList<MeasuredLength>& batch) {
    for (const MeasuredLength& l : batch) {
      auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.id == l.id; });
      if (it == list.end()) {
        ++strays;  // removed meanwhile
        continue;
      }
      it->length = lengthTextOf(l);
    }
  };
  auto expected = [](const Entry& e) {
    const QString n = e.path.section('/', -1).section('.', 0, 0);
    return durationText(n.mid(n.indexOf(QRegularExpression("[0-9]"))).toLongLong() * 10, true);
  };

  auto probe = std::make_shared<ScriptedProbe>();
  auto o = options(2);
  o.deliveryInterval = std::chrono::milliseconds(10);
  EntryLengthPool pool(probe, o);
  // Entries 1-6 come back; the rest wait at the gate while the list changes under them.
  const auto first = pool.measure(load("/a", named("e", 0, 6) + named("gated", 6, 300)));
  JobRecord ra;
  ra.onBatch = apply;
  ra.attach(pool, first);
  ASSERT_TRUE(waitUntil([&] { return ra.lengths.size() >= 6; }));
  // Every third entry removed, the order reversed, twenty entries added with a job of their own.
  std::erase_if(list, [](const Entry& e) { return e.id % 3 == 0; });
  std::reverse(list.begin(), list.end());
  const auto added = pool.measure(load("/b", named("e", 1000, 20)));
  JobRecord rb;
  rb.onBatch = apply;
  rb.attach(pool, added);
  probe->gate.open();
  ASSERT_TRUE(waitUntil([&] { return ra.finished > 0 && rb.finished > 0; }));
  EXPECT_FALSE(ra.offGuiThread || rb.offGuiThread);
  ASSERT_EQ(list.size(), 306u - 102u + 20u);
  for (const Entry& e : list) EXPECT_EQ(e.length, expected(e)) << e.path.toStdString();
  EXPECT_EQ(strays, 102 - 2);  // the removed entries' answers, except those of ids 3 and 6, already in

  // A new load while lengths still come in: the old list's answers never reach the new one.
  auto gated = std::make_shared<ScriptedProbe>();
  EntryLengthPool second(gated, o);
  list.clear();
  const auto old = second.measure(load("/old", named("e", 0, 4) + named("gated", 4, 100)));
  JobRecord ro;
  ro.onBatch = apply;
  ro.attach(second, old);
  ASSERT_TRUE(waitUntil([&] { return ro.lengths.size() >= 4; }));
  second.cancelAll();
  list.clear();
  strays = 0;
  const auto fresh = second.measure(load("/new", named("e", 1, 50)));
  JobRecord rn;
  rn.onBatch = apply;
  rn.attach(second, fresh);
  gated->gate.open();
  ASSERT_TRUE(waitUntil([&] { return rn.finished > 0; }));
  spin(std::chrono::milliseconds(100));
  EXPECT_EQ(strays, 0);
  for (const Entry& e : list) EXPECT_EQ(e.length, expected(e));
  EXPECT_TRUE(onGuiThread());
}

TEST(LengthPool, GoingAwayWhileAWorkerIsStuckDoesNotWaitForIt) {
  auto probe = std::make_shared<ScriptedProbe>();
  {
    EntryLengthPool pool(probe, options(2));
    pool.measure(requests("/m", named("hang", 1, 1) + named("e", 2, 50)));
    ASSERT_TRUE(waitUntil([&] { return probe->active == 1 && probe->calls == 51; }));
    // Leaving the scope destroys the pool with the hung measure still running: the test would
    // hang here if the pool waited for it.
  }
  probe->hang.open();
  ASSERT_TRUE(waitUntil([&] { return probe->active == 0; }));
  spin(std::chrono::milliseconds(50));  // the released worker ends on its own, without the pool
}
