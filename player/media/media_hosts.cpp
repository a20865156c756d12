/*
 * Builds the media back ends from the stored settings and hands them to the caller, who owns them
 * through the returned struct. One configuration serves both media players and both MCI controls.
 */
#include "player/media/media_hosts.h"

#include "app/services.h"
#include "app/stored_settings.h"

MediaHosts MediaHosts::create(const Services& services, MidiLengthFunction midiLength) {
  MediaOutputConfig config = storedMediaOutput(&services.settingsStore());
  // An empty function keeps the configuration's own reader. The replacement must come before the
  // back ends below are given the configuration.
  if (midiLength) config.midiLength = std::move(midiLength);
  MediaHosts h;
  h.mediaPlayer = std::make_unique<GstMediaPlayer>(config, false);
  h.mediaProbe = std::make_unique<GstMediaPlayer>(config, true);
  auto cd = std::make_shared<LibcdioCdDrive>(
      storedText(services.settingsStore(), setting::CdDevice.section, setting::CdDevice.key, QString()));
  h.mciPlayer = std::make_unique<GstMciControl>(config, cd);
  h.mciProbe = std::make_unique<GstMciControl>(config, cd);
  h.id3Reader = std::make_unique<TagLibId3TagReader>();
  // Put once at start-up, as the player window expects them.
  h.mediaPlayer->setAutoStart(false);
  h.mediaPlayer->setSetting23(false);
  h.mediaPlayer->setSetting1018(true);
  h.mediaProbe->setAutoStart(false);
  return h;
}
