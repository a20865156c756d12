#pragma once
// The open-file dialog. Real: QFileDialog; fake: answers from a script and records each request,
// so that every OK and Cancel path runs headless.
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QWidget;

enum class FileDialogMode { AnyFile, ExistingFile, ExistingFiles, ExistingFolder };

struct FileDialogRequest {
  QWidget* parent = nullptr;
  QString title;
  QString directory;       // empty: the dialog's own choice
  QStringList nameFilters; // Qt form: "Description (*.a *.b)"
  int selectedFilter = 0;  // 0-based
  QString proposedName;    // file name (or path) offered in the name box
  FileDialogMode mode = FileDialogMode::ExistingFile;
  // A save box: a Save button, and no question when the name exists (the caller replaces it).
  bool saveBox = false;
};

struct FileDialogResult {
  bool accepted = false;
  QStringList files;       // absolute paths
  int selectedFilter = 0;  // 0-based
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual FileDialogResult getOpen(const FileDialogRequest& request) = 0;
};

class QtFileDialogs : public FileDialogs {
 public:
  FileDialogResult getOpen(const FileDialogRequest& request) override;
};
