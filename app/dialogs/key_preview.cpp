#include "app/dialogs/key_preview.h"

#include <QWidget>

void Install_Key_Preview(QWidget* window, QObject* filter) {
  window->installEventFilter(filter);
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(filter);
}

bool Is_Alt_F4(int key, int modifiers) {
  return key == Qt::Key_F4 && (Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier) == Qt::AltModifier;
}
