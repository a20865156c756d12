/*
 * Turns a Qt key event into the key record that the shared shortcut table works on, and reports
 * whether the table consumed it. Both forms of shortcutKeyOf end in the one that takes plain
 * arguments, so events and direct callers get the same mask and the same typed character.
 */
#include "app/shortcuts/shortcut_keys_qt.h"

#include <QKeyEvent>

namespace {
int maskOf(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? kShiftMask : 0) | (m & Qt::ControlModifier ? kCtrlMask : 0) |
         (m & Qt::AltModifier ? kAltMask : 0);
}
}  // namespace

ShortcutKey shortcutKeyOf(int key, Qt::KeyboardModifiers modifiers, ShortcutKey::Phase phase, bool autoRepeat,
                            const QString& text) {
  ShortcutKey k;
  k.phase = phase;
  k.key = key;
  k.mask = maskOf(modifiers);
  // A release keeps the mask exactly as reported and carries no typed character.
  if (phase == ShortcutKey::Phase::Press) {
    // Some desktops report the modifiers as they were before the press.
    if (key == Qt::Key_Shift) k.mask |= kShiftMask;
    else if (key == Qt::Key_Control) k.mask |= kCtrlMask;
    else if (key == Qt::Key_Alt) k.mask |= kAltMask;
    // Text of two or more UTF-16 units leaves typed at its default.
    if (text.size() == 1) k.typed = text.at(0).unicode();
    else if (text.isEmpty() && key == Qt::Key_Space && !(k.mask & (kCtrlMask | kAltMask))) k.typed = u' ';
  }
  k.autoRepeat = autoRepeat;
  return k;
}

ShortcutKey shortcutKeyOf(const QKeyEvent& e) {
  return shortcutKeyOf(e.key(), e.modifiers(),
                         e.type() == QEvent::KeyRelease ? ShortcutKey::Phase::Release : ShortcutKey::Phase::Press,
                         e.isAutoRepeat(), e.text());
}

bool passShortcutKey(ShortcutWindow window, const QKeyEvent& event, ShortcutCommands& commands) {
  return sharedShortcut(window, shortcutKeyOf(event), commands).consumed;
}
