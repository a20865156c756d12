/*
 * Keeps what a caller wants of a file or print box, hands it to the dialog services as a request,
 * and stores the answer for the caller to read back. The page setters move their neighbours so
 * that min, from, to and max stay in ascending order. A cancelled file box leaves no chosen paths,
 * while a cancelled print box leaves the copies and pages as they were.
 */
#include "windows/common_dialog.h"

#include <QDir>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>

#include "app/services.h"

// The services object takes ownership of the new printer, so later calls return that same one.
QPrinter& currentPrinter(Services& services) {
  if (!services.printer()) services.setPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution));
  return *services.printer();
}

CommonDialog::CommonDialog(Services& services) : services_(services) {}

int CommonDialog::copies() const {
  return letPrinterMakeCopies && printerCanCopy_ ? 1 : copies_;
}

// The limit is applied before the cast, so 40000 becomes 32767 rather than a negative number, and
// -3 becomes 0.
int16_t CommonDialog::clampPage(int v) {
  return static_cast<int16_t>(std::clamp(v, 0, 32767));
}

void CommonDialog::setCopies(int v) { copies_ = clampPage(v); }

void CommonDialog::setMax(int v) {
  max_ = clampPage(v);
  toPage_ = std::min(toPage_, max_);
  fromPage_ = std::min(fromPage_, max_);
  min_ = std::min(min_, max_);
}

void CommonDialog::setMin(int v) {
  min_ = clampPage(v);
  max_ = std::max(max_, min_);
  fromPage_ = std::max(fromPage_, min_);
  toPage_ = std::max(toPage_, min_);
}

// With min 1, to 5 and max 5, a from page of 7 lifts both to and max to 7.
void CommonDialog::setFromPage(int v) {
  fromPage_ = clampPage(v);
  max_ = std::max(max_, fromPage_);
  toPage_ = std::max(toPage_, fromPage_);
  min_ = std::min(min_, fromPage_);
}

void CommonDialog::setToPage(int v) {
  toPage_ = clampPage(v);
  max_ = std::max(max_, toPage_);
  min_ = std::min(min_, toPage_);
  fromPage_ = std::min(fromPage_, toPage_);
}

// The text "MIDI|*.mid" gives "MIDI (*.[mM][iI][dD])"; a last piece without a partner is dropped.
QStringList CommonDialog::qtNameFilters(const QString& filter) {
  QStringList out;
  if (filter.isEmpty()) return out;
  const QStringList parts = filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    QStringList pats;
    for (QString p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      p = p.trimmed();
      // As a glob, "*.*" asks for a dot and would hide names without an extension.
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

bool CommonDialog::showOpen() { return show(false); }
bool CommonDialog::showSave() { return show(true); }

bool CommonDialog::show(bool saveBox) {
  FileDialogRequest req;
  req.parent = parent_;
  req.title = title;
  req.directory = initDir;
  req.nameFilters = qtNameFilters(filter);
  // filterIndex counts from 1 and the request from 0, so 0 and 1 both pick the first filter.
  req.selectedFilter = std::max(0, filterIndex - 1);
  req.proposedName = proposedName;
  req.mode = mode;
  req.saveBox = saveBox;

  const FileDialogResult r = services_.fileDialogs().getOpen(req);
  chosen_.clear();
  if (!r.accepted || r.files.isEmpty()) return false;
  for (const QString& f : r.files) chosen_ << QDir::fromNativeSeparators(f);
  if (!req.nameFilters.isEmpty()) filterIndex = r.selectedFilter + 1;
  return true;
}

QPrinter& CommonDialog::chosenPrinter() { return currentPrinter(services_); }

bool CommonDialog::showPrinter() {
  QPrinter& printer = chosenPrinter();
  PrintDialogRequest req;
  req.parent = parent_;
  req.noSelection = !offerSelection;
  req.minPage = min_;
  req.maxPage = max_;
  req.fromPage = fromPage_;
  req.toPage = toPage_;
  req.copies = std::max<int>(1, copies_);
  const PrintDialogResult r = services_.printDialogs().exec(printer, req);
  if (!r.accepted) return false;
  // The driver makes the copies only where the printer can; otherwise the caller prints them.
  printerCanCopy_ = printer.supportsMultipleCopies();
  copies_ = clampPage(r.copies);
  // A page of 0 in the result keeps the earlier one.
  if (r.fromPage > 0) fromPage_ = clampPage(r.fromPage);
  if (r.toPage > 0) toPage_ = clampPage(r.toPage);
  return true;
}
