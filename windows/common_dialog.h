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

  // Public fields, as callers set and read them.
  QString title;
  bool cancelError = false;  // kept only: cancel is always reported by the result
  // What the open or save box lets the user pick: any name (one that may not exist yet), one
  // existing file, or several.
  FileDialogMode mode = FileDialogMode::AnyFile;
  QString defaultExt;
  QString proposedName;  // offered in the name box
  QString filter;        // "description|patterns|description|patterns..."
  int32_t filterIndex = 0;
  QString initDir;
  // The print dialog offers a "selection" print range.
  bool offerSelection = true;
  // The printer makes the copies where it can; where it cannot, copies() tells the program how
  // many to print.
  bool letPrinterMakeCopies = false;

  QString dialogTitle() const { return title; }
  void setDialogTitle(const QString& t) { title = t; }
  int32_t extendedError() const { return extendedError_; }
  QWidget* parent() const { return parent_; }
  void setParent(QWidget* w) { parent_ = w; }
  QString fileTitle() const { return fileTitle_; }
  quintptr hdc() const { return hdc_; }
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
  void setHelpCommand(int32_t v) { helpCommand_ = v; }
  QString helpContext() const { return helpContext_; }
  void setHelpContext(const QString& v) { helpContext_ = v; }
  QString helpFile() const { return helpFile_; }
  void setHelpFile(const QString& v) { helpFile_ = v; }
  QString helpKey() const { return helpKey_; }
  void setHelpKey(const QString& v) { helpKey_ = v; }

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
  int32_t extendedError_ = 0;
  QPointer<QWidget> parent_;
  QString helpFile_;
  int32_t helpCommand_ = 0;
  QString helpContext_;
  QString helpKey_;
  QString fileTitle_;
  quintptr hdc_ = 0;
  int16_t copies_ = 0, min_ = 0, max_ = 0, fromPage_ = 0, toPage_ = 0;
  bool printerCanCopy_ = true;  // as the last accepted print dialog found the printer
  QStringList chosen_;
};
