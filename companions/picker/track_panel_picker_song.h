#pragma once
// The picker's song over a track panel: a row's channel from the track grid, and a channel's new
// program through the panel's instrument command (grid cell, Program Change on the song port at
// once), which gives it to the song engine as the user's (SongEngine::setProgramByUser), so that
// every restart and a saved copy play it in place of the song's own.
#include "companions/picker/instrument_picker.h"

class TrackPanel;

class TrackPanelPickerSong : public PickerSong {
 public:
  // `panel` outlives the picker's song.
  explicit TrackPanelPickerSong(TrackPanel& panel) : panel_(panel) {}
  int channelOfRow(int row) const override;
  void setChannelProgram(int channel, int program) override;
  quint64 songIdentity() const override;  // the song engine's generation

 private:
  TrackPanel& panel_;
};
