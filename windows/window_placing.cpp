/*
 * Centres a window over its owner, or over the screen without one, measuring both with their
 * frames.
 */
#include "windows/window_placing.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/shared_procs.h"

namespace {
QRect screenOf(const QWidget* w) {
  QScreen* s = w ? w->screen() : nullptr;
  if (!s) s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}
}  // namespace

void centreWindow(QWidget* form, QWidget* over) {
  if (!form || form->isMinimized() || form->isMaximized()) return;
  // The owner's screen comes first, as the form may still be on another one.
  const QRect screen = screenOf(over ? over : form);
  const QRect overRect = over ? over->frameGeometry() : screen;
  const QRect r = centeredRect(form->frameGeometry(), overRect, screen);
  form->move(r.topLeft());
}

void centreWindow(QWidget* window) {
  if (!window) return;
  QWidget* parent = window->parentWidget();
  // The parent may be a control inside a window, whose geometry is not in screen coordinates.
  centreWindow(window, parent ? parent->window() : nullptr);
}
