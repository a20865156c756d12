#include "companions/text_printing.h"

#include <QPrinter>
#include <QTextDocument>
#include <algorithm>

#include "app/common_dialog.h"
#include "app/techmod2.h"

QPrinter* CommonDialogPrintChooser::choosePrinter(QWidget* owner, int* copies) {
  clsCommonDialog dlg(tm_);
  dlg.setParent(owner);
  dlg.CancelError = true;
  dlg.Flags = cdlg::PD_NOSELECTION | cdlg::PD_USEDEVMODECOPIESANDCOLLATE;
  if (!dlg.ShowPrinter()) return nullptr;
  if (copies) *copies = dlg.Copies();
  return &dlg.Printer();
}

QString Text_Print_Block(const QString& title, const QString& path, const QStringList& sections, const QString& crLf) {
  const QString three = crLf + crLf + crLf;
  return title + crLf + crLf + QLatin1Char('(') + path + QLatin1Char(')') + three + sections.join(three) + crLf;
}

bool Print_Plain_Text(QPrinter& printer, const QString& text, int copies) {
  QString plain = text;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (int copy = 0; copy < std::max(1, copies); ++copy) {
    QTextDocument doc;
    doc.setPlainText(plain);
    doc.print(&printer);
    // A printer that could not take the job (gone, an unwritable output file) ends printing.
    if (printer.printerState() == QPrinter::Error) return false;
  }
  return true;
}

bool Print_With_Dialog(PrintChooser& chooser, QWidget* owner, const QString& text) {
  int copies = 1;
  QPrinter* printer = chooser.choosePrinter(owner, &copies);
  if (!printer) return false;
  return Print_Plain_Text(*printer, text, copies);
}
