// The main window over its transport: the user's commands sent to it, and what it says shown on the
// window's controls (the lamps and their blinking, the latched buttons, the times, the slider, the
// title).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSlider>

#include "app/techmod2.h"
#include "player/mainwindow/position_slider.h"
#include "player/mainwindow/techplay.h"
#include "player/mainwindow/techplay_lamps.h"
#include "player/menus/file_menu_commands.h"
#include "player/transport/player_transport.h"

namespace {
constexpr int kBlinkMs = 525;

// Starting a timer that already runs restarts it, so the first toggle comes a full 525 ms after
// the latest call.
void startBlinking(QTimer& t) {
  t.setInterval(kBlinkMs);
  t.start();
}

void stopBlinking(QTimer& t) {
  t.stop();
  t.setInterval(0);
}
}  // namespace

// Call this once per transport: the lambda connections are not checked for duplicates, so a second
// call would run each command twice per click.
void TechPlay::attachTransport(PlayerTransport& t) {
  transport_ = &t;
  t.setWindow(this);

  // The user's commands.
  for (const char* n : {"cmdPlay", "CmdPause", "cmdStop"})
    if (QAbstractButton* b = button(n)) b->setCheckable(true);
  // A control the window lacks is skipped. With the transport as context, Qt drops the connection
  // when the transport is destroyed, so the captured reference is not used after that.
  auto click = [this, &t](const char* name, auto fn) {
    if (QAbstractButton* b = button(name)) connect(b, &QAbstractButton::clicked, &t, fn);
  };
  click("cmdPlay", [&t] { t.play(); });
  click("CmdPause", [&t] { t.pauseOrContinue(); });
  click("cmdStop", [&t] { t.stop(); });
  click("cmdApri", [&t] { t.chooseAndOpenFile(); });
  click("cmdSearch", [this] { cmdSearch_Click(); });
  auto menu = [this, &t](const char* name, auto fn) {
    if (QAction* a = action(name)) connect(a, &QAction::triggered, &t, fn);
  };
  menu("fileMidi", [this, &t] { fileMidi_Click(tm_, t); });
  menu("fileMP3", [&t] { t.chooseMp3File(); });
  menu("fileWMA", [&t] { t.chooseWmaFile(); });
  menu("fileWave", [this, &t] { fileWave_Click(tm_, t); });
  menu("fileMultim", [&t] { t.chooseAnyMediaFile(); });
  menu("fileCD", [this] { fileCD_Click(); });
  menu("mnuSearch", [this] { cmdSearch_Click(); });
  menu("HelpTL", [&t] { t.showHelpTopics(); });
  if (auto* s = qobject_cast<PositionSlider*>(Slider1())) {
    // Unlike valueChanged, sliderMoved stays silent when setValue moves a slider that is not held
    // down, so the clock's own updates do not come back as the user's moves.
    connect(s, &QSlider::sliderMoved, &t, [&t](int v) { t.sliderMoved(v); });
    connect(s, &PositionSlider::mouseDown, &t, [&t, s] { t.sliderPressed(s->value()); });
    connect(s, &PositionSlider::mouseUp, &t, [&t, s] { t.sliderReleased(s->value()); });
  }

  // What the transport says.
  connect(&t, &PlayerTransport::stateChanged, this, &TechPlay::showTransportState);
  connect(&t, &PlayerTransport::commandEnabledChanged, this, &TechPlay::showCommandEnabled);
  // The clock's ten ticks a second reach these three: found once, not by name at every tick.
  QLabel* elapsed = label("LabRun");
  QLabel* total = label("LabTot");
  QSlider* slider = Slider1();
  // The label and slider pointers are used unchecked at every signal, so these controls must exist
  // now and must not be replaced while the transport is connected.
  connect(&t, &PlayerTransport::positionChanged, this, [elapsed](double, const QString& text) { elapsed->setText(text); });
  connect(&t, &PlayerTransport::sliderValueChanged, this, [slider](int v) { slider->setValue(v); });
  connect(&t, &PlayerTransport::lengthChanged, this, [total, slider](double, const QString& text, int sliderMaximum) {
    total->setText(text);
    slider->setMaximum(sliderMaximum);
  });
  connect(&t, &PlayerTransport::titleChanged, this, &TechPlay::showTitle);
  connect(&t, &PlayerTransport::titleCleared, this, [this] { label("LabMIDI")->clear(); });
  connect(&t, &PlayerTransport::taskbarTitleChanged, this, [this](const QString& title) {
    if (taskbarWindow) taskbarWindow->setWindowTitle(title);
  });
  connect(&t, &PlayerTransport::emptied, this, &TechPlay::showEmpty);
  connect(&t, &PlayerTransport::songInTrackModeChanged, this,
          [this](bool on) { setLamp("ShpEdit", on ? kGreen : kLightGrey); });
  connect(&t, &PlayerTransport::infoKindChanged, this, &TechPlay::showInfoKind);
  // Disabling the window disables its children with it. On unlocking, Qt keeps those disabled that
  // showCommandEnabled had switched off themselves.
  connect(&t, &PlayerTransport::windowLockChanged, this, [this](bool locked) { setEnabled(!locked); });
  connect(&t, &PlayerTransport::pointerChanged, this, &TechPlay::showTransportPointer);
}

