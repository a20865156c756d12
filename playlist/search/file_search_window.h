#pragma once
// The search window: finds files by a name pattern in a folder (and its subfolders), filters MP3
// and WMA files by their tags, lists the results, and plays one of them or adds the checked ones to
// the playlist. A thin view: the scan, the run, the filters, the list and the settings are the
// classes beside it; what the window needs of the rest of the program comes through its host.
//
// The window is made once and hidden, never closed, by Esc, Alt+F4, its close box, playing and
// adding, so that showing it again finds the last results. A search runs beside the event loop
// (FileSearchRun): the window shows each batch of it as it comes, and Halt, closing the window
// or deleting it stop the search at once. No command of the window runs the event loop.
#include <QDialog>
#include <QPointer>
#include <memory>

#include "playlist/search/search_run.h"

class FileSearchHost;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeView;
class SearchResultsModel;
struct MessageText;
struct SearchResultRow;

// Clears the drop-down list and fills it with the genre list, its first entry ("[none]") shown as
// `noneText`, and selects that entry.
void fillGenreCombo(QComboBox& combo, const QString& noneText = QStringLiteral("[none]"));

class FileSearchWindow : public QDialog {
  Q_OBJECT
 public:
  explicit FileSearchWindow(FileSearchHost& host, QWidget* parent = nullptr);
  ~FileSearchWindow() override;

  // Shows the window modally over `owner` and returns when it hides. The first showing loads it
  // (captions, genre list, folder history, last search) and centres it over the owner. Asked again
  // while a hidden search still runs, it shows the window again and returns at once.
  void showModal(QWidget* owner = nullptr);
  // The load steps; run once, by the first showing (or by a test).
  void loadWindow();
  // The captions in the current language.
  void applyCaptions();

  // Commands, by the names of the controls they belong to.
  void searchButtonClicked();
  void haltButtonClicked();
  void browseButtonClicked();
  void resultsListClicked();
  void resultsListDoubleClicked();    // also playButton and playItem
  void addToPlaylistButtonClicked();  // also F7; addToPlaylistItem on a checked row
  void allResultsCheckClicked();
  void tagsCheckClicked();
  void addAddressToHistory(const QString& folder);
  void loadAddressHistory();

  // The search's state.
  bool searching() const;
  bool searchStop() const { return searchStop_; }
  SearchResultsModel& results() const { return *results_; }
  // The fields show the tags of the last click on a result (they are read off the GUI thread).
  bool clickedTagsShown() const { return tagsShownFor_ == clicks_; }
  QString searchFolder;
  QString selectedName, selectedFolder;
  // How a search hands its results (FileSearchRun): at most this often, at most so many at a time.
  int handEveryMs = 30;
  int filesPerBatch = 8192;
  int checkedCount = 0;

  QFrame* searchFrame = nullptr;
  QPushButton *searchButton = nullptr, *haltButton = nullptr, *browseButton = nullptr, *hiddenFocusButton = nullptr;
  QToolButton *addToPlaylistButton = nullptr, *playButton = nullptr;
  QLabel *searchForLabel = nullptr, *lookInLabel = nullptr, *countLabel = nullptr;
  QLineEdit* namePatternBox = nullptr;
  QComboBox* folderCombo = nullptr;
  QCheckBox *subfoldersCheck = nullptr, *tagsCheck = nullptr, *allResultsCheck = nullptr;
  QFrame* tagFrame = nullptr;
  QLabel *titleLabel = nullptr, *artistLabel = nullptr, *albumLabel = nullptr, *copyrightLabel = nullptr,
         *descriptionLabel = nullptr, *yearLabel = nullptr, *genreLabel = nullptr;
  QLineEdit *titleBox = nullptr, *artistBox = nullptr, *albumBox = nullptr, *copyrightBox = nullptr,
            *descriptionBox = nullptr, *yearBox = nullptr;
  QComboBox* genreCombo = nullptr;
  QTreeView* resultsList = nullptr;
  QStatusBar* statusLine = nullptr;
  QMenu* resultsMenu = nullptr;
  QAction *playItem = nullptr, *addToPlaylistItem = nullptr;

 signals:
  // A search's batch of rows, its count and its status are shown (after its last one, the
  // search is over).
  void searchProgressed();

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The buttons beside the list break a long caption in two lines and widen to it.
  void fitCaptions();
  bool windowKeyPressed(int key, Qt::KeyboardModifiers modifiers);
  // A press of any button but the left one on result `row` (-1: off the rows): the click
  // handling, then the pop-up menu, which acts on that row.
  void resultsListMousePressed(Qt::MouseButton button, const QPoint& globalPos, int row);
  // Adds the checked results to the playlist and hides the window; from the pop-up opened on a
  // row that is not checked, that row alone.
  void addToPlaylist(int popupRow);
  void setSearching(bool on);
  void showSearchBatch(SearchBatch& batch);
  // The search is over (gone to its end or stopped): the result line, the folder into the
  // history, the window unlocked.
  void endSearch();
  // Stops a search going; false when none was.
  bool haltSearch();
  // The tags of result `row`, read for click number `click`, shown unless a later click came.
  void showClickedTags(int click, const SearchResultRow& row, int rows, const TagFieldTexts& shown);
  void setBusyCursor(bool on);
  int selectedRow() const;
  // A message of the window's own in the current language; the count label after a click or All/None.
  QString text(const MessageText& message) const;
  QString checkedCountText(int rows) const;
  // The row's file becomes the chosen one (its name, and its folder as lastFolder).
  void chooseRow(const SearchResultRow& row);

  FileSearchHost& host_;
  // Where the tag readings of clicks answer, from their workers: the window while it lives.
  std::unique_ptr<FileSearchRun> run_;  // made at the first search
  bool searchStop_ = false;
  SearchResultsModel* results_ = nullptr;
  bool loaded_ = false;
  bool shownOnce_ = false;
  int execDepth_ = 0;
  bool cursorSet_ = false;
  int clicks_ = 0;  // clicks on the list so far
  int tagsShownFor_ = 0;  // the click whose tags the fields show
  int popupRow_ = -1;  // the row the pop-up menu was last opened on
};
