#pragma once
// The keyboard window's own caption: it has no system caption, so it is moved by dragging its
// background (the window jumps at the release by the pointer's travel, kept on the screen), rolled
// up and down by a double-click on its top edge or its title and by the roll button, closed by the
// close button, a double-click on the icon or the popup menu. While rolled up the strip shows the
// icon and the title. Kept in this one class so that the program's shared tool-window frame can
// take its place.
#include <QObject>
#include <QPoint>

#include "player/mainwindow/window_drag.h"

class QLabel;
class QMenu;
class QAction;
class QToolButton;
class QWidget;

class KeyboardCaptionStrip : public QObject {
  Q_OBJECT
 public:
  // The strip's controls are made on `back`, the window's background panel, which is also the
  // surface that drags.
  KeyboardCaptionStrip(QWidget* window, QWidget* back);

  QToolButton* rollButton() const { return roll_; }
  QToolButton* closeButton() const { return close_; }
  QLabel* icon() const { return icon_; }
  QLabel* title() const { return title_; }
  QLabel* border() const { return border_; }
  QMenu* popup() const { return popup_; }
  QAction* closeAction() const { return closeAction_; }

  // Shows the icon and title while rolled up and places the buttons at the window's right edge.
  void setRolledUp(bool rolledUp);
  // The window's screen (available area) in twips.
  QRect screenTw() const;

 signals:
  void rollRequested();
  void closeRequested();
  void dragged();  // the user moved the window

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeButtons();
  QWidget* window_;
  QWidget* back_;
  QToolButton* roll_;
  QToolButton* close_;
  QLabel* icon_;
  QLabel* title_;
  QLabel* border_;
  QMenu* popup_;
  QAction* closeAction_;
  WindowDrag drag_;
};
