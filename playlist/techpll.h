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
class Techmod2;
class ToolWindowFrame;

class TechPLL : public QWidget {
  Q_OBJECT
 public:
  // The shown or hidden window of the playlist `m`, null while it is closed.
  static TechPLL* instance(PlaylistModel& m);
  // The window, made (and its list loaded) when it is closed.
  static TechPLL* open(PlaylistModel& m);
  ~TechPLL() override;

  // Captions and tooltips in the current language.
  void Set_Captions();
  // Rolls the window up to its caption strip or back.
  void Form_DblClick();
  // Closes the window: the main window's playlist buttons back to normal, list stored, window gone.
  void cmdExit_Click();
  // Unloads without touching the main window's buttons (the main window's own toggle).
  void unloadWindow();
  // Caption drag, positions in twips on the screen.
  void Punto_Inizio(QPoint pointerTw);
  void Punto_Fine(QPoint pointerTw);
  // The key table; true when the key is consumed.
  bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false);
  // The Ctrl shortcuts, at key release.
  void Form_KeyUp(int key, Qt::KeyboardModifiers modifiers);
  // Tooltip for the row under `pos` (list viewport coordinates).
  void ListPlay_MouseMove(QPoint pos);
  // Files dropped on the window, its caption or its list.
  void Form_OLEDragDrop(const QMimeData* data);
  // The pop-up menu opened on entry `row` (-1: below the entries) acts on that entry: it becomes
  // the selected one, as a click makes it but without playing it. The items are enabled for it and
  // the default one is picked; below the entries only Add is offered.
  void preparePopup(int row);

  // The shared tool-window frame: caption strip, drag, roll-up, docking, the screen's edges.
  ToolWindowFrame* frame = nullptr;
  QFrame* SSPanBack = nullptr;
  QLabel* ImgCaption = nullptr;
  QLabel* LabCaption = nullptr;
  // How many of a loaded list's lengths are in, while they come in (hidden otherwise).
  QLabel* LabLengths = nullptr;
  QToolButton* cmdBar = nullptr;
  QToolButton* cmdExit = nullptr;
  QListView* ListPlay = nullptr;
  QScrollBar* VScroll1 = nullptr;
  QPushButton *cmdNext = nullptr, *cmdAdd = nullptr, *cmdRemove = nullptr, *cmdAll = nullptr, *cmdSave = nullptr,
              *cmdLoad = nullptr;
  QMenu* QMPopup = nullptr;
  QAction *QMOpen = nullptr, *QMInfo = nullptr, *QMFav = nullptr, *QMDelete = nullptr, *QMAdd = nullptr;
  QMenu* SPPopup = nullptr;
  QAction* SPClose = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  explicit TechPLL(PlaylistModel& list);
  void syncState();
  void syncSelection(int index);
  void showLengthsProgress(int done, int total);
  QObject* keyTarget();

  Techmod2& tm_;
  PlaylistModel& list_;
  bool syncing_ = false;
  bool unloaded_ = false;
};


// The main window's playlist button: opens the window below the main window, or closes it.
void cmdPlayList_Click(PlaylistModel& m);
// The main window was dragged: a docked playlist window follows it, on the screen (not while the
// main window has its compact layout).
void Playlist_Follow_Main(PlaylistModel& m, QWidget* mainWindow, bool mainCompact);
