#pragma once
// The search's result list: one checkable row per file found, with the file's name, its folder,
// its size text, and its last-write and creation times. Rows are added during a run and shown to
// views in batches (flush), so that a list of many thousand rows fills quickly; the size and time
// texts of a row are read from the file system when the row is first shown.
#include <QAbstractTableModel>
#include <QString>
#include <filesystem>
#include <vector>

class FileSystem;

struct SearchResultRow {
  long key = 0;                // position of the file in the scan result (the row's key "KEY" + key)
  std::string file;            // the full path, as bytes
  std::filesystem::path path() const { return file; }
  QString name;                // the file's name
  QString folder;              // its folder with a trailing "/"
  bool checked = false;
};

class SearchResultsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { FileName, FilePath, FileSize, LastUpdated, Created, ColumnCount };
  enum Role { KeyRole = Qt::UserRole + 1 };

  explicit SearchResultsModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The rows added so far, shown or not yet.
  int count() const { return int(rows_.size()); }
  const SearchResultRow& row(int i) const { return rows_.at(std::size_t(i)); }
  void clear();
  // Adds a row; views learn of it at the next flush.
  void append(SearchResultRow row);
  void append(std::vector<SearchResultRow>&& rows);
  void flush();

  void setChecked(int i, bool on);
  void setAllChecked(bool on);
  int checkedCount() const;

  // The column headers and the word after a size under 1 KB (message 100).
  void setHeaders(const QStringList& headers);
  void setBytesWord(const QString& word) { bytesWord_ = word; }
  // Where the size and times are read (the real file system unless set).
  void setFileSystem(const FileSystem* fs) { fs_ = fs; }

  // The texts of columns 3 to 5 for row i, read now if they were not read before.
  QString factText(int i, int column) const;

 private:
  struct Facts {
    bool read = false;
    QString size, modified, created;
  };
  std::vector<SearchResultRow> rows_;
  mutable std::vector<Facts> facts_;
  int shown_ = 0;
  QStringList headers_;
  QString bytesWord_ = QStringLiteral("bytes");
  const FileSystem* fs_ = nullptr;
};
