#pragma once
// The open and print dialog object: a caller makes one per dialog, sets the fields it needs,
// calls showOpen or showPrinter, reads the results and drops it. Saving uses showOpen without
// the must-exist flag, so a new name can be typed.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class QPrinter;
class Services;

namespace cdlg {
inline constexpr int32_t OFN_HIDEREADONLY = 0x4;
inline constexpr int32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr int32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr int32_t OFN_EXPLORER = 0x80000;
inline constexpr int32_t PD_NOSELECTION = 0x4;
inline constexpr int32_t PD_USEDEVMODECOPIESANDCOLLATE = 0x40000;
}  // namespace cdlg

// The program's printer, made on first use.
QPrinter& currentPrinter(Services& services);

class CommonDialog {
 public:
  explicit CommonDialog(Services& services);

  // Public fields, as callers set and read them.
  QString title;
  bool cancelError = false;  // kept only: cancel is always reported by the result
  int32_t flags = 0;
  QString defaultExt;
  QString fileName;  // in: proposed name; out: the result buffer (paths ended by NUL)
  QString filter;    // "description|patterns|description|patterns..."
  int32_t filterIndex = 0;
  QString initDir;
  int32_t maxFileSize = 256;

  QString dialogTitle() const { return title; }
  void setDialogTitle(const QString& t) { title = t; }
  int32_t extendedError() const { return extendedError_; }
  QWidget* parent() const { return parent_; }
  void setParent(QWidget* w) { parent_ = w; }
  QString fileTitle() const { return fileTitle_; }
  quintptr hdc() const { return hdc_; }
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

  // The chosen paths of the last showOpen (absolute), whatever the buffer form.
  QStringList chosenFiles() const { return chosen_; }

  // "desc|pat;pat|..." to the dialog's filters; patterns match without regard to case.
  static QStringList qtNameFilters(const QString& filter);
  // The result buffer: the path and a NUL, or the folder and each name each with a NUL and one
  // more NUL; laid over the offered buffer (fileName padded with blanks and a closing NUL).
  static QString resultBuffer(const QString& offered, int32_t maxFileSize, const QStringList& files);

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
  QStringList chosen_;
};
