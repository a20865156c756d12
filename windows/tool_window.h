#pragma once
// The frame every tool window of the program shares (the playlist window now; the keyboard,
// lyrics and notepad windows next): a frameless window with its own caption strip (icon, caption,
// roll-up and close buttons), dragged by the strip, rolled up to the strip and back, docked below
// the main window until the user drags it away, and never left off the screen.
//
// The rules are plain functions on twips (15 per pixel) so that every window places itself by the
// same rule; ToolWindowFrame applies them to a widget.
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;

// A window's new place on the screen: first to the far edge less the window's size, then to the
// near edge, so that a window larger than the screen ends at the near edge.
QPoint clampToScreen(QPoint place, QSize windowSize, const QRect& screen);
// Where unrolling puts a window: pulled back left and up to keep its full size on the screen,
// never moved right or down.
QPoint unrollPosition(QPoint place, QSize fullSize, const QRect& screen);
// Where a window docked below `mainWindow` goes: its left edge, `gap` below, on the screen.
QPoint dockedBelow(const QRect& mainWindow, QSize windowSize, const QRect& screen, int gap = 60);

// Drag-to-move: the window stays put while the button is held and jumps once, at release, by the
// pointer's travel, clamped to the screen.
class WindowDrag {
 public:
  // Mouse-down at `pointer` (twips) on a window placed at `windowPos`.
  void begin(QPointF pointer, QPoint windowPos);
  // Mouse-up: the window's new place, or nothing when no drag was under way.
  std::optional<QPoint> end(QPointF pointer, QSize windowSize, const QRect& screen);
  bool dragging() const { return dragging_; }

 private:
  bool dragging_ = false;
  double offsetX_ = 0, offsetY_ = 0;
};

class ToolWindowFrame : public QObject {
  Q_OBJECT
 public:
  // Frames `window` (full size `fullTw`, rolled up `rolledTw`); the caption strip's parts go
  // into `strip` (the window or its back panel) at the classic places.
  ToolWindowFrame(QWidget& window, QWidget& strip, QSize fullTw, QSize rolledTw);

  QLabel* icon() const { return icon_; }
  QLabel* caption() const { return caption_; }
  QToolButton* rollButton() const { return roll_; }
  QToolButton* closeButton() const { return close_; }

  // The window's place and size in twips, and the screen it may use (tests may fix it).
  QPoint placeTw() const;
  QSize sizeTw() const;
  QRect screenTw() const;
  void setScreenTw(std::optional<QRect> screen) { screen_ = screen; }
  void moveTw(QPoint place);

  // The roll and close buttons keep to the right edge of the window as it is now.
  void placeTitleButtons();
  // Rolls up to the strip, or back to the full size pulled onto the screen.
  bool rolledUp() const { return rolled_; }
  void setRolledUp(bool rolled);

  // A caption drag, the pointer in twips on the screen. endDrag is true when the window moved;
  // the window then no longer follows the main window. A press and release that leave the window
  // where it was (a click) detach nothing.
  void beginDrag(QPoint pointerTw);
  bool endDrag(QPoint pointerTw);
  bool dragging() const { return drag_.dragging(); }
  bool detached() const { return detached_; }
  void setDetached(bool on) { detached_ = on; }
  // Docked (not detached): goes below `mainWindowPx` (pixels, as Qt gives it), on the screen.
  void follow(const QRect& mainWindowPx);

  // The strip's mouse, as the tool windows share it: the icon drags with the left button, offers
  // the pop-up menu (its Close item) with the others and closes the window on a double click; the
  // caption drags with any button and rolls the window on a double click. A window may add
  // surfaces that drag as the icon does (its background) and edges that drag and roll as the
  // caption does. The drag is reported (dragStarted, dragEnded) for the window to carry out,
  // since a window may refuse it (a maximised one).
  void takeStripMouse();
  void addDragSurface(QWidget* surface);
  void addRollSurface(QWidget* surface);
  QMenu* popupMenu() const { return popup_; }
  QAction* closeItem() const { return closeItem_; }

 signals:
  void rollClicked();
  void closeClicked();
  // Pointer positions in twips on the screen.
  void dragStarted(QPoint pointerTw);
  void dragEnded(QPoint pointerTw);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  QSize full_, rolledSize_;
  QLabel* icon_ = nullptr;
  QLabel* caption_ = nullptr;
  QToolButton* roll_ = nullptr;
  QToolButton* close_ = nullptr;
  QMenu* popup_ = nullptr;
  QAction* closeItem_ = nullptr;
  QList<QWidget*> dragSurfaces_, rollSurfaces_;
  WindowDrag drag_;
  std::optional<QRect> screen_;
  bool rolled_ = false;
  bool detached_ = false;
};
