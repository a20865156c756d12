/*
 * Maps a key press to a command by the first rule that matches, so the order of the tests is part
 * of the behaviour. It only decides; the caller runs the command.
 */
#include "companions/keyboard/keyboard_keys.h"

#include "companions/companion_keys.h"

KeyboardKeyDecision TechKey_Key_Down(int key, Qt::KeyboardModifiers modifiers, const KeyboardKeyState& s) {
  using C = KeyboardKeyCommand;
  const int st = Key_Shift_State(key, modifiers);
  auto take = [](C c) { return KeyboardKeyDecision{c, 0, false, true}; };
  if (key == Qt::Key_Space && s.fileLoaded) return take(C::PlayPause);
  if (key == Qt::Key_F4 && st == kAltState) return take(C::Close);
  if (key == Qt::Key_F1 && st == kAltState) return take(C::Help);
  // Takes whatever is left with Alt alone, so Alt+F4 and Alt+F1 have to be tested above it.
  if (st == kAltState) return take(key == Qt::Key_Alt ? C::None : C::AltKey);
  if (st == (kShiftState | kAltState)) return take(C::Open);
  if (key == Qt::Key_Escape && s.fileLoaded) return take(s.playingOrPaused ? C::Stop : C::None);
  if (key == Qt::Key_Shift) return take(st == (kShiftState | kCtrlState) ? C::VolumeControl : C::Browse);
  if (key == Qt::Key_Control && s.playlistShown) return take(C::FocusPlaylist);
  if (s.trackPanelShown && key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    const int n = key - Qt::Key_F1 + 1;
    // Shift+F3 gives row 3 with shift set, as does Ctrl+F3. Of these keys only F12 is consumed.
    KeyboardKeyDecision d{C::TrackRow, n, st != 0, n == 12};
    // F1 selects row 1 only without a modifier (Alt+F1 is help).
    if (n == 1 && st != 0) d.command = C::None;
    return d;
  }
  if (key == Qt::Key_F2 && !s.trackPanelShown) return take(C::Language);
  return KeyboardKeyDecision{C::NoteKey, 0, false, false};
}
