// The open procedure: a file or CD track to its back end, measured, loaded and ready to play.
#include "player/transport/player_transport.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <cmath>
#include <utility>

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

namespace {
// From this size on a song takes the window tens of milliseconds and more to read: it is read on
// a worker while the event loop runs on.
constexpr qint64 kSongReadAsideBytes = 1 << 20;
}  // namespace

bool PlayerTransport::openMediaFile(const QString& path, OpenRequest request, double startMs, bool keep,
                                    std::function<void(bool)> then) {
  if (suspended_ > 0) {
    if (then) then(false);
    return false;
  }
  auto o = std::make_shared<Opening>();
  o->path = path;
  o->request = request;
  o->startMs = startMs;
  o->keep = keep;
  o->then = std::move(then);
  ++openings_;
  if (opening_) {
    if (OpeningRef dropped = std::exchange(nextOpening_, o); dropped && dropped->then) dropped->then(false);
    // Still reading its medium: the open under way gives up now rather than when it is read.
    if (openWaiting_) endOpening(opening_, false);
    return true;
  }
  beginOpening(o);
  return o->ended ? o->opened : true;
}

void PlayerTransport::abandonOpen() {
  if (OpeningRef dropped = std::exchange(nextOpening_, nullptr); dropped && dropped->then) dropped->then(false);
  if (opening_) endOpening(opening_, false);
}

bool PlayerTransport::stillOpening(const OpeningRef& o) {
  if (opening_ != o) return false;
  if (!nextOpening_) return true;
  endOpening(o, false);
  return false;
}

void PlayerTransport::endOpening(OpeningRef o, bool opened) {
  if (opening_ != o || o->ended) return;
  if (openWaiting_) {
    // Its medium is still being read: the read is dropped, and the media player lets it go.
    openWaiting_ = false;
    if (MediaPlayer* p = player(); p && p->fileName() == o->path) p->setFileName(QString());
    loadedSong_.clear();
    setState(TransportState::Idle);
  }
  opening_.reset();
  o->ended = true;
  o->opened = opened;
  o->lock.reset();
  emit openEnded(currentFile_, opened);
  if (o->then) std::exchange(o->then, nullptr)(opened);
  if (nextOpening_ && !opening_) beginOpening(std::exchange(nextOpening_, nullptr));
}

void PlayerTransport::leaveEmpty() {
  // An open that fails once the file is named leaves the window empty, never half-filled: the
  // earlier song is already freed, and nothing of the failed file plays.
  setState(TransportState::Idle);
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
}

bool PlayerTransport::askAfterFailure(const Opening& o, OpenFailure kind) {
  lockWindow(false);
  if (playlist_) playlist_->setEnabled(true);
  if (playlistMode()) return false;
  const OpenFailureText message = openFailureText(services_, kind, o.path, o.shown);
  if (message.retry) return askRetry(message.text) == 1;
  showNotFound(message.text);
  return false;
}

void PlayerTransport::beginOpening(OpeningRef o) {
  opening_ = o;
  const QString& path = o->path;
  // The notepad of the loaded song asks about an unsaved note first.
  if (path != currentFile_) emit songChanging(path);
  if (!stillOpening(o)) return;
  o->lock = std::make_unique<TransportBusy>(*this, true);
  keepTrackSettings_ = o->keep;
  isMidi_ = isMidiPath(path);

  if (clock_.isActive() || paused_) {
    keepPosition_ = o->startMs > 0;
    stop();
  }
  emit instrumentPickerUnloadWanted();
  freeSongEngine();

  if (o->startMs == 0) {
    title_.clear();
    emit titleCleared();
    showLength(QString(), sliderMaximum_);
  }
  setEnabled(TransportCommand::Play, false);
  setState(TransportState::Opening);
  setEnabled(TransportCommand::Tracks, isMidi_);
  setSongInTrackMode(isMidi_ && trackMode());

  o->cd = isCdTrackRef(path);
  o->shown = o->cd ? cdTrackName(path) : path;
  if (!o->cd) {
    for (;;) {
      const OpenFailure f = checkReadable(path);
      if (f == OpenFailure::None) break;
      const bool again = askAfterFailure(*o, f);
      if (!stillOpening(o)) return;
      if (!again) {
        // An open that gives up leaves nothing waiting for Play.
        setState(TransportState::Idle);
        endOpening(o, false);
        return;
      }
      lockWindow(true);
    }
    currentFile_ = path;
  } else {
    currentFile_ = o->shown;
  }
  ++serial_;

  loadedSong_.clear();
  if (window_ && window_->lyricsShown()) emit songTextsCleared();

  // Without a MIDI device a song goes to the media player even in track mode.
  Medium medium = Medium::MediaPlayer;
  if (isMidi_ && trackMode() && !ports_.noMidiDevice) {
    medium = Medium::Song;
    if (!o->keep) {
      engine_.resetForNewSong();
      if (tracks_) {
        tracks_->showSpeedFactor();
        tracks_->setSpeedBar(0);
        tracks_->resetTransposition();
      }
    }
  }

  QString display;
  if (o->cd) {
    medium = Medium::Cd;
    chosenFile_ = currentFile_;
    backends_->cd.setTrack(cdTrackNumber(path));
    display = QLatin1Char(' ') + currentFile_;
  } else {
    currentFileName_ = fileNameOf(path);
    display = QLatin1Char(' ') + currentFileName_;
  }
  selectBackend(medium);

  setEnabled(TransportCommand::AddFavourite, true);
  // A disc's track shows its name alone.
  title_ = o->cd ? currentFile_ : display.left(51);
  emit titleChanged(title_, display.size() > 51 ? display : QString());
  emit taskbarTitleChanged(o->cd ? currentFile_ + QStringLiteral(" - Quavermoor")
                                 : QStringLiteral(" Quavermoor -") + display + QLatin1Char(' '));
  if (listsInRecent(o->request)) emit recentFileOpened(o->cd ? currentFile_ : path);
  if (stillOpening(o)) measureMedium(o);
}

