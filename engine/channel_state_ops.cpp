#include "engine/channel_state_ops.h"

void resetChannelStateForNewSong(ChannelStateTable& cs) {
  for (size_t ch = 1; ch <= 16; ++ch) {
    cs.channelOn[ch] = -1;
    cs.channelTranspose[ch] = 0;
    cs.channelProgram[ch] = -1;
    cs.fileProgram[ch] = -1;
    cs.channelVolume[ch] = -1;
    cs.fileVolume[ch] = -1;
    cs.onByUser[ch] = cs.transposeByUser[ch] = cs.programByUser[ch] = cs.volumeByUser[ch] = 0;
  }
}
