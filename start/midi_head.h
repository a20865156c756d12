#pragma once
// What marks a file's first bytes as a MIDI song: a Standard MIDI File's header, or a RIFF MIDI
// file around one. Without the toolkit: the process start looks with it before Qt is loaded.
#include <cstddef>
#include <cstring>

inline bool midiSongHead(const char* bytes, size_t size) {
  if (size >= 4 && std::memcmp(bytes, "MThd", 4) == 0) return true;
  return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "RMID", 4) == 0;
}
