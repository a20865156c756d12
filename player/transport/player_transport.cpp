#include "player/transport/player_transport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QSlider>
#include <QTableWidget>
#include <cmath>

#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "engine/channel_state_ops.h"
#include "engine/event_marker.h"
#include "engine/song_queue.h"
#include "engine/tempo_map.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_out.h"
#include "platform/midi_speed.h"
#include "player/mainwindow/position_slider.h"
#include "player/mainwindow/techplay.h"
#include "player/media/media_hosts.h"

namespace {
const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kLightGrey(0xE0, 0xE0, 0xE0);
const QColor kDarkGrey(0x80, 0x80, 0x80);
constexpr int kClockMs = 100;
constexpr int kBlinkMs = 525;
constexpr int kLongestTailMs = 4000;

QMap<const Techmod2*, PlayerTransport*>& registry() {
  static QMap<const Techmod2*, PlayerTransport*> r;
  return r;
}
}  // namespace

// While a command of the transport runs: the transport counts as busy, so that commands arriving
// through the event loop while it waits there are ignored; for an open or a start also the
// hourglass, the main window disabled and OpenInProgress set. All of it comes back on every way
// out, however deeply the steps nest.
class TransportBusy {
 public:
  TransportBusy(PlayerTransport& t, bool lockWindow, bool hourglass = true) : t_(t), lock_(lockWindow) {
    ++t_.busy_;
    if (hourglass && !t_.cursorSet_) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      t_.cursorSet_ = true;
      ownsCursor_ = true;
    }
    if (lock_) {
      wasEnabled_ = t_.win_.isEnabled();
      wasInProgress_ = t_.tm_.OpenInProgress;
      t_.win_.setEnabled(false);
      t_.tm_.OpenInProgress = true;
    }
  }
  ~TransportBusy() {
    if (lock_ && !wasInProgressOuter()) {
      t_.win_.setEnabled(true);
      t_.tm_.OpenInProgress = false;
    }
    --t_.busy_;
    if (ownsCursor_ && t_.cursorSet_) {
      QApplication::restoreOverrideCursor();
      t_.cursorSet_ = false;
    }
  }
  TransportBusy(const TransportBusy&) = delete;
  TransportBusy& operator=(const TransportBusy&) = delete;

 private:
  // An enclosing open restores them itself when it ends.
  bool wasInProgressOuter() const { return wasInProgress_ && !wasEnabled_; }
  PlayerTransport& t_;
  bool lock_;
  bool ownsCursor_ = false;
  bool wasEnabled_ = true;
  bool wasInProgress_ = false;
};

TransportHooks& Transport_Hooks() {
  static TransportHooks h;
  return h;
}

PlayerTransport::PlayerTransport(Techmod2& tm, TechPlay& window, std::unique_ptr<MediaHosts> hosts,
                                 TransportHooks* shared)
    : PlayerTransport(tm, window, *hosts, shared) {
  ownedHosts_ = std::move(hosts);
}

