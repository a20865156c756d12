#pragma once
// Printing a plain text block from the lyrics window and the notepad: the print dialog chooses the
// printer; the copies the printer cannot make itself are made by the program, in the same job.
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;
class Services;

class PrintChooser {
 public:
  virtual ~PrintChooser() = default;
  // Shows the print dialog (no "selection" choice; the printer makes the copies where it can).
  // On OK: the chosen printer, with `copies` the number of copies the program makes (1 when the printer
  // makes the copies). Null when the user cancelled or no printer can be used.
  virtual QPrinter* choosePrinter(QWidget* owner, int* copies) = 0;
};

// The program's print dialog: the open and print dialog object on the program's printer.
class CommonDialogPrintChooser : public PrintChooser {
 public:
  explicit CommonDialogPrintChooser(Services& services) : services_(services) {}
  QPrinter* choosePrinter(QWidget* owner, int* copies) override;

 private:
  Services& services_;
};

// The block both windows print: the title line, two line breaks, the path in parentheses, three
// line breaks, the sections with three line breaks between them, and one line break at the end.
QString textPrintBlock(const QString& title, const QString& path, const QStringList& sections,
                         const QString& crLf = QStringLiteral("\r\n"));

// Sends `text` to `printer` `copies` times in one job, each copy from a new page, in the printer's
// default font and page, as the document `title` (a PDF's title, a print queue's job name; none
// when empty). False when the printer could not be used.
bool printPlainText(QPrinter& printer, const QString& text, int copies, const QString& title = QString());

// Asks `chooser` for a printer and prints `text` on it as `title`; false when cancelled or failed,
// silently.
bool printWithDialog(PrintChooser& chooser, QWidget* owner, const QString& text, const QString& title = QString());
