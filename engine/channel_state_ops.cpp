#include "engine/channel_state_ops.h"

void resetChannelStateForNewSong(ChannelStateTable& cs) {
  for (int ch = 1; ch <= 16; ++ch) {
    ChannelState& c = cs.channel(ch);
    // The rows belong to the song scan, which sets them all.
    const std::optional<int> row = c.gridRow;
    c = ChannelState{};
    c.gridRow = row;
  }
}
