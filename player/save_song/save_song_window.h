#pragma once
// The save-song window: the mounted volumes, a folder tree and the folder's MIDI files, a name
// box that proposes "name_(V).MID", and OK, which saves the modified copy of the loaded song
// there. The file list's pop-up menu shows a file's information, cuts, copies, pastes, renames
// and deletes (to the trash). Not modal: the main window stays usable, and Space and Esc still
// drive playback while it is open (Space in the name box is typed). Closing it destroys it.
//
// It serves the song that is loaded: when another song replaces it, the window proposes the new
// song's name; when none is left, it closes. Saving, copying and moving write on a worker thread,
// the window greyed meanwhile. While a box, dialog or pop-up menu of its own is up, the window
// neither closes nor takes up another song: the command beneath the box still holds what it acts
// on, and the change is taken up once the command has gone on.
#include <QDialog>
#include <QModelIndex>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/modal_loops.h"
#include "player/save_song/file_operations.h"
#include "player/save_song/listed_file_icons.h"
#include "player/save_song/save_song_host.h"
#include "player/save_song/worker_job.h"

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

class SaveSongWindow : public QDialog {
  Q_OBJECT
 public:
  // What the window serves: the song saver ("MIV"), or nothing after Cancel.
  enum class SaveKind { None, Song };

  explicit SaveSongWindow(SaveSongHost& host, QWidget* parent = nullptr);
  ~SaveSongWindow() override;

  // The track panel's Save: SaveKind becomes Song and the window shows (made by the caller on
  // the first press) or comes forward.
  void showForSaving();

  // --- the Part's handlers, public for the program and the tests ---
  void loadWindow();
  void okButtonClicked();
  void cancelButtonClicked();
  void notepadButtonClicked();
  void driveBoxChanged(int index);
  // Goes to `folder` (the folder list's change); false when it could not be shown.
  bool folderTreeChanged(const QString& folder);
  void goToItemClicked();
  void refreshItemClicked();
  void tooltipsItemClicked();
  // A click on a file row puts its name into the name box; a double-click also presses OK.
  void fileListClicked(const QModelIndex& index);
  void fileListDoubleClicked(const QModelIndex& index);
  // The pop-up menu for a press of any button but the left one at `pos` (file list viewport
  // coordinates): a row under the pointer is clicked first, so the menu acts on that file.
  // Returns the menu with its items enabled, shown unless `show` is false.
  QMenu* fileListMousePressed(const QPoint& pos, bool show = true);
  void fileInfoItemClicked();
  void cutItemClicked();
  void copyItemClicked();
  void pasteItemClicked();
  void renameItemClicked();
  void deleteItemClicked();
  // Runs the song saver on targetPath; closes the window when the copy was written for the song
  // it still serves.
  void saveModifiedSong();
  // The loaded song changed, or may have: the window takes up the song now loaded (its proposed
  // name), or closes when no song is left. The program calls it at every change of the medium.
  // With a box of the window's own up, that waits until the box has returned.
  void followSong();
  // A save, copy or move is being written; the window is greyed.
  bool working() const { return job_.running(); }

  // --- state ---
  SaveKind saveKind() const { return saveKind_; }
  QString targetPath;
  QString fileClipboard;
  bool cutPending = false;
  QString notesFile;
  QString currentFileName;  // the proposed name at load
  // The folder the lists show, ending with "/".
  QString folderPath() const { return folder_; }

  // The rename box; tests replace it. Given the old name and the row's place on the screen.
  std::function<QString(const QString& oldName, const QRect& rowRect, QWidget* parent)> askNewName;

  // Controls, named as the Part names them.
  QMenuBar* menuBar = nullptr;
  QComboBox* driveBox = nullptr;
  QTreeView* folderTree = nullptr;
  QListView* fileList = nullptr;
  QLineEdit* fileNameBox = nullptr;
  QGroupBox* nameGroup = nullptr;
  QPushButton* notepadButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QPushButton* okButton = nullptr;
  QLabel* operationLabel = nullptr;
  QMenu* listMenu = nullptr;
  QAction *exitItem = nullptr, *refreshItem = nullptr, *goToItem = nullptr, *helpTopicsItem = nullptr,
          *tooltipsItem = nullptr, *homePageItem = nullptr, *downloadsItem = nullptr, *aboutItem = nullptr;
  QAction *fileInfoItem = nullptr, *cutItem = nullptr, *copyItem = nullptr, *pasteItem = nullptr, *renameItem = nullptr,
          *deleteItem = nullptr;
  QFileSystemModel* fileModel() const { return files_; }

 public slots:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildWindow();
  void setCaptions();
  void fileNameBoxChanged();
  void buildSaveNames();
  void fillVolumes();
  int volumeIndexOf(const QString& path) const;
  // The volume at `root` is listed as ready now and its root is a folder.
  bool volumeReady(const QString& root) const;
  void selectVolumeOf(const QString& path);
  void showFilesOf(const QString& folder);
  // The shown folder selected and in sight in the tree, unless the user moved about it since.
  void keepFolderInSight();
  // "Drive X Not Ready ..." with Retry and Cancel; true for Retry.
  bool askNotReady(const QString& drive);
  void refreshFiles();
  bool handleKey(QObject* receiver, QKeyEvent* key);
  // The name proposed for the loaded song, in the folder the lists show.
  void proposeName();
  void setWorking(bool on);

  // The host's messages and trash for the saver and the file operations: each box one of the
  // window's loops, with the normal pointer over the hourglass.
  class Boxes : public SongSaverServices {
   public:
    explicit Boxes(SaveSongWindow& window) : w_(window) {}
    QString msg(int number, const QString& english) const override;
    MsgResult showMessage(const MsgBoxRequest& request) override;
    FileTrash& trash() override;
    QString crLf() const override;

   private:
    SaveSongWindow& w_;
  };
  // `work` on the worker with the window greyed, then `done` with its result.
  template <typename Work, typename Done>
  void startWork(Work work, Done done) {
    setWorking(true);
    job_.start(std::move(work), [this, done = std::move(done)](auto result) mutable {
      setWorking(false);
      done(std::move(result));
    });
  }

  SaveSongHost& host_;
  WindowLoops loops_{*this};
  Boxes boxes_{*this};
  SongFileOperations ops_;
  SaveKind saveKind_ = SaveKind::None;
  QString folder_;
  bool treeFollowsFolder_ = false;
  bool movingTree_ = false;  // the window, not the user, moves the tree
  std::vector<SaveVolume> volumes_;
  std::unique_ptr<ListedFileIcons> folderIcons_, songIcons_;
  QFileSystemModel* dirs_ = nullptr;
  QFileSystemModel* files_ = nullptr;
  // The file the pop-up acts on: the row right-clicked, else the name box's target.
  QString popupTarget() const;
  QModelIndex popupRow_;
  QString popupFile_;
  const QEvent* lastKey_ = nullptr;  // compared, never read
  QPointer<QWidget> lastKeyReceiver_;
  QWidget* body_ = nullptr;
  quint64 song_ = 0;  // the song the window serves
  // Last: it goes first, waiting for work that uses the members above.
  WorkerJob job_;
};
