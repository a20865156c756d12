#pragma once
// The song the process start read whole (process_start.h), for the one who opens it next: the
// media player takes its bytes instead of opening the file again, as long as the path names the
// same file (its device, inode, size and time of change), unchanged since.
#include <QByteArray>
#include <QString>

// True, with the song's bytes, the first time the start's song is asked for; false for another
// file, the file changed or replaced since the start, or a song the start did not read whole.
bool takeSongReadAtStart(const QString& path, QByteArray* bytes);
// `path` names the MIDI song the process start looked at, unchanged since.
bool isTheStartSong(const QString& path);
