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
void Fill_Genre_Combo(QComboBox& combo, const QString& noneText = QStringLiteral("[none]"));

class frmFileSearch : public QDialog {
  Q_OBJECT
 public:
  explicit frmFileSearch(FileSearchHost& host, QWidget* parent = nullptr);
  ~frmFileSearch() override;

  // Shows the window modally over `owner` and returns when it hides. The first showing loads it
  // (captions, genre list, folder history, last search) and centres it over the owner. Asked again
  // while a hidden search still runs, it shows the window again and returns at once.
  void Show_Modal(QWidget* owner = nullptr);
  // The load steps; run once, by the first showing (or by a test).
  void Form_Load();
  // The captions in the current language.
  void Set_Captions();

  // Commands, by the names of the controls they belong to.
  void cmdSearch_Click();
  void cmdHalt_Click();
  void cmdBrowse_Click();
  void listFiles_Click();
  void listFiles_DblClick();  // also cmdPlay and mnuPlay
  void cmdPLL_Click();        // also F7; mnuPLL on a checked row
  void chkAll_Click();
  void chkTag_Click();
  void Inserisci_URL(const QString& folder);
  void Carica_URL();

  // The search's state.
  bool searching() const;
  bool searchStop() const;
  const colFiles& searchFiles() const;
  SearchResultsModel& results() const { return *results_; }
  QString SearchFolder;
  QString SelectedName, SelectedFolder;
  // During a search the event loop runs at most once in this many milliseconds, so that a search
  // of many thousand files is not spent in the event loop; Halt still acts within it.
  int yieldEveryMs = 10;
  int CheckedCount = 0;

  QFrame* frmSearch = nullptr;
  QPushButton *cmdSearch = nullptr, *cmdHalt = nullptr, *cmdBrowse = nullptr, *cmdTrucco = nullptr;
  QToolButton *cmdPLL = nullptr, *cmdPlay = nullptr;
  QLabel *lblSearchFor = nullptr, *lblLookIn = nullptr, *LabCount = nullptr;
  QLineEdit* txtFileSpec = nullptr;
  QComboBox* CboURL = nullptr;
  QCheckBox *chkSubDirs = nullptr, *chkTag = nullptr, *chkAll = nullptr;
  QFrame* FraConv = nullptr;
  QLabel *LabTit = nullptr, *LabAut = nullptr, *LabAlb = nullptr, *LabCop = nullptr, *LabDes = nullptr,
         *LabYear = nullptr, *LabGenre = nullptr;
  QLineEdit *txtTit = nullptr, *txtAut = nullptr, *txtAlb = nullptr, *txtCop = nullptr, *txtDes = nullptr,
            *txtYear = nullptr;
  QComboBox* cboGenre = nullptr;
  QTreeView* listFiles = nullptr;
  QStatusBar* sbMain = nullptr;
  QMenu* QMPOPUP = nullptr;
  QAction *mnuPlay = nullptr, *mnuPLL = nullptr;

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
  bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // A press of any button but the left one on result `row` (-1: off the rows): the click
  // handling, then the pop-up menu, which acts on that row.
  void listFiles_MouseDown(Qt::MouseButton button, const QPoint& globalPos, int row);
  // Adds the checked results to the playlist and hides the window; from the pop-up opened on a
  // row that is not checked, that row alone.
  void addToPlaylist(int popupRow);
  void setSearching(bool on);
  void setBusyCursor(bool on);
  int selectedRow() const;
  // A message of the window's own in the current language; the count label after a click or All/None.
  QString text(const MessageText& message) const;
  QString checkedCountText(int rows) const;
  // The row's file becomes the chosen one (its name, and its folder as LastFolder), then the event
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
