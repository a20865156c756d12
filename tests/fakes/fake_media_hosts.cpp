/*
 * Builds a fresh set of fakes, with separate objects for playing and for probing.
 */
#include "fakes/fake_media_hosts.h"

MediaHosts fakeMediaHosts() {
  MediaHosts h;
  h.mediaPlayer = std::make_unique<FakeMediaPlayer>();
  h.mediaProbe = std::make_unique<FakeMediaPlayer>();
  h.mciPlayer = std::make_unique<FakeMciControl>();
  h.mciProbe = std::make_unique<FakeMciControl>();
  h.id3Reader = std::make_unique<FakeId3TagReader>();
  return h;
}
