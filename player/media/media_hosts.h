#pragma once
// The never-shown media back ends the player window drives: the media player that plays and the
// one that only measures, and the same pair of the MCI control. Made once at start-up from the
// settings store (section MidiOut) and the environment.
#include <memory>

#include "platform/id3_tag.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"

class Techmod2;

struct MediaHosts {
  std::unique_ptr<MediaPlayer> MediaPlayer1;   // plays, raises the end event
  std::unique_ptr<MediaPlayer> MediaPlayHead;  // measures and reads clip information
  std::unique_ptr<MciControl> MMCPlay;         // plays CD tracks and, without a media player, files
  std::unique_ptr<MciControl> MMCHead;         // measures
  std::unique_ptr<Id3TagReader> EzyID3;        // the MP3 tag reader

  // The real back ends. `midiLength` replaces the built-in song-length reader when given.
  static MediaHosts create(const Techmod2& tm, MidiLengthFunction midiLength = {});
};
