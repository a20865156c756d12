// The open commands, the open dialog and drops, and the pieces of the shutdown.
#include "player/transport/player_transport.h"

#include <QDir>

#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "engine/song_engine.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_devices.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "player/media/media_hosts.h"
#include "player/transport/transport_internal.h"

using namespace transportlook;

void PlayerTransport::Finestra_File(const QString& path, int kind) {
  if (!tm_.fileDialogs) return;
  switch (kind) {
    case 2: tm_.LastFolder = tm_.MidFolder; break;
    case 3: tm_.LastFolder = tm_.Mp3Folder; break;
    case 4: tm_.LastFolder = tm_.WmaFolder; break;
    case 5: tm_.LastFolder = tm_.WavFolder; break;
    case 99: tm_.LastFolder = tm_.ListFolder; break;
    default: break;
  }
  FileDialogRequest r;
  r.parent = dialogParent();
  r.title = QLatin1Char(' ') + tm_.Msg(30, "Open Multimedia File");
  r.directory = path.isEmpty() ? tm_.LastFolder : path;
  r.nameFilters = {QStringLiteral("All media (*.mid *.MID *.mp3 *.MP3 *.wav *.WAV *.wma *.WMA *.asf *.ASF *.cda *.CDA)"),
                   QStringLiteral("Playlists (*.pll *.PLL *.pls *.PLS *.m3u *.M3U *.asx *.ASX)"),
                   QStringLiteral("MIDI (*.mid *.MID)"),
                   QStringLiteral("MP3 (*.mp3 *.MP3)"),
                   QStringLiteral("Windows Media (*.wma *.WMA *.asf *.ASF)"),
                   QStringLiteral("Wave (*.wav *.WAV)"),
                   QStringLiteral("Audio CD (*.cda *.CDA)"),
                   QStringLiteral("All files (*)")};
  r.selectedFilter = kind == 99 ? 1 : (kind >= 2 && kind <= 5 ? kind : (kind == 8 ? 7 : 0));
  // A MIDI song chosen here plays on the built-in synth with the track panel off, and in track
  // mode when the song port is on it: its SoundFont loads while the user chooses, not after.
  const bool mayChooseSong = kind == 0 || kind == 2 || kind == 8;
  if (mayChooseSong && !ports_.NoMidiDevice && (!trackMode() || ports_.PlaybackDeviceId == kBuiltInSynthDeviceId))
    WarmUpBuiltInSynth();
  const FileDialogResult res = tm_.fileDialogs->getOpen(r);
  if (!res.accepted || res.files.isEmpty()) return;
  chosenFile_ = Strip_Null(res.files.first());
  if (!chosenFile_.isEmpty()) Open_Chosen_File(chosenFile_);
}

void PlayerTransport::chooseAndOpenFile() {
  lockWindow(true);
  if (tm_.config.AlwaysOnTop) Set_Topmost(tm_, dialogParent(), false);
  setPlaylistMode(false);
  Finestra_File(QString(), 0);
  yield();
  if (tm_.config.AlwaysOnTop) Set_Topmost(tm_, dialogParent(), true);
  lockWindow(false);
}

void PlayerTransport::openSearch() {
  yield();
  emit searchWanted();
}

void PlayerTransport::showHelpTopics() { Show_Help(tm_, 0); }

void PlayerTransport::chooseMp3File() {
  endAutoMode();
  if (!tm_.Mp3Folder.isEmpty() && QDir(tm_.Mp3Folder).exists())
    QDir::setCurrent(tm_.Mp3Folder);
  else
    tm_.Mp3Folder.clear();
  Finestra_File(QString(), 3);
}

void PlayerTransport::chooseWmaFile() {
  endAutoMode();
  if (!tm_.WmaFolder.isEmpty() && QDir(tm_.WmaFolder).exists())
    QDir::setCurrent(tm_.WmaFolder);
  else
    tm_.WmaFolder.clear();
  Finestra_File(QString(), 4);
}

void PlayerTransport::chooseAnyMediaFile() {
  endAutoMode();
  Finestra_File(QString(), 8);
}

void PlayerTransport::playCd() {
  endAutoMode();
  // The current medium stays the current one until a track of the disc opens.
  Load_CD_Tracks();
  if (!Ask_Until_CD_Ready()) return;
  playlist_->select(0);
  playlist_->playSelected();
}

bool PlayerTransport::Ask_Until_CD_Ready() {
  while (playlistCount() <= 0 || !playlist_) {
    const QString drive = tm_.config.get(setting::CdDevice);
    if (askRetry(QStringLiteral("Drive ") + drive + QLatin1Char(' ') + tm_.Msg(1002, "Not Ready ...")) != 1) return false;
    Load_CD_Tracks();
  }
  return true;
}

void PlayerTransport::Dragga_File(const QStringList& files) {
  if (files.isEmpty() || files.first().isEmpty() || busy()) return;
  const QString file = files.first();
  if (autoMode_ && !outputStopped_) stop();
  if (Is_Playlist_Path(file, true)) {
    // Playlist files, an ASX among them, are read by the playlist, never played as media.
    if (playlist_) playlist_->load(file);
    return;
  }
  chosenFile_.clear();
  showSliderValue(0);
  playPosition_ = 0;
  Open_Media_File(file, QString(), 0, false);
}

// --- shutdown -------------------------------------------------------------------------------

void PlayerTransport::stopForProgramEnd() {
  clock_.stop();
  outputStopped_ = true;
}

void PlayerTransport::silenceAndStopSong() {
  stopClock();
  if (midiActive()) backends_->song.shutDown();
}

void PlayerTransport::closeSongPort() { backends_->song.closePort(); }

void PlayerTransport::releaseMidiFile() { engine_.release(); }

void PlayerTransport::closeMedia() {
  for (MciControl* m : {hosts_.MMCPlay.get(), hosts_.MMCHead.get()}) {
    if (m && m->Mode() != MciControl::ModeNotOpen) {
      m->setCommand(QStringLiteral("Stop"));
      m->setCommand(QStringLiteral("Close"));
    }
  }
  for (MediaPlayer* p : {hosts_.MediaPlayer1.get(), hosts_.MediaPlayHead.get()})
    if (p) p->setFileName(QString());
}
