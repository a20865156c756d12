// The open procedure: a file or CD track to its back end, measured, loaded and ready to play.
#include "player/transport/player_transport.h"

#include <cmath>

#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "engine/song_engine.h"
#include "engine/song_queue.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_out.h"
#include "player/media/media_hosts.h"
#include "player/media/open_failure_text.h"
#include "player/transport/transport_internal.h"

using namespace transportlook;

bool PlayerTransport::Open_Media_File(const QString& path, const QString& mode, double startMs, bool keep) {
  if (busy()) return false;
  // The notepad of the loaded song asks about an unsaved note first.
  if (path != currentFile_) emit songChanging(path);
  TransportBusy busy(*this, true);
  keepTrackSettings_ = keep;
  isMidi_ = Is_Midi_Path(path);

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
  const bool cd = Is_Cd_Track_Ref(path);
  const QString shown = cd ? Cd_Track_Name(path) : path;
  // The failure block: true when the failing step is to run again.
  auto failure = [&](OpenFailure kind) -> bool {
    lockWindow(false);
    if (playlist_) playlist_->setEnabled(true);
    if (playlistMode()) return false;
    const OpenFailureText message = Open_Failure_Text(tm_, kind, path, shown);
    if (message.retry) return askRetry(message.text) == 1;
    showNotFound(message.text);
    return false;
  };

  if (!cd) {
    for (;;) {
      const OpenFailure f = Check_Readable(path);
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
  if (isMidi_ && trackMode() && !ports_.NoMidiDevice) {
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
    backends_->cd.setTrack(Cd_Track_Number(path));
    display = QLatin1Char(' ') + currentFile_;
  } else {
    currentFileName_ = File_Name_Of(path);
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
    const LoadResult r = Apri_file(mode, startMs);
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
      const OpenFailure now = Check_Readable(path);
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

PlayerTransport::LoadResult PlayerTransport::Apri_file(const QString& mode, double startMs) {
  if (busy()) return LoadResult::Cancelled;
  TransportBusy busy(*this, true);
  stopClock();
  setEnabled(TransportCommand::Seek, false);
  setPosition(0);
  engine_.setStartPointMs(startMs);
  yield();
  emit keyboardPortsWanted(false);

  const bool song = backend_->trackMode() && !ports_.NoMidiDevice;
  MidiOutput* port = songPort();
  if (song) {
    connectPort();
    engine_.setSongReady(false);
    if (!keepTrackSettings_ && tracks_) tracks_->prepareForSong(false);
    ports_.ActiveDeviceId = ports_.PlaybackDeviceId;
    if (port) {
      if (ports_.ActiveDeviceId != ports_.KeyboardDeviceId) port->setDeviceId(ports_.ActiveDeviceId);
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
  if (!backend_->trackMode() && isMidi_ && !ports_.NoMidiDevice) readPlayedSongTexts();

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
      if (measuredSong && measuredSong->FileName() == loadedSong_ && engine_.adopt(std::move(*measuredSong))) break;
      measuredSong.reset();
      if (engine_.load(loadedSong_)) break;
      const MidiFileError e = engine_.song().error();
      if (Song_Failure_Kind(e) == OpenFailure::BadContent) {
        // Read, and no song: nothing to retry.
        showNotFound(Open_Failure_Text(tm_, OpenFailure::BadContent, currentFile_, currentFile_).text);
        emit keyboardPortsWanted(true);
        return LoadResult::Cancelled;
      }
      const bool access = e == MidiFileError::NotFound || e == MidiFileError::ReadFailed ||
                          e == MidiFileError::NoFileName;
      const QString text =
          access ? QStringLiteral("Drive ") + Drive_Of(currentFile_) + QLatin1Char(' ') + tm_.Msg(1002, "Not Ready ...")
                 : tm_.Msg(1023, "ERROR loading file ...") + tm_.CrLf + tm_.CrLf +
                       tm_.Msg(1024, "INCORRECT PATH / CD / FLOPPY DISK FOR FILE:") + tm_.CrLf + tm_.CrLf + currentFile_;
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
    engine_.CopyrightText.clear();
    engine_.LyricsText.clear();
    if (trackMode() && tracks_ && !tracks_->panelShown()) tracks_->openPanel();
  }

  if (isMidi_ && ports_.PlaybackDeviceId != ports_.KeyboardDeviceId) emit keyboardPortsWanted(true);
  if (isMidi_ && window_ && window_->takeLyricsWithSong()) emit lyricsWindowWanted();
  emit infoKindChanged(isMidi_);
  yield();

  paused_ = false;
  outputStopped_ = false;
  const QString lengthText = ClockText(lengthMs_);
  const SliderScale scale = Slider_Scale(lengthMs_);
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

  if (Starts_By_Itself(mode, tm_.config.AutoPlay, playlistMode(), repeatOn_)) {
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
      Carica_Midifile_Text(engine_, engine_.song());
      emit songTextsRead(Deliver_Song_Texts(engine_));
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
  if (!song && own.Load(currentFile_)) song = &own;
  if (!song) return;
  Carica_Midifile_Text(engine_, *song);
  emit songTextsRead(Deliver_Song_Texts(engine_));
}

void PlayerTransport::Open_Chosen_File(const QString& file) {
  if (busy()) return;
  tm_.LastFolder = Folder_Of(file);
  if (Is_Playlist_Path(file, true)) {
    tm_.ListFolder = tm_.LastFolder;
    tm_.config.set(setting::ListFolder, tm_.LastFolder);
    if (playlist_) {
      playlist_->load(file);
      playlist_->playSelected();
    }
    return;
  }
  if (playlistCount() == 0) Set_Playlist_Single(file);
  const QString ext = file.right(4).toUpper();
  const QString folder = tm_.LastFolder;
  if (ext == QLatin1String(".MID")) {
    tm_.MidFolder = folder;
    tm_.config.set(setting::MidFolder, folder);
  } else if (ext == QLatin1String(".WMA") || ext == QLatin1String(".ASF")) {
    tm_.WmaFolder = folder;
    tm_.config.set(setting::WmaFolder, folder);
  } else if (ext == QLatin1String(".WAV")) {
    tm_.WavFolder = folder;
    tm_.config.set(setting::WavFolder, folder);
  } else if (ext == QLatin1String(".MP3")) {
    tm_.Mp3Folder = folder;
    tm_.config.set(setting::Mp3Folder, folder);
  }
  yield();
  QString item = file;
  if (ext == QLatin1String(".CDA")) item = Cda_File_To_Ref(File_Name_Of(file));
  if (playlist_) playlist_->clear();
  Open_Media_File(item, QString(), 0, false);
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

void PlayerTransport::Set_Playlist_Single(const QString& file) {
  setPlaylistMode(false);
  if (playlist_) {
    playlist_->clear();
    playlist_->add(file);
  }
}

bool PlayerTransport::Load_CD_Tracks() {
  if (playlist_) playlist_->clear();
  MciControl* m = mci();
  if (!m) return false;
  if (m->Mode() != MciControl::ModeNotOpen) {
    m->setCommand(QStringLiteral("Close"));
    yield();
  }
  m->setWait(true);
  m->setDeviceType(QStringLiteral("CDaudio"));
  if (!m->setCommand(QStringLiteral("Open"))) return false;
  const long n = m->Tracks();
  m->setTimeFormat(MciControl::FormatMilliseconds);
  for (long t = 1; t <= n; ++t) {
    m->setTrack(t);
    const long len = m->TrackLength();
    const long minutes = len / 60000;
    const long seconds = (len - 60000 * minutes) / 1000;
    const QString length = QString::number(minutes) + (seconds >= 10 ? QStringLiteral("'") : QStringLiteral("'0")) +
                           QString::number(seconds) + QLatin1Char('"');
    if (playlist_) playlist_->addEntry(QStringLiteral("CD Track %1").arg(t), length);
  }
  m->setCommand(QStringLiteral("Close"));
  return n > 0;
}
