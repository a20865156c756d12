#pragma once
// The playlist's view of a player with a file loaded, so that a load selects its first entry and
// plays nothing; it keeps the chosen file as the player would.
#include "fakes/fake_playlist_host.h"

struct LoadedPlayerHost : FakePlaylistHost {
  LoadedPlayerHost() {
    current = QStringLiteral("/loaded.mp3");
  }
};
