#pragma once
// The never-shown media back ends the player window drives: the media player that plays and the
// one that only measures, and the same pair of the MCI control. Made once at start-up from the
// settings store (section MidiOut) and the environment.
#include <memory>

#include "formats/id3_tag.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"

class Services;

struct MediaHosts {
  std::unique_ptr<MediaPlayer> mediaPlayer;    // plays, raises the end event
  std::unique_ptr<MediaPlayer> mediaProbe;     // measures and reads clip information
  std::unique_ptr<MciControl> mciPlayer;       // plays CD tracks and, without a media player, files
  std::unique_ptr<MciControl> mciProbe;        // measures
  std::unique_ptr<Id3TagReader> id3Reader;     // the MP3 tag reader

  // The real back ends. `midiLength` replaces the built-in song-length reader when given.
  static MediaHosts create(const Services& services, MidiLengthFunction midiLength = {});
};
