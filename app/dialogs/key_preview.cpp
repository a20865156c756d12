/*
 * Lets a dialog answer its shared keys before the focused control sees them. The filter object is
 * put on the window and its widgets; its eventFilter calls answerDialogKey, which sorts the event
 * with dialogKeyOf and runs the matching answer.
 */
#include "app/dialogs/key_preview.h"

#include <QKeyEvent>
#include <QWidget>

void installKeyPreview(QWidget* window, QObject* filter) {
  window->installEventFilter(filter);
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(filter);
}

bool isAltF4(int key, int modifiers) {
  // The keypad flag is ignored, but a further modifier such as Shift or Ctrl makes it a different
  // key.
  return key == Qt::Key_F4 && (Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier) == Qt::AltModifier;
}

DialogKey dialogKeyOf(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return DialogKey::Other;
  const auto* k = static_cast<const QKeyEvent*>(event);
  if (k->key() == Qt::Key_Escape || isAltF4(k->key(), k->modifiers())) return DialogKey::Cancel;
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return DialogKey::Confirm;
  if (k->key() == Qt::Key_F1) return DialogKey::Help;
  return DialogKey::Other;
}

bool answerDialogKey(const QEvent* event, const std::function<void()>& cancel,
                       const std::function<void()>& confirm, const std::function<void()>& help) {
  const std::function<void()>* answer = nullptr;
  switch (dialogKeyOf(event)) {
    case DialogKey::Cancel: answer = &cancel; break;
    case DialogKey::Confirm: answer = &confirm; break;
    case DialogKey::Help: answer = &help; break;
    case DialogKey::Other: return false;
  }
  // An empty answer reports the key as not handled, so the caller can let it through to the
  // control.
  if (!*answer) return false;
  (*answer)();
  return true;
}
