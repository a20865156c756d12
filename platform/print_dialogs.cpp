/*
 * Puts the request's copies and page range on the printer, runs QPrintDialog over it, and reads
 * the user's choices back from the same printer.
 */
#include "platform/print_dialogs.h"

#include <QPrintDialog>
#include <QPrinter>

#include "platform/modal_loops.h"

PrintDialogResult QtPrintDialogs::exec(QPrinter& printer, const PrintDialogRequest& req) {
  QPrintDialog dlg(&printer, req.parent);
  QAbstractPrintDialog::PrintDialogOptions opts = dlg.options();
  opts.setFlag(QAbstractPrintDialog::PrintSelection, !req.noSelection);
  opts.setFlag(QAbstractPrintDialog::PrintPageRange, req.maxPage > 0);
  dlg.setOptions(opts);
  if (req.maxPage > 0) {
    dlg.setMinMax(req.minPage, req.maxPage);
    // A missing start or a reversed range, such as 5 to 3, leaves the printer's pages untouched.
    if (req.fromPage > 0 && req.toPage >= req.fromPage) printer.setFromTo(req.fromPage, req.toPage);
  }
  if (req.copies > 0) printer.setCopyCount(req.copies);
  PrintDialogResult r;
  if (modal_loops::exec(dlg) != QDialog::Accepted) return r;
  r.accepted = true;
  r.copies = printer.copyCount();
  r.fromPage = printer.fromPage();
  r.toPage = printer.toPage();
  return r;
}
