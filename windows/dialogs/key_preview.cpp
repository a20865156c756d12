/*
 * Lets a window answer keys ahead of its controls by means of event filters. The dialog filter
 * maps a few fixed keys to callbacks; the window filter passes presses and releases to its owner's
 * functions.
 */
#include "windows/dialogs/key_preview.h"

#include <QKeyEvent>
#include <QWidget>

void installKeyPreview(QWidget* window, QObject* filter) {
  window->installEventFilter(filter);
  // Qt sends a key to the focused widget first, so a filter on the window alone would see just
  // what that widget ignored.
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(filter);
}

bool isAltF4(int key, int modifiers) {
  // The keypad flag is ignored, but another modifier counts: Ctrl+Alt+F4 is no match.
  return key == Qt::Key_F4 && (Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier) == Qt::AltModifier;
}

DialogKeyFilter::DialogKeyFilter(QWidget& dialog, Answers answers) : QObject(&dialog), answers_(std::move(answers)) {
  installKeyPreview(&dialog, this);
}

const std::function<void()>* DialogKeyFilter::answerTo(const QKeyEvent& key) const {
  if (key.key() == Qt::Key_Escape || isAltF4(key.key(), key.modifiers())) return &answers_.cancel;
  if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return &answers_.confirm;
  if (key.key() == Qt::Key_F1) return &answers_.help;
  return nullptr;
}

bool DialogKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const std::function<void()>* answer = answerTo(*static_cast<const QKeyEvent*>(event));
  // Returning the base result lets the event go on to the control; true below ends it here.
  if (!answer || !*answer) return QObject::eventFilter(watched, event);
  (*answer)();
  return true;
}

WindowKeyFilter::WindowKeyFilter(QWidget& window, KeyAnswer pressed, KeyAnswer released)
    : QObject(&window), window_(window), pressed_(std::move(pressed)), released_(std::move(released)) {
  installKeyPreview(&window, this);
}

bool WindowKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  if (!press && event->type() != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
  const auto& k = *static_cast<const QKeyEvent*>(event);
  QWidget* focused = window_.focusWidget();
  // A key the focused button ignores is sent again to its parent, where `watched` no longer equals
  // the focused widget and the key passes by.
  if (watched != (focused ? static_cast<QObject*>(focused) : &window_)) return QObject::eventFilter(watched, event);
  if (press) return pressed_(watched, k);
  // Holding a key can produce a release before each repeated press; those are skipped so that
  // `released_` hears the real one.
  if (k.isAutoRepeat()) return QObject::eventFilter(watched, event);
  return released_(watched, k);
}
