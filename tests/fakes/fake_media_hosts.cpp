#include "fakes/fake_media_hosts.h"

MediaHosts FakeMediaHosts() {
  MediaHosts h;
  h.MediaPlayer1 = std::make_unique<FakeMediaPlayer>();
  h.MediaPlayHead = std::make_unique<FakeMediaPlayer>();
  h.MMCPlay = std::make_unique<FakeMciControl>();
  h.MMCHead = std::make_unique<FakeMciControl>();
  h.EzyID3 = std::make_unique<FakeId3TagReader>();
  return h;
}
