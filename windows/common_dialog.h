#pragma once
// The open and print dialog object: a caller makes one per dialog, sets the fields it needs,
// calls showOpen, showSave or showPrinter, reads the results and drops it.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

#include "platform/file_dialogs.h"

class QPrinter;
class Services;

// The program's printer, made on first use.
QPrinter& currentPrinter(Services& services);

class CommonDialog {
 public:
  explicit CommonDialog(Services& services);

  // Public fields, as callers set and read them. A cancel is told by the show call's result.
  QString title;
  // What the open or save box lets the user pick: any name (one that may not exist yet), one
  // existing file, or several.
  FileDialogMode mode = FileDialogMode::AnyFile;
  QString proposedName;  // offered in the name box
  QString filter;        // "description|patterns|description|patterns..."
  int32_t filterIndex = 0;
  QString initDir;
  // The print dialog offers a "selection" print range.
  bool offerSelection = true;
  // The printer makes the copies where it can; where it cannot, copies() tells the program how
  // many to print.
  bool letPrinterMakeCopies = false;

  void setParent(QWidget* w) { parent_ = w; }
  // The copies the program prints itself: 1 when the printer makes them.
  int copies() const;
  void setCopies(int v);
  int max() const { return max_; }
  int min() const { return min_; }
  int fromPage() const { return fromPage_; }
  int toPage() const { return toPage_; }
  void setMax(int v);
  void setMin(int v);
  void setFromPage(int v);
  void setToPage(int v);

  bool showOpen();
  // The same as a save box: a Save button, a new name may be typed, and no question when the name
  // exists (the caller asks).
  bool showSave();
  bool showPrinter();
  // The printer that showPrinter set up; print on it after a true result.
  QPrinter& chosenPrinter();

  // The paths chosen in the last showOpen or showSave (absolute, whole, in the dialog's order);
  // none after a cancel.
  QStringList chosenFiles() const { return chosen_; }
  // The first chosen path; empty after a cancel.
  QString chosenFile() const { return chosen_.isEmpty() ? QString() : chosen_.first(); }

  // "desc|pat;pat|..." to the dialog's filters; patterns match without regard to case.
  static QStringList qtNameFilters(const QString& filter);

 private:
  bool show(bool saveBox);
  static int16_t clampPage(int v);
  Services& services_;
  QPointer<QWidget> parent_;
  int16_t copies_ = 0, min_ = 0, max_ = 0, fromPage_ = 0, toPage_ = 0;
  bool printerCanCopy_ = true;  // as the last accepted print dialog found the printer
  QStringList chosen_;
};
