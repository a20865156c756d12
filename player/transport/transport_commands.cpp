// The open commands, the open dialog and drops, and the pieces of the shutdown.
#include "player/transport/player_transport.h"

#include <QDir>

#include "app/services.h"
#include "app/shared_procs.h"
#include "engine/song_engine.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_devices.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "player/media/media_hosts.h"
#include "player/transport/transport_internal.h"
#include "windows/help_window.h"

using namespace transportlook;

namespace {
// The dialog's filter list below, in its order.
enum class MediaFilter { AllMedia, Playlists, Midi, Mp3, WindowsMedia, Wave, AudioCd, AllFiles };

// The result is used as an index into the dialog's name filters, so the enum and that list must
// change together. Wave, for example, gives 5, the sixth filter. No kind maps to AudioCd, which
// still holds place 6 so that AllFiles lands on 7.
MediaFilter filterFor(MediaDialogKind kind) {
  switch (kind) {
    case MediaDialogKind::AllMedia: return MediaFilter::AllMedia;
    case MediaDialogKind::Playlist: return MediaFilter::Playlists;
    case MediaDialogKind::Midi: return MediaFilter::Midi;
    case MediaDialogKind::Mp3: return MediaFilter::Mp3;
    case MediaDialogKind::WindowsMedia: return MediaFilter::WindowsMedia;
    case MediaDialogKind::Wave: return MediaFilter::Wave;
    case MediaDialogKind::AnyFile: return MediaFilter::AllFiles;
  }
  return MediaFilter::AllMedia;
}
}  // namespace

// The kind picks both the starting folder and the preselected filter. The last folder is
// overwritten before the dialog opens, so it stays changed even when the user cancels.
void PlayerTransport::chooseMediaFile(const QString& path, MediaDialogKind kind) {
  switch (kind) {
    case MediaDialogKind::Midi: services_.setLastFolder(services_.settings().folder(setting::MidFolder)); break;
    case MediaDialogKind::Mp3: services_.setLastFolder(services_.settings().folder(setting::Mp3Folder)); break;
    case MediaDialogKind::WindowsMedia: services_.setLastFolder(services_.settings().folder(setting::WmaFolder)); break;
    case MediaDialogKind::Wave: services_.setLastFolder(services_.settings().folder(setting::WavFolder)); break;
    case MediaDialogKind::Playlist: services_.setLastFolder(services_.settings().folder(setting::ListFolder)); break;
    // These two kinds have no folder setting of their own, so the dialog starts in whatever folder
    // was used last.
    case MediaDialogKind::AllMedia:
    case MediaDialogKind::AnyFile: break;
  }
  FileDialogRequest r;
  r.parent = dialogParent();
  r.title = QLatin1Char(' ') + services_.msg(30, "Open Multimedia File");
  // A path given by the caller wins over the folder just set above.
  r.directory = path.isEmpty() ? services_.lastFolder() : path;
  r.nameFilters = {QStringLiteral("All media (*.mid *.MID *.mp3 *.MP3 *.wav *.WAV *.wma *.WMA *.asf *.ASF *.cda *.CDA)"),
                   QStringLiteral("Playlists (*.pll *.PLL *.pls *.PLS *.m3u *.M3U *.asx *.ASX)"),
                   QStringLiteral("MIDI (*.mid *.MID)"),
                   QStringLiteral("MP3 (*.mp3 *.MP3)"),
                   QStringLiteral("Windows Media (*.wma *.WMA *.asf *.ASF)"),
                   QStringLiteral("Wave (*.wav *.WAV)"),
                   QStringLiteral("Audio CD (*.cda *.CDA)"),
                   QStringLiteral("All files (*)")};
  r.selectedFilter = int(filterFor(kind));
  // A MIDI song chosen here plays on the built-in synth with the track panel off, and in track
  // mode when the song port is on it: its SoundFont loads while the user chooses, not after.
  const bool mayChooseSong =
      kind == MediaDialogKind::AllMedia || kind == MediaDialogKind::Midi || kind == MediaDialogKind::AnyFile;
  if (mayChooseSong && !ports_.noMidiDevice && (!trackMode() || ports_.playbackDeviceId == kBuiltInSynthDeviceId))
    warmUpBuiltInSynth();
  const FileDialogResult res = services_.fileDialogs().getOpen(r);
  if (!res.accepted || res.files.isEmpty()) return;
  // Only the first file of the result is used. A cancelled dialog returns before this line and
  // leaves the earlier chosenFile_ in place.
  chosenFile_ = stripNull(res.files.first());
  if (!chosenFile_.isEmpty()) openChosenFile(chosenFile_);
}

