#pragma once
// Messages of the playlist that the catalogue did not have.
#include "app/file_messages.h"

// The title of the playlist's save box (loading keeps message 31).
inline constexpr MessageText kMsgSavePlaylistTitle{23401, "Save Playlist File"};
// In front of the count of lengths measured, while a loaded list's lengths come in.
inline constexpr MessageText kMsgLengthsProgress{23402, "Lengths"};
// In front of the name of a file that the player and the playlist cannot hold.
inline constexpr MessageText kMsgNameNotUtf8{
    23403, "This file's name is not valid UTF-8 text, so Quavermoor cannot open it or list it. Rename the file to play it:"};
