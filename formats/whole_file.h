#pragma once
// Writing a file whole. A write to a file can take fewer bytes than it was given with no error set
// (a nearly full disk takes what fits), and a temporary file renamed over the old one still
// commits that short copy: every writer of the program goes through these, which count every byte.
#include <QByteArray>
#include <QString>

class QIODevice;

// Every byte of `bytes` into `device`: a short count is written on from where it stopped, until
// the device takes the rest or refuses (false then, with the device's error set when it has one).
bool writeAll(QIODevice& device, const QByteArray& bytes);

// Why a write failed, as the user is told it (app/failure_reason.h words it): the system's error
// number (0 when the writer knows of none), and whether the folder took no new file at all.
struct WriteFailure {
  int systemError = 0;
  bool folderRefused = false;
};

// A new content for a file, written beside it under a hidden name of the program's own (the
// file's name, the process that writes it and six random letters) and renamed over it once it is
// whole and on the disk. The name holds the old content or the new, never part of either. A
// symbolic link at the path is followed (its target is replaced). The copy beside goes when the
// object does, unless it was committed; a process killed half-way leaves it, and the next write
// into that folder clears it (clearInterruptedSaves).
class StagedFile {
 public:
  explicit StagedFile(const QString& path);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Makes the copy beside the file. False when the file cannot be replaced or the folder takes no
  // new file (`folderRefused()` then says so).
  bool open();
  // Every byte, or false.
  bool write(const QByteArray& bytes);
  // The copy's bytes on the disk.
  bool flush();
  // Renames the whole copy over the file.
  bool commit();
  // Drops the copy; the file stays as it was.
  void cancel();

  // The path that is replaced (a symbolic link's target).
  QString finalPath() const { return final_; }
  QString errorString() const { return error_; }
  // The system's error number of the failure (0 when none).
  int systemError() const { return errno_; }
  // The failure was the folder's: no file can be made in it (read-only, no permission, full).
  bool folderRefused() const { return folderRefused_; }
  WriteFailure failure() const { return {errno_, folderRefused_}; }

 private:
  bool fail(int err, const QString& text);
  QString final_;
  QString staged_;
  int fd_ = -1;
  QString error_;
  int errno_ = 0;
  bool folderRefused_ = false;
};

// Removes, in `folder`, what a write of this program left there when it was ended half-way: the
// copies beside a file that StagedFile makes, and the hidden folders in which a replaced song
// waits for the trash (`.quavermoor-replaced-…`, holding only second names or copies of songs
// that are still at their names or in the trash). Only the program's own names, only entries of
// the user who runs it, only those of a process that no longer runs (a write going on now, here
// or in another instance, is left alone); anything else in such a folder keeps it.
void clearInterruptedSaves(const QString& folder);

// The name of the hidden folder beside a song that is about to be replaced, for this process.
QString replacedSongFolderName();

// `bytes` as the whole new content of `path`, through a StagedFile (what an interrupted write left
// in the folder is cleared first). False with `error` (when given) set, and the old file untouched,
// when any byte or the rename failed; `failure` (when given) says why, for the user.
// A symbolic link at `path` is followed (its target is replaced); callers that must not write
// through one check first (symbolicLinkTarget).
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                    WriteFailure* failure = nullptr);

// Where the symbolic link at `path` finally leads (followed link by link, the last one possibly
// dangling); empty when `path` is no symbolic link.
QString symbolicLinkTarget(const QString& path);