PlayerTransport::PlayerTransport(Techmod2& tm, TechPlay& window, MediaHosts& hosts, TransportHooks* shared)
    : QObject(&window), tm_(tm), win_(window), hosts_(hosts), shared_(shared) {
  registry().insert(&tm_, this);
  win_.Timer1.setTimerType(Qt::PreciseTimer);
  connect(&win_.Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  connect(&win_.Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
  connect(&win_.Timer3, &QTimer::timeout, this, [this] { Timer3_Timer(); });
  for (const char* n : {"cmdPlay", "CmdPause", "cmdStop"})
    if (QAbstractButton* b = win_.button(n)) b->setCheckable(true);
  auto click = [this](const char* name, auto fn) {
    if (QAbstractButton* b = win_.button(name)) connect(b, &QAbstractButton::clicked, this, fn);
  };
  click("cmdPlay", [this] { cmdPlay_Click(); });
  click("CmdPause", [this] { CmdPause_Click(); });
  click("cmdStop", [this] { cmdStop_Click(); });
  click("cmdApri", [this] { cmdApri_Click(); });
  auto menu = [this](const char* name, auto fn) {
    if (QAction* a = win_.action(name)) connect(a, &QAction::triggered, this, fn);
  };
  menu("fileMP3", [this] { fileMP3_Click(); });
  menu("fileWMA", [this] { fileWMA_Click(); });
  menu("fileMultim", [this] { fileMultim_Click(); });
  menu("fileCD", [this] { fileCD_Click(); });
  menu("HelpTL", [this] { HelpTL_Click(); });
  click("cmdSearch", [this] { cmdSearch_Click(); });
  if (QSlider* s = win_.Slider1()) connect(s, &QSlider::sliderMoved, this, [this](int v) { Slider1_Scroll(v); });
  if (auto* s = qobject_cast<PositionSlider*>(win_.Slider1())) {
    connect(s, &PositionSlider::mouseDown, this, [this] { Slider1_MouseDown(); });
    connect(s, &PositionSlider::mouseUp, this, [this] { Slider1_MouseUp(); });
  }
  if (hosts_.MediaPlayer1)
    connect(hosts_.MediaPlayer1.get(), &MediaPlayer::EndOfStream, this, [this](long) { MediaPlayer1_EndOfStream(); });
  if (hosts_.MMCPlay)
    connect(hosts_.MMCPlay.get(), &MciControl::Notification, this, [this](long) { MMCPlay_Notification(); });
  connectPort();
}

PlayerTransport::~PlayerTransport() {
  if (registry().value(&tm_) == this) registry().remove(&tm_);
  if (cursorSet_) QApplication::restoreOverrideCursor();
  if (loadingCursor_) QApplication::restoreOverrideCursor();
}

PlayerTransport* PlayerTransport::of(const Techmod2& tm) { return registry().value(&tm, nullptr); }

MidiOutput* PlayerTransport::songPort() const { return tm_.SongPort.get(); }
MediaPlayer* PlayerTransport::player() const { return hosts_.MediaPlayer1.get(); }
MciControl* PlayerTransport::mci() const { return hosts_.MMCPlay.get(); }
MciControl* PlayerTransport::measuringMci() const { return hosts_.MMCHead.get(); }

void PlayerTransport::showWhileSynthLoads(MidiOutput& port) {
  if (!port.deviceLoading() || loadingCursor_) return;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  loadingCursor_ = true;
  QPointer<PlayerTransport> self(this);
  auto done = std::make_shared<QMetaObject::Connection>();
  *done = connect(&port, &MidiOutput::DeviceReady, this, [self, done] {
    QObject::disconnect(*done);
    if (!self || !self->loadingCursor_) return;
    self->loadingCursor_ = false;
    QApplication::restoreOverrideCursor();
  });
}

void PlayerTransport::connectPort() {
  MidiOutput* p = songPort();
  if (p == connectedPort_.data()) return;
  if (connectedPort_) disconnect(connectedPort_.data(), nullptr, this, nullptr);
  connectedPort_ = p;
  if (p) connect(p, &MidiOutput::MessagePlayed, this, [this](int v) { MIDIOutput2_MessagePlayed(v); });
}

void PlayerTransport::yield() {
  // Whatever the event loop runs now finds a busy command waiting.
  const bool waiting = busy_ > 0;
  if (waiting) ++suspended_;
  QCoreApplication::processEvents();
  if (waiting) --suspended_;
}

bool PlayerTransport::usesMci() const {
  return tm_.MediaKind == QLatin1String("CDA") || tm_.NoMediaPlayer || !player();
}

void PlayerTransport::setLatch(int play, int pause, int stop) {
  const std::pair<const char*, int> looks[] = {{"cmdPlay", play}, {"CmdPause", pause}, {"cmdStop", stop}};
  for (const auto& [name, look] : looks) {
    if (QAbstractButton* b = win_.button(name)) {
      b->setChecked(look == 1);
      b->setProperty("ToggleLook", look);
    }
  }
}

void PlayerTransport::setLamps(const QColor& play, const QColor& pause, const QColor& stop) {
  win_.setLamp("shpPlay", play);
  win_.setLamp("shpPause", pause);
  win_.setLamp("shpStop", stop);
}

// After a restart or a seek: playing, with the lamps, latches and buttons as after Play.
void PlayerTransport::showPlaying() {
  stopTimer(2);
  stopTimer(3);
  setLamps(kGreen, kLightGrey, kLightGrey);
  setLatch(1, 2, 2);
  win_.control("cmdPlay")->setEnabled(false);
  win_.control("CmdPause")->setEnabled(true);
  win_.control("cmdStop")->setEnabled(true);
}

void PlayerTransport::greyRowLamps() {
  for (int i = 0; i < 7; ++i) {
    if (hooks().setRowLamp)
      hooks().setRowLamp(i, kDarkGrey);
    else
      win_.setLamp(QStringLiteral("ShpRow%1").arg(i), kDarkGrey);
  }
}

void PlayerTransport::stopTimer(int n) {
  QTimer& t = n == 1 ? win_.Timer1 : n == 2 ? win_.Timer2 : win_.Timer3;
  t.stop();
  t.setInterval(0);
}

void PlayerTransport::focusKeyboard() {
  if (tm_.KeyboardShown && hooks().focusKeyboard) hooks().focusKeyboard();
}

int PlayerTransport::askRetry(const QString& text) {
  // The box is answered with the window usable and the normal pointer.
  const bool enabled = win_.isEnabled();
  win_.setEnabled(true);
  if (cursorSet_) QApplication::restoreOverrideCursor();
  tm_.MsgText = text;
  MsgBoxRequest r;
  r.text = text;
  r.title = QStringLiteral("Quavermoor");
  r.buttons = MsgButtons::RetryCancel;
  r.icon = MsgIcon::Question;
  r.defaultButton = MsgResult::Cancel;
  const MsgResult answer = tm_.messageBoxes ? tm_.messageBoxes->show(r, &win_) : MsgResult::Cancel;
  if (cursorSet_) QApplication::setOverrideCursor(Qt::WaitCursor);
  win_.setEnabled(enabled);
  return answer == MsgResult::Retry ? 1 : 0;
}

void PlayerTransport::showNotFound(const QString& text) {
  win_.setEnabled(true);
  tm_.MsgText = text;
  MsgBoxRequest r;
  r.text = text;
  r.title = QStringLiteral("Quavermoor");
  r.buttons = MsgButtons::Ok;
  r.icon = MsgIcon::Critical;
  r.defaultButton = MsgResult::Ok;
  if (tm_.messageBoxes) tm_.messageBoxes->show(r, &win_);
}

void PlayerTransport::freeSongEngine() {
  if (MidiOutput* p = songPort()) {
    if (p->state() > MidiOutput::Closed) {
      if (p->state() == MidiOutput::Playing || p->state() == MidiOutput::Paused) p->stop();
      p->clearQueue();
      p->close();
    }
  }
  Midifile1.Release();
  yield();
  if (MidiOutput* p = songPort()) p->reset();
}

// ---------------------------------------------------------------------------------------------
// Open

bool PlayerTransport::Open_Media_File(const QString& path, const QString& mode, double startMs, bool keep) {
  if (busy()) return false;
  TransportBusy busy(*this, true);
  tm_.KeepTrackSettings = keep;
  tm_.IsMidi = Is_Midi_Path(path);

  if (win_.Timer1.isActive() || tm_.Paused) {
    tm_.KeepPosition = startMs > 0;
    cmdStop_Click();
    yield();
  }
  if (hooks().unloadInstrumentPicker) hooks().unloadInstrumentPicker();
  freeSongEngine();

  if (startMs == 0) {
    win_.label("LabMIDI")->clear();
    win_.label("LabTot")->clear();
  }
  win_.control("cmdPlay")->setEnabled(false);
  win_.setLamp("shpStop", kLightGrey);
  win_.control("cmdTracks")->setEnabled(tm_.IsMidi);
  win_.setLamp("ShpEdit", tm_.IsMidi && tm_.EditMode ? kGreen : kLightGrey);
  yield();

  // An open that gives up leaves nothing waiting for Play.
  auto abandon = [this] {
    stopTimer(3);
    win_.setLamp("shpPlay", kLightGrey);
  };
  const bool cd = Is_Cd_Track_Ref(path);
  const QString shown = cd ? Cd_Track_Name(path) : path;
  // The failure block: true when the failing step is to run again.
  auto failure = [&](OpenFailure kind) -> bool {
    win_.setEnabled(true);
    if (hooks().enablePlaylist) hooks().enablePlaylist(true);
    if (tm_.PlaylistMode) return false;
    switch (kind) {
      case OpenFailure::NotFound:
        showNotFound(QStringLiteral("File ") + shown + QLatin1Char(' ') + tm_.Msg(1022, "Not Found !"));
        return false;
      case OpenFailure::NotReady:
        return askRetry(QStringLiteral("Drive ") + Drive_Of(path) + QLatin1Char(' ') + tm_.Msg(1002, "Not Ready ...")) ==
               1;
      default:
        return askRetry(tm_.Msg(1003, "ERROR reading Drive") + QLatin1Char(' ') + Drive_Of(path) + tm_.CrLf + tm_.CrLf +
                        QStringLiteral("or INCORRECT CD/FLOPPY DISK for file :") + tm_.CrLf + tm_.CrLf + shown) == 1;
    }
  };

  if (!cd) {
    for (;;) {
      const OpenFailure f = Check_Readable(path);
      if (f == OpenFailure::None) break;
      if (!failure(f)) {
        abandon();
        return false;
      }
      win_.setEnabled(false);
    }
    tm_.CurrentFile = path;
  } else {
    tm_.CurrentFile = shown;
  }
  ++serial_;

  tm_.LoadedMidiFile.clear();
  if (tm_.InfoShown && hooks().clearSongTexts) hooks().clearSongTexts();

  if (tm_.IsMidi && tm_.EditMode && !tm_.NoMidiDevice) {
    tm_.MediaKind = QStringLiteral("MID");
    if (!keep) {
      tm_.SpeedFactor = 1.0;
      tm_.SpeedValue = 0;
      ResetChannelStateForNewSong(tm_.ChannelState);
      if (hooks().setSpeedLabel) hooks().setSpeedLabel(QStringLiteral("1"));
      if (hooks().setSpeedBar) hooks().setSpeedBar(0);
    }
  } else {
    // Without a MIDI device a song goes to the media player even in track mode.
    tm_.MediaKind = QStringLiteral("MPL");
    if (tm_.IsMidi && !tm_.NoMidiDevice) {
      // The song's texts for the lyrics window, read from the song itself, read-only.
      Midifile texts;
      if (texts.Load(path)) {
        tm_.TrackCount = texts.TrackCount();
        yield();
        Carica_Midifile_Text(tm_, texts);
        if (hooks().showSongTexts) hooks().showSongTexts(Deliver_Song_Texts(tm_));
      }
    }
  }

  QString display;
  if (cd) {
    tm_.MediaKind = QStringLiteral("CDA");
    tm_.ChosenFile = tm_.CurrentFile;
    tm_.CdTrack = Cd_Track_Number(path);
    display = QLatin1Char(' ') + tm_.CurrentFile;
  } else {
    tm_.CurrentFileName = File_Name_Of(path);
    display = QLatin1Char(' ') + tm_.CurrentFileName;
  }

  yield();
  if (QAction* a = win_.action("Favadd")) a->setEnabled(true);
  if (win_.taskbarWindow) win_.taskbarWindow->setWindowTitle(QStringLiteral(" Quavermoor -") + display + QLatin1Char(' '));
  const QString tip = display.size() > 51 ? display : QString();
  win_.label("LabMIDI")->setText(display.left(51));
  win_.label("LabMIDI")->setToolTip(tip);
  if (tm_.CompactMode) {
    if (QLabel* m = win_.label("labMinim")) {
      m->setText(display.left(51));
      m->setToolTip(tip);
    }
  }
  if (!mode.startsWith(QLatin1Char('N')) && hooks().insertRecent) hooks().insertRecent(cd ? tm_.CurrentFile : path);

  yield();
  for (;;) {
    const LoadResult r = Apri_file(mode, startMs);
    if (r == LoadResult::Ready) return true;
    if (r == LoadResult::Cancelled) return false;
    OpenFailure kind = OpenFailure::Other;
    if (lastError_.code == MediaError::FileNotFound) kind = OpenFailure::NotFound;
    if (lastError_.code == MediaError::DeviceUnavailable || lastError_.code == MediaError::BadCall)
      kind = OpenFailure::NotReady;
    if (kind == OpenFailure::Other && !cd) {
      const OpenFailure now = Check_Readable(path);
      if (now != OpenFailure::None) kind = now;
    }
    if (!failure(kind)) {
      abandon();
      if (hooks().openKeyboardPorts) hooks().openKeyboardPorts();
      return false;
    }
    win_.setEnabled(false);
  }
}

PlayerTransport::LoadResult PlayerTransport::Apri_file(const QString& mode, double startMs) {
  if (busy()) return LoadResult::Cancelled;
  TransportBusy busy(*this, true);
  QSlider* slider = win_.Slider1();
  stopTimer(1);
  slider->setEnabled(false);
  tm_.PlayPosition = 0;
  LastTickMs = 0;
  tm_.StartPointMs = startMs > 0 ? startMs : 0;
  yield();
  if (hooks().closeKeyboardPorts) hooks().closeKeyboardPorts();

  const bool song = tm_.MediaKind == QLatin1String("MID") && !tm_.NoMidiDevice;
  MidiOutput* port = songPort();
  if (song) {
    connectPort();
    tm_.SongReady = false;
    if (!tm_.KeepTrackSettings) {
      tm_.TransposeTouched = false;
      if (hooks().resetTrackPanel) hooks().resetTrackPanel(false);
      for (int i = 0; i < 7; ++i)
        if (QWidget* w = win_.control(QStringLiteral("ShpRow%1").arg(i))) w->hide();
    }
    tm_.ActiveDeviceId = tm_.PlaybackDeviceId;
    if (port) {
      if (tm_.ActiveDeviceId != tm_.KeyboardDeviceId) port->setDeviceId(tm_.ActiveDeviceId);
      if (port->state() < MidiOutput::Open) port->open();
    }
    yield();
  }
  tm_.SelectedRow = -1;
  tm_.VolumeChannel = -1;

  // Measure.
  tm_.MediaLengthMs = 0;
  lastError_ = {};
  if (usesMci()) {
    MciControl* m = mci();
    if (!m) {
      lastError_ = {MediaError::DeviceUnavailable, QStringLiteral("no media back end")};
      return LoadResult::Failed;
    }
    if (m->Mode() != MciControl::ModeNotOpen) m->setCommand(QStringLiteral("Close"));
    yield();
    m->setWait(true);
    if (tm_.MediaKind == QLatin1String("CDA")) {
      m->setDeviceType(QStringLiteral("CDaudio"));
      if (!m->setCommand(QStringLiteral("Open"))) {
        lastError_ = m->lastError();
        return LoadResult::Failed;
      }
      m->setTimeFormat(MciControl::FormatMilliseconds);
      m->setTrack(tm_.CdTrack);
      tm_.CdTrackStart = m->TrackPosition();
      tm_.MediaLengthMs = m->TrackLength();
      win_.label("LabMIDI")->setText(tm_.CurrentFile);
      if (win_.taskbarWindow) win_.taskbarWindow->setWindowTitle(tm_.CurrentFile + QStringLiteral(" - Quavermoor"));
    } else {
      m->setFileName(tm_.CurrentFile);
      if (!m->setCommand(QStringLiteral("Open"))) {
        lastError_ = m->lastError();
        return LoadResult::Failed;
      }
      m->setTimeFormat(MciControl::FormatMilliseconds);
      tm_.MediaLengthMs = m->Length();
    }
  } else {
    MediaPlayer* p = player();
    p->setAutoStart(false);
    if (!p->setFileName(tm_.CurrentFile)) {
      lastError_ = p->lastError();
      if (!lastError_) lastError_ = {MediaError::MediumFailed, QString()};
      return LoadResult::Failed;
    }
    tm_.MediaLengthMs = p->Duration() * 1000.0;
  }
  slider->setEnabled(true);

  if (tm_.MediaKind != QLatin1String("MID")) {
    // Also in the compact layout: the caption buttons must be back in the narrow layout's place
    // before it is shown again.
    if (hooks().closeTrackPanel) hooks().closeTrackPanel();
    tm_.TrackPanelShown = false;
    tm_.MidiActive = false;
  } else {
    if (usesMci()) {
      mci()->setCommand(QStringLiteral("Stop"));
      mci()->setCommand(QStringLiteral("Close"));
    } else {
      player()->setFileName(QString());
    }
    tm_.MidiActive = true;
    yield();
  }
  if (tm_.StartPointMs > 0) tm_.PlayPosition = tm_.StartPointMs;
  yield();

  if (song) {
    tm_.LoadedMidiFile = tm_.CurrentFile;
    for (;;) {
      Midifile1.setFileName(tm_.LoadedMidiFile);
      if (Midifile1.Load()) break;
      const MidiFileError e = Midifile1.error();
      const bool access = e == MidiFileError::NotFound || e == MidiFileError::ReadFailed ||
                          e == MidiFileError::NoFileName;
      const QString text =
          access ? QStringLiteral("Drive ") + Drive_Of(tm_.CurrentFile) + QLatin1Char(' ') + tm_.Msg(1002, "Not Ready ...")
                 : tm_.Msg(1023, "ERROR loading file ...") + tm_.CrLf + tm_.CrLf +
                       tm_.Msg(1024, "INCORRECT PATH / CD / FLOPPY DISK FOR FILE:") + tm_.CrLf + tm_.CrLf + tm_.CurrentFile;
      if (askRetry(text) != 1) {
        if (QWidget* a = win_.control("cmdApri")) a->setEnabled(true);
        if (hooks().openKeyboardPorts) hooks().openKeyboardPorts();
        return LoadResult::Cancelled;
      }
    }
    yield();
    tm_.TrackCount = Midifile1.TrackCount();
    BuildTempoMap(tm_.TempoMap, Midifile1);
    if (port) {
      port->clearQueue();
      SongQueue q(tm_, Midifile1, *port);
      for (int t = 1; t <= tm_.TrackCount; ++t) {
        // Settings kept from an earlier time in track mode are heard from the start too.
        if (tm_.StartPointMs > 0 || tm_.KeepTrackSettings)
          q.QueueTrackVar(t);
        else
          q.QueueTrack(t);
        if ((t & 7) == 0) yield();
      }
    }
    yield();
    tm_.CopyrightText.clear();
    tm_.LyricsText.clear();
    if (tm_.EditMode && !tm_.TrackPanelShown && hooks().prepareTracks) hooks().prepareTracks();
  }

  if (tm_.IsMidi && tm_.PlaybackDeviceId != tm_.KeyboardDeviceId && hooks().openKeyboardPorts) hooks().openKeyboardPorts();
  const QString info = tm_.IsMidi ? tm_.Msg(864, "Lyrics").toUpper() : QStringLiteral("INFO");
  if (tm_.IsMidi && tm_.InfoShown && !tm_.InfoDetached) {
    tm_.InfoShown = false;
    if (hooks().showLyricsWindow) hooks().showLyricsWindow();
  }
  for (const char* n : {"cmdInfo", "cmdInfo2"}) {
    if (QAbstractButton* b = win_.button(n)) {
      b->setText(info);
      b->setEnabled(true);
    }
  }
  yield();

  tm_.Paused = false;
  tm_.OutputStopped = false;
  win_.label("LabTot")->setText(ClockText(tm_.MediaLengthMs));
  const SliderScale scale = Slider_Scale(tm_.MediaLengthMs);
  tm_.MediaLengthMs = scale.lengthMs;
  tm_.SliderStepMs = scale.stepMs;
  slider->setMaximum(scale.max);
  if (song && tm_.KeepTrackSettings) {
    // The changes kept from an earlier time in track mode are heard at every later queueing too.
    tm_.TracksModified = true;
  } else {
    tm_.TracksModified = false;
    tm_.ProgramChanged = false;
  }
  yield();

  if (Starts_By_Itself(mode, tm_.AutoPlay, tm_.PlaylistMode, tm_.RepeatOn)) {
    cmdPlay_Click();
    yield();
  } else {
    if (hooks().openKeyboardPorts) hooks().openKeyboardPorts();
    win_.Timer3.setInterval(kBlinkMs);
    win_.Timer3.start();
    for (const char* n : {"cmdPlay", "CmdNote", "Slider1"}) win_.control(n)->setEnabled(true);
  }

  if (song) {
    if (!tm_.KeepTrackSettings) {
      if (hooks().songScan) {
        hooks().songScan(Midifile1);
      } else {
        Carica_Midifile_Text(tm_, Midifile1);
        if (hooks().showSongTexts) hooks().showSongTexts(Deliver_Song_Texts(tm_));
      }
      tm_.SongReady = true;
      tm_.VolumeChannel = -1;
    } else {
      tm_.SongReady = true;
    }
  }
  if (hooks().openKeyboardPorts) hooks().openKeyboardPorts();
  if (hooks().readMediaInfo) hooks().readMediaInfo(tm_.CurrentFile, tm_.CurrentFile.right(3).toUpper());
  return LoadResult::Ready;
}

void PlayerTransport::Open_Chosen_File(const QString& file) {
  if (busy()) return;
  tm_.LastFolder = Folder_Of(file);
  if (Is_Playlist_Path(file, true)) {
    tm_.ListFolder = tm_.LastFolder;
    tm_.SaveSetting("UserDef", "ListPath", tm_.LastFolder);
    if (hooks().loadPlaylist) hooks().loadPlaylist(file, QString());
    if (hooks().playSelectedEntry) hooks().playSelectedEntry();
    return;
  }
  if ((!hooks().playlistCount || hooks().playlistCount() == 0)) Set_Playlist_Single(file);
  const QString ext = file.right(4).toUpper();
  const QString folder = tm_.LastFolder;
  if (ext == QLatin1String(".MID")) {
    tm_.MidFolder = folder;
    tm_.SaveSetting("UserDef", "MidPath", folder);
  } else if (ext == QLatin1String(".WMA") || ext == QLatin1String(".ASF")) {
    tm_.WmaFolder = folder;
    tm_.SaveSetting("UserDef", "WmaPath", folder);
  } else if (ext == QLatin1String(".WAV")) {
    tm_.WavFolder = folder;
    tm_.SaveSetting("UserDef", "WavPath", folder);
  } else if (ext == QLatin1String(".MP3")) {
    tm_.Mp3Folder = folder;
    tm_.SaveSetting("UserDef", "MP3Path", folder);
  }
  yield();
  QString item = file;
  if (ext == QLatin1String(".CDA")) item = Cda_File_To_Ref(File_Name_Of(file));
  if (hooks().clearPlaylist) hooks().clearPlaylist();
  Open_Media_File(item, QString(), 0, false);
  yield();
  if (tm_.CurrentFile.startsWith(QLatin1String("CD "))) {
    if (hooks().addPlaylistEntry) hooks().addPlaylistEntry(tm_.CurrentFile, win_.label("LabTot")->text(), QString());
  } else if (hooks().addToPlaylist) {
    hooks().addToPlaylist(item);
  }
  yield();
  if (hooks().refreshPlaylist) hooks().refreshPlaylist();
  if (hooks().enablePlaylist) hooks().enablePlaylist(true);
}

void PlayerTransport::Set_Playlist_Single(const QString& file) {
  tm_.PlaylistMode = false;
  if (hooks().clearPlaylist) hooks().clearPlaylist();
  if (hooks().addToPlaylist) hooks().addToPlaylist(file);
}

bool PlayerTransport::Load_CD_Tracks() {
  if (hooks().clearPlaylist) hooks().clearPlaylist();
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
    tm_.CdTrackStart = m->TrackPosition();
    const long len = m->TrackLength();
    const long minutes = len / 60000;
    const long seconds = (len - 60000 * minutes) / 1000;
    const QString length = QString::number(minutes) + (seconds >= 10 ? QStringLiteral("'") : QStringLiteral("'0")) +
                           QString::number(seconds) + QLatin1Char('"');
    if (hooks().addPlaylistEntry) hooks().addPlaylistEntry(QStringLiteral("CD Track %1").arg(t), length, QString());
  }
  m->setCommand(QStringLiteral("Close"));
  return n > 0;
}

// ---------------------------------------------------------------------------------------------
// Transport

bool PlayerTransport::cmdPlay_Click() {
  // A medium that already plays goes on as it is.
  if (inPlay_ || (win_.Timer1.isActive() && !tm_.Paused)) return true;
  if (tm_.CurrentFile.isEmpty() || busy()) return false;
  inPlay_ = true;
  struct Leave {
    bool& f;
    ~Leave() { f = false; }
  } leave{inPlay_};
  TransportBusy busy(*this, true);
  win_.control("cmdStop")->setEnabled(true);
  win_.control("CmdPause")->setEnabled(true);
  win_.control("cmdPlay")->setEnabled(false);
  setLatch(1, 2, 2);
  if (hooks().closeKeyboardPorts) hooks().closeKeyboardPorts();
  yield();
  stopTimer(2);
  stopTimer(3);
  setLamps(kGreen, kLightGrey, kLightGrey);

  auto failed = [&]() -> bool {  // true: retry
    if (askRetry(tm_.Msg(1023, "ERROR loading file ...") + tm_.CrLf + tm_.CrLf + tm_.CurrentFile) == 1) return true;
    win_.label("LabMIDI")->clear();
    win_.control("CmdPause")->setEnabled(true);
    if (hooks().openKeyboardPorts) hooks().openKeyboardPorts();
    return false;
  };

  if (tm_.MediaKind == QLatin1String("MID")) {
    MidiOutput* port = songPort();
    if (!port) return false;
    connectPort();
    while (port->state() < MidiOutput::Open && !port->open())
      if (!failed()) return false;
    yield();
    // A paused port keeps its queue and continues it.
    if (port->state() != MidiOutput::Paused) {
      if (tm_.TempoMap.segments.empty()) BuildTempoMap(tm_.TempoMap, Midifile1);
      SongQueue q(tm_, Midifile1, *port);
      if (tm_.TracksModified || tm_.OutputStopped) {
        port->clearQueue();
        const bool variation = tm_.TracksModified || tm_.ProgramChanged;
        for (int t = 1; t <= tm_.TrackCount; ++t) {
          if (variation)
            q.QueueTrackVar(t);
          else
            q.QueueTrack(t);
        }
      }
      if (tm_.StartPointMs > 0 || tm_.ChannelsMuted) q.Risetta_Tracce();
    }
    yield();
    port->setDeviceId(tm_.ActiveDeviceId);
    yield();
    port->setSpeed(tm_.SpeedValue);
    if (port->state() == MidiOutput::Paused)
      port->pauseResume();
    else
      port->start();
    showWhileSynthLoads(*port);
  } else {
    win_.control("CmdPause")->setEnabled(true);
    stopTimer(2);
    yield();
    for (;;) {
      bool ok = false;
      if (usesMci()) {
        MciControl* m = mci();
        if (tm_.MediaKind == QLatin1String("CDA")) m->setTrack(tm_.CdTrack);
        const double from = win_.Slider1()->value() * tm_.SliderStepMs +
                            (tm_.MediaKind == QLatin1String("CDA") ? double(m->TrackPosition()) : 0.0);
        m->setFrom(long(std::nearbyint(from)));
        ok = m->setCommand(m->Mode() == MciControl::ModePause ? QStringLiteral("Pause") : QStringLiteral("Play"));
      } else {
        MediaPlayer* p = player();
        p->setSetting19(0);
        if (!tm_.Paused) p->setCurrentPosition(tm_.PlayPosition / 1000.0);
        ok = p->Play();
      }
      if (ok) break;
      if (!failed()) return false;
    }
  }
  playSerial_ = serial_;
  tm_.OutputStopped = false;
  tm_.Paused = false;
  yield();
  win_.Timer1.setInterval(kClockMs);
  win_.Timer1.start();
  if (hooks().openKeyboardPorts) hooks().openKeyboardPorts();
  yield();
  for (const char* n : {"CmdNote", "Slider1", "CmdPause"}) win_.control(n)->setEnabled(true);
  if (hooks().resendKeyboardInstrument) hooks().resendKeyboardInstrument();
  focusKeyboard();
  return true;
}

void PlayerTransport::CmdPause_Click() {
  if (tm_.CurrentFile.isEmpty() || busy()) return;
  TransportBusy busy(*this, false, false);
  stopTimer(1);
  yield();
  win_.control("cmdStop")->setEnabled(true);
  win_.control("cmdPlay")->setEnabled(true);
  win_.control("CmdPause")->setEnabled(false);
  if (tm_.MidiActive) {
    if (MidiOutput* port = songPort()) {
      port->setSpeed(tm_.SpeedValue);
      port->pauseResume();
      yield();
      All_Notes_Off(*port);
      yield();
    }
    greyRowLamps();
  } else if (usesMci()) {
    MciControl* m = mci();
    m->setNotify(true);
    if (m->Mode() == MciControl::ModePlay) {
      m->setCommand(QStringLiteral("Pause"));
    } else {
      if (tm_.MediaKind == QLatin1String("CDA")) m->setTrack(tm_.CdTrack);
      const double from = win_.Slider1()->value() * tm_.SliderStepMs +
                          (tm_.MediaKind == QLatin1String("CDA") ? double(m->TrackPosition()) : 0.0);
      m->setFrom(long(std::nearbyint(from)));
      m->setCommand(QStringLiteral("Play"));
    }
  } else if (MediaPlayer* p = player()) {
    if (p->PlayState() == MediaPlayer::Playing)
      p->Pause();
    else
      p->Play();
    yield();
  }
  if (!tm_.Paused) {
    win_.Timer2.setInterval(kBlinkMs);
    win_.Timer2.start();
    setLamps(kLightGrey, kRed, kLightGrey);
    setLatch(2, 1, 2);
    tm_.Paused = true;
  } else {
    stopTimer(2);
    win_.Timer1.setInterval(kClockMs);
    win_.Timer1.start();
    setLamps(kGreen, kLightGrey, kLightGrey);
    setLatch(1, 2, 2);
    tm_.Paused = false;
    // Playing again: Play stays off, so Space pauses again.
    win_.control("cmdPlay")->setEnabled(false);
  }
  win_.control("CmdPause")->setEnabled(true);
  focusKeyboard();
}

void PlayerTransport::cmdStop_Click() {
  // Never under a command that is still rebuilding the queue or changing the back end.
  if (busy()) return;
  TransportBusy busy(*this, false, false);
  tm_.AutoMode.clear();
  tm_.OutputStopped = true;
  tm_.Paused = false;
  stopTimer(1);
  stopTimer(2);
  yield();
  for (const char* n : {"CmdPause", "cmdStop", "cmdPlay"}) win_.control(n)->setEnabled(false);
  setLatch(2, 2, 1);
  setLamps(kLightGrey, kLightGrey, kRed);
  tm_.PlayPosition = 0;
  LastTickMs = 0;
  tm_.StartPointMs = 0;
  if (tm_.KeepPosition) {
    tm_.KeepPosition = false;
  } else {
    win_.label("LabRun")->setText(ClockText(0));
    win_.Slider1()->setValue(0);
  }
  if (tm_.MidiActive) {
    if (MidiOutput* port = songPort()) {
      if (port->state() > MidiOutput::Closed) port->stop();
      All_Notes_Off(*port);
      yield();
      port->reset();
    }
    greyRowLamps();
  } else if (usesMci()) {
    if (MciControl* m = mci(); m && m->Mode() > MciControl::ModeNotOpen) m->setCommand(QStringLiteral("Stop"));
  } else if (MediaPlayer* p = player(); p && p->PlayState() != MediaPlayer::Stopped) {
    p->Stop();
  }
  win_.control("cmdPlay")->setEnabled(!tm_.CurrentFile.isEmpty());
  yield();
  focusKeyboard();
}

void PlayerTransport::Timer1_Timer() {
  if (busy()) return;
  if (tm_.MediaKind == QLatin1String("MID")) {
    // A first song waits for the synth to load: the clock waits with it.
    if (MidiOutput* port = songPort(); port && port->deviceLoading()) return;
    const double step = tm_.SpeedFactor * 100.0;
    if (LastTickMs + step > tm_.PlayPosition) tm_.PlayPosition += step;
    LastTickMs = tm_.PlayPosition;
  } else if (tm_.MediaKind == QLatin1String("CDA")) {
    if (MciControl* m = mci()) {
      tm_.PlayPosition = double(m->Position()) - tm_.CdTrackStart;
      if (tm_.PlayPosition < 0) tm_.PlayPosition = tm_.MediaLengthMs + 100;
    }
  } else if (usesMci()) {
    if (MciControl* m = mci()) tm_.PlayPosition = double(m->Position());
  } else if (MediaPlayer* p = player()) {
    tm_.PlayPosition = p->CurrentPosition() * 1000.0;
  }
  if (tm_.PlayPosition > tm_.MediaLengthMs) {
    if (waitingForSongTail()) return;
    endMedium(End_Of_Medium_Action(EndSource::Clock, !tm_.AutoMode.isEmpty(), tm_.RepeatOn, tm_.PlaylistMode,
                                   hooks().playlistCount ? hooks().playlistCount() : 0));
    return;
  }
  if (SliderHeld) return;
  win_.label("LabRun")->setText(ClockText(tm_.PlayPosition));
  QSlider* s = win_.Slider1();
  const double v = std::nearbyint(tm_.PlayPosition / (tm_.SliderStepMs > 0 ? tm_.SliderStepMs : 1.0));
  s->setValue(v < s->maximum() ? int(v) : s->maximum());
}

bool PlayerTransport::waitingForSongTail() {
  // The last chord's release and reverb sound out before the end rule runs (the port says when
  // the synth has fallen silent; never longer than a few seconds past the end).
  MidiOutput* port = songPort();
  if (tm_.MediaKind != QLatin1String("MID") || !port || port->state() != MidiOutput::Playing ||
      port->fallenSilent()) {
    pastEnd_.invalidate();
    return false;
  }
  if (!pastEnd_.isValid()) pastEnd_.start();
  if (pastEnd_.elapsed() < kLongestTailMs) return true;
  pastEnd_.invalidate();
  return false;
}

void PlayerTransport::endMedium(EndAction a) {
  switch (a) {
    case EndAction::None:
      return;
    case EndAction::EndProgram:
      // The unload lets events through; the clock must not end the program a second time.
      stopTimer(1);
      if (hooks().endProgram)
        hooks().endProgram();
      else
        win_.cmdExit_Click();
      return;
    case EndAction::Stop:
      cmdStop_Click();
      yield();
      return;
    case EndAction::StopThenNext:
      cmdStop_Click();
      yield();
      if (hooks().playNext)
        hooks().playNext();
      else
        cmdPlay_Click();
      yield();
      return;
    case EndAction::StopThenAgain:
      cmdStop_Click();
      yield();
      cmdPlay_Click();
      yield();
      return;
  }
}

void PlayerTransport::Timer2_Timer() {
  if (!tm_.Paused) return;
  win_.setLamp("shpPause", win_.lamp("shpPause") == kRed ? kLightGrey : kRed);
}

void PlayerTransport::Timer3_Timer() {
  win_.setLamp("shpPlay", win_.lamp("shpPlay") == kYellow ? kLightGrey : kYellow);
}

void PlayerTransport::Slider1_Scroll(int value) {
  tm_.PlayPosition = value * tm_.SliderStepMs;
  win_.label("LabRun")->setText(ClockText(tm_.PlayPosition));
}

void PlayerTransport::Slider1_MouseDown() {
  QSlider* s = win_.Slider1();
  tm_.DragStartValue = s->value();
  // Held apart from the start value: a drag that begins at 0 is a drag too.
  SliderHeld = true;
}

void PlayerTransport::Slider1_MouseUp() {
  if (!SliderHeld) return;
  SliderHeld = false;
  const int old = tm_.DragStartValue;
  const int now = win_.Slider1()->value();
  tm_.DragStartValue = 0;
  if (!Seek_Wanted(old, now) || busy() || tm_.CurrentFile.isEmpty() || win_.Slider1()->maximum() <= 0) return;
  seekTo(now);
}

void PlayerTransport::seekTo(int value) {
  QSlider* slider = win_.Slider1();
  if (tm_.MidiActive && tm_.MediaKind == QLatin1String("MID")) {
    // Stops at the old place and plays on from the new one, the lamps and buttons set as after
    // Play.
    restartFrom(double(value) * tm_.MediaLengthMs / double(slider->maximum()), true);
    return;
  }
  TransportBusy busy(*this, false);
  stopTimer(1);
  tm_.Paused = false;
  const bool cd = tm_.MediaKind == QLatin1String("CDA");
  bool ok = true;
  if (usesMci()) {
    MciControl* m = mci();
    if (!m) return;
    if (m->Mode() != MciControl::ModePause) m->setCommand(QStringLiteral("Pause"));
    yield();
    if (cd) m->setTrack(tm_.CdTrack);
    const double from = double(value) * tm_.SliderStepMs + (cd ? double(m->TrackPosition()) : 0.0);
    m->setFrom(long(std::nearbyint(from)));
    ok = m->setCommand(QStringLiteral("Play"));
  } else if (MediaPlayer* p = player()) {
    if (p->PlayState() == MediaPlayer::Playing) p->Pause();
    yield();
    p->setCurrentPosition(double(value) * tm_.SliderStepMs / 1000.0);
    ok = p->Play();
  } else {
    return;
  }
  if (!ok) {
    // The medium would not play on: it stays stopped, and the user is told.
    cmdStop_Click();
    MsgBoxRequest r;
    r.text = tm_.MsgText = tm_.Msg(1023, "ERROR loading file ...") + tm_.CrLf + tm_.CrLf + tm_.CurrentFile;
    r.title = QStringLiteral("Quavermoor");
    r.icon = MsgIcon::Critical;
    if (tm_.messageBoxes) tm_.messageBoxes->show(r, &win_);
    return;
  }
  playSerial_ = serial_;
  tm_.OutputStopped = false;
  yield();
  win_.Timer1.setInterval(kClockMs);
  win_.Timer1.start();
  showPlaying();
  focusKeyboard();
}

bool PlayerTransport::playingHere() const {
  return playSerial_ == serial_ && (win_.Timer1.isActive() || tm_.Paused) && !tm_.OutputStopped;
}

void PlayerTransport::MediaPlayer1_EndOfStream() {
  // Only the medium the player is playing now ends here.
  if (busy()) return;
  if (tm_.MediaKind == QLatin1String("MID") || usesMci() || !playingHere()) return;
  const bool wasAuto = !tm_.AutoMode.isEmpty();
  yield();
  if (!playingHere()) return;
  const EndAction a = End_Of_Medium_Action(EndSource::MediaPlayer, wasAuto, tm_.RepeatOn, tm_.PlaylistMode,
                                           hooks().playlistCount ? hooks().playlistCount() : 0);
  if (a == EndAction::EndProgram) {
    cmdStop_Click();
    yield();
  }
  endMedium(a);
}

void PlayerTransport::MMCPlay_Notification() {
  if (busy()) return;
  if (tm_.MediaKind == QLatin1String("MID") || !usesMci() || !playingHere()) return;
  yield();
  MciControl* m = mci();
  const EndAction a = End_Of_Medium_Action(EndSource::Mci, !tm_.AutoMode.isEmpty(), tm_.RepeatOn, tm_.PlaylistMode,
                                           hooks().playlistCount ? hooks().playlistCount() : 0,
                                           m && m->Mode() == MciControl::ModePlay);
  endMedium(a);
}

// ---------------------------------------------------------------------------------------------
// Song port reports, restart and speed

void PlayerTransport::MIDIOutput2_MessagePlayed(int v) {
  if (!tm_.SongReady) return;
  const DecodedMarker d = DecodeEventMarker(v);
  switch (d.kind) {
    case MarkerKind::Zero:
      return;
    case MarkerKind::Time:
      if (v > tm_.PlayPosition) tm_.PlayPosition = v;
      return;
    case MarkerKind::NoteOn:
    case MarkerKind::NoteOff: {
      const int ch = d.channel;
      if (!IsMidiChannel(ch)) return;
      const int row = tm_.ChannelState.ChannelRow[size_t(ch)];
      int top = 1;
      if (hooks().topRow) {
        top = hooks().topRow();
      } else if (QTableWidget* g = win_.TrackGrid()) {
        top = std::max(1, g->rowAt(0));
      }
      if (row < top || row > top + 6) return;
      const int i = row - top;
      QColor c;
      if (tm_.ChannelState.ChannelOn[size_t(ch)] == -1 && d.kind == MarkerKind::NoteOn)
        c = kRed;
      else if (ch != 10)
        c = kDarkGrey;
      else
        return;
      if (hooks().setRowLamp)
        hooks().setRowLamp(i, c);
      else
        win_.setLamp(QStringLiteral("ShpRow%1").arg(i), c);
      return;
    }
    case MarkerKind::Program: {
      const int ch = d.channel;
      if (!IsMidiChannel(ch) || d.program < 0 || d.program > 127) return;
      const int row = tm_.ChannelState.ChannelRow[size_t(ch)];
      if (row < 0 || d.program == tm_.ChannelState.ChannelProgram[size_t(ch)]) return;
      tm_.ChannelState.ChannelProgram[size_t(ch)] = int16_t(d.program);
      const QString name = Gm_Instrument_Name(d.program);
      if (hooks().setInstrumentCell) {
        hooks().setInstrumentCell(row, name);
      } else if (QTableWidget* g = win_.TrackGrid(); g && row < g->rowCount()) {
        const QSignalBlocker block(g);
        g->setCurrentCell(row, 3);
        if (QTableWidgetItem* it = g->item(row, 3))
          it->setText(name);
        else
          g->setItem(row, 3, new QTableWidgetItem(name));
      }
      return;
    }
  }
}

bool PlayerTransport::restartFrom(double startMs, bool seek) {
  MidiOutput* port = songPort();
  if (!port || busy() || tm_.MediaKind != QLatin1String("MID") || !Midifile1.loaded()) return false;
  TransportBusy busy(*this, false);
  stopTimer(1);
  tm_.Paused = false;
  All_Notes_Off(*port);
  if (port->state() > MidiOutput::Closed) {
    if (port->state() == MidiOutput::Playing || port->state() == MidiOutput::Paused) port->stop();
    port->clearQueue();
    port->close();
  }
  yield();
  port->reset();
  tm_.OutputStopped = true;
  tm_.Paused = false;
  if (seek) greyRowLamps();
  yield();
  tm_.StartPointMs = std::isfinite(startMs) && startMs > 0 ? startMs : 0;
  stopTimer(1);
  port->clearQueue();
  if (tm_.TempoMap.segments.empty()) BuildTempoMap(tm_.TempoMap, Midifile1);
  {
    // The whole queue in one pass: no report, click or tick runs against half of it.
    SongQueue q(tm_, Midifile1, *port);
    for (int t = 1; t <= tm_.TrackCount; ++t) q.QueueTrackVar(t);
    if (seek || tm_.StartPointMs > 0 || tm_.ChannelsMuted) q.Risetta_Tracce();
  }
  yield();
  port->setDeviceId(tm_.ActiveDeviceId);
  port->setSpeed(tm_.SpeedValue);
  if (port->state() < MidiOutput::Open && !port->open()) {
    // The port would not reopen: say so and stay stopped.
    showNotFound(tm_.Msg(1023, "ERROR loading file ...") + tm_.CrLf + tm_.CrLf + port->lastError());
    cmdStop_Click();
    return false;
  }
  port->start();
  connectPort();
  showWhileSynthLoads(*port);
  yield();
  tm_.PlayPosition = tm_.StartPointMs;
  LastTickMs = tm_.StartPointMs;
  tm_.OutputStopped = false;
  playSerial_ = serial_;
  win_.Timer1.setInterval(kClockMs);
  win_.Timer1.start();
  yield();
  showPlaying();
  yield();
  focusKeyboard();
  return true;
}

void PlayerTransport::cmdApply_Click() {
  if (!tm_.TracksModified && tm_.ActiveDeviceId == tm_.ChosenDeviceId) return;
  QSlider* s = win_.Slider1();
  const double start = s->maximum() > 0 ? (double(s->value()) / double(s->maximum())) * tm_.MediaLengthMs : 0.0;
  restartFrom(start, false);
}

void PlayerTransport::ScrSpeed_Change(int value) {
  tm_.SpeedValue = value;
  tm_.SpeedFactor = SpeedFactorOf(value);
  if (MidiOutput* port = songPort()) port->setSpeed(value);
  if (hooks().setSpeedLabel) hooks().setSpeedLabel(Speed_Label_Text(value));
  yield();
  focusKeyboard();
}

void PlayerTransport::All_Notes_Off(MidiOutput& port) {
  for (int ch = 0; ch < 16; ++ch)
    for (int note = 0; note < 128; ++note) port.send(uint8_t(0x90 + ch), uint8_t(note), 0);
  yield();
}

// ---------------------------------------------------------------------------------------------
// Open commands and drops

void PlayerTransport::Finestra_File(const QString& path, int kind) {
  if (hooks().openDialog) {
    hooks().openDialog(path, kind);
    return;
  }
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
  r.parent = &win_;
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
  const FileDialogResult res = tm_.fileDialogs->getOpen(r);
  if (!res.accepted || res.files.isEmpty()) return;
  tm_.ChosenFile = Strip_Null(res.files.first());
  if (!tm_.ChosenFile.isEmpty()) Open_Chosen_File(tm_.ChosenFile);
}

void PlayerTransport::cmdApri_Click() {
  win_.setEnabled(false);
  if (tm_.AlwaysOnTop) Set_Topmost(tm_, &win_, false);
  tm_.PlaylistMode = false;
  Finestra_File(QString(), 0);
  yield();
  win_.control("cmdApri")->setEnabled(true);
  if (tm_.AlwaysOnTop) Set_Topmost(tm_, &win_, true);
  win_.setEnabled(true);
}

void PlayerTransport::cmdSearch_Click() {
  if (QWidget* t = win_.control("cmdTrucco")) t->setFocus();
  yield();
  if (hooks().showSearch) hooks().showSearch();
}

void PlayerTransport::HelpTL_Click() { Show_Help(tm_, 0); }

void PlayerTransport::fileMP3_Click() {
  tm_.AutoMode.clear();
  if (!tm_.Mp3Folder.isEmpty() && QDir(tm_.Mp3Folder).exists())
    QDir::setCurrent(tm_.Mp3Folder);
  else
    tm_.Mp3Folder.clear();
  Finestra_File(QString(), 3);
}

void PlayerTransport::fileWMA_Click() {
  tm_.AutoMode.clear();
  if (!tm_.WmaFolder.isEmpty() && QDir(tm_.WmaFolder).exists())
    QDir::setCurrent(tm_.WmaFolder);
  else
    tm_.WmaFolder.clear();
  Finestra_File(QString(), 4);
}

void PlayerTransport::fileMultim_Click() {
  tm_.AutoMode.clear();
  Finestra_File(QString(), 8);
}

void PlayerTransport::fileCD_Click() {
  tm_.AutoMode.clear();
  tm_.MediaKind = QStringLiteral("CDA");
  win_.setFocus();
  for (;;) {
    Load_CD_Tracks();
    const int n = hooks().playlistCount ? hooks().playlistCount() : 0;
    if (n > 0) {
      if (hooks().selectPlaylistEntry) hooks().selectPlaylistEntry(0);
      if (hooks().playSelectedEntry) hooks().playSelectedEntry();
      return;
    }
    const QString drive = tm_.GetSetting("MidiOut", "CdDevice", QStringLiteral("/dev/cdrom"));
    if (askRetry(QStringLiteral("Drive ") + drive + QLatin1Char(' ') + tm_.Msg(1002, "Not Ready ...")) != 1) return;
  }
}

void PlayerTransport::Dragga_File(const QStringList& files) {
  if (files.isEmpty() || files.first().isEmpty() || busy()) return;
  const QString file = files.first();
  if (!tm_.AutoMode.isEmpty() && !tm_.OutputStopped) cmdStop_Click();
  if (Is_Playlist_Path(file, true)) {
    // Playlist files, an ASX among them, are read by the playlist, never played as media.
    if (hooks().loadPlaylist) hooks().loadPlaylist(file, QString());
    return;
  }
  tm_.ChosenFile.clear();
  win_.Slider1()->setValue(0);
  tm_.PlayPosition = 0;
  win_.update();
  Open_Media_File(file, QString(), 0, false);
}

// ---------------------------------------------------------------------------------------------
// Shutdown

void PlayerTransport::silenceAndStopSong() {
  stopTimer(1);
  if (!tm_.MidiActive) return;
  if (MidiOutput* port = songPort()) {
    All_Notes_Off(*port);
    if (port->state() == MidiOutput::Playing || port->state() == MidiOutput::Paused) port->stop();
    port->close();
    port->reset();
  }
  Midifile1.Close();
}

void PlayerTransport::closeSongPort() {
  if (MidiOutput* port = songPort()) {
    if (port->state() > MidiOutput::Closed) {
      port->stop();
      port->close();
    }
  }
}

void PlayerTransport::releaseMidiFile() { Midifile1.Release(); }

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

// ---------------------------------------------------------------------------------------------

void Open_Media_File(Techmod2& tm, const QString& path, const QString& mode, double startMs, bool keep) {
  if (PlayerTransport* t = PlayerTransport::of(tm)) t->Open_Media_File(path, mode, startMs, keep);
}
void Open_Chosen_File(Techmod2& tm, const QString& file) {
  if (PlayerTransport* t = PlayerTransport::of(tm)) t->Open_Chosen_File(file);
}
void Load_CD_Tracks(Techmod2& tm) {
  if (PlayerTransport* t = PlayerTransport::of(tm)) t->Load_CD_Tracks();
}
void All_Notes_Off(Techmod2& tm, MidiOutput& port) {
  if (PlayerTransport* t = PlayerTransport::of(tm))
    t->All_Notes_Off(port);
  else
    for (int ch = 0; ch < 16; ++ch)
      for (int note = 0; note < 128; ++note) port.send(uint8_t(0x90 + ch), uint8_t(note), 0);
}
