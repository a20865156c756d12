#pragma once
// The save-song window: the mounted volumes, a folder tree and the folder's MIDI files, a name
// box that proposes "name_(V).MID", and OK, which saves the modified copy of the loaded song
// there. The file list's pop-up menu shows a file's information, cuts, copies, pastes, renames
// and deletes (to the trash). Not modal: the main window stays usable, and Space and Esc still
// drive playback while it is open. Closing it destroys it.
#include <QDialog>
#include <QModelIndex>
#include <QPointer>
#include <functional>
#include <vector>

#include "player/save_song/file_operations.h"
#include "player/save_song/save_song_host.h"

class QAction;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeView;

class TechQMV : public QDialog {
  Q_OBJECT
 public:
  // What the window serves: the song saver ("MIV"), or nothing after Cancel.
  enum class SaveKind { None, Song };

  explicit TechQMV(SaveSongHost& host, QWidget* parent = nullptr);
  ~TechQMV() override;

  // The track panel's Save: SaveKind becomes Song and the window shows (made by the caller on
  // the first press) or comes forward.
  void showForSaving();

  // --- the Part's handlers, public for the program and the tests ---
  void Form_Load();
  void cmdOK_Click();
  void cmdAbort_Click();
  void CmdNote_Click();
  void Drive1_Change(int index);
  // Goes to `folder` (the folder list's change); false when it could not be shown.
  bool Dir1_Change(const QString& folder);
  void mnuToolsGoTo_Click();
  void menurefr_Click();
  void Helptool_Click();
  // A click on a file row puts its name into the name box; a double-click also presses OK.
  void File1_Click(const QModelIndex& index);
  void File1_DblClick(const QModelIndex& index);
  // The pop-up menu for a press of any button but the left one at `pos` (file list viewport
  // coordinates): a row under the pointer is clicked first, so the menu acts on that file.
  // Returns the menu with its items enabled, shown unless `show` is false.
  QMenu* File1_MouseDown(const QPoint& pos, bool show = true);
  void QMInfo_Click();
  void QMCut_Click();
  void QMCopy_Click();
  void QMPaste_Click();
  void QMRename_Click();
  void QMDelete_Click();
  // Runs the song saver on TargetPath; closes the window when the copy was written.
  void Salva_MIV();

  // --- state ---
  SaveKind saveKind() const { return saveKind_; }
  QString TargetPath;
  QString FileClipboard;
  bool CutPending = false;
  QString NotesFile;
  QString CurrentFileName;  // the proposed name at load
  // The folder the lists show, ending with "/".
  QString folderPath() const { return folder_; }

  // The rename box; tests replace it. Given the old name and the row's place on the screen.
  std::function<QString(const QString& oldName, const QRect& rowRect, QWidget* parent)> askNewName;

  // Controls, named as the Part names them.
  QMenuBar* menuBar = nullptr;
  QComboBox* Drive1 = nullptr;
  QTreeView* Dir1 = nullptr;
  QListView* File1 = nullptr;
  QLineEdit* txtFile = nullptr;
  QGroupBox* FraCombo = nullptr;
  QPushButton* CmdNote = nullptr;
  QPushButton* CmdAbort = nullptr;
  QPushButton* cmdOK = nullptr;
  QLabel* LabOper = nullptr;
  QMenu* QMPopup = nullptr;
  QAction *fileclose = nullptr, *menurefr = nullptr, *mnuToolsGoTo = nullptr, *HelpTL = nullptr,
          *Helptool = nullptr, *HelpInternet = nullptr, *HelpDown = nullptr, *HelpAbout = nullptr;
  QAction *QMInfo = nullptr, *QMCut = nullptr, *QMCopy = nullptr, *QMPaste = nullptr, *QMRename = nullptr,
          *QMDelete = nullptr;
  QFileSystemModel* fileModel() const { return files_; }

 public slots:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildWindow();
  void setCaptions();
  void txtFile_Change();
  void Setta_Nomifile();
  void fillVolumes();
  int volumeIndexOf(const QString& path) const;
  // The volume at `root` is listed as ready now and its root is a folder.
  bool volumeReady(const QString& root) const;
  void selectVolumeOf(const QString& path);
  void showFilesOf(const QString& folder);
  // "Drive X Not Ready ..." with Retry and Cancel; true for Retry.
  bool askNotReady(const QString& drive);
  void refreshFiles();
  bool handleKey(QKeyEvent* key);

  SaveSongHost& host_;
  SongFileOperations ops_;
  SaveKind saveKind_ = SaveKind::None;
  QString folder_;
  std::vector<SaveVolume> volumes_;
  QFileSystemModel* dirs_ = nullptr;
  QFileSystemModel* files_ = nullptr;
  // The file the pop-up acts on: the row right-clicked, else the name box's target.
  QString popupTarget() const;
  QModelIndex popupRow_;
  QString popupFile_;
  bool saving_ = false;
  const QEvent* lastKey_ = nullptr;  // compared, never read
  QPointer<QWidget> lastKeyReceiver_;
};
