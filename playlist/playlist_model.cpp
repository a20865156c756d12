/*
 * Holds the playlist as a Qt list model in which rows shift but ids stay with their entries.
 * Replacing, restoring and clearing all go through setEntries(), which first ends a running read
 * and pending measurements. Edits advance changes_, which decides whether the stored copy is still
 * kept, while lengths arriving through setLengths() leave it alone. The length pool is created on
 * demand and can be released and rebuilt.
 */
#include "playlist/playlist_model.h"

#include <QDir>
#include <random>

#include "app/services.h"
#include "playlist/play_queue.h"
#include "playlist/playlist_lengths.h"

PlaylistModel::PlaylistModel(Services& services, PlaylistHost& host, QObject* parent)
    : QAbstractListModel(parent), services_(services), host_(&host), queue_(std::make_unique<PlayQueue>(*this)) {
  // The engine is shared so that copies of `random` draw from one sequence instead of repeating
  // each other's numbers.
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  random = [engine] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(*engine); };
}

// Pending work is ended in the body, while the members that the cancel step uses still exist.
PlaylistModel::~PlaylistModel() { endPending(); }

int PlaylistModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  // The path is out of sight: the list shows number, title and length.
  if (role == Qt::DisplayRole) return PlaylistLine::shown(entries_.at(index.row()));
  return {};
}

QString PlaylistModel::line(int i) const {
  return i >= 0 && i < count() ? PlaylistLine::format(entries_.at(i)) : QString();
}

int PlaylistModel::rowOf(quint64 id) const {
  // The id map is rebuilt only on the first lookup after rows moved, so a run of edits costs one
  // rebuild.
  if (rowsDirty_) {
    rows_.clear();
    rows_.reserve(entries_.size());
    for (int i = 0; i < count(); ++i) rows_.insert(entries_.at(i).id, i);
    rowsDirty_ = false;
  }
  return rows_.value(id, -1);
}

quint64 PlaylistModel::append(PlaylistEntry entry) {
  const QList<quint64> ids = appendMany({std::move(entry)});
  return ids.first();
}

QList<quint64> PlaylistModel::appendMany(QList<PlaylistEntry> more) {
  QList<quint64> ids;
  if (more.isEmpty()) return ids;
  ids.reserve(more.size());
  beginInsertRows(QModelIndex(), count(), count() + int(more.size()) - 1);
  for (PlaylistEntry& e : more) {
    e.id = ++lastId_;
    ids << e.id;
    // count() is still the row this entry is about to take: with three entries listed, the first
    // new one maps to row 3. A dirty map is skipped because rowOf() will refill it anyway.
    if (!rowsDirty_) rows_.insert(e.id, count());
    entries_.append(std::move(e));
  }
  ++changes_;
  endInsertRows();
  return ids;
}

void PlaylistModel::setEntries(QList<PlaylistEntry> entries) {
  // Cancelling can run the read's own callback, so it happens before the reset begins and while
  // the old list is intact.
  endPending();
  beginResetModel();
  // Replacing an empty list with an empty one is no change, so a kept stored copy stays kept;
  // generation_ still advances.
  if (entries_.size() || entries.size()) ++changes_;
  for (PlaylistEntry& e : entries) e.id = ++lastId_;
  entries_ = std::move(entries);
  rowsDirty_ = true;
  selected_ = -1;
  ++generation_;
  endResetModel();
  emit selectionChanged(-1);
  if (entries_.isEmpty()) disableListButtons();
}

void PlaylistModel::setLines(const QStringList& lines) {
  QList<PlaylistEntry> entries;
  entries.reserve(lines.size());
  for (const QString& l : lines) entries << PlaylistLine::parse(l);
  setEntries(std::move(entries));
}

