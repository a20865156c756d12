#pragma once
// The scriptable fake of platform/print_dialogs.h, for tests and benchmarks.
#include <functional>

#include "platform/print_dialogs.h"

class FakePrintDialogs : public PrintDialogs {
 public:
  std::deque<PrintDialogResult> answers;  // in order; a cancel once the script runs out
  std::vector<PrintDialogRequest> shown;
  // Set: the next dialog stays open, running a loop of its own with this inside it, until the
  // program closes it (a cancel).
  std::function<void()> whileOpen;
  // Set: the next dialog stays open, running a loop of its own with this inside it, and is answered
  // from the script once it has run (a cancel when the program closed it meanwhile).
  std::function<void()> answerAfter;
  PrintDialogResult exec(QPrinter& printer, const PrintDialogRequest& request) override;
};