PlayerTransport* TechPlay::transport() const { return transport_.data(); }

// Answers true when the lyrics are up or already due with the next song, and are not detached. The
// request is used up by the answer: both flags are cleared, so a second call in a row returns
// false.
bool TechPlay::takeLyricsWithSong() {
  if (!(InfoShown || InfoWithNextSong) || InfoDetached) return false;
  // Not shown until it comes up with the song.
  InfoShown = false;
  InfoWithNextSong = false;
  return true;
}

// Timer2 blinks the pause lamp and Timer3 the play lamp. The latched buttons change only on
// playing, paused and stopped; the other states leave them as they were.
void TechPlay::showTransportState(TransportState state) {
  switch (state) {
    case TransportState::Idle:
      // The timer must stop as well as the lamp going grey, or the next tick would turn it yellow
      // again.
      stopBlinking(Timer3);
      setLamp("shpPlay", kLightGrey);
      break;
    case TransportState::Opening: setLamp("shpStop", kLightGrey); break;
    case TransportState::Ready: startBlinking(Timer3); break;
    case TransportState::Playing:
      stopBlinking(Timer2);
      stopBlinking(Timer3);
      setLamps(kGreen, kLightGrey, kLightGrey);
      setLatch(1, 2, 2);
      break;
    case TransportState::Paused:
      // The lamp is set red just below, so the pause blink begins lit and first goes grey after
      // 525 ms.
      startBlinking(Timer2);
      setLamps(kLightGrey, kRed, kLightGrey);
      setLatch(2, 1, 2);
      break;
    case TransportState::Stopped:
      stopBlinking(Timer2);
      setLatch(2, 2, 1);
      setLamps(kLightGrey, kLightGrey, kRed);
      break;
  }
}

void TechPlay::Timer2_Timer() {
  // A tick that finds the transport gone or no longer paused leaves the lamp as the last state set
  // it.
  if (!transport_ || !transport_->paused()) return;
  // The lamp's present colour is the blink's only memory: red turns grey, anything else turns red,
  // so a full cycle takes two ticks, 1050 ms.
  setLamp("shpPause", lamp("shpPause") == kRed ? kLightGrey : kRed);
}

void TechPlay::Timer3_Timer() { setLamp("shpPlay", lamp("shpPlay") == kYellow ? kLightGrey : kYellow); }

// A look of 1 means pressed and 2 released: setLatch(2, 1, 2) leaves only CmdPause checked.
// setChecked does not emit clicked, so showing a state sends no command back to the transport.
void TechPlay::setLatch(int play, int pause, int stop) {
  const std::pair<const char*, int> looks[] = {{"cmdPlay", play}, {"CmdPause", pause}, {"cmdStop", stop}};
  for (const auto& [name, look] : looks) {
    if (QAbstractButton* b = button(name)) {
      b->setChecked(look == 1);
      b->setProperty("ToggleLook", look);
    }
  }
}

void TechPlay::setLamps(const QColor& play, const QColor& pause, const QColor& stop) {
  setLamp("shpPlay", play);
  setLamp("shpPause", pause);
  setLamp("shpStop", stop);
}

