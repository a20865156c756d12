#pragma once
// The scriptable fake of platform/print_dialogs.h, for tests and benchmarks.
#include "platform/print_dialogs.h"

class FakePrintDialogs : public PrintDialogs {
 public:
  std::deque<PrintDialogResult> answers;  // in order; a cancel once the script runs out
  std::vector<PrintDialogRequest> shown;
  PrintDialogResult exec(QPrinter& printer, const PrintDialogRequest& request) override;
};
