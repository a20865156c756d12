/*
 * Records each request, then cancels or gives the next scripted answer, copying an accepted one's
 * settings to the printer.
 */
#include "fakes/fake_print_dialogs.h"

#include <QPrinter>
#include <utility>

#include "fakes/fake_modal_loop.h"

PrintDialogResult FakePrintDialogs::exec(QPrinter& printer, const PrintDialogRequest& req) {
  shown.push_back(req);
  if (whileOpen) {
    // Emptied before the loop runs, so a dialog opened from inside it doesn't run the callback
    // again.
    runFakeModalLoop(std::exchange(whileOpen, nullptr));
    return {};
  }
  if (answerAfter && runFakeModalLoopAround(std::exchange(answerAfter, nullptr))) return {};
  if (answers.empty()) return {};
  PrintDialogResult r = answers.front();
  answers.pop_front();
  if (r.accepted) {
    printer.setCopyCount(r.copies);
    if (r.fromPage > 0 && r.toPage >= r.fromPage) printer.setFromTo(r.fromPage, r.toPage);
  }
  return r;
}
