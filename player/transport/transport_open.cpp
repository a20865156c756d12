// The open procedure: a file or CD track to its back end, measured, loaded and ready to play.
#include "player/transport/player_transport.h"

#include <cmath>

#include "app/services.h"
#include "app/shared_procs.h"
#include "engine/song_engine.h"
#include "engine/song_queue.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_out.h"
#include "player/media/media_hosts.h"
#include "player/media/open_failure_text.h"
#include "player/transport/transport_internal.h"

using namespace transportlook;

bool PlayerTransport::openMediaFile(const QString& path, const QString& mode, double startMs, bool keep) {
  if (busy()) return false;
  // The notepad of the loaded song asks about an unsaved note first.
  if (path != currentFile_) emit songChanging(path);
  TransportBusy busy(*this, true);
  keepTrackSettings_ = keep;
  isMidi_ = isMidiPath(path);

  if (clock_.isActive() || paused_) {
    keepPosition_ = startMs > 0;
    stop();
    yield();
  }
  emit instrumentPickerUnloadWanted();
  freeSongEngine();

  if (startMs == 0) {
    title_.clear();
    emit titleCleared();
    showLength(QString(), sliderMaximum_);
  }
  setEnabled(TransportCommand::Play, false);
  setState(TransportState::Opening);
  setEnabled(TransportCommand::Tracks, isMidi_);
  setSongInTrackMode(isMidi_ && trackMode());
  yield();

  // An open that gives up leaves nothing waiting for Play.
  auto abandon = [this] { setState(TransportState::Idle); };
  // An open that fails once the file is named leaves the window empty, never half-filled: the
  // earlier song is already freed, and nothing of the failed file plays.
  auto leaveEmpty = [this, &abandon] {
    abandon();
    freeSongEngine();
    loadedSong_.clear();
    backends_->song.setActive(false);
    currentFile_.clear();
    currentFileName_.clear();
    lengthText_.clear();
    title_.clear();
    emit emptied();
    emit taskbarTitleChanged(QStringLiteral(" Quavermoor"));
    for (TransportCommand c :
         {TransportCommand::AddFavourite, TransportCommand::Tracks, TransportCommand::Notepad, TransportCommand::Seek})
      setEnabled(c, false);
    setSongInTrackMode(false);
    if (tracks_) {
      tracks_->prepareForSong(false);
      if (tracks_->panelShown()) tracks_->shutPanel();
    }
  };
  const bool cd = isCdTrackRef(path);
  const QString shown = cd ? cdTrackName(path) : path;
  // The failure block: true when the failing step is to run again.
  auto failure = [&](OpenFailure kind) -> bool {
    lockWindow(false);
    if (playlist_) playlist_->setEnabled(true);
    if (playlistMode()) return false;
    const OpenFailureText message = openFailureText(services_, kind, path, shown);
    if (message.retry) return askRetry(message.text) == 1;
    showNotFound(message.text);
    return false;
  };

  if (!cd) {
    for (;;) {
      const OpenFailure f = checkReadable(path);
      if (f == OpenFailure::None) break;
      if (!failure(f)) {
        abandon();
        return false;
      }
      lockWindow(true);
    }
    currentFile_ = path;
  } else {
    currentFile_ = shown;
  }
  ++serial_;

  loadedSong_.clear();
  if (window_ && window_->lyricsShown()) emit songTextsCleared();

  // Without a MIDI device a song goes to the media player even in track mode.
  Medium medium = Medium::MediaPlayer;
  if (isMidi_ && trackMode() && !ports_.noMidiDevice) {
    medium = Medium::Song;
    if (!keep) {
      engine_.resetForNewSong();
      if (tracks_) {
        tracks_->showSpeedFactor();
        tracks_->setSpeedBar(0);
        tracks_->resetTransposition();
      }
    }
  }

  QString display;
  if (cd) {
    medium = Medium::Cd;
    chosenFile_ = currentFile_;
    backends_->cd.setTrack(cdTrackNumber(path));
    display = QLatin1Char(' ') + currentFile_;
  } else {
    currentFileName_ = fileNameOf(path);
    display = QLatin1Char(' ') + currentFileName_;
  }
  selectBackend(medium);

  yield();
  setEnabled(TransportCommand::AddFavourite, true);
  // A disc's track shows its name alone.
  title_ = cd ? currentFile_ : display.left(51);
  emit titleChanged(title_, display.size() > 51 ? display : QString());
  emit taskbarTitleChanged(cd ? currentFile_ + QStringLiteral(" - Quavermoor")
                              : QStringLiteral(" Quavermoor -") + display + QLatin1Char(' '));
  if (!mode.startsWith(QLatin1Char('N'))) emit recentFileOpened(cd ? currentFile_ : path);

  yield();
  for (;;) {
    const LoadResult r = openFile(mode, startMs);
    if (r == LoadResult::Ready) return true;
    if (r == LoadResult::Cancelled) {
      leaveEmpty();
      return false;
    }
    OpenFailure kind = OpenFailure::Other;
    if (lastError_.code == MediaError::FileNotFound) kind = OpenFailure::NotFound;
    if (lastError_.code == MediaError::DeviceUnavailable || lastError_.code == MediaError::BadCall)
      kind = OpenFailure::NotReady;
    if (lastError_.code == MediaError::BadContent) kind = OpenFailure::BadContent;
    if (kind == OpenFailure::Other && !cd) {
      const OpenFailure now = checkReadable(path);
      if (now != OpenFailure::None) kind = now;
    }
    if (!failure(kind)) {
      leaveEmpty();
      emit keyboardPortsWanted(true);
      return false;
    }
    lockWindow(true);
  }
}

