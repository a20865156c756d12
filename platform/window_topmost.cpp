#include "platform/window_topmost.h"

#include <QWidget>

void QtWindowTopmost::setTopmost(QWidget* w, bool topmost) {
  if (!w) return;
  const bool had = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  if (had != topmost) {
    // Changing a top-level window's flags hides it; put it back where it was, without activating it.
    const QPoint pos = w->pos();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    w->move(pos);
  }
  // The window is shown in any case, as callers of this call expect.
  const bool noActivate = w->testAttribute(Qt::WA_ShowWithoutActivating);
  w->setAttribute(Qt::WA_ShowWithoutActivating, true);
  w->show();
  w->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
}

void QtWindowTopmost::raise(QWidget* w) {
  if (!w) return;
  w->show();
  w->raise();
}

bool QtWindowTopmost::isTopmost(const QWidget* w) const {
  return w && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}
