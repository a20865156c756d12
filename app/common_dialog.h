#pragma once
// The open and print dialog object: a caller makes one per dialog, sets the fields it needs,
// calls ShowOpen or ShowPrinter, reads the results and drops it. Saving uses ShowOpen without
// the must-exist flag, so a new name can be typed.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class QPrinter;
class Techmod2;

namespace cdlg {
inline constexpr int32_t OFN_HIDEREADONLY = 0x4;
inline constexpr int32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr int32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr int32_t OFN_EXPLORER = 0x80000;
inline constexpr int32_t PD_NOSELECTION = 0x4;
inline constexpr int32_t PD_USEDEVMODECOPIESANDCOLLATE = 0x40000;
}  // namespace cdlg

// The program's printer, made on first use.
QPrinter& Current_Printer(Techmod2& tm);

class clsCommonDialog {
 public:
  explicit clsCommonDialog(Techmod2& tm);

  // Public fields, as callers set and read them.
  QString p_DialogTitle;
  bool CancelError = false;  // kept only: cancel is always reported by the result
  int32_t Flags = 0;
  QString DefaultExt;
  QString FileName;  // in: proposed name; out: the result buffer (paths ended by NUL)
  QString Filter;    // "description|patterns|description|patterns..."
  int32_t FilterIndex = 0;
  QString InitDir;
  int32_t MaxFileSize = 256;

  QString DialogTitle() const { return p_DialogTitle; }
  void setDialogTitle(const QString& t) { p_DialogTitle = t; }
  int32_t ExtendedError() const { return extendedError_; }
  QWidget* Parent() const { return parent_; }
  void setParent(QWidget* w) { parent_ = w; }
  QString FileTitle() const { return fileTitle_; }
  quintptr hdc() const { return hdc_; }
  int Copies() const;
  void setCopies(int v);
  int Max() const { return max_; }
  int Min() const { return min_; }
  int FromPage() const { return fromPage_; }
  int ToPage() const { return toPage_; }
  void setMax(int v);
  void setMin(int v);
  void setFromPage(int v);
  void setToPage(int v);
  void setHelpCommand(int32_t v) { helpCommand_ = v; }
  QString HelpContext() const { return helpContext_; }
  void setHelpContext(const QString& v) { helpContext_ = v; }
  QString HelpFile() const { return helpFile_; }
  void setHelpFile(const QString& v) { helpFile_ = v; }
  QString HelpKey() const { return helpKey_; }
  void setHelpKey(const QString& v) { helpKey_ = v; }

  bool ShowOpen();
  // The same as a save box: a Save button, a new name may be typed, and no question when the name
  // exists (the caller asks).
  bool ShowSave();
  bool ShowPrinter();
  // The printer that ShowPrinter set up; print on it after a true result.
  QPrinter& Printer();

  // The chosen paths of the last ShowOpen (absolute), whatever the buffer form.
  QStringList ChosenFiles() const { return chosen_; }

  // "desc|pat;pat|..." to the dialog's filters; patterns match without regard to case.
  static QStringList Qt_Name_Filters(const QString& filter);
  // The result buffer: the path and a NUL, or the folder and each name each with a NUL and one
  // more NUL; laid over the offered buffer (FileName padded with blanks and a closing NUL).
  static QString Result_Buffer(const QString& offered, int32_t maxFileSize, const QStringList& files);

 private:
  bool show(bool saveBox);
  static int16_t clampPage(int v);
  Techmod2& tm_;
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
