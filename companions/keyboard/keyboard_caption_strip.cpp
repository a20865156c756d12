/*
 * Builds the caption controls on the back panel and turns mouse events there into window moves, a
 * popup menu and signals. One event filter serves the panel, icon, title and border: a press
 * records where a drag starts, and the release moves the window in one jump. Rolling and closing
 * are only signalled, while setRolledUp adapts the controls to the state it is given. Drag and
 * layout figures are in twips, widget calls in pixels.
 */
#include "companions/keyboard/keyboard_caption_strip.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "app/twips.h"
#include "companions/keyboard/keyboard_docking.h"

namespace {
// Takes global positions, so that press and release compare whichever widget got them; fractions
// of a pixel are cut off before the conversion.
QPoint pointTw(QPointF px) { return QPoint(twips::fromPx(int(px.x())), twips::fromPx(int(px.y()))); }
}  // namespace

KeyboardCaptionStrip::KeyboardCaptionStrip(QWidget* window, QWidget* back)
    : QObject(window), window_(window), back_(back) {
  icon_ = new QLabel(back);
  icon_->setObjectName(QStringLiteral("ImgCaption"));
  icon_->setGeometry(twips::rectPx(45, 60, 240, 240));
  icon_->setScaledContents(true);
  icon_->setPixmap(window->style()->standardIcon(QStyle::SP_MediaVolume).pixmap(32));
  title_ = new QLabel(back);
  title_->setObjectName(QStringLiteral("LabCaption"));
  title_->setGeometry(twips::rectPx(400, 75, 1065, 195));
  QFont f = title_->font();
  f.setBold(true);
  title_->setFont(f);
  title_->setStyleSheet(QStringLiteral("QLabel { color: black; background: transparent; }"));
  border_ = new QLabel(back);
  border_->setObjectName(QStringLiteral("LabBorder"));
  border_->setGeometry(twips::rectPx(120, 0, 9135, 135));
  border_->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
  roll_ = new QToolButton(back);
  roll_->setObjectName(QStringLiteral("cmdBar"));
  roll_->setArrowType(Qt::UpArrow);
  roll_->setFocusPolicy(Qt::NoFocus);
  close_ = new QToolButton(back);
  close_->setObjectName(QStringLiteral("cmdExit"));
  close_->setText(QStringLiteral("x"));
  close_->setFocusPolicy(Qt::NoFocus);
  for (QToolButton* b : {roll_, close_}) b->resize(twips::sizePx(keyboard_geometry::kTitleButtonWidth, 180));
  popup_ = new QMenu(window);
  popup_->setObjectName(QStringLiteral("SPPopup"));
  closeAction_ = popup_->addAction(QString());
  closeAction_->setObjectName(QStringLiteral("SPClose"));

  connect(roll_, &QToolButton::clicked, this, &KeyboardCaptionStrip::rollRequested);
  connect(close_, &QToolButton::clicked, this, &KeyboardCaptionStrip::closeRequested);
  connect(closeAction_, &QAction::triggered, this, &KeyboardCaptionStrip::closeRequested);
  for (QWidget* w : {back_, static_cast<QWidget*>(icon_), static_cast<QWidget*>(title_), static_cast<QWidget*>(border_)})
    w->installEventFilter(this);
  // Comes last because it uses the labels and both buttons, which must exist by then.
  setRolledUp(false);
}

void KeyboardCaptionStrip::setRolledUp(bool rolledUp) {
  icon_->setVisible(rolledUp);
  title_->setVisible(rolledUp);
  roll_->setArrowType(rolledUp ? Qt::DownArrow : Qt::UpArrow);
  // Reads the window's current width, so the window must have its new size before setRolledUp is
  // called.
  placeButtons();
  // The border label covers the top 135 twips, while the title begins at 75 and the buttons at 40;
  // raised, they get the clicks in the shared band.
  icon_->raise();
  title_->raise();
  roll_->raise();
  close_->raise();
}

void KeyboardCaptionStrip::placeButtons() {
  const KeyboardTitleButtons b = Keyboard_Title_Buttons(twips::fromPx(window_->width()));
  roll_->move(twips::toPx(b.rollLeft), twips::toPx(40));
  close_->move(twips::toPx(b.closeLeft), twips::toPx(40));
}

QRect KeyboardCaptionStrip::screenTw() const {
  // Falls back from the window's own screen to the primary one, then to a 1024 x 768 pixel area,
  // so a drag has bounds even without a screen.
  const QScreen* s = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
  const QRect r = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  return QRect(twips::fromPx(r.x()), twips::fromPx(r.y()), twips::fromPx(r.width()), twips::fromPx(r.height()));
}

bool KeyboardCaptionStrip::eventFilter(QObject* watched, QEvent* event) {
  const bool isIcon = watched == icon_;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(event);
      // The title drags with any button; the icon and the background offer the menu on the others.
      if (m->button() != Qt::LeftButton && watched != title_) {
        // The menu wants global pixels, not twips. Returning true ends the press here, before a
        // drag is begun.
        popup_->popup(m->globalPosition().toPoint());
        return true;
      }
      drag_.begin(pointTw(m->globalPosition()), QPoint(twips::fromPx(window_->x()), twips::fromPx(window_->y())));
      window_->setCursor(Qt::SizeAllCursor);
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(event);
      const QSize size(twips::fromPx(window_->width()), twips::fromPx(window_->height()));
      const QPoint from(twips::fromPx(window_->x()), twips::fromPx(window_->y()));
      // An empty result leaves the window alone, and so does a target equal to the present
      // position: dragged() is emitted only when a move is made.
      if (const auto to = drag_.end(pointTw(m->globalPosition()), size, screenTw())) {
        if (*to != from) {
          window_->move(twips::toPx(to->x()), twips::toPx(to->y()));
          emit dragged();
        }
      }
      window_->unsetCursor();
      return false;
    }
    case QEvent::MouseButtonDblClick:
      if (isIcon) {
        emit closeRequested();
        // Consumed, so that the double-click does not travel on to the panel beneath.
        return true;
      }
      if (watched == title_ || watched == border_) {
        emit rollRequested();
        return true;
      }
      return false;
    default: return false;
  }
}
