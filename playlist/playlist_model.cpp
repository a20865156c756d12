#include "playlist/playlist_model.h"

#include <QDir>
#include <random>

#include "app/techmod2.h"
#include "playlist/playlist_line.h"

PlaylistModel::PlaylistModel(QObject* parent) : QAbstractListModel(parent) {
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  random = [engine] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(*engine); };
}

PlaylistModel::~PlaylistModel() = default;

int PlaylistModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  if (role == Qt::DisplayRole) return lines_.at(index.row());
  return {};
}

QString PlaylistModel::pathAt(int i) const { return PlaylistLine::pathOf(line(i)); }

void PlaylistModel::append(const QString& line) {
  beginInsertRows(QModelIndex(), count(), count());
  lines_.append(line);
  ++changes_;
  endInsertRows();
}

void PlaylistModel::appendMany(const QStringList& more) {
  if (more.isEmpty()) return;
  beginInsertRows(QModelIndex(), count(), count() + int(more.size()) - 1);
  lines_.append(more);
  ++changes_;
  endInsertRows();
}

void PlaylistModel::setLine(int i, const QString& line) {
  if (i < 0 || i >= count() || lines_.at(i) == line) return;
  lines_[i] = line;
  ++changes_;
  emit dataChanged(index(i), index(i));
}

void PlaylistModel::setLines(const QStringList& lines) {
  beginResetModel();
  if (lines_ != lines) ++changes_;
  lines_ = lines;
  selected_ = -1;
  ++generation_;
  endResetModel();
  emit selectionChanged(-1);
}

void PlaylistModel::removeAt(int i) {
  if (i < 0 || i >= count()) return;
  beginRemoveRows(QModelIndex(), i, i);
  lines_.removeAt(i);
  ++changes_;
  endRemoveRows();
  if (selected_ == i) {
    selected_ = -1;
    emit selectionChanged(-1);
  } else if (selected_ > i) {
    --selected_;
    emit selectionChanged(selected_);
  }
}

void PlaylistModel::clear() { setLines({}); }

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

PlaylistHost& PlaylistModel::host() {
  static NullPlaylistHost none;
  return host_ ? *host_ : none;
}

EntryLengthProbe& PlaylistModel::probe() {
  if (!probe_)
    probe_ = std::make_shared<TimeLimitedProbe>(std::make_shared<DefaultEntryLengthProbe>(),
                                                std::chrono::milliseconds(3000));
  return *probe_;
}

PlaylistModel& Playlist_Of(Techmod2& tm) {
  if (!tm.Playlist) tm.Playlist = std::make_shared<PlaylistModel>();
  return *tm.Playlist;
}
