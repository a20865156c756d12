#pragma once
// The folder browser: the user picks a folder, starting at a given one. Real: QFileDialog's folder
// mode; fake: answers from a script and records each request.
#include <QString>
#include <deque>
#include <vector>

class QWidget;

struct FolderPickRequest {
  QWidget* owner = nullptr;
  QString title;
  QString startFolder;
};

class FolderPicker {
 public:
  virtual ~FolderPicker() = default;
  // The chosen folder, or "" when the user cancelled.
  virtual QString pick(const FolderPickRequest& request) = 0;
};

class QtFolderPicker : public FolderPicker {
 public:
  QString pick(const FolderPickRequest& request) override;
};

class FakeFolderPicker : public FolderPicker {
 public:
  std::deque<QString> answers;  // in order; a cancel once the script runs out
  std::vector<FolderPickRequest> shown;
  QString pick(const FolderPickRequest& request) override {
    shown.push_back(request);
    if (answers.empty()) return {};
    QString a = answers.front();
    answers.pop_front();
    return a;
  }
};
