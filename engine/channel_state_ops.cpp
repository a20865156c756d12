#include "engine/channel_state_ops.h"

void ResetChannelStateForNewSong(ChannelStateTable& cs) {
  for (size_t ch = 1; ch <= 16; ++ch) {
    cs.ChannelOn[ch] = -1;
    cs.ChannelTranspose[ch] = 0;
    cs.ChannelProgram[ch] = -1;
    cs.FileProgram[ch] = -1;
    cs.ChannelVolume[ch] = -1;
    cs.FileVolume[ch] = -1;
    cs.OnByUser[ch] = cs.TransposeByUser[ch] = cs.ProgramByUser[ch] = cs.VolumeByUser[ch] = 0;
  }
}
