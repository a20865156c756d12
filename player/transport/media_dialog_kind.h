#pragma once
// Which open command shows the open dialog: a kind of file starts in the remembered folder of its
// files with its filter chosen; the two general ones start in the folder last used.
enum class MediaDialogKind {
  AllMedia,      // the open button: every kind of medium the player plays
  Playlist,      // playlist files, in the playlists' folder
  Midi,          // MIDI songs
  Mp3,           // MP3 files
  WindowsMedia,  // WMA and ASF files
  Wave,          // WAV files
  AnyFile,       // Open Other Multimedia file: every file, whatever its name
};