void PlayerTransport::measureMedium(OpeningRef o) {
  stopClock();
  setEnabled(TransportCommand::Seek, false);
  setPosition(0);
  engine_.setStartPointMs(o->startMs);
  emit keyboardPortsWanted(false);

  o->song = backend_->trackMode() && !ports_.noMidiDevice;
  o->port = songPort();
  if (o->song) {
    connectPort();
    engine_.setSongReady(false);
    if (!keepTrackSettings_ && tracks_) tracks_->prepareForSong(false);
    ports_.activeDeviceId = ports_.playbackDeviceId;
    if (MidiOutput* port = o->port) {
      if (ports_.activeDeviceId != ports_.keyboardDeviceId) port->setDeviceId(ports_.activeDeviceId);
      if (port->state() < MidiOutput::Open) port->open();
    }
  }
  if (tracks_) tracks_->clearSelection();

  lengthMs_ = 0;
  lastError_ = {};
  openWaiting_ = true;
  QPointer<PlayerTransport> self(this);
  backend_->open(currentFile_, [self, o](const OpenedMedium& opened) {
    if (!self || self->opening_ != o) return;
    self->openWaiting_ = false;
    self->mediumMeasured(o, opened);
  });
}

void PlayerTransport::mediumMeasured(OpeningRef o, const OpenedMedium& opened) {
  if (!stillOpening(o)) return;
  if (!opened.ok) {
    lastError_ = opened.error;
    OpenFailure kind = OpenFailure::Other;
    if (lastError_.code == MediaError::FileNotFound) kind = OpenFailure::NotFound;
    if (lastError_.code == MediaError::DeviceUnavailable || lastError_.code == MediaError::BadCall)
      kind = OpenFailure::NotReady;
    if (lastError_.code == MediaError::BadContent) kind = OpenFailure::BadContent;
    if (kind == OpenFailure::Other && !o->cd) {
      const OpenFailure now = checkReadable(o->path);
      if (now != OpenFailure::None) kind = now;
    }
    const bool again = askAfterFailure(*o, kind);
    if (!stillOpening(o)) return;
    if (!again) {
      leaveEmpty();
      emit keyboardPortsWanted(true);
      endOpening(o, false);
      return;
    }
    lockWindow(true);
    measureMedium(o);
    return;
  }
  lengthMs_ = opened.lengthMs;
  // The song as measured is the song played: the engine takes it over rather than read it again.
  o->measuredSong = opened.song;
  setEnabled(TransportCommand::Seek, true);
  if (!backend_->trackMode() && isMidi_ && !ports_.noMidiDevice) readPlayedSongTexts();

  if (!backend_->trackMode()) {
    // Also in the compact layout: the caption buttons must be back in the narrow layout's place
    // before it is shown again.
    if (tracks_) tracks_->shutPanel();
    backends_->song.setActive(false);
  } else {
    backends_->song.setActive(true);
  }
  if (engine_.startPointMs() > 0) playPosition_ = engine_.startPointMs();

  if (o->song) {
    loadedSong_ = currentFile_;
    loadSong(o);
  } else {
    finishOpening(o);
  }
}

void PlayerTransport::loadSong(OpeningRef o) {
  std::shared_ptr<Midifile> measured = std::exchange(o->measuredSong, nullptr);
  if (measured && measured->fileName() == loadedSong_ && engine_.adopt(std::move(*measured))) return songRead(o, true);
  if (QFileInfo(loadedSong_).size() < kSongReadAsideBytes) return songRead(o, engine_.load(loadedSong_));
  // A long song is read on a worker; the engine takes it over here once it is read.
  auto promise = std::make_shared<QPromise<std::shared_ptr<Midifile>>>();
  auto* reading = new QFutureWatcher<std::shared_ptr<Midifile>>(this);
  connect(reading, &QFutureWatcherBase::finished, this, [this, reading, o] {
    reading->deleteLater();
    if (opening_ != o) return;
    openWaiting_ = false;
    std::shared_ptr<Midifile> song = reading->result();
    songRead(o, engine_.adopt(std::move(*song)));
  });
  reading->setFuture(promise->future());
  promise->start();
  openWaiting_ = true;
  QThreadPool::globalInstance()->start([promise, path = loadedSong_] {
    auto song = std::make_shared<Midifile>();
    song->load(path);
    promise->addResult(song);
    promise->finish();
  });
}