void TechPlay::showCommandEnabled(TransportCommand command, bool enabled) {
  const char* name = nullptr;
  switch (command) {
    case TransportCommand::Play: name = "cmdPlay"; break;
    case TransportCommand::Pause: name = "CmdPause"; break;
    case TransportCommand::Stop: name = "cmdStop"; break;
    case TransportCommand::Seek: name = "Slider1"; break;
    case TransportCommand::Notepad: name = "CmdNote"; break;
    case TransportCommand::Tracks: name = "cmdTracks"; break;
    case TransportCommand::AddFavourite:
      // This command is a menu action and not a widget, so control() below cannot serve it and the
      // case returns by itself.
      if (QAction* a = action("Favadd")) a->setEnabled(enabled);
      return;
  }
  if (QWidget* w = control(name)) w->setEnabled(enabled);
}

void TechPlay::showTitle(const QString& text, const QString& toolTip) {
  QLabel* title = label("LabMIDI");
  title->setText(text);
  title->setToolTip(toolTip);
  // The compact layout's title follows (the layout switch copies it otherwise).
  if (CompactMode) {
    QLabel* small = label("labMinim");
    small->setText(text);
    small->setToolTip(toolTip);
  }
}

void TechPlay::showEmpty() {
  for (const char* n : {"LabMIDI", "LabTot", "LabRun", "labMinim"}) {
    if (QLabel* l = label(n)) {
      l->clear();
      // clear() empties only the text; without this the last title's tool tip would stay on an
      // empty label.
      l->setToolTip(QString());
    }
  }
}

void TechPlay::showInfoKind(bool songLyrics) {
  const QString info = songLyrics ? tm_.Msg(864, "Lyrics").toUpper() : QStringLiteral("INFO");
  for (const char* n : {"cmdInfo", "cmdInfo2"}) {
    if (QAbstractButton* b = button(n)) {
      b->setText(info);
      b->setEnabled(true);
    }
  }
}

// Qt keeps override cursors on a stack shared by the whole application. The flag holds this window
// to one entry: Wait, then Busy, then Normal makes one set, one change and one restore. A second
// Normal restores nothing, so a cursor set elsewhere is not taken off.
void TechPlay::showTransportPointer(TransportPointer pointer) {
  if (pointer == TransportPointer::Normal) {
    if (transportPointerSet_) QApplication::restoreOverrideCursor();
    transportPointerSet_ = false;
    return;
  }
  const Qt::CursorShape shape = pointer == TransportPointer::Wait ? Qt::WaitCursor : Qt::BusyCursor;
  if (transportPointerSet_) {
    QApplication::changeOverrideCursor(shape);
  } else {
    QApplication::setOverrideCursor(shape);
    transportPointerSet_ = true;
  }
}

void TechPlay::cmdSearch_Click() {
  if (QWidget* t = control("cmdTrucco")) t->setFocus();
  if (transport_) transport_->openSearch();
}

void TechPlay::fileCD_Click() {
  setFocus();
  if (transport_) transport_->playCd();
}

// Does nothing while no transport is attached, and then the arguments are not evaluated either. It
// expands to an if without braces, so use it only as a whole statement with no else after it.
#define QV_FORWARD(call) \
  if (PlayerTransport* t = transport()) t->call

void TechPlay::Apri_file(const QString& mode, double startMs) { QV_FORWARD(Apri_file(mode, startMs)); }
// The buttons' clicks do not pass through here: attachTransport connects them straight to the
// transport. A change to what a command does belongs in the transport, or the two ways would
// differ.
void TechPlay::cmdPlay_Click() { QV_FORWARD(play()); }
void TechPlay::CmdPause_Click() { QV_FORWARD(pauseOrContinue()); }
void TechPlay::cmdStop_Click() { QV_FORWARD(stop()); }
void TechPlay::cmdApri_Click() { QV_FORWARD(chooseAndOpenFile()); }
void TechPlay::cmdApply_Click() { QV_FORWARD(applyChanges()); }
void TechPlay::ScrSpeed_Change(int value) { QV_FORWARD(setSpeed(value)); }
void TechPlay::Dragga_File(const QStringList& files) { QV_FORWARD(Dragga_File(files)); }
void TechPlay::MIDIOutput2_MessagePlayed(int userValue) { QV_FORWARD(MIDIOutput2_MessagePlayed(userValue)); }

#undef QV_FORWARD
