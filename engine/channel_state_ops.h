#pragma once
// Operations on the per-channel song state table. Channels are numbered 1..16 throughout; a
// channel message's channel is the low four bits of its status byte plus 1.
#include <cstddef>
#include <optional>

#include "engine/channel_state.h"

inline int channelOfStatus(int status) { return (status & 0x0F) + 1; }
inline bool isMidiChannel(int ch) { return ch >= 1 && ch <= 16; }
// A value that can go out as a data byte (a program or a volume).
inline bool isDataValue(int v) { return v >= 0 && v <= 127; }
inline bool isDataValue(const std::optional<int>& v) { return v && isDataValue(*v); }

// The state of a newly opened song: every channel plays, untransposed, no program and no volume,
// none found in the song. The track-grid rows are left as they are (the song scan sets them all).
void resetChannelStateForNewSong(ChannelStateTable& cs);

// Channel ch is switched off; false for a channel outside 1..16.
inline bool isChannelMuted(const ChannelStateTable& cs, int ch) {
  return isMidiChannel(ch) && cs.channel(ch).muted;
}
