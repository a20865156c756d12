#include "companions/notepad/notes_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/text_decode.h"
#include "formats/whole_file.h"
#include "player/transport/transport_rules.h"

QString notesFileFor(const QString& currentFile, const QString& cdNotesFolder) {
  if (currentFile.isEmpty()) return {};
  if (!currentFile.startsWith(QLatin1Char('/')) && isCdTrackRef(currentFile)) {
    QString name = currentFile;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return cdNotesFolder + name + QStringLiteral(".txt");
  }
  const QFileInfo fi(currentFile);
  const QString folder = currentFile.left(currentFile.size() - fi.fileName().size());
  // A name that is all extension (".mid") keeps it as its name.
  const QString base = fi.completeBaseName().isEmpty() ? fi.fileName() : fi.completeBaseName();
  return folder + (fi.suffix().isEmpty() ? fi.fileName() : base) + QStringLiteral(".txt");
}

QString cdNotesFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quavermoor/notes/");
}

QString notesTextFromBytes(const QByteArray& bytes) {
  QString text = decodeText(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

QByteArray notesFileBytes(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  // A note that begins with a byte-order mark of its own would lose it on reading, where a
  // leading one is taken for the file's: it gets one more in front, which reading drops.
  if (t.startsWith(QChar(0xFEFF))) t.prepend(QChar(0xFEFF));
  return (t + QStringLiteral("\r\n")).toUtf8();
}

bool readNotesFile(const QString& path, QString* text) {
  if (path.isEmpty()) return false;
  // Opened without waiting, so that a FIFO named like a note is refused rather than waited on.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestNotesFile) {
    ::close(fd);
    return false;
  }
  QFile f;
  if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  const QByteArray bytes = f.read(kLargestNotesFile + 1);
  if (f.error() != QFileDevice::NoError || bytes.size() > kLargestNotesFile) return false;
  *text = notesTextFromBytes(bytes);
  return true;
}

ExistenceTest testExistence(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0) return ExistenceTest::Exists;
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
      return ExistenceTest::Absent;
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO:
    case EIO:
      return ExistenceTest::NotReady;
    default:
      return ExistenceTest::Failed;
  }
}

bool writeNotesFile(const QString& path, const QString& text, QString* error, WriteFailure* failure) {
  if (failure) *failure = {};
  // A note named like the song can be a link planted in a shared or unpacked folder; saving would
  // replace whatever it points at. It is refused, with the place named, and the text stays open.
  const QString target = symbolicLinkTarget(path);
  if (!target.isEmpty()) {
    if (error) *error = QStringLiteral("This name is a symbolic link to %1; notes are not written through a link.").arg(target);
    return false;
  }
  StagedFile f(path);
  clearInterruptedSaves(QFileInfo(f.finalPath()).absolutePath());
  if (f.open() && f.write(notesFileBytes(text)) && f.commit()) return true;
  if (error) *error = f.errorString();
  if (failure) *failure = f.failure();
  return false;
}
