#include "companions/picker/track_panel_picker_song.h"

#include "app/techmod2.h"
#include "engine/track_panel.h"

int TrackPanelPickerSong::channelOfRow(int row) const {
  const TrackGrid& grid = panel_.grid();
  if (!grid.isChannelRow(row)) return 0;
  return grid.row(row).channel;
}

void TrackPanelPickerSong::setChannelProgram(int channel, int program) {
  Techmod2& tm = panel_.techmod();
  // The panel's command works on the selected row: the picker's own row, or else the channel's.
  TrackGrid& grid = panel_.grid();
  if (!grid.isChannelRow(tm.SelectedRow) || grid.row(tm.SelectedRow).channel != channel) {
    const int r = grid.findChannel(channel);
    if (r < 0) return;
    tm.SelectedRow = r;
  }
  tm.InstrumentApply = true;
  panel_.applyInstrument(program);
}
