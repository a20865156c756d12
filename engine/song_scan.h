#pragma once
// The song scan: reads a loaded song once, track by track, into the channel state table and the
// track grid, with its time signature, the settings a song saved by this program carries and
// its lyric and copyright texts.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/song_texts.h"
#include "engine/track_panel_host.h"

class Midifile;
class TrackPanel;

// Controllers on channel 1 of track 1 that hold the settings of a saved song.
constexpr int kStoredSpeedController = 20;
constexpr int kStoredKeyboardChannelController = 21;
constexpr int kStoredKeyboardVolumeController = 22;
constexpr int kStoredKeyboardOctaveController = 23;
constexpr int kStoredKeyboardInstrumentController = 24;
// Controller kStoredMuteBase + k with the value 127 mutes channel k (1..16).
constexpr int kStoredMuteBase = 102;
constexpr int kStoredMuteValue = 127;

// The channels (bit k-1 for channel k) that the settings stored in `song` mute: read before the
// scan, so that a muted channel is silent from the song's first note.
uint16_t storedMuteMask(const Midifile& song);

struct SongScanResult {
  bool finished = false;                 // the grid was finished (the song has tracks)
  std::optional<QString> timeSignature;  // the last of track 1, as the label words it; none: the song has none
  std::optional<int> storedSpeed;
  StoredKeyboardSettings keyboard;       // for the keyboard window, applied channel first
  std::vector<int> storedMutes;          // channels muted by the song, in the order found
  SongTextDelivery texts;                // for the lyrics window
};

// "n/d" for a time signature: the numerator and 2 raised to the denominator's exponent, both in
// decimal (6 and 3 give "6/8"); exponents too large for a whole number never overflow.
QString timeSignatureText(int numerator, int denominatorExp);

// Scans `song` into the panel's grid and the channel state of its song engine. Expects the
// channel state reset for a new song, the texts empty and the grid emptied
// (TrackPanel::prepareForSong). Stored mutes go out at once on the panel's port as volume 0 and
// stay in force on the port; a stored speed is set on the speed bar. Sets the engine's songReady
// once the grid is finished.
SongScanResult scanSongIntoPanel(TrackPanel& panel, const Midifile& song);
