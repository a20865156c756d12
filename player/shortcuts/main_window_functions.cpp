/*
 * Turns a key code into a main-window command in two passes: first the keys that work at any time,
 * then, only while the track panel is shown, those for its bars and buttons. Buttons run only when
 * enabled, and four window keys move the focus instead when theirs is not. The bar keys read the
 * bar's present value and range, add a step, clamp it and write back only a changed value.
 */
#include "player/shortcuts/main_window_functions.h"

#include <Qt>
#include <algorithm>
#include <cmath>

namespace {

// Runs the command when its button is enabled; true when the row acted.
bool clickIfEnabled(MainWindowFunctions& m, MainCommand c) {
  if (!m.enabled(c)) return false;
  m.run(c);
  return true;
}

// A window toggle: its button when enabled, else the window comes forward.
void toggleOrFocus(MainWindowFunctions& m, MainCommand c, CompanionWindow w) {
  if (!clickIfEnabled(m, c)) m.focusWindow(w);
}

// The speed keys step by a fortieth of the bar's range (15 for -300..300), up to its ends.
void stepSpeed(MainWindowFunctions& m, int direction) {
  const BarState b = m.speedBar();
  // For -300..300 this is 600 / 40 = 15, so Right at 290 gives 305, clamped to 300. A bar reported
  // as 0..0 gives a step of 0, and nothing is set.
  const int step = int(std::lround((b.high - b.low) / 40.0));
  const int v = std::clamp(b.value + direction * step, b.low, b.high);
  if (v != b.value) m.setSpeed(v);
}

void stepTransposition(MainWindowFunctions& m, int semitones) {
  const BarState b = m.transposeBar();
  // Code can still set the value of a disabled Qt control, so the state has to be tested first.
  if (!b.enabled) return;
  const int v = std::clamp(b.value + semitones, b.low, b.high);
  if (v != b.value) m.setTransposition(v);
}

}  // namespace

void runMainWindowKey(int key, MainWindowFunctions& m) {
  using C = MainCommand;
  // A key matched here ends the call even when its button is disabled or its condition fails; only
  // unmatched keys reach the second switch.
  switch (key) {
    case Qt::Key_M: clickIfEnabled(m, C::Menu); return;
    case Qt::Key_F: clickIfEnabled(m, C::Open); return;
    case Qt::Key_R: clickIfEnabled(m, C::Repeat); return;
    case Qt::Key_U: clickIfEnabled(m, C::Shuffle); return;
    case Qt::Key_P: toggleOrFocus(m, C::Playlist, CompanionWindow::Playlist); return;
    case Qt::Key_L: toggleOrFocus(m, C::Lyrics, CompanionWindow::Lyrics); return;
    case Qt::Key_K: toggleOrFocus(m, C::Keyboard, CompanionWindow::Keyboard); return;
    case Qt::Key_N: toggleOrFocus(m, C::Notepad, CompanionWindow::Notepad); return;
    case Qt::Key_I: clickIfEnabled(m, C::ShortcutHelp); return;
    case Qt::Key_S: clickIfEnabled(m, C::AddFavourite); return;
    case Qt::Key_Z:
      if (m.keyboardShown()) clickIfEnabled(m, C::KeyboardDevices);
      return;
    default: break;
  }
  // The rest act on the track panel.
  if (!m.trackPanelShown()) return;
  switch (key) {
    case Qt::Key_Left: stepSpeed(m, -1); return;
    case Qt::Key_Right: stepSpeed(m, +1); return;
    case Qt::Key_Up: stepTransposition(m, +1); return;
    case Qt::Key_Down: stepTransposition(m, -1); return;
    case Qt::Key_PageUp: stepTransposition(m, +12); return;
    case Qt::Key_PageDown: stepTransposition(m, -12); return;
    case Qt::Key_Home:
    case Qt::Key_0: clickIfEnabled(m, C::Reset); return;
    case Qt::Key_V: clickIfEnabled(m, C::PlayAll); return;
    case Qt::Key_X: clickIfEnabled(m, C::MuteAll); return;
    case Qt::Key_A: clickIfEnabled(m, C::Apply); return;
    case Qt::Key_O: clickIfEnabled(m, C::SongDevice); return;
    default: return;
  }
}
