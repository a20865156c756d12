#pragma once
// The search run: the folder and pattern of a search, the scan, the tag test of each file found,
// the result rows, the count of files gone through and the result line. Widget-free.
//
// A run's scan and tag tests go on a worker thread of its own, so that the GUI thread never waits
// for a disk. What the worker finds comes to the GUI thread in batches (progressed), in scan
// order: the rows listed since the batch before, how many files of the scan it has gone through
// (listed or rejected), and the folder being listed. One batch at a time is on its way; the worker
// gathers the next meanwhile, so the batches grow when the GUI thread is busy and a run of many
// thousand files costs a handful of them. Each run has a serial: halting a run or starting
// another drops whatever the earlier one still hands, and Halt acts at once (the worker reads the
// stop at every folder entry and before each file, and stops there).
//
// With tag filtering on, the tags of the files found are read ahead on probe workers (several
// files at once) while the run lists, in scan order, each file whose reading has come back and
// passes; a file whose reading does not come back within kTagReadBudget counts as unreadable. A
// source that gives no detached readings is read on the run's worker, one file at a time.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "playlist/search/search_messages.h"
#include "playlist/search/search_results_model.h"
#include "playlist/search/tag_filters.h"

class FileSystem;

// The folder of a run: trimmed of blanks, one trailing "/" taken off ("/" itself stays); an empty
// folder is the home folder.
QString normaliseSearchFolder(const QString& typed, const QString& homeFolder);
// The pattern of a run: trimmed; an empty one or one that starts with "." is "*.mp3"; one without
// a "." gets ".mp3" appended; any other stays as typed.
QString normaliseSearchPattern(const QString& typed);

// The count label: during a run "n Files ..." (n the files of the scan gone through), after a
// click or All/None "n Files - c Selected" (the words in the user's language).
QString runningCountText(long files, const QString& filesWord = QString::fromLatin1(kMsgFilesRunning.english));
QString checkedCountCaption(int rows, int checked, const QString& selectedWord,
                           const QString& filesWord = QString::fromLatin1(kMsgFilesChecked.english));

struct SearchRequest {
  QString folderText;    // the folder box, as typed
  QString patternText;   // the pattern box, as typed
  bool subfolders = true;
  bool tagFiltering = false;
  TagFieldTexts fields;  // read only when tag filtering is on
};

// What a run hands to the GUI thread at a time.
struct SearchBatch {
  std::uint64_t serial = 0;
  std::vector<SearchResultRow> rows;  // listed since the batch before, in scan order
  long examined = 0;                  // files of the scan gone through so far
  QString status;                     // the folder being listed; null when it has not changed
  bool last = false;                  // the run has gone to its end: nothing follows
};

class FileSearchRun : public QObject {
  Q_OBJECT
 public:
  // `tags` is asked on the run's worker thread, one reading at a time, and outlives the run
  // object. `msg`: message texts by number with their English defaults. `fileSystem`: null for
  // the real one.
  FileSearchRun(SearchTagSource& tags, std::function<QString(int, const QString&)> msg,
                const FileSystem* fileSystem = nullptr, QObject* parent = nullptr);
  // Halts a run still going and waits for its worker (and any halted before) to leave.
  ~FileSearchRun() override;

  // Milliseconds of a steady clock (the result line's seconds); a monotonic clock unless set.
  std::function<qint64()> clockMs;
  QString homeFolder;
  // The most files whose tags are read ahead of the one listed next.
  int readAhead = 256;
  // Batches go at most every handEveryMs (the first rows at once); a batch holds at most
  // filesPerBatch rows, the worker waiting for the GUI thread to take the one before.
  int handEveryMs = 30;
  int filesPerBatch = 8192;

  // Starts a run (halting one still going); returns its serial. The folder is normalised at once.
  std::uint64_t start(const SearchRequest& request);
  // Stops the run going now: nothing more of it is progressed. False when none was going.
  bool halt();
  // The serial of the run going; 0 when none is.
  std::uint64_t serial() const { return serial_; }
  bool running() const { return serial_ != 0; }
  // The folder of the last run, as the run normalised it.
  const QString& folder() const { return folder_; }
  // The result line of the last run for `rows` rows: message 456, the rows, "files in", the whole
  // seconds since its start, message 457.
  QString resultLine(int rows) const;

 signals:
  // On the GUI thread, for the run going: a batch, whose rows a receiver may take; after one
  // with `last` the run is over.
  void progressed(SearchBatch& batch);

  // From the worker: a batch waits to be taken.
  void handed(QPrivateSignal);

 private:
  struct Channel;
  class Worker;
  QString text(const MessageText& message) const;
  void take();
  qint64 now() const;

  SearchTagSource& tags_;
  std::function<QString(int, const QString&)> msg_;
  const FileSystem* fs_;
  std::uint64_t serial_ = 0, lastSerial_ = 0;
  QString folder_;
  qint64 startMs_ = 0;
  std::shared_ptr<Channel> channel_;  // of the run going
  std::vector<std::unique_ptr<Worker>> workers_;
};
