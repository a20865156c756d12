#pragma once
// Tells the user why a playlist file was not loaded.
#include <QString>

#include "playlist/playlist_files.h"

class QWidget;
class Services;

// The reason, in the current language, then two line breaks and the file's name, in an OK box.
// Nothing is shown for a load that worked or was cancelled, nor for a file that does not exist
// (the callers say that in their own words).
void showPlaylistLoadFailure(Services& services, const QString& listfile, const PlaylistReadResult& r,
                                QWidget* parent = nullptr);
