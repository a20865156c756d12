/*
 * Remembers row, shown index and song identity from open() on, and looks up the row's channel only
 * when a pick is applied.
 */
#include "companions/picker/instrument_picker.h"

#include "formats/midi_constants.h"

void InstrumentPicker::open(int row, int program) {
  row_ = row;
  songIdentity_ = song_.songIdentity();
  moveTo(program);
  apply_ = true;
}

bool InstrumentPicker::instrumentComboClicked(int index) {
  moveTo(index);
  if (!apply_ || index_ < 0) return false;
  if (song_.songIdentity() != songIdentity_) return true;
  const int ch = song_.channelOfRow(row_);
  // A row without a usable channel, or the drum channel, keeps its instrument.
  if (ch >= 1 && ch <= midi::kChannels && ch != midi::kDrumChannel) song_.setChannelProgram(ch, index_);
  return true;
}

bool InstrumentPicker::applyShown() {
  // Undoes an earlier browse(), which would otherwise make instrumentComboClicked return false
  // before reaching the song.
  apply_ = true;
  return instrumentComboClicked(index_);
}

