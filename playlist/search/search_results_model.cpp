/*
 * Holds the found files as a flat table whose rows are stored at once but announced to views
 * later. Appending grows the row store and a parallel store of file facts without any signal;
 * flushing then raises the shown count, which is what views get as the row count. Size and time
 * texts are filled in on first request and kept until the list is cleared. The two stores must
 * stay equally long, because one row number indexes both.
 */
#include "playlist/search/search_results_model.h"

#include <QLocale>

#include "app/shared_procs.h"
#include "playlist/search/file_properties.h"

SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractTableModel(parent) {
  headers_ = {"Filename", "FilePath", "FileSize", "Last Updated", "Created"};
}

// A valid parent is a cell, and cells have no children here; returning the count for one would
// make the table look like an endless tree.
int SearchResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int SearchResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Const because painting calls it; the facts are a mutable cache. Row i may be one not yet
// flushed, but an i outside the stored rows makes at() throw.
QString SearchResultsModel::factText(int i, int column) const {
  Facts& f = facts_.at(std::size_t(i));
  if (!f.read) {
    // One read fills all three texts, so the other two columns cost no further file access. The
    // bytes word and locale in force at that moment stay in the texts; changing them later does
    // not alter rows already read.
    const FileProperties rec(rows_[std::size_t(i)].file, fs_);
    const QLocale locale;
    f.size = searchSizeText(rec.size(), bytesWord_);
    f.modified = locale.toString(rec.lastModified(), QLocale::ShortFormat);
    f.created = locale.toString(rec.created(), QLocale::ShortFormat);
    f.read = true;
  }
  switch (column) {
    case FileSize: return f.size;
    case LastUpdated: return f.modified;
    case Created: return f.created;
    default: return QString();
  }
}

// Tested against the shown count, not the stored one, so a row still waiting for a flush yields
// nothing.
QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_) return {};
  const SearchResultRow& r = rows_[std::size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == FileName) return r.name;
      if (index.column() == FilePath) return r.folder;
      return factText(index.row(), index.column());
    case Qt::CheckStateRole:
      if (index.column() == FileName) return r.checked ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() == FileSize) return int(Qt::AlignRight | Qt::AlignVCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    case KeyRole: return QStringLiteral("KEY") + QString::number(r.key);
    default: return {};
  }
}

bool SearchResultsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= shown_ || index.column() != FileName || role != Qt::CheckStateRole)
    return false;
  // Only the full Checked value ticks the row; a partial state counts as unchecked. The change
  // signal comes from setChecked.
  setChecked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == FileName) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Bounded by the headers actually set, so a list shorter than the columns leaves the rest
  // without a caption.
  if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
  if (role == Qt::DisplayRole) return headers_[section];
  if (role == Qt::TextAlignmentRole)
    return int((section == FileSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  return {};
}

void SearchResultsModel::setHeaders(const QStringList& headers) {
  headers_ = headers;
  emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void SearchResultsModel::clear() {
  beginResetModel();
  rows_.clear();
  facts_.clear();
  shown_ = 0;
  endResetModel();
}

void SearchResultsModel::append(SearchResultRow row) {
  rows_.push_back(std::move(row));
  facts_.emplace_back();
}

void SearchResultsModel::append(std::vector<SearchResultRow>&& rows) {
  // An empty store takes over the whole batch without moving row by row. Otherwise the rows are
  // moved one at a time, leaving emptied shells that the clear below removes from the caller's
  // vector.
  if (rows_.empty()) rows_ = std::move(rows);
  else rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  rows.clear();
  // Growing keeps the facts already read and adds unread ones for the new rows.
  facts_.resize(rows_.size());
}

void SearchResultsModel::flush() {
  // With nothing new, the range below would end before it begins, which Qt does not allow.
  if (shown_ == count()) return;
  // The range is inclusive: with 100 shown and 250 stored, rows 100 to 249 are announced. The
  // shown count may change only between the begin and end calls.
  beginInsertRows(QModelIndex(), shown_, count() - 1);
  shown_ = count();
  endInsertRows();
}

void SearchResultsModel::setChecked(int i, bool on) {
  if (i < 0 || i >= count() || rows_[std::size_t(i)].checked == on) return;
  rows_[std::size_t(i)].checked = on;
  // A row not yet flushed changes silently, since views do not know its index; they read its state
  // once it is shown.
  if (i < shown_) emit dataChanged(index(i, FileName), index(i, FileName), {Qt::CheckStateRole});
}

void SearchResultsModel::setAllChecked(bool on) {
  for (SearchResultRow& r : rows_) r.checked = on;
  // One signal spans all shown rows instead of one for each, and with none shown there is no valid
  // index to send.
  if (shown_ > 0) emit dataChanged(index(0, FileName), index(shown_ - 1, FileName), {Qt::CheckStateRole});
}

// Counts stored rows, including those not yet flushed, by walking the whole list on each call.
int SearchResultsModel::checkedCount() const {
  int n = 0;
  for (const SearchResultRow& r : rows_) n += r.checked ? 1 : 0;
  return n;
}
