#include "companions/text_printing.h"

#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "app/services.h"
#include "windows/common_dialog.h"

QPrinter* CommonDialogPrintChooser::choosePrinter(QWidget* owner, int* copies) {
  CommonDialog dlg(services_);
  dlg.setParent(owner);
  dlg.offerSelection = false;
  dlg.letPrinterMakeCopies = true;
  if (!dlg.showPrinter()) return nullptr;
  if (copies) *copies = dlg.copies();
  return &dlg.chosenPrinter();
}

QString textPrintBlock(const QString& title, const QString& path, const QStringList& sections, const QString& crLf) {
  const QString three = crLf + crLf + crLf;
  return title + crLf + crLf + QLatin1Char('(') + path + QLatin1Char(')') + three + sections.join(three) + crLf;
}

bool printPlainText(QPrinter& printer, const QString& text, int copies, const QString& title) {
  QString plain = text;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // The copies the program makes itself go into one job, each from a new page: a job per copy
  // would, on a printer that is a file, write the file again for each and leave only the last.
  const int jobs = std::max(1, copies);
  QTextDocument doc;
  // Without a name the printout is an untitled document: a PDF's viewer and the print queue show
  // nothing of what it is.
  if (!title.isEmpty()) {
    printer.setDocName(title);
    doc.setMetaInformation(QTextDocument::DocumentTitle, title);
  }
  QTextCursor cursor(&doc);
  std::vector<int> firstBlocks;
  for (int copy = 0; copy < jobs; ++copy) {
    if (copy > 0) {
      cursor.insertBlock();
      firstBlocks.push_back(cursor.block().blockNumber());
    }
    cursor.insertText(plain);
  }
  for (int number : firstBlocks) {
    QTextCursor first(doc.findBlockByNumber(number));
    QTextBlockFormat format = first.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    first.setBlockFormat(format);
  }
  // Qt would otherwise repeat the document itself for a printer that makes no copies.
  const int driverCopies = printer.copyCount();
  if (jobs > 1) printer.setCopyCount(1);
  doc.print(&printer);
  if (jobs > 1) printer.setCopyCount(driverCopies);
  // A printer that could not take the job (gone, an unwritable output file) ends printing.
  return printer.printerState() != QPrinter::Error;
}

bool printWithDialog(PrintChooser& chooser, QWidget* owner, const QString& text, const QString& title) {
  int copies = 1;
  QPrinter* printer = chooser.choosePrinter(owner, &copies);
  if (!printer) return false;
  return printPlainText(*printer, text, copies, title);
}
