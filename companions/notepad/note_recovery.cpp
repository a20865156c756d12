#include "companions/notepad/note_recovery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include "companions/notepad/notes_file.h"

namespace {
// One file per notes file, named by a digest of its path; its first line names the path (escaped,
// so that any name fits on one line), the note follows as a notes file holds it.
QString copyPath(const QString& folder, const QString& notesFile) {
  const QByteArray digest = QCryptographicHash::hash(notesFile.toUtf8(), QCryptographicHash::Sha1).toHex();
  return QDir(folder).filePath(QString::fromLatin1(digest) + QStringLiteral(".note"));
}
}  // namespace

bool keepUnsavedNote(const QString& folder, const QString& notesFile, const QString& text) {
  if (folder.isEmpty() || notesFile.isEmpty() || !QDir().mkpath(folder)) return false;
  const QByteArray bytes = QUrl::toPercentEncoding(notesFile) + '\n' + notesFileBytes(text);
  QSaveFile f(copyPath(folder, notesFile));
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

std::optional<QString> keptUnsavedNote(const QString& folder, const QString& notesFile) {
  if (folder.isEmpty() || notesFile.isEmpty()) return std::nullopt;
  QFile f(copyPath(folder, notesFile));
  if (f.size() > kLargestNotesFile + 65536 || !f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = f.readAll();
  const qsizetype nl = bytes.indexOf('\n');
  if (nl < 0 || QString::fromUtf8(QByteArray::fromPercentEncoding(bytes.left(nl))) != notesFile) return std::nullopt;
  return notesTextFromBytes(bytes.mid(nl + 1));
}

void dropUnsavedNote(const QString& folder, const QString& notesFile) {
  if (!folder.isEmpty() && !notesFile.isEmpty()) QFile::remove(copyPath(folder, notesFile));
}
