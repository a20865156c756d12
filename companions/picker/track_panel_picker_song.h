#pragma once
// The picker's song over the track panel of the run: a row's channel from the track grid, and a
// channel's new program through the panel's own instrument command (grid cell, Program Change on
// the song port at once, the channel state kept for restarts and saving).
#include "companions/picker/instrument_picker.h"

class Techmod2;

class TrackPanelPickerSong : public PickerSong {
 public:
  explicit TrackPanelPickerSong(Techmod2& tm) : tm_(tm) {}
  int channelOfRow(int row) const override;
  void setChannelProgram(int channel, int program) override;

 private:
  Techmod2& tm_;
};
