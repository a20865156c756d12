/*
 * Reads a tips file into a list and walks round it with a position counted from 1. Loading checks
 * the file before it replaces the old list, so a failed load leaves list and position unchanged.
 */
#include "windows/dialogs/tips.h"

#include <QFile>
#include <filesystem>

#include "app/core_paths.h"
#include "app/text_decode.h"

namespace {
// A tips file is a short text: anything larger is no tips file.
constexpr qint64 kMaxTipsBytes = 4 * 1024 * 1024;
}  // namespace

QString tipsFileName(const QString& langCode) { return QStringLiteral("QVTIP_") + filesLanguage(langCode); }

QString tipsMissingText(const QString& fileName, const QString& appDir) {
  return QStringLiteral("That the ") + fileName + QStringLiteral(" file was not found? \n\nCreate a text file named ") +
         fileName + QStringLiteral(" using a text editor with 1 tip per line. Then place it in the folder of the "
                                   "program's data files (") +
         appDir + QStringLiteral("). ");
}

QStringList TipList::splitTips(const QString& text) {
  QString t = text;
  // CR LF goes first; otherwise each pair would become two line ends and add an empty tip.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Splitting an empty text would give one empty tip instead of none.
  if (t.isEmpty()) return {};
  // "a\r\nb\r" has become "a\nb\n" and yields two tips, not three.
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
  return t.split(QLatin1Char('\n'));
}

bool TipList::loadTips(const QString& path) {
  if (path.isEmpty()) return false;
  std::error_code ec;
  // Only a regular file: opening a pipe or a device could wait for ever.
  if (!std::filesystem::is_regular_file(std::filesystem::path(QFile::encodeName(path).toStdString()), ec)) return false;
  QFile f(path);
  // The size is checked before opening, so an oversized file is never read into memory.
  if (f.size() > kMaxTipsBytes || !f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.readAll();
  if (bytes.contains('\0')) return false;
  tips_ = splitTips(decodeText(bytes));
  // Position 0 lies before the first tip, so the step below lands on 1.
  current_ = 0;
  nextTip();
  return true;
}

void TipList::nextTip() {
  ++current_;
  // With 3 tips, 3 goes to 4 and wraps to 1.
  if (current_ > count()) current_ = 1;
}

void TipList::previousTip() {
  --current_;
  if (current_ < 1) current_ = count();
}

// The range check also covers an empty list, where nextTip() leaves the position at 1 although
// there is no tip to return.
QString TipList::tip() const { return current_ >= 1 && current_ <= count() ? tips_[current_ - 1] : QString(); }