void PlayerTransport::chooseAndOpenFile() {
  lockWindow(true);
  if (services_.settings().alwaysOnTop) setWindowTopmost(services_, dialogParent(), false);
  // With playlist mode off, a failed open raises its message box; askAfterFailure gives up
  // silently while the mode is on. It stays off even if the dialog is cancelled.
  setPlaylistMode(false);
  chooseMediaFile(QString(), MediaDialogKind::AllMedia);
  if (services_.settings().alwaysOnTop) setWindowTopmost(services_, dialogParent(), true);
  lockWindow(false);
}

void PlayerTransport::openSearch() { emit searchWanted(); }

void PlayerTransport::showHelpTopics() { openHelp(services_, 0); }

void PlayerTransport::chooseMp3File() {
  endAutoMode();
  const QString folder = services_.settings().folder(setting::Mp3Folder);
  // This check must come before chooseMediaFile, which reads the same setting for its starting
  // folder. A folder that still exists also becomes the working directory of the whole process; a
  // missing one is blanked through setFolderForRun.
  if (!folder.isEmpty() && QDir(folder).exists())
    QDir::setCurrent(folder);
  else
    services_.settings().setFolderForRun(setting::Mp3Folder, QString());
  chooseMediaFile(QString(), MediaDialogKind::Mp3);
}

void PlayerTransport::chooseWmaFile() {
  endAutoMode();
  const QString folder = services_.settings().folder(setting::WmaFolder);
  // Same order as for MP3: the folder is checked first because chooseMediaFile reads it again.
  if (!folder.isEmpty() && QDir(folder).exists())
    QDir::setCurrent(folder);
  else
    services_.settings().setFolderForRun(setting::WmaFolder, QString());
  chooseMediaFile(QString(), MediaDialogKind::WindowsMedia);
}

void PlayerTransport::chooseAnyMediaFile() {
  endAutoMode();
  chooseMediaFile(QString(), MediaDialogKind::AnyFile);
}

void PlayerTransport::playCd() {
  endAutoMode();
  // The current medium stays the current one until a track of the disc opens.
  loadCdTracks();
  // Success also guarantees that playlist_ is set, which the two unguarded calls below rely on.
  if (!askUntilCdReady()) return;
  playlist_->select(0);
  playlist_->playSelected();
}

// Tests the playlist's count rather than the result of loadCdTracks, which clears the list and
// then adds one entry per track. Without a playlist the count can't help, and the loop ends only
// when the user declines.
bool PlayerTransport::askUntilCdReady() {
  while (playlistCount() <= 0 || !playlist_) {
    const QString drive = services_.settings().get(setting::CdDevice);
    // An answer of 1 means retry, as in askAfterFailure; anything else gives up.
    if (askRetry(QStringLiteral("Drive ") + drive + QLatin1Char(' ') + services_.msg(1002, "Not Ready ...")) != 1) return false;
    loadCdTracks();
  }
  return true;
}

void PlayerTransport::dropFiles(const QStringList& files) {
  // Drops are ignored while a command runs, and only the first of several files is taken.
  if (files.isEmpty() || files.first().isEmpty() || busy()) return;
  const QString file = files.first();
  if (autoMode_ && !outputStopped_) stop();
  // A dropped playlist is loaded but not started, whereas openChosenFile also plays the selected
  // entry.
  if (isPlaylistPath(file, true)) {
    // Playlist files, an ASX among them, are read by the playlist, never played as media.
    if (playlist_) playlist_->load(file);
    return;
  }
  chosenFile_.clear();
  showSliderValue(0);
  playPosition_ = 0;
  // The open starts at 0 ms with no track settings kept. Unlike openChosenFile, a drop leaves the
  // playlist's entries as they are.
  openMediaFile(file, OpenRequest::ListInRecent, 0, false);
}

// --- shutdown -------------------------------------------------------------------------------

void PlayerTransport::stopForProgramEnd() {
  // Drops the queued open before ending the running one, so that ending it can't start the next.
  // Their callbacks are told false.
  abandonOpen();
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
  for (MciControl* m : {hosts_.mciPlayer.get(), hosts_.mciProbe.get()}) {
    // Either control may be null, and one that isn't open is skipped. An open one is stopped
    // before it is closed.
    if (m && m->mode() != MciControl::ModeNotOpen) {
      m->setCommand(MciCommand::Stop);
      m->setCommand(MciCommand::Close);
    }
  }
  // An empty file name makes a media player let go of its file, as endOpening does for an open
  // given up midway.
  for (MediaPlayer* p : {hosts_.mediaPlayer.get(), hosts_.mediaProbe.get()})
    if (p) p->setFileName(QString());
}
