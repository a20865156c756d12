#pragma once
// The print dialog over the program's printer. Real: QPrintDialog; fake: answers from a script
// (and may change the copies and pages as a user would).
#include <deque>
#include <vector>

class QPrinter;
class QWidget;

struct PrintDialogRequest {
  QWidget* parent = nullptr;
  bool noSelection = true;  // no "print selection" choice
  int minPage = 0, maxPage = 0, fromPage = 0, toPage = 0;  // 0/0: no page range offered
  int copies = 1;
};

struct PrintDialogResult {
  bool accepted = false;
  int copies = 1;
  int fromPage = 0, toPage = 0;
};

class PrintDialogs {
 public:
  virtual ~PrintDialogs() = default;
  // Shows the dialog for `printer`; on OK the printer holds the user's choices.
  virtual PrintDialogResult exec(QPrinter& printer, const PrintDialogRequest& request) = 0;
};

class QtPrintDialogs : public PrintDialogs {
 public:
  PrintDialogResult exec(QPrinter& printer, const PrintDialogRequest& request) override;
};
