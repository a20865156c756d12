#include "companions/picker/instrument_picker.h"

#include "companions/companion_keys.h"
#include "platform/midi_constants.h"

void InstrumentPicker::open(int row, int program) {
  row_ = row;
  moveTo(program);
  apply_ = true;
}

bool InstrumentPicker::ComboPatch_Click(int index) {
  moveTo(index);
  if (!apply_ || index_ < 0) return false;
  const int ch = song_.channelOfRow(row_);
  // A row without a usable channel, or the drum channel, keeps its instrument.
  if (ch >= 1 && ch <= midi::kChannels && ch != midi::kDrumChannel) song_.setChannelProgram(ch, index_);
  return true;
}

bool InstrumentPicker::applyShown() {
  apply_ = true;
  return ComboPatch_Click(index_);
}

PickerKeyDecision frmInstr_Key_Down(int key, Qt::KeyboardModifiers modifiers, bool fileLoaded, bool playingOrPaused) {
  using C = PickerKeyCommand;
  const int st = Key_Shift_State(key, modifiers);
  auto take = [](C c) { return PickerKeyDecision{c, 0, false, true}; };
  if (key == Qt::Key_Down || key == Qt::Key_Up) return PickerKeyDecision{C::Browse, 0, false, false};
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace) return take(C::ApplyAndUnload);
  if (key == Qt::Key_Shift && st == (kShiftState | kCtrlState)) return take(C::VolumeControl);
  if (key == Qt::Key_Space && fileLoaded) return take(C::PlayPause);
  if (key == Qt::Key_F1 && st == kAltState) return take(C::Help);
  if (st == kAltState) return take(key == Qt::Key_Alt ? C::None : C::AltKey);
  if (st == (kShiftState | kAltState)) return take(C::Open);
  if (key == Qt::Key_Escape && fileLoaded) return take(playingOrPaused ? C::Stop : C::None);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F16) {
    const int n = key - Qt::Key_F1 + 1;
    return PickerKeyDecision{n <= 12 ? C::RowAfterApply : C::RowWithoutApply, n, st != 0, true};
  }
  return {};
}
