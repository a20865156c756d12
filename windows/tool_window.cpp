/*
 * Places and moves a frameless window in twips and turns the mouse on its caption strip into
 * signals. The free functions only work out positions; ToolWindowFrame feeds them the widget's
 * place, size and screen and applies the answer with moveTw. The mouse filter moves nothing
 * itself: it emits dragStarted and dragEnded, which the window passes on to beginDrag and endDrag.
 * A drag that moves the window sets detached_, and follow then does nothing until it is cleared.
 */
#include "windows/tool_window.h"

#include <QGuiApplication>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWidget>
#include <cmath>

#include "app/twips.h"

QPoint clampToScreen(QPoint place, QSize windowSize, const QRect& screen) {
  int x = place.x(), y = place.y();
  // On a screen 15360 wide from 0, a window 6000 wide stops at 9360. One 16000 wide gets maxX
  // -640, and the near-edge test, coming last, brings it back to 0.
  const int maxX = screen.x() + screen.width() - windowSize.width();
  const int maxY = screen.y() + screen.height() - windowSize.height();
  if (x > maxX) x = maxX;
  if (x < screen.x()) x = screen.x();
  if (y > maxY) y = maxY;
  if (y < screen.y()) y = screen.y();
  return QPoint(x, y);
}

QPoint unrollPosition(QPoint place, QSize full, const QRect& screen) {
  int x = place.x(), y = place.y();
  // Unlike clampToScreen, only the far edges are tested: a window 12000 high at y 0 on a screen
  // 11520 high goes to -480 and stays there.
  if (x + full.width() > screen.x() + screen.width()) x = screen.x() + screen.width() - full.width();
  if (y + full.height() > screen.y() + screen.height()) y = screen.y() + screen.height() - full.height();
  return {x, y};
}

QPoint dockedBelow(const QRect& main, QSize windowSize, const QRect& screen, int gap) {
  return clampToScreen(QPoint(main.x(), main.y() + main.height() + gap), windowSize, screen);
}

void WindowDrag::begin(QPointF pointer, QPoint windowPos) {
  offsetX_ = pointer.x() - windowPos.x();
  offsetY_ = pointer.y() - windowPos.y();
  dragging_ = true;
}

std::optional<QPoint> WindowDrag::end(QPointF pointer, QSize windowSize, const QRect& screen) {
  if (!dragging_) return std::nullopt;
  // Cleared first, so a second release without a new begin gives nothing. A pointer at 1000 on a
  // window at 400 stores the offset 600; release at 1600 then asks for 1000.
  dragging_ = false;
  const QPoint wanted(int(std::lround(pointer.x() - offsetX_)), int(std::lround(pointer.y() - offsetY_)));
  return clampToScreen(wanted, windowSize, screen);
}

ToolWindowFrame::ToolWindowFrame(QWidget& window, QWidget& strip, QSize fullTw, QSize rolledTw)
    : QObject(&window), window_(window), full_(fullTw), rolledSize_(rolledTw) {
  icon_ = new QLabel(&strip);
  icon_->setGeometry(twips::rectPx(80, 30, 220, 220));
  icon_->setScaledContents(true);
  caption_ = new QLabel(&strip);
  // Ends just short of the roll button: at a full width of 6000 it runs from 487 to 5482, and the
  // button starts at 5485.
  caption_->setGeometry(twips::rectPx(487, 75, fullTw.width() - 1005, 195));
  QFont capFont(QStringLiteral("Arial"));
  capFont.setPointSizeF(6.75);
  capFont.setBold(true);
  caption_->setFont(capFont);
  caption_->setAlignment(Qt::AlignCenter);
  roll_ = new QToolButton(&strip);
  roll_->setGeometry(twips::rectPx(fullTw.width() - 515, 40, 210, 180));
  roll_->setArrowType(Qt::UpArrow);
  roll_->setFocusPolicy(Qt::NoFocus);
  close_ = new QToolButton(&strip);
  close_->setFocusPolicy(Qt::NoFocus);
  close_->setGeometry(twips::rectPx(fullTw.width() - 300, 40, 210, 180));
  close_->setText(QStringLiteral("x"));
  connect(roll_, &QToolButton::clicked, this, &ToolWindowFrame::rollClicked);
  connect(close_, &QToolButton::clicked, this, &ToolWindowFrame::closeClicked);
  window_.resize(twips::sizePx(fullTw.width(), fullTw.height()));
}

QPoint ToolWindowFrame::placeTw() const { return QPoint(twips::fromPx(window_.x()), twips::fromPx(window_.y())); }
QSize ToolWindowFrame::sizeTw() const {
  return QSize(twips::fromPx(window_.width()), twips::fromPx(window_.height()));
}

QRect ToolWindowFrame::screenTw() const {
  if (screen_) return *screen_;
  const QScreen* s = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
  const QRect r = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  return QRect(twips::fromPx(r.x()), twips::fromPx(r.y()), twips::fromPx(r.width()), twips::fromPx(r.height()));
}

