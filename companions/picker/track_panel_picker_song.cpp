/*
 * Forwards each picker call to the track panel's current state, caching nothing.
 */
#include "companions/picker/track_panel_picker_song.h"

#include "engine/song_engine.h"
#include "engine/track_panel.h"

int TrackPanelPickerSong::channelOfRow(int row) const {
  const TrackGrid& grid = panel_.grid();
  // 0 lies outside 1..16, so instrumentComboClicked sets no program for such a row.
  if (!grid.isChannelRow(row)) return 0;
  return grid.row(row).channel;
}

void TrackPanelPickerSong::setChannelProgram(int channel, int program) { panel_.setChannelProgram(channel, program); }

quint64 TrackPanelPickerSong::songIdentity() const { return panel_.engine().generation(); }
