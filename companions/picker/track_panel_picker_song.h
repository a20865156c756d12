#pragma once
// The picker's song over a track panel: a row's channel from the track grid, and a channel's new
// program through the panel's own instrument command (grid cell, Program Change on the song port
// at once, the channel state kept for restarts and saving).
#include "companions/picker/instrument_picker.h"

class TrackPanel;

class TrackPanelPickerSong : public PickerSong {
 public:
  // `panel` outlives the picker's song.
  explicit TrackPanelPickerSong(TrackPanel& panel) : panel_(panel) {}
  int channelOfRow(int row) const override;
  void setChannelProgram(int channel, int program) override;

 private:
  TrackPanel& panel_;
};
