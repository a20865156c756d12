/*
 * Sends playlist entries that lack a length to a probe pool and writes the measured texts back
 * into the model. Requests carry entry ids, and the row is looked up again on delivery, so a
 * result still finds its entry after rows have shifted. The pool's signals drive both the delivery
 * and the progress reports.
 */
#include "playlist/playlist_lengths.h"

#include "playlist/playlist_model.h"

PlaylistLengths::PlaylistLengths(PlaylistModel& model, std::shared_ptr<EntryLengthProbe> probe,
                                 EntryLengthPool::Options options)
    : model_(model), pool_(std::move(probe), std::move(options)) {
  connect(&pool_, &EntryLengthPool::lengthsReady, this,
          [this](quint64, const QList<MeasuredLength>& lengths) { deliver(lengths); });
  connect(&pool_, &EntryLengthPool::progressChanged, this, [this] { tell(); });
  connect(&pool_, &EntryLengthPool::finished, this, [this] { tell(); });
}

PlaylistLengths::~PlaylistLengths() = default;

void PlaylistLengths::measure(const QList<quint64>& ids) {
  QList<LengthRequest> requests;
  requests.reserve(ids.size());
  for (const quint64 id : ids) {
    const int row = model_.rowOf(id);
    // An id no longer in the list is skipped.
    if (row < 0) continue;
    const PlaylistEntry& e = model_.entry(row);
    if (!e.length.isEmpty() || e.path.isEmpty() || PlaylistLine::isCdText(e.path)) continue;
    requests.push_back({id, e.path});
  }
  if (pool_.measure(requests)) tell();
}

void PlaylistLengths::cancelAll() {
  // Read before the cancel, which may clear it; cancelling while idle thus emits no progress.
  const bool was = busy();
  pool_.cancelAll();
  if (was) tell();
}

void PlaylistLengths::deliver(const QList<MeasuredLength>& lengths) {
  QList<std::pair<int, QString>> found;
  found.reserve(lengths.size());
  for (const MeasuredLength& l : lengths) {
    const int row = model_.rowOf(l.id);
    // Results for entries removed meanwhile are dropped here.
    if (row >= 0) found.push_back({row, lengthTextOf(l)});
  }
  // The rows hold only until the list changes, so they are used at once, in one batch.
  model_.setLengths(found);
}

void PlaylistLengths::tell() {
  const EntryLengthPool::Progress p = pool_.progress();
  emit progressChanged(p.done, p.total);
}
