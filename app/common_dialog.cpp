/*
 * Runs the file and print dialogs through helpers held by Techmod2 and keeps their results as
 * properties. A caller sets flags, filter, folder or page range, calls a Show method, and on true
 * reads the outcome back. ShowOpen and ShowSave share one path: the properties become a request,
 * and the answer goes into the file name buffer and the list of chosen files. ShowPrinter does the
 * same with page range and copies, on one printer kept in Techmod2.
 */
#include "app/common_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>

#include "app/shared_procs.h"
#include "app/techmod2.h"

QPrinter& Current_Printer(Techmod2& tm) {
  if (!tm.printer) tm.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *tm.printer;
}

clsCommonDialog::clsCommonDialog(Techmod2& tm) : tm_(tm) {}

int clsCommonDialog::Copies() const {
  // With the flag set the driver makes the copies, so the caller is told 1 and does not multiply
  // them. ShowPrinter clears the flag when the printer cannot do this.
  return (Flags & cdlg::PD_USEDEVMODECOPIESANDCOLLATE) ? 1 : copies_;
}

int16_t clsCommonDialog::clampPage(int v) {
  return static_cast<int16_t>(std::clamp(v, 0, 32767));
}

void clsCommonDialog::setCopies(int v) { copies_ = clampPage(v); }

// Each of the four setters moves the other bounds so that min <= from <= to <= max still holds.
// With 1, 2, 8 and 10, setMax(5) brings the last page down to 5 and leaves the first two.
void clsCommonDialog::setMax(int v) {
  max_ = clampPage(v);
  toPage_ = std::min(toPage_, max_);
  fromPage_ = std::min(fromPage_, max_);
  min_ = std::min(min_, max_);
}

void clsCommonDialog::setMin(int v) {
  min_ = clampPage(v);
  max_ = std::max(max_, min_);
  fromPage_ = std::max(fromPage_, min_);
  toPage_ = std::max(toPage_, min_);
}

void clsCommonDialog::setFromPage(int v) {
  fromPage_ = clampPage(v);
  max_ = std::max(max_, fromPage_);
  toPage_ = std::max(toPage_, fromPage_);
  min_ = std::min(min_, fromPage_);
}

void clsCommonDialog::setToPage(int v) {
  toPage_ = clampPage(v);
  max_ = std::max(max_, toPage_);
  min_ = std::min(min_, toPage_);
  fromPage_ = std::min(fromPage_, toPage_);
}

QStringList clsCommonDialog::Qt_Name_Filters(const QString& filter) {
  QStringList out;
  if (filter.isEmpty()) return out;
  const QStringList parts = filter.split('|');
  // Takes description and patterns in pairs; a last part without a partner is dropped.
  // "MIDI|*.mid" becomes "MIDI (*.[mM][iI][dD])".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    QStringList pats;
    for (QString p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      p = p.trimmed();
      if (p == "*.*") p = "*";
      // Linux names keep their case, and "SONG.MID" is as common as "song.mid".
      QString ci;
      for (QChar c : p) {
        if (c.isLetter() && c.toLower() != c.toUpper())
          ci += '[' + QString(c.toLower()) + QString(c.toUpper()) + ']';
        else
          ci += c;
      }
      pats << ci;
    }
    if (desc.isEmpty()) desc = parts[i + 1];
    // The description keeps its own text; the patterns after it are what the dialog matches.
    out << desc + " (" + pats.join(' ') + ")";
  }
  return out;
}

// Lays the result over the offered name, which is padded with blanks to one less than the size and
// closed by a null. One file is written as path and null; several as folder, null, each name with
// a null, and a final null, so they are expected to share one folder.
QString clsCommonDialog::Result_Buffer(const QString& offered, int32_t maxFileSize, const QStringList& files) {
  const int size = std::max(1, maxFileSize);
  QString buf = offered.left(size - 1).leftJustified(size - 1, ' ') + QChar(0);
  QString content;
  if (files.size() == 1) {
    content = files.first() + QChar(0);
  } else if (files.size() > 1) {
    QString folder = QFileInfo(files.first()).absolutePath();
    content = folder + QChar(0);
    for (const QString& f : files) content += QFileInfo(f).fileName() + QChar(0);
    content += QChar(0);
  }
  // A result longer than the buffer grows it: a long path is never lost.
  if (content.size() > buf.size()) return content;
  buf.replace(0, content.size(), content);
  return buf;
}

bool clsCommonDialog::ShowOpen() { return show(false); }
bool clsCommonDialog::ShowSave() { return show(true); }

bool clsCommonDialog::show(bool saveBox) {
  extendedError_ = 0;
  FileDialogRequest req;
  req.parent = parent_;
  req.title = p_DialogTitle;
  req.directory = InitDir;
  req.nameFilters = Qt_Name_Filters(Filter);
  // FilterIndex counts from 1, the request from 0.
  req.selectedFilter = std::max(0, FilterIndex - 1);
  req.defaultSuffix = DefaultExt;
  req.proposedName = Strip_Null(FileName.left(std::max(0, MaxFileSize - 1))).trimmed();
  if (Flags & cdlg::OFN_ALLOWMULTISELECT) req.mode = FileDialogMode::ExistingFiles;
  else if (Flags & cdlg::OFN_FILEMUSTEXIST) req.mode = FileDialogMode::ExistingFile;
  else req.mode = FileDialogMode::AnyFile;
  req.saveBox = saveBox;

  const FileDialogResult r = tm_.fileDialogs->getOpen(req);
  if (!r.accepted || r.files.isEmpty()) {
    // A cancelled box empties FileName, while chosen_ and fileTitle_ keep the earlier result.
    FileName.clear();
    return false;
  }
  chosen_.clear();
  for (const QString& f : r.files) chosen_ << QDir::fromNativeSeparators(f);
  if (!req.nameFilters.isEmpty()) FilterIndex = r.selectedFilter + 1;
  FileName = Result_Buffer(FileName, MaxFileSize, chosen_);
  fileTitle_ = QFileInfo(chosen_.first()).fileName();
  return true;
}

QPrinter& clsCommonDialog::Printer() { return Current_Printer(tm_); }

bool clsCommonDialog::ShowPrinter() {
  extendedError_ = 0;
  QPrinter& printer = Printer();
  PrintDialogRequest req;
  req.parent = parent_;
  req.noSelection = (Flags & cdlg::PD_NOSELECTION) != 0;
  req.minPage = min_;
  req.maxPage = max_;
  req.fromPage = fromPage_;
  req.toPage = toPage_;
  req.copies = std::max<int>(1, copies_);
  const PrintDialogResult r = tm_.printDialogs->exec(printer, req);
  if (!r.accepted) return false;
  hdc_ = 0;
  // The driver makes the copies only where the printer can; otherwise the caller prints them.
  if ((Flags & cdlg::PD_USEDEVMODECOPIESANDCOLLATE) && !printer.supportsMultipleCopies())
    Flags &= ~cdlg::PD_USEDEVMODECOPIESANDCOLLATE;
  copies_ = clampPage(r.copies);
  // A page of 0 or less leaves the earlier value in place.
  if (r.fromPage > 0) fromPage_ = clampPage(r.fromPage);
  if (r.toPage > 0) toPage_ = clampPage(r.toPage);
  return true;
}