void PlayerTransport::songRead(OpeningRef o, bool loaded) {
  if (!stillOpening(o)) return;
  if (!loaded) {
    const MidiFileError e = engine_.song().error();
    if (songFailureKind(e) == OpenFailure::BadContent) {
      // Read, and no song: nothing to retry.
      showNotFound(openFailureText(services_, OpenFailure::BadContent, currentFile_, currentFile_).text);
      if (!stillOpening(o)) return;
      emit keyboardPortsWanted(true);
      leaveEmpty();
      endOpening(o, false);
      return;
    }
    const bool access =
        e == MidiFileError::NotFound || e == MidiFileError::ReadFailed || e == MidiFileError::NoFileName;
    const QString text = access ? QStringLiteral("Drive ") + driveOf(currentFile_) + QLatin1Char(' ') +
                                      services_.msg(1002, "Not Ready ...")
                                : services_.msg(1023, "ERROR loading file ...") + services_.crLf + services_.crLf +
                                      services_.msg(1024, "INCORRECT PATH / CD / FLOPPY DISK FOR FILE:") +
                                      services_.crLf + services_.crLf + currentFile_;
    const bool again = askRetry(text) == 1;
    if (!stillOpening(o)) return;
    if (!again) {
      emit keyboardPortsWanted(true);
      leaveEmpty();
      endOpening(o, false);
      return;
    }
    loadSong(o);
    return;
  }
  if (MidiOutput* port = o->port) {
    port->clearQueue();
    SongQueue::Request r;
    // Opened at a place, or with settings kept from an earlier time in track mode: a restart.
    r.prelude = engine_.startPointMs() > 0 || keepTrackSettings_;
    engine_.queue(r);
  }
  engine_.copyrightText.clear();
  engine_.lyricsText.clear();
  if (trackMode() && tracks_ && !tracks_->panelShown()) tracks_->openPanel();
  finishOpening(o);
}

void PlayerTransport::finishOpening(OpeningRef o) {
  const bool song = o->song;
  if (isMidi_ && ports_.playbackDeviceId != ports_.keyboardDeviceId) emit keyboardPortsWanted(true);
  if (isMidi_ && window_ && window_->takeLyricsWithSong()) emit lyricsWindowWanted();
  emit lyricsWindowKindChanged(isMidi_);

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

  if (startsByItself(o->request, services_.settings().autoPlay, playlistMode(), repeatOn())) {
    play();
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
  endOpening(o, true);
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
  services_.setLastFolder(folderOfPath(file));
  if (isPlaylistPath(file, true)) {
    services_.settings().rememberFolder(setting::ListFolder, services_.lastFolder());
    if (playlist_) {
      playlist_->load(file);
      playlist_->playSelected();
    }
    return;
  }
  if (playlistCount() == 0) makeSingleEntryPlaylist(file);
  const QString ext = file.right(4).toUpper();
  const QString folder = services_.lastFolder();
  if (ext == QLatin1String(".MID")) {
    services_.settings().rememberFolder(setting::MidFolder, folder);
  } else if (ext == QLatin1String(".WMA") || ext == QLatin1String(".ASF")) {
    services_.settings().rememberFolder(setting::WmaFolder, folder);
  } else if (ext == QLatin1String(".WAV")) {
    services_.settings().rememberFolder(setting::WavFolder, folder);
  } else if (ext == QLatin1String(".MP3")) {
    services_.settings().rememberFolder(setting::Mp3Folder, folder);
  }
  QString item = file;
  if (ext == QLatin1String(".CDA")) item = cdaFileToRef(fileNameOf(file));
  if (playlist_) playlist_->clear();
  // The list holds the chosen file once its open is over, however it ended.
  openMediaFile(item, OpenRequest::ListInRecent, 0, false, [this, item](bool) {
    if (!playlist_) return;
    if (currentFile_.startsWith(QLatin1String("CD ")))
      playlist_->addEntry(currentFile_, lengthText_);
    else
      playlist_->add(item);
    playlist_->refresh();
    playlist_->setEnabled(true);
  });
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
  if (m->mode() != MciControl::ModeNotOpen) m->setCommand(MciCommand::Close);
  m->setWait(true);
  m->setDeviceType(QStringLiteral("CDaudio"));
  if (!m->setCommand(MciCommand::Open)) return false;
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
  m->setCommand(MciCommand::Close);
  return n > 0;
}
