#include "companions/picker/track_panel_picker_song.h"

#include "app/techmod2.h"
#include "engine/track_panel.h"

int TrackPanelPickerSong::channelOfRow(int row) const {
  TrackPanel* panel = TrackPanel::current();
  if (!panel || &panel->techmod() != &tm_ || !panel->grid().isChannelRow(row)) return 0;
  return panel->grid().row(row).channel;
}

void TrackPanelPickerSong::setChannelProgram(int channel, int program) {
  TrackPanel* panel = TrackPanel::current();
  if (!panel || &panel->techmod() != &tm_) return;
  // The panel's command works on the selected row: the picker's own row, or else the channel's.
  TrackGrid& grid = panel->grid();
  if (!grid.isChannelRow(tm_.SelectedRow) || grid.row(tm_.SelectedRow).channel != channel) {
    const int r = grid.findChannel(channel);
    if (r < 0) return;
    tm_.SelectedRow = r;
  }
  tm_.InstrumentApply = true;
  panel->applyInstrument(program);
}
