#pragma once
// The search window: finds files by a name pattern in a folder (and its subfolders), filters MP3
// and WMA files by their tags, lists the results, and plays one of them or adds the checked ones to
// the playlist. A thin view: the scan, the run, the filters, the list and the settings are the
// classes beside it; what the window needs of the rest of the program comes through its host.
//
// The window is made once and hidden, never closed, by Esc, Alt+F4, its close box, playing and
// adding, so that showing it again finds the last results. Closing it during a search stops the
// search; so does deleting it (the running search then ends at its next step without touching the
// window), and the constructor and the destructor never run the event loop.
#include <QDialog>
#include <QPointer>
#include <memory>

#include "playlist/search/folder_scanner.h"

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
  bool searchStop() const;
  const FoundFiles& searchFiles() const;
  SearchResultsModel& results() const { return *results_; }
  QString searchFolder;
  QString selectedName, selectedFolder;
  // During a search the event loop runs at most once in this many milliseconds, so that a search
  // of many thousand files is not spent in the event loop; Halt still acts within it.
  int yieldEveryMs = 10;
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
  QStatusBar* sbMain = nullptr;
  QMenu* resultsMenu = nullptr;
  QAction *playItem = nullptr, *addToPlaylistItem = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class RunView;
  struct Session;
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
  void setBusyCursor(bool on);
  int selectedRow() const;
  // A message of the window's own in the current language; the count label after a click or All/None.
  QString text(const MessageText& message) const;
  QString checkedCountText(int rows) const;
  // The row's file becomes the chosen one (its name, and its folder as lastFolder), then the event
  // loop runs; false when the window is gone after it.
  bool chooseRow(const SearchResultRow& row);

  FileSearchHost& host_;
  std::shared_ptr<Session> session_;
  SearchResultsModel* results_ = nullptr;
  bool loaded_ = false;
  bool shownOnce_ = false;
  int execDepth_ = 0;
  bool cursorSet_ = false;
  int clicks_ = 0;  // clicks on the list so far
  int popupRow_ = -1;  // the row the pop-up menu was last opened on
};
