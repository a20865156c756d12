#pragma once
// The Qt side of the shared shortcuts: a key event as the key table reads it, and the one call
// every player window makes from its key preview, for presses and releases alike.
#include "app/shortcuts/shared_shortcuts.h"
#include "app/shortcuts/shortcut_commands.h"

#include <QString>

class QKeyEvent;

// The key, its modifier mask (a modifier key pressed counts as held, whatever the platform
// reports), the character it types and whether it is an auto-repeat. Space with no text (an
// event made by a program) types a blank unless Ctrl or Alt is held.
ShortcutKey shortcutKeyOf(const QKeyEvent& event);
// The same from a key handler's arguments.
ShortcutKey shortcutKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, ShortcutKey::Phase phase = ShortcutKey::Phase::Press,
                            bool autoRepeat = false, const QString& text = QString());

// The event through the window's rows; true when the key goes no further.
bool passShortcutKey(ShortcutWindow window, const QKeyEvent& event, ShortcutCommands& commands);
