#include "player/transport/player_transport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMetaMethod>
#include <QSlider>
#include <QTableWidget>
#include <cmath>

#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "engine/channel_state_ops.h"
#include "engine/event_marker.h"
#include "engine/instrument_names.h"
#include "engine/song_engine.h"
#include "engine/song_queue.h"
#include "engine/tempo_map.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_out.h"
#include "platform/midi_speed.h"
#include "player/mainwindow/position_slider.h"
#include "player/mainwindow/techplay.h"
#include "player/media/media_hosts.h"
#include "player/transport/transport_internal.h"

using namespace transportlook;

PlayerTransport::PlayerTransport(Techmod2& tm, TechPlay& window, MediaHosts& hosts, SongEngine& engine)
    : QObject(&window), tm_(tm), win_(window), hosts_(hosts), engine_(engine),
      backends_(std::make_unique<Backends>(*this)) {
  selectBackend(Medium::None);
  engine_.yieldOnce = [this] { yield(); };
  engine_.fillWaits = [this] { return busy(); };
  connect(&engine_, &SongEngine::positionReached, this, [this](double ms) {
    if (ms > PlayPosition) PlayPosition = ms;
  });
  connect(&engine_, &SongEngine::channelLamp, this, &PlayerTransport::showChannelLamp);
  connect(&engine_, &SongEngine::instrumentChanged, this, &PlayerTransport::showInstrument);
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
  if (engine_.yieldOnce) engine_.yieldOnce = nullptr;
  engine_.fillWaits = nullptr;
  if (cursorPushed_) QApplication::restoreOverrideCursor();
}

void PlayerTransport::selectBackend(Medium medium) {
  medium_ = medium;
  // Files play on the media player, or on the MCI control where there is none.
  PlaybackBackend& files = win_.NoMediaPlayer || !player() ? static_cast<PlaybackBackend&>(backends_->mciFiles)
                                                          : backends_->mediaPlayer;
  switch (medium) {
    case Medium::Song:
      backends_->song.setMeasurer(&files);
      backend_ = &backends_->song;
      break;
    case Medium::Cd:
      backend_ = &backends_->cd;
      break;
    case Medium::None:  // nothing opened yet: the idle file back end answers Stop and the clock
    case Medium::MediaPlayer:
      backend_ = &files;
      break;
  }
  if (PlaybackBackend* scripted = backends_->replaced[size_t(medium)]) backend_ = scripted;
}

void PlayerTransport::replaceBackend(Medium medium, PlaybackBackend* backend) {
  backends_->replaced[size_t(medium)] = backend;
  selectBackend(medium_);
}

bool PlayerTransport::midiActive() const { return backends_->song.active(); }

int PlayerTransport::playlistCount() const { return playlist_ ? playlist_->count() : 0; }

void PlayerTransport::scanSong() {
  if (tracks_) {
    const SongScanResult r = tracks_->scanSong(engine_.song());
    emit songTextsRead(r.texts);
    emit keyboardSettingsRead(r.keyboard);
  } else {
    Carica_Midifile_Text(engine_, engine_.song());
    emit songTextsRead(Deliver_Song_Texts(engine_));
  }
}

void PlayerTransport::setRowLamp(int i, const QColor& c) {
  if (tracks_)
    tracks_->setRowLamp(i, c);
  else
    win_.setLamp(QStringLiteral("ShpRow%1").arg(i), c);
}

void PlayerTransport::showChannelLamp(int ch, bool lit) {
  const int row = engine_.channels().ChannelRow[size_t(ch)];
  int top = 1;
  if (tracks_) {
    top = tracks_->topRow();
  } else if (QTableWidget* g = win_.TrackGrid()) {
    top = std::max(1, g->rowAt(0));
  }
  if (row < top || row > top + 6) return;
  setRowLamp(row - top, lit ? kRed : kDarkGrey);
}

void PlayerTransport::showInstrument(int ch, int program) {
  const int row = engine_.channels().ChannelRow[size_t(ch)];
  const QString name = InstrumentName(program);
  if (tracks_) {
    tracks_->setInstrumentCell(row, program);
  } else if (QTableWidget* g = win_.TrackGrid(); g && row < g->rowCount()) {
    const QSignalBlocker block(g);
    g->setCurrentCell(row, 3);
    if (QTableWidgetItem* it = g->item(row, 3))
      it->setText(name);
    else
      g->setItem(row, 3, new QTableWidgetItem(name));
  }
}

