/*
 * Copies, moves, renames and trashes files for the save-song window. A copy or move passes through
 * three stages: prepareCopy or prepareMove checks the names, asks the user and clears the
 * destination; runFileJob does the disk work; finishFileJob restores a replaced file and reports
 * when that work failed. The FileJob carries what the later stages need, including where the
 * replaced file lies in the trash. copyThisFile and moveThisFile run the stages in a row, while a
 * caller with its own thread calls them one by one.
 */
#include "player/save_song/file_operations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/core_paths.h"
#include "app/shared_procs.h"
#include "engine/song_saver.h"
#include "platform/file_trash.h"

namespace {

bool hasWildcard(const QString& path) {
  return path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?'));
}

// QFileInfo::exists follows links and is false for one whose target is gone; the isSymLink test
// makes such a name count as taken too.
bool somethingAt(const QString& path) {
  const QFileInfo fi(path);
  return fi.exists() || fi.isSymLink();
}

// Canonical paths have links and ".." resolved, so two spellings of one file compare equal. A
// missing file gives an empty path; without the isEmpty test two missing files would pass for the
// same one.
bool samePlace(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
  return !ca.isEmpty() && ca == cb;
}

}  // namespace

QString freeNameFor(const QString& path) {
  const QFileInfo fi(path);
  const QString folder = withTrailingSlash(fi.path());
  const QString name = fi.fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the last dot splits the name: "a.b.mid" gives "a.b" and ".mid", so the first candidate is
  // "a.b (2).mid". A dot at position 0 does not count, so ".hidden" stays whole and becomes
  // ".hidden (2)"; a name without a dot gives -1 and has no extension.
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  for (int n = 2;; ++n) {
    const QString candidate = folder + stem + QStringLiteral(" (%1)").arg(n) + ext;
    if (!somethingAt(candidate)) return candidate;
  }
}

bool filePresent(const QString& path) {
  return !path.isEmpty() && !hasWildcard(path) && QFileInfo(path).isFile();
}

void SongFileOperations::critical(const QString& text, const QString& path) {
  s_.showMessage(MsgBoxRequest::error(text + s_.crLf() + s_.crLf() + path));
}

void SongFileOperations::report(const QString& path) {
  critical(s_.msg(kMsgFileOperationFailed, QStringLiteral("The file operation failed:")), path);
}

bool SongFileOperations::refuseWildcards(const QString& path) {
  if (!hasWildcard(fileNameOf(path))) return false;
  critical(msgWildcardName(s_), path);
  return true;
}

bool SongFileOperations::makeRoom(const QString& destination, QString* inTrash) {
  // `inTrash` stays untouched here, and finishFileJob reads its empty value as nothing to put
  // back.
  if (!somethingAt(destination)) return true;
  const MsgBoxRequest ask = MsgBoxRequest::question(QStringLiteral("file : ") + destination + s_.crLf() + s_.crLf() +
                                                    s_.msg(1020, QStringLiteral("ALREADY EXISTING ... REPLACE ?")));
  if (s_.showMessage(ask) != MsgResult::Yes) return false;
  // The old file has to leave before the job runs, because QFile::copy and QFile::rename refuse a
  // destination that exists.
  if (s_.trash().moveToTrash(destination, inTrash)) return true;
  critical(msgTrashUnavailable(s_), destination);
  return false;
}

bool SongFileOperations::deleteFilesToBin(const QStringList& names) {
  if (names.isEmpty()) return false;
  const MsgBoxRequest ask =
      MsgBoxRequest::question(QStringLiteral("FILE :") + s_.crLf() + s_.crLf() + names.join(s_.crLf()) + s_.crLf() +
                              s_.crLf() + s_.msg(kMsgTrashQuestion, QStringLiteral("Move this file to the trash ?")));
  if (s_.showMessage(ask) != MsgResult::Yes) return false;
  for (const QString& name : names) {
    // A name that is already gone is passed over and does not count as a failure.
    if (!somethingAt(name)) continue;
    if (!s_.trash().moveToTrash(name)) {
      critical(msgTrashUnavailable(s_), name);
      return false;
    }
  }
  return true;
}

std::optional<FileJob> SongFileOperations::prepareCopy(const QString& source, const QString& destinationFolder) {
  if (refuseWildcards(source) || !filePresent(source)) return std::nullopt;
  FileJob job;
  job.source = source;
  job.destination = withTrailingSlash(destinationFolder) + fileNameOf(source);
  // Tested before makeRoom, which would otherwise offer to replace the source with itself and send
  // it to the trash. Copying "/m/a.mid" into "/m" gives "/m/a (2).mid" instead, without a
  // question.
  if (samePlace(source, job.destination)) job.destination = freeNameFor(job.destination);
  else if (!makeRoom(job.destination, &job.inTrash)) return std::nullopt;
  return job;
}

std::optional<FileJob> SongFileOperations::prepareMove(const QString& source, const QString& destinationFolder,
                                                       bool* nothingToDo) {
  *nothingToDo = false;
  if (refuseWildcards(source) || !filePresent(source)) return std::nullopt;
  FileJob job;
  job.move = true;
  job.source = source;
  job.destination = withTrailingSlash(destinationFolder) + fileNameOf(source);
  // The empty result alone would look like a refusal, so the flag tells the caller that the file
  // already stands where it should.
  if (samePlace(source, job.destination)) {
    *nothingToDo = true;
    return std::nullopt;
  }
  if (!makeRoom(job.destination, &job.inTrash)) return std::nullopt;
  return job;
}

bool runFileJob(const FileJob& job) {
  // QFile::copy writes a temporary file and renames it, so a failed copy leaves no half file.
  return job.move ? QFile::rename(job.source, job.destination) : QFile::copy(job.source, job.destination);
}

bool SongFileOperations::finishFileJob(const FileJob& job, bool done) {
  if (done) return true;
  // Restored before the box is shown, so the replaced file is not left waiting in the trash for
  // the user's OK.
  if (!job.inTrash.isEmpty()) s_.trash().restore(job.inTrash, job.destination);
  report(job.move ? job.source : job.destination);
  return false;
}

bool SongFileOperations::copyThisFile(const QString& source, const QString& destinationFolder) {
  const std::optional<FileJob> job = prepareCopy(source, destinationFolder);
  // The && keeps finishFileJob from running when the preparation gave no job; whatever stopped it
  // has been dealt with there.
  return job && finishFileJob(*job, runFileJob(*job));
}

bool SongFileOperations::moveThisFile(const QString& source, const QString& destinationFolder) {
  bool nothingToDo = false;
  const std::optional<FileJob> job = prepareMove(source, destinationFolder, &nothingToDo);
  // A move within its own folder counts as success, a refusal or a missing source as failure.
  if (!job) return nothingToDo;
  return finishFileJob(*job, runFileJob(*job));
}

bool SongFileOperations::renameThisFile(const QString& oldPath, const QString& newPathIn, QString* renamedTo) {
  if (refuseWildcards(newPathIn) || !filePresent(oldPath)) return false;
  QString newPath = newPathIn;
  if (newPath == oldPath) return false;
  // The samePlace test lets a change of case through where the file system ignores case:
  // "song.mid" to "SONG.MID" finds something at the new name, but it is the file itself, so no
  // number is added.
  if (somethingAt(newPath) && !samePlace(oldPath, newPath)) newPath = freeNameFor(newPath);
  if (!QFile::rename(oldPath, newPath)) {
    report(oldPath);
    return false;
  }
  if (renamedTo) *renamedTo = newPath;
  return true;
}
