#pragma once
// Measures the lengths of many playlist entries at once on a small pool of worker threads, so that
// a loaded list shows all its lines at once and its lengths fill in as they come.
//
// Contract:
// - The pool lives on the thread that made it (the GUI thread); measure(), cancel(), cancelAll()
//   and the accessors are called there, and every signal is emitted there, from its event loop.
// - Requests are {id, path}: the id is the caller's identity of an entry, handed back with its
//   length, so results stay right however the list was reordered or shrunk meanwhile.
// - Only regular files are measured; a path that names nothing, a folder, a FIFO or a device is
//   reported Missing without being opened.
// - Each measure is time-limited: a worker that has not come back in time (a hung mount, a decoder
//   that spins) is abandoned and replaced, and its entry reported TimedOut. Once a check of a path's
//   folder has hung, the other entries of that folder are reported TimedOut without being tried,
//   until the hung check comes back. Abandoned workers that come back rejoin the pool.
// - Results come in batches, at most every `deliveryInterval` (at once when all work is done).
// - After cancel(job) returns nothing more is delivered for that job: no lengths, no progress, no
//   finished(). Entries being measured at that moment finish on their worker and are dropped.
// - The probe's fileLengthMs is called from several workers at once: it must be thread-safe.
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "playlist/entry_length_probe.h"

struct LengthRequest {
  quint64 id = 0;
  QString path;
};

struct MeasuredLength {
  enum class Outcome {
    Measured,    // `ms` holds the length
    Missing,     // no such file, or not a regular file
    Unreadable,  // the file is there but its length cannot be read
    TimedOut,    // the measure did not come back in time
  };
  quint64 id = 0;
  Outcome outcome = Outcome::Unreadable;
  qint64 ms = 0;
};
Q_DECLARE_METATYPE(MeasuredLength)

// The length text of a playlist line for a result: the duration with its leading blank, the
// missing-file mark, or "" when the length is unknown.
QString lengthTextOf(const MeasuredLength& length);

// What a path names, checked without opening it.
enum class EntryFileState { Regular, Missing, Unreadable };
EntryFileState entryFileState(const QString& path);

class EntryLengthPool : public QObject {
  Q_OBJECT
 public:
  using JobId = quint64;

  struct Options {
    int workers = 0;  // 0: from the core count (defaultWorkerCount())
    std::chrono::milliseconds limit{3000};
    std::chrono::milliseconds deliveryInterval{50};
    // Stuck workers beyond which no more are replaced; 0: 32, or 4 × `workers` when more. A worker
    // stuck in the kernel costs its stack only; the cap is for decoders that spin.
    int maxAbandoned = 0;
    // The check made before a file is opened; empty: entryFileState. Called on the workers.
    std::function<EntryFileState(const QString&)> fileState;
  };

  struct Progress {
    int done = 0;
    int total = 0;
  };

  // Half the core count, at least 2 and at most 8.
  static int defaultWorkerCount();

  explicit EntryLengthPool(std::shared_ptr<EntryLengthProbe> probe, QObject* parent = nullptr);
  EntryLengthPool(std::shared_ptr<EntryLengthProbe> probe, Options options, QObject* parent = nullptr);
  // Cancels everything; workers stuck in a measure are left to end on their own.
  ~EntryLengthPool() override;

  // Queues the requests as one job, measured in order; 0 (no job, no signal) when there are none.
  JobId measure(const QList<LengthRequest>& requests);
  void cancel(JobId job);
  void cancelAll();

  bool isActive(JobId job) const { return jobs_.contains(job); }
  Progress progress(JobId job) const;
  // All active jobs together.
  Progress progress() const;
  int workerCount() const;     // workers ready or measuring, not counting the abandoned
  int abandonedCount() const;  // workers stuck in a measure that ran out of time

 signals:
  // A batch of one job's results, in the order they were measured.
  void lengthsReady(quint64 job, const QList<MeasuredLength>& lengths);
  // After each batch: how many of the job's entries have their result.
  void progressChanged(quint64 job, int done, int total);
  // The job's last batch has been delivered.
  void finished(quint64 job);

 protected:
  void customEvent(QEvent* event) override;

 private:
  struct Shared;
  void deliverSoon(bool now);
  void deliver();
  void watch();
  void stopWatchingWhenIdle();

  std::shared_ptr<Shared> shared_;
  QHash<JobId, Progress> jobs_;
  JobId lastJob_ = 0;
  std::chrono::milliseconds deliveryInterval_;
  QTimer deliveryTimer_;
  QTimer watchdog_;
  QElapsedTimer sinceDelivery_;
};