void ToolWindowFrame::moveTw(QPoint p) { window_.move(twips::toPx(p.x()), twips::toPx(p.y())); }

void ToolWindowFrame::placeTitleButtons() {
  const int w = sizeTw().width();
  // Worked from the window's present width, rolled up or not: at 6000 with buttons 210 wide, close
  // goes to 5720 and roll to 5505.
  const int closeLeft = w - twips::fromPx(close_->width()) - 70;
  close_->move(twips::toPx(closeLeft), close_->y());
  roll_->move(twips::toPx(closeLeft - twips::fromPx(roll_->width()) - 5), roll_->y());
}

void ToolWindowFrame::setRolledUp(bool rolled) {
  rolled_ = rolled;
  if (rolled) {
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // NoArrow is left alone, so a window that shows something else on the button keeps it through
    // rolling.
    if (roll_->arrowType() != Qt::NoArrow) roll_->setArrowType(Qt::DownArrow);
    window_.resize(twips::sizePx(rolledSize_.width(), rolledSize_.height()));
  } else {
    caption_->setAlignment(Qt::AlignCenter);
    if (roll_->arrowType() != Qt::NoArrow) roll_->setArrowType(Qt::UpArrow);
    window_.resize(twips::sizePx(full_.width(), full_.height()));
    moveTw(unrollPosition(placeTw(), full_, screenTw()));
  }
  // Last, because it reads the width the resize above has just set.
  placeTitleButtons();
}

void ToolWindowFrame::beginDrag(QPoint pointerTw) {
  drag_.begin(QPointF(pointerTw), placeTw());
  window_.setCursor(Qt::SizeAllCursor);
}

bool ToolWindowFrame::endDrag(QPoint pointerTw) {
  window_.unsetCursor();
  // The present size counts, so a rolled-up window may be dropped lower than its full height
  // allows; unrolling pulls it back up.
  const std::optional<QPoint> place = drag_.end(QPointF(pointerTw), sizeTw(), screenTw());
  // A click gives back the same place, unless the window was partly off the screen: the clamp then
  // moves it, and that counts as a drag.
  if (!place || *place == placeTw()) return false;
  detached_ = true;
  moveTw(*place);
  return true;
}

void ToolWindowFrame::follow(const QRect& mainPx) {
  if (detached_) return;
  const QRect mainTw(twips::fromPx(mainPx.x()), twips::fromPx(mainPx.y()), twips::fromPx(mainPx.width()),
                     twips::fromPx(mainPx.height()));
  moveTw(dockedBelow(mainTw, sizeTw(), screenTw()));
}

// --- the strip's mouse -------------------------------------------------------------------------

void ToolWindowFrame::takeStripMouse() {
  // The menu is made once, however often this is called. Its item has no text yet; the caller can
  // set it through closeItem().
  if (!popup_) {
    popup_ = new QMenu(&window_);
    popup_->setObjectName(QStringLiteral("windowMenu"));
    closeItem_ = popup_->addAction(QString());
    closeItem_->setObjectName(QStringLiteral("closeItem"));
    connect(closeItem_, &QAction::triggered, this, &ToolWindowFrame::closeClicked);
  }
  icon_->installEventFilter(this);
  caption_->installEventFilter(this);
}

void ToolWindowFrame::addDragSurface(QWidget* surface) {
  dragSurfaces_ << surface;
  surface->installEventFilter(this);
}

void ToolWindowFrame::addRollSurface(QWidget* surface) {
  rollSurfaces_ << surface;
  surface->installEventFilter(this);
}

bool ToolWindowFrame::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  const bool isIcon = w == icon_;
  const bool rolls = w == caption_ || rollSurfaces_.contains(w);
  // The icon and the background: the left button drags, the others offer the menu.
  const bool menuSurface = isIcon || dragSurfaces_.contains(w);
  if (!rolls && !menuSurface) return QObject::eventFilter(watched, event);
  const auto pointer = [](const QMouseEvent* e) {
    const QPointF g = e->globalPosition();
    // Whole pixels before twips, the same steps as placeTw() takes, so a click without travel
    // compares equal in endDrag.
    return QPoint(twips::fromPx(int(g.x())), twips::fromPx(int(g.y())));
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (menuSurface && me->button() != Qt::LeftButton) {
        if (popup_) popup_->popup(me->globalPosition().toPoint());
        return true;
      }
      emit dragStarted(pointer(me));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      // These buttons began no drag on this surface, so none is reported as ended.
      if (menuSurface && me->button() != Qt::LeftButton) return true;
      emit dragEnded(pointer(me));
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(event);
      // Qt sends press, release, double click, release: the second press comes here and starts no
      // drag, yet its release still emits dragEnded. endDrag then returns false, as no drag is
      // under way.
      if (rolls) emit rollClicked();
      else if (isIcon && me->button() == Qt::LeftButton) emit closeClicked();
      return true;
    }
    default: return QObject::eventFilter(watched, event);
  }
}
