#pragma once
// The media back ends as scripted fakes, for tests and benchmarks of the windows that use them.
#include "fakes/fake_id3_tag.h"
#include "fakes/fake_mci_control.h"
#include "fakes/fake_media_player.h"
#include "player/media/media_hosts.h"

MediaHosts fakeMediaHosts();
