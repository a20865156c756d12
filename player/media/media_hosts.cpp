#include "player/media/media_hosts.h"

#include "app/techmod2.h"

MediaHosts MediaHosts::create(const Techmod2& tm, MidiLengthFunction midiLength) {
  MediaOutputConfig config = MediaOutputConfig::fromSettings(tm.settings.get());
  if (midiLength) config.midiLength = std::move(midiLength);
  MediaHosts h;
  h.MediaPlayer1 = std::make_unique<GstMediaPlayer>(config, false);
  h.MediaPlayHead = std::make_unique<GstMediaPlayer>(config, true);
  auto cd = std::make_shared<LibcdioCdDrive>(tm.settings ? tm.settings->read("MidiOut", "CdDevice", QString()) : QString());
  h.MMCPlay = std::make_unique<GstMciControl>(config, cd);
  h.MMCHead = std::make_unique<GstMciControl>(config, cd);
  h.EzyID3 = std::make_unique<TagLibId3TagReader>();
  // Put once at start-up, as the player window expects them.
  h.MediaPlayer1->setAutoStart(false);
  h.MediaPlayer1->setSetting23(false);
  h.MediaPlayer1->setSetting1018(true);
  h.MediaPlayHead->setAutoStart(false);
  return h;
}
