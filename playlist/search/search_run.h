#pragma once
// The search run: the folder and pattern of a search, the scan, the tag test of each file found,
// the result rows, the progress count and the result line. Widget-free: the window hands in what
// the user typed and a view that shows the rows and texts and lets the event loop run.
//
// Files are taken as the scan finds them, so rows appear while the scan goes on. With tag
// filtering on, the tags of the files found are read ahead on probe workers (several files at
// once) while the run lists, in scan order, each file whose reading has come back and passes; a
// file whose reading does not come back within kTagReadBudget counts as unreadable. A source that
// gives no detached readings is read in place, one file at a time.
#include <QString>
#include <functional>

#include "playlist/search/search_messages.h"
#include "playlist/search/search_results_model.h"
#include "playlist/search/tag_filters.h"

class FoundFiles;
class FileProperties;

// The folder of a run: trimmed of blanks, one trailing "/" taken off ("/" itself stays); an empty
// folder is the home folder.
QString normaliseSearchFolder(const QString& typed, const QString& homeFolder);
// The pattern of a run: trimmed; an empty one or one that starts with "." is "*.mp3"; one without
// a "." gets ".mp3" appended; any other stays as typed.
QString normaliseSearchPattern(const QString& typed);

// The count label: during a run "n Files ...", after a click or All/None "n Files - c Selected"
// (the words in the user's language).
QString runningCountText(long position, const QString& filesWord = QString::fromLatin1(kMsgFilesRunning.english));
QString checkedCountCaption(int rows, int checked, const QString& selectedWord,
                           const QString& filesWord = QString::fromLatin1(kMsgFilesChecked.english));

struct SearchRequest {
  QString folderText;    // the folder box, as typed
  QString patternText;   // the pattern box, as typed
  bool subfolders = true;
  bool tagFiltering = false;
  TagFieldTexts fields;  // read only when tag filtering is on
};

// What the run shows while it goes.
class SearchRunView {
 public:
  virtual ~SearchRunView() = default;
  virtual void clearRows() = 0;
  virtual void addRow(SearchResultRow row) = 0;
  virtual int rowCount() const = 0;
  // The count label shows the position of the file listed last (runningCountText).
  virtual void setListedPosition(long position) = 0;
  virtual void setStatusText(const QString& text) = 0;
  virtual void repaint() = 0;
  // One pass of the event loop.
  virtual void yield() = 0;
};

class FileSearchRun {
 public:
  // `searchStop`: the search's stop request, read before each file and (by the scanner) at every
  // folder entry. `msg`: message texts by number with their English defaults.
  FileSearchRun(FoundFiles& files, bool& searchStop, SearchTagSource& tags, SearchRunView& view,
                std::function<QString(int, const QString&)> msg);
  // Milliseconds of a steady clock (the result line's seconds); a monotonic clock unless set.
  std::function<qint64()> clockMs;
  QString homeFolder;
  // The most files whose tags are read ahead of the one listed next.
  int readAhead = 256;

  // Runs the search; returns the folder as the run normalised it.
  QString searchFiles(const SearchRequest& request);

 private:
  class Listing;
  QString text(const MessageText& message) const;

  FoundFiles& files_;
  bool& searchStop_;
  SearchTagSource& tags_;
  SearchRunView& view_;
  std::function<QString(int, const QString&)> msg_;
};
