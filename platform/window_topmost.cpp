#include "platform/window_topmost.h"

#include <QWidget>
#include <QWindow>

void QtWindowTopmost::setTopmost(QWidget* w, bool topmost) {
  if (!w) return;
  setStackedAbove(w, topmost);
  // The window is shown in any case, as callers of this call expect.
  if (!w->isVisible()) {
    const bool noActivate = w->testAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->show();
    w->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
  }
}

void QtWindowTopmost::setStackedAbove(QWidget* w, bool topmost) {
  if (!w) return;
  const bool had = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  if (had != topmost) {
    const Qt::WindowFlags flags = topmost ? (w->windowFlags() | Qt::WindowStaysOnTopHint)
                                          : (w->windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (QWindow* native = w->windowHandle()) {
      // QWidget::setWindowFlags would destroy the native window and make a new one, and a dialog
      // open on it would stay transient for a window that no longer exists (on X11 it falls behind
      // the window it belongs to). The native window changes its state in place instead (on X11 a
      // _NET_WM_STATE_ABOVE request to the window manager); the widget only records the flag.
      w->overrideWindowFlags(flags);
      native->setFlags(flags);
    } else {
      // No native window yet: the flag goes with it when it is made.
      w->setWindowFlags(flags);
    }
  }
}

void QtWindowTopmost::raise(QWidget* w) {
  if (!w) return;
  w->show();
  w->raise();
}

bool QtWindowTopmost::isTopmost(const QWidget* w) const {
  return w && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}
