#pragma once
// The search run: the folder and pattern of a search, the scan, the tag test of each file found,
// the result rows, the progress count and the result line. Widget-free: the window hands in what
// the user typed and a view that shows the rows and texts and lets the event loop run.
#include <QString>
#include <functional>

#include "playlist/search/search_results_model.h"
#include "playlist/search/tag_filters.h"

class colFiles;
class clsFile;

// The folder of a run: trimmed of blanks, one trailing "/" taken off ("/" itself stays); an empty
// folder is the home folder.
QString Normalise_Search_Folder(const QString& typed, const QString& homeFolder);
// The pattern of a run: trimmed; an empty one or one that starts with "." is "*.mp3"; one without
// a "." gets ".mp3" appended; any other stays as typed.
QString Normalise_Search_Pattern(const QString& typed);

// The count label: during a run "n Files ...", after a click or All/None "n Files - c Selected".
QString Running_Count_Text(long position);
QString Checked_Count_Text(int rows, int checked, const QString& selectedWord);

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
  // The count label shows the position of the file listed last (Running_Count_Text).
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
  FileSearchRun(colFiles& files, bool& searchStop, SearchTagSource& tags, SearchRunView& view,
                std::function<QString(int, const QString&)> msg);
  // Milliseconds of a steady clock (the result line's seconds); a monotonic clock unless set.
  std::function<qint64()> clockMs;
  QString homeFolder;

  // Runs the search; returns the folder as the run normalised it.
  QString Search_Files(const SearchRequest& request);

 private:
  bool passes(const clsFile& file, const TagFilters& filters);

  colFiles& files_;
  bool& searchStop_;
  SearchTagSource& tags_;
  SearchRunView& view_;
  std::function<QString(int, const QString&)> msg_;
};
