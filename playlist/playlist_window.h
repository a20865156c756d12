#pragma once
// The playlist window: a thin view of the application's playlist with its caption strip, roll-up,
// move bar, six command buttons, pop-up menus, keys and drops. The work is done in playlist_ops.
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QListView;
class QMenu;
class QMimeData;
class QPushButton;
class QScrollBar;
class QToolButton;
class PlaylistModel;
class Services;
class ToolWindowFrame;

class PlaylistWindow : public QWidget {
  Q_OBJECT
 public:
  // The shown or hidden window of the playlist `m`, null while it is closed.
  static PlaylistWindow* instance(PlaylistModel& m);
  // The window, made (and its list loaded) when it is closed.
  static PlaylistWindow* open(PlaylistModel& m);
  ~PlaylistWindow() override;

  // Captions and tooltips in the current language.
  void applyCaptions();
  // Rolls the window up to its caption strip or back.
  void windowDoubleClicked();
  // Closes the window: the main window's playlist buttons back to normal, list stored, window gone.
  void closeButtonClicked();
  // Unloads without touching the main window's buttons (the main window's own toggle).
  void unloadWindow();
  // Caption drag, positions in twips on the screen.
  void dragStart(QPoint pointerTw);
  void dragEnd(QPoint pointerTw);
  // The key table; true when the key is consumed.
  bool windowKeyPressed(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false);
  // The Ctrl shortcuts, at key release.
  void windowKeyReleased(int key, Qt::KeyboardModifiers modifiers);
  // Tooltip for the row under `pos` (list viewport coordinates).
  void playlistViewMouseMoved(QPoint pos);
  // Files dropped on the window, its caption or its list.
  void filesDropped(const QMimeData* data);
  // The pop-up menu opened on entry `row` (-1: below the entries) acts on that entry: it becomes
  // the selected one, as a click makes it but without playing it. The items are enabled for it and
  // the default one is picked; below the entries only Add is offered.
  void preparePopup(int row);

  // The shared tool-window frame: caption strip, drag, roll-up, docking, the screen's edges.
  ToolWindowFrame* frame = nullptr;
  QFrame* backPanel = nullptr;
  QLabel* captionIcon = nullptr;
  QLabel* captionLabel = nullptr;
  // How many of a loaded list's lengths are in, while they come in (hidden otherwise).
  QLabel* lengthsLabel = nullptr;
  QToolButton* rollUpButton = nullptr;
  QToolButton* closeButton = nullptr;
  QListView* playlistView = nullptr;
  QScrollBar* playlistScrollBar = nullptr;
  QPushButton *nextButton = nullptr, *addButton = nullptr, *removeButton = nullptr, *clearAllButton = nullptr,
              *saveButton = nullptr, *loadButton = nullptr;
  QMenu* listMenu = nullptr;
  QAction *openItem = nullptr, *fileInfoItem = nullptr, *addToFavouritesItem = nullptr, *deleteItem = nullptr,
          *addFilesItem = nullptr;
  QMenu* windowMenu = nullptr;
  QAction* closeItem = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  explicit PlaylistWindow(PlaylistModel& list);
  void syncState();
  void syncSelection(int index);
  void showLengthsProgress(int done, int total);

  Services& services_;
  PlaylistModel& list_;
  bool syncing_ = false;
  bool unloaded_ = false;
};


// The main window's playlist button: opens the window below the main window, or closes it.
void playlistButtonClicked(PlaylistModel& m);
// The main window was dragged: a docked playlist window follows it, on the screen (not while the
// main window has its compact layout).
void playlistFollowMain(PlaylistModel& m, QWidget* mainWindow, bool mainCompact);
