/*
 * Gives pending Qt events a turn; their handlers run before it returns.
 */
#include "playlist/playlist_host.h"

#include <QCoreApplication>

void PlaylistHost::yield() { QCoreApplication::processEvents(); }