PlayerTransport::LoadResult PlayerTransport::openFile(const QString& mode, double startMs) {
  if (busy()) return LoadResult::Cancelled;
  TransportBusy busy(*this, true);
  stopClock();
  setEnabled(TransportCommand::Seek, false);
  setPosition(0);
  engine_.setStartPointMs(startMs);
  yield();
  emit keyboardPortsWanted(false);

  const bool song = backend_->trackMode() && !ports_.noMidiDevice;
  MidiOutput* port = songPort();
  if (song) {
    connectPort();
    engine_.setSongReady(false);
    if (!keepTrackSettings_ && tracks_) tracks_->prepareForSong(false);
    ports_.activeDeviceId = ports_.playbackDeviceId;
    if (port) {
      if (ports_.activeDeviceId != ports_.keyboardDeviceId) port->setDeviceId(ports_.activeDeviceId);
      if (port->state() < MidiOutput::Open) port->open();
    }
    yield();
  }
  if (tracks_) tracks_->clearSelection();

  // Measure.
  lengthMs_ = 0;
  lastError_ = {};
  const OpenedMedium opened = backend_->open(currentFile_);
  if (!opened.ok) {
    lastError_ = opened.error;
    return LoadResult::Failed;
  }
  lengthMs_ = opened.lengthMs;
  // The song as measured is the song played: the engine takes it over rather than read it again.
  std::shared_ptr<Midifile> measuredSong = opened.song;
  setEnabled(TransportCommand::Seek, true);
  if (!backend_->trackMode() && isMidi_ && !ports_.noMidiDevice) readPlayedSongTexts();

  if (!backend_->trackMode()) {
    // Also in the compact layout: the caption buttons must be back in the narrow layout's place
    // before it is shown again.
    if (tracks_) tracks_->shutPanel();
    backends_->song.setActive(false);
  } else {
    backends_->song.setActive(true);
    yield();
  }
  if (engine_.startPointMs() > 0) playPosition_ = engine_.startPointMs();
  yield();

  if (song) {
    loadedSong_ = currentFile_;
    for (;;) {
      if (measuredSong && measuredSong->fileName() == loadedSong_ && engine_.adopt(std::move(*measuredSong))) break;
      measuredSong.reset();
      if (engine_.load(loadedSong_)) break;
      const MidiFileError e = engine_.song().error();
      if (songFailureKind(e) == OpenFailure::BadContent) {
        // Read, and no song: nothing to retry.
        showNotFound(openFailureText(services_, OpenFailure::BadContent, currentFile_, currentFile_).text);
        emit keyboardPortsWanted(true);
        return LoadResult::Cancelled;
      }
      const bool access = e == MidiFileError::NotFound || e == MidiFileError::ReadFailed ||
                          e == MidiFileError::NoFileName;
      const QString text = access ? QStringLiteral("Drive ") + driveOf(currentFile_) + QLatin1Char(' ') +
                                        services_.msg(1002, "Not Ready ...")
                                  : services_.msg(1023, "ERROR loading file ...") + services_.crLf + services_.crLf +
                                        services_.msg(1024, "INCORRECT PATH / CD / FLOPPY DISK FOR FILE:") +
                                        services_.crLf + services_.crLf + currentFile_;
      if (askRetry(text) != 1) {
        emit keyboardPortsWanted(true);
        return LoadResult::Cancelled;
      }
    }
    yield();
    if (port) {
      port->clearQueue();
      SongQueue::Request r;
      // Opened at a place, or with settings kept from an earlier time in track mode: a restart.
      r.prelude = engine_.startPointMs() > 0 || keepTrackSettings_;
      engine_.queue(r);
    }
    yield();
    engine_.copyrightText.clear();
    engine_.lyricsText.clear();
    if (trackMode() && tracks_ && !tracks_->panelShown()) tracks_->openPanel();
  }

  if (isMidi_ && ports_.playbackDeviceId != ports_.keyboardDeviceId) emit keyboardPortsWanted(true);
  if (isMidi_ && window_ && window_->takeLyricsWithSong()) emit lyricsWindowWanted();
  emit infoKindChanged(isMidi_);
  yield();

  paused_ = false;
  outputStopped_ = false;
  const QString lengthText = clockText(lengthMs_);
  const SliderScale scale = sliderScale(lengthMs_);
  lengthMs_ = scale.lengthMs;
  length_.opened(lengthMs_);
  sliderStepMs_ = scale.stepMs;
  showLength(lengthText, scale.max);
  if (song && keepTrackSettings_) {
    // The changes kept from an earlier time in track mode are heard at every later queueing too.
    engine_.setTracksModified(true);
  } else {
    engine_.setTracksModified(false);
    engine_.setProgramChanged(false);
  }
  yield();

  if (startsByItself(mode, services_.config.autoPlay, playlistMode(), repeatOn())) {
    play();
    yield();
  } else {
    emit keyboardPortsWanted(true);
    setState(TransportState::Ready);
    for (TransportCommand c : {TransportCommand::Play, TransportCommand::Notepad, TransportCommand::Seek})
      setEnabled(c, true);
  }

  if (song) {
    if (!keepTrackSettings_) {
      scanSong();
      if (tracks_) tracks_->clearSelection();
    } else {
      // No scan with the settings kept, but the lyrics window shows the song's texts again.
      gatherSongTexts(engine_, engine_.song());
      emit songTextsRead(deliverSongTexts(engine_));
    }
    engine_.setSongReady(true);
  }
  emit keyboardPortsWanted(true);
  emit mediaInfoWanted(currentFile_, currentFile_.right(3).toUpper());
  return LoadResult::Ready;
}

