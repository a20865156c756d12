#pragma once
// What the length pool's tests share: a recorder of one job's signals that notes whether any came
// off the GUI thread (waiting with the event loop running comes from test_env).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "playlist/length_pool.h"
#include "support/test_env.h"

namespace qvtest {

struct JobRecord {
  std::map<quint64, MeasuredLength> lengths;
  int repeated = 0;  // an id delivered twice
  int batches = 0;
  std::vector<std::pair<int, int>> progress;
  int finished = 0;
  bool offGuiThread = false;
  std::function<void(const QList<MeasuredLength>&)> onBatch;

  void attach(EntryLengthPool& pool, EntryLengthPool::JobId job) {
    auto gui = [this] {
      if (QThread::currentThread() != QCoreApplication::instance()->thread()) offGuiThread = true;
    };
    QObject::connect(&pool, &EntryLengthPool::lengthsReady, &pool,
                     [this, job, gui](quint64 j, const QList<MeasuredLength>& batch) {
                       if (j != job) return;
                       gui();
                       ++batches;
                       for (const MeasuredLength& l : batch) repeated += !lengths.emplace(l.id, l).second;
                       if (onBatch) onBatch(batch);
                     });
    QObject::connect(&pool, &EntryLengthPool::progressChanged, &pool, [this, job, gui](quint64 j, int done, int total) {
      if (j != job) return;
      gui();
      progress.emplace_back(done, total);
    });
    QObject::connect(&pool, &EntryLengthPool::finished, &pool, [this, job, gui](quint64 j) {
      if (j != job) return;
      gui();
      ++finished;
    });
  }
};

}  // namespace qvtest
