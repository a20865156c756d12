#pragma once
// The scriptable fake of platform/file_dialogs.h, for tests and benchmarks.
#include "platform/file_dialogs.h"

class FakeFileDialogs : public FileDialogs {
 public:
  std::deque<FileDialogResult> answers;  // in order; a cancel once the script runs out
  std::vector<FileDialogRequest> shown;
  FileDialogResult getOpen(const FileDialogRequest& request) override {
    shown.push_back(request);
    if (answers.empty()) return {};
    FileDialogResult r = answers.front();
    answers.pop_front();
    return r;
  }
};
