#pragma once
// Fills in the lengths of playlist entries from the length pool: a load shows all its lines at
// once, and their lengths come in batches while the window stays usable. Results find their
// entry by its id, so a list reordered or shortened meanwhile gets each length on the right line
// and none on a line that is gone. Clearing or replacing the list ends what is pending.
#include <QList>
#include <QObject>
#include <memory>

#include "playlist/length_pool.h"

class PlaylistModel;

class PlaylistLengths : public QObject {
  Q_OBJECT
 public:
  PlaylistLengths(PlaylistModel& model, std::shared_ptr<EntryLengthProbe> probe,
                  EntryLengthPool::Options options = {});
  ~PlaylistLengths() override;

  // Measures the files among the entries with these ids whose length is still unknown (audio-CD
  // entries are measured where they are added, on this thread).
  void measure(const QList<quint64>& ids);
  void cancelAll();
  bool busy() const { return pool_.progress().total > 0; }
  // All pending jobs together; {0, 0} when idle.
  EntryLengthPool::Progress progress() const { return pool_.progress(); }
  EntryLengthPool& pool() { return pool_; }

 signals:
  // After each batch, and {0, 0} once nothing is pending.
  void progressChanged(int done, int total);

 private:
  void deliver(const QList<MeasuredLength>& lengths);
  void tell();

  PlaylistModel& model_;
  EntryLengthPool pool_;
};
