#include "app/shortcuts/shortcut_keys_qt.h"

#include <QKeyEvent>

namespace {
int maskOf(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? kShiftMask : 0) | (m & Qt::ControlModifier ? kCtrlMask : 0) |
         (m & Qt::AltModifier ? kAltMask : 0);
}
}  // namespace

ShortcutKey Shortcut_Key_Of(const QKeyEvent& e) {
  ShortcutKey k;
  k.phase = e.type() == QEvent::KeyRelease ? ShortcutKey::Phase::Release : ShortcutKey::Phase::Press;
  k.key = e.key();
  k.mask = maskOf(e.modifiers());
  if (k.phase == ShortcutKey::Phase::Press) {
    // Some desktops report the modifiers as they were before the press.
    if (k.key == Qt::Key_Shift) k.mask |= kShiftMask;
    else if (k.key == Qt::Key_Control) k.mask |= kCtrlMask;
    else if (k.key == Qt::Key_Alt) k.mask |= kAltMask;
    const QString text = e.text();
    if (text.size() == 1) k.typed = text.at(0).unicode();
    else if (text.isEmpty() && k.key == Qt::Key_Space && !(k.mask & (kCtrlMask | kAltMask))) k.typed = u' ';
  }
  k.autoRepeat = e.isAutoRepeat();
  return k;
}

bool Pass_Shortcut_Key(ShortcutWindow window, const QKeyEvent& event, ShortcutCommands& commands) {
  return Shared_Shortcut(window, Shortcut_Key_Of(event), commands).consumed;
}