void PlaylistModel::renumber() {
  int first = -1, last = -1;
  for (int i = 0; i < count(); ++i) {
    // Only wrong numbers are touched. After the second of four entries is removed, 1, 3, 4 becomes
    // 1, 2, 3 and rows 1 to 2 are announced; with nothing to correct, neither changes_ nor the
    // views hear of it.
    if (entries_.at(i).number == i + 1) continue;
    entries_[i].number = i + 1;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return;
  ++changes_;
  emit dataChanged(index(first), index(last));
}

void PlaylistModel::swap(int a, int b) {
  if (a < 0 || b < 0 || a >= count() || b >= count() || a == b) return;
  // The selection stays on its row and does not follow the entry.
  entries_.swapItemsAt(a, b);
  changed();
  emit dataChanged(index(std::min(a, b)), index(std::max(a, b)));
}

void PlaylistModel::removeAt(int i) {
  if (i < 0 || i >= count()) return;
  beginRemoveRows(QModelIndex(), i, i);
  entries_.removeAt(i);
  changed();
  endRemoveRows();
  if (entries_.isEmpty()) disableListButtons();
  if (selected_ == i) {
    selected_ = -1;
    emit selectionChanged(-1);
  } else if (selected_ > i) {
    // Removing a row above the selection shifts it up: with row 5 selected, removing row 2 leaves
    // the same entry selected at row 4.
    --selected_;
    emit selectionChanged(selected_);
  }
}

void PlaylistModel::clear() { setEntries({}); }

void PlaylistModel::setLengths(const QList<std::pair<int, QString>>& lengths) {
  int first = -1, last = -1;
  for (const auto& [row, text] : lengths) {
    if (row < 0 || row >= count() || entries_.at(row).length == text) continue;
    entries_[row].length = text;
    // One signal spans the lowest to the highest changed row, in whatever order they arrive: rows
    // 7 and 2 announce 2 to 7.
    first = first < 0 ? row : std::min(first, row);
    last = std::max(last, row);
  }
  if (first >= 0) emit dataChanged(index(first), index(last));
}

void PlaylistModel::setSelected(int i) {
  if (i < -1 || i >= count()) i = -1;
  selected_ = i;
  emit selectionChanged(i);
}

void PlaylistModel::enableAfterAdd() {
  buttons.remove = buttons.clear = buttons.save = true;
  if (count() > 1) buttons.next = true;
  emit stateChanged();
}

void PlaylistModel::disableListButtons() {
  buttons.remove = buttons.clear = buttons.save = buttons.next = false;
  emit stateChanged();
}

void PlaylistModel::cancelRead() {
  if (readCancel) readCancel->store(true);
  // Dropping the pointer makes a late completion fail its comparison in loadPlaylist(); the
  // reading thread holds its own reference to the flag.
  readCancel.reset();
  reading = false;
  // The callback is taken out before it runs, so a nested cancelRead() cannot run it twice.
  if (std::function<void()> cancelled = std::exchange(readCancelled, nullptr)) cancelled();
}

void PlaylistModel::endPending() {
  cancelRead();
  if (lengths_) lengths_->cancelAll();
}

void PlaylistModel::setProbe(std::shared_ptr<EntryLengthProbe> probe, EntryLengthPool::Options options) {
  // The old pool is let go before its probe is replaced. A null probe leaves no pool until probe()
  // or lengths() builds a default one.
  releaseLengths();
  probe_ = std::move(probe);
  if (!probe_) return;
  lengths_ = std::make_unique<PlaylistLengths>(*this, probe_, std::move(options));
  connect(lengths_.get(), &PlaylistLengths::progressChanged, this, &PlaylistModel::lengthsProgress);
}

EntryLengthProbe& PlaylistModel::probe() {
  if (!probe_) setProbe(std::make_shared<DefaultEntryLengthProbe>());
  return *probe_;
}

PlaylistLengths& PlaylistModel::lengths() {
  // releaseLengths() keeps the probe, so a pool rebuilt here measures with the same one.
  if (!lengths_) setProbe(probe_ ? probe_ : std::make_shared<DefaultEntryLengthProbe>());
  return *lengths_;
}

void PlaylistModel::releaseLengths() {
  if (lengths_) lengths_->cancelAll();
  lengths_.reset();
}