void PlayerTransport::askEndOfProgram() {
  if (isSignalConnected(QMetaMethod::fromSignal(&PlayerTransport::endOfProgramWanted)))
    emit endOfProgramWanted();
  else
    win_.cmdExit_Click();
}

MidiOutput* PlayerTransport::songPort() const { return ports_.SongPort.get(); }
MediaPlayer* PlayerTransport::player() const { return hosts_.MediaPlayer1.get(); }
MciControl* PlayerTransport::mci() const { return hosts_.MMCPlay.get(); }
MciControl* PlayerTransport::measuringMci() const { return hosts_.MMCHead.get(); }

void PlayerTransport::showWhileSynthLoads(MidiOutput& port) {
  if (!port.deviceLoading() || loadingCursor_) return;
  loadingCursor_ = true;
  showCursor();
  QPointer<PlayerTransport> self(this);
  QPointer<MidiOutput> watched(&port);
  auto done = std::make_shared<QMetaObject::Connection>();
  *done = connect(&port, &MidiOutput::DeviceReady, this, [self, watched, done] {
    QObject::disconnect(*done);
    if (!self || !self->loadingCursor_) return;
    self->loadingCursor_ = false;
    self->showCursor();
    // A synth that could not be made ready will never sound: say why, and stop.
    if (watched && !watched->lastError().isEmpty() && watched == self->backend_->port()) {
      self->showNotFound(self->tm_.Msg(1023, "ERROR loading file ...") + self->tm_.CrLf + self->tm_.CrLf +
                         watched->lastError());
      self->cmdStop_Click();
    }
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
  for (int i = 0; i < 7; ++i) setRowLamp(i, kDarkGrey);
}

void PlayerTransport::showCursor() {
  const bool wanted = !boxShown_ && (cursorSet_ || loadingCursor_);
  const Qt::CursorShape shape = cursorSet_ ? Qt::WaitCursor : Qt::BusyCursor;
  if (wanted && cursorPushed_) {
    QApplication::changeOverrideCursor(shape);
  } else if (wanted) {
    QApplication::setOverrideCursor(shape);
    cursorPushed_ = true;
  } else if (cursorPushed_) {
    QApplication::restoreOverrideCursor();
    cursorPushed_ = false;
  }
}

void PlayerTransport::stopTimer(int n) {
  QTimer& t = n == 1 ? win_.Timer1 : n == 2 ? win_.Timer2 : win_.Timer3;
  t.stop();
  t.setInterval(0);
}

void PlayerTransport::focusKeyboard() {
  if (win_.KeyboardShown) emit keyboardFocusWanted();
}

int PlayerTransport::askRetry(const QString& text) {
  // The box is answered with the window usable and the normal pointer.
  const bool enabled = win_.isEnabled();
  win_.setEnabled(true);
  boxShown_ = true;
  showCursor();
  MsgBoxRequest r;
  r.text = text;
  r.title = QStringLiteral("Quavermoor");
  r.buttons = MsgButtons::RetryCancel;
  r.icon = MsgIcon::Question;
  r.defaultButton = MsgResult::Cancel;
  const MsgResult answer = tm_.messageBoxes ? tm_.messageBoxes->show(r, &win_) : MsgResult::Cancel;
  boxShown_ = false;
  showCursor();
  win_.setEnabled(enabled);
  return answer == MsgResult::Retry ? 1 : 0;
}

void PlayerTransport::showNotFound(const QString& text) {
  win_.setEnabled(true);
  MsgBoxRequest r;
  r.text = text;
  r.title = QStringLiteral("Quavermoor");
  r.buttons = MsgButtons::Ok;
  r.icon = MsgIcon::Critical;
  r.defaultButton = MsgResult::Ok;
  boxShown_ = true;
  showCursor();
  if (tm_.messageBoxes) tm_.messageBoxes->show(r, &win_);
  boxShown_ = false;
  showCursor();
}

void PlayerTransport::freeSongEngine() { backends_->song.release(); }
