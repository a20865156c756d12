#pragma once
// The save-song window's file operations: delete to the trash, copy, move and rename, each
// asking as the desktop's own file manager would and never destroying a file: a file replaced
// by a copy or a move goes to the trash first, a copy into its own folder gets a new name, and
// when the trash cannot be used nothing is deleted and the user is told.
#include <QString>
#include <QStringList>
#include <optional>

class SongSaverServices;

// "name (2).ext", "name (3).ext", ... beside `path`: the first that names nothing yet.
QString freeNameFor(const QString& path);
// A file (a hidden one too; not a folder) stands at `path`, whose name holds no "*" or "?".
bool filePresent(const QString& path);

// A copy or a move whose questions are answered: what is left is the file system's work, which
// runFileJob does on any thread.
struct FileJob {
  bool move = false;  // false: a copy
  QString source, destination;
  QString inTrash;    // where the file that stood at `destination` went; empty when none
};
bool runFileJob(const FileJob& job);

class SongFileOperations {
 public:
  explicit SongFileOperations(SongSaverServices& services) : s_(services) {}

  // Asks once for all of `names`, then moves each to the trash. False when the user said No, or
  // the trash refused one (reported; that one and the rest stay where they are).
  bool deleteFilesToBin(const QStringList& names);
  // Copies `source` into `destinationFolder`. Into its own folder the copy gets a free name
  // ("name (2).MID"); over another file only after a Yes, the old one to the trash.
  bool copyThisFile(const QString& source, const QString& destinationFolder);
  // Moves `source` into `destinationFolder`; into its own folder nothing happens. Over another
  // file only after a Yes, the old one to the trash.
  bool moveThisFile(const QString& source, const QString& destinationFolder);
  // Gives `oldPath` the name `newPath`, silently taking a free name when that one is taken.
  // Returns false (and reports) for a name holding "*" or "?" or a failed rename.
  bool renameThisFile(const QString& oldPath, const QString& newPath, QString* renamedTo = nullptr);

  // The copy and the move in three steps, for a caller that lets the file system work on another
  // thread: the questions (nothing when there is nothing to do; a move within its own folder
  // sets `nothingToDo`), then runFileJob, then its end, which puts a replaced file back and
  // reports when the work failed. Returns what copyThisFile and moveThisFile return.
  std::optional<FileJob> prepareCopy(const QString& source, const QString& destinationFolder);
  std::optional<FileJob> prepareMove(const QString& source, const QString& destinationFolder, bool* nothingToDo);
  bool finishFileJob(const FileJob& job, bool done);

 private:
  // Asks before `destination` is replaced and sends it to the trash. False: keep everything.
  bool makeRoom(const QString& destination, QString* inTrash);
  bool refuseWildcards(const QString& path);
  void report(const QString& path);
  // An OK box with a critical icon: `text`, two line breaks, `path`.
  void critical(const QString& text, const QString& path);

  SongSaverServices& s_;
};
