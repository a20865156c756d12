#pragma once
// The scriptable fake of platform/file_dialogs.h, for tests and benchmarks.
#include <functional>
#include <utility>

#include "fakes/fake_modal_loop.h"
#include "platform/file_dialogs.h"

class FakeFileDialogs : public FileDialogs {
 public:
  std::deque<FileDialogResult> answers;  // in order; a cancel once the script runs out
  std::vector<FileDialogRequest> shown;
  // Set: the next dialog stays open, running a loop of its own with this inside it, until the
  // program closes it (a cancel).
  std::function<void()> whileOpen;
  // Set: the next dialog stays open, running a loop of its own with this inside it, and is answered
  // from the script once it has run (a cancel when the program closed it meanwhile).
  std::function<void()> answerAfter;
  FileDialogResult getOpen(const FileDialogRequest& request) override {
    shown.push_back(request);
    if (whileOpen) {
      runFakeModalLoop(std::exchange(whileOpen, nullptr));
      return {};
    }
    if (answerAfter && runFakeModalLoopAround(std::exchange(answerAfter, nullptr))) return {};
    if (answers.empty()) return {};
    FileDialogResult r = answers.front();
    answers.pop_front();
    return r;
  }
};