void PlayerTransport::readPlayedSongTexts() {
  // The song's texts for the lyrics window, from the song as the media player read it to play
  // it; read here, read-only, only where the back end hands out none.
  const Midifile* song = backend_->songRead();
  Midifile own;
  if (!song && own.load(currentFile_)) song = &own;
  if (!song) return;
  gatherSongTexts(engine_, *song);
  emit songTextsRead(deliverSongTexts(engine_));
}

void PlayerTransport::openChosenFile(const QString& file) {
  if (busy()) return;
  services_.lastFolder = folderOfPath(file);
  if (isPlaylistPath(file, true)) {
    services_.listFolder = services_.lastFolder;
    services_.config.set(setting::ListFolder, services_.lastFolder);
    if (playlist_) {
      playlist_->load(file);
      playlist_->playSelected();
    }
    return;
  }
  if (playlistCount() == 0) makeSingleEntryPlaylist(file);
  const QString ext = file.right(4).toUpper();
  const QString folder = services_.lastFolder;
  if (ext == QLatin1String(".MID")) {
    services_.midFolder = folder;
    services_.config.set(setting::MidFolder, folder);
  } else if (ext == QLatin1String(".WMA") || ext == QLatin1String(".ASF")) {
    services_.wmaFolder = folder;
    services_.config.set(setting::WmaFolder, folder);
  } else if (ext == QLatin1String(".WAV")) {
    services_.wavFolder = folder;
    services_.config.set(setting::WavFolder, folder);
  } else if (ext == QLatin1String(".MP3")) {
    services_.mp3Folder = folder;
    services_.config.set(setting::Mp3Folder, folder);
  }
  yield();
  QString item = file;
  if (ext == QLatin1String(".CDA")) item = cdaFileToRef(fileNameOf(file));
  if (playlist_) playlist_->clear();
  openMediaFile(item, QString(), 0, false);
  yield();
  if (playlist_) {
    if (currentFile_.startsWith(QLatin1String("CD ")))
      playlist_->addEntry(currentFile_, lengthText_);
    else
      playlist_->add(item);
  }
  yield();
  if (playlist_) {
    playlist_->refresh();
    playlist_->setEnabled(true);
  }
}

void PlayerTransport::makeSingleEntryPlaylist(const QString& file) {
  setPlaylistMode(false);
  if (playlist_) {
    playlist_->clear();
    playlist_->add(file);
  }
}

bool PlayerTransport::loadCdTracks() {
  if (playlist_) playlist_->clear();
  MciControl* m = mci();
  if (!m) return false;
  if (m->mode() != MciControl::ModeNotOpen) {
    m->setCommand(QStringLiteral("Close"));
    yield();
  }
  m->setWait(true);
  m->setDeviceType(QStringLiteral("CDaudio"));
  if (!m->setCommand(QStringLiteral("Open"))) return false;
  const long n = m->tracks();
  m->setTimeFormat(MciControl::FormatMilliseconds);
  for (long t = 1; t <= n; ++t) {
    m->setTrack(t);
    const long len = m->trackLength();
    const long minutes = len / 60000;
    const long seconds = (len - 60000 * minutes) / 1000;
    const QString length = QString::number(minutes) + (seconds >= 10 ? QStringLiteral("'") : QStringLiteral("'0")) +
                           QString::number(seconds) + QLatin1Char('"');
    if (playlist_) playlist_->addEntry(QStringLiteral("CD Track %1").arg(t), length);
  }
  m->setCommand(QStringLiteral("Close"));
  return n > 0;
}
