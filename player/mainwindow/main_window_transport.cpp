// The main window over its transport: the user's commands sent to it, and what it says shown on the
// window's controls (the lamps and their blinking, the latched buttons, the times, the slider, the
// title).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QWindow>

#include "app/services.h"
#include "player/mainwindow/main_window.h"
#include "player/mainwindow/main_window_lamps.h"
#include "player/mainwindow/position_slider.h"
#include "player/menus/file_menu_commands.h"
#include "player/transport/player_transport.h"

namespace {
// Each tick turns a lamp over once, so a full on-and-off cycle lasts two ticks, 1050 ms.
constexpr int kBlinkMs = 525;

// Starting a timer that already runs begins its wait again, so a repeated call puts the next
// colour change off by a whole interval.
void startBlinking(QTimer& t) {
  t.setInterval(kBlinkMs);
  t.start();
}

// The lamp keeps the colour of the last tick, so callers set it themselves afterwards. The
// interval is left at 0, at which a started timer would fire on every pass of the event loop:
// start it again only through startBlinking, which sets the interval first.
void stopBlinking(QTimer& t) {
  t.stop();
  t.setInterval(0);
}
}  // namespace

// Call this once, after the controls are built: a second call would connect every command twice,
// and the time labels and the slider are looked up here and then used unchecked at every tick.
void MainWindow::attachTransport(PlayerTransport& t) {
  transport_ = &t;
  t.setWindow(this);

  // The user's commands.
  for (const char* n : {"playButton", "pauseButton", "stopButton"})
    if (QAbstractButton* b = button(n)) b->setCheckable(true);
  // The transport is the connection's context object, so the connection ends with it and the
  // captured reference is not used afterwards. A button that does not exist is skipped.
  auto click = [this, &t](const char* name, auto fn) {
    if (QAbstractButton* b = button(name)) connect(b, &QAbstractButton::clicked, &t, fn);
  };
  click("playButton", [&t] { t.play(); });
  click("pauseButton", [&t] { t.pauseOrContinue(); });
  click("stopButton", [&t] { t.stop(); });
  click("openButton", [&t] { t.chooseAndOpenFile(); });
  click("searchButton", [this] { searchButtonClicked(); });
  auto menu = [this, &t](const char* name, auto fn) {
    if (QAction* a = action(name)) connect(a, &QAction::triggered, &t, fn);
  };
  menu("openMidiItem", [this, &t] { openMidiItemClicked(services_, t); });
  menu("openMp3Item", [&t] { t.chooseMp3File(); });
  menu("openWmaItem", [&t] { t.chooseWmaFile(); });
  menu("openWaveItem", [this, &t] { openWaveItemClicked(services_, t); });
  menu("openMediaItem", [&t] { t.chooseAnyMediaFile(); });
  menu("openCdItem", [this] { openCdItemClicked(); });
  menu("searchItem", [this] { searchButtonClicked(); });
  menu("helpTopicsItem", [&t] { t.showHelpTopics(); });
  // The press and release signals exist only on PositionSlider; with a plain QSlider none of the
  // three seek connections is made.
  if (auto* s = qobject_cast<PositionSlider*>(positionSlider())) {
    // sliderMoved comes only while the thumb is held, so a value the clock sets on a free thumb
    // does not return to the transport as a seek.
    connect(s, &QSlider::sliderMoved, &t, [&t](int v) { t.sliderMoved(v); });
    connect(s, &PositionSlider::mouseDown, &t, [&t, s] { t.sliderPressed(s->value()); });
    connect(s, &PositionSlider::mouseUp, &t, [&t, s] { t.sliderReleased(s->value()); });
  }

  // What the transport says.
  connect(&t, &PlayerTransport::stateChanged, this, &MainWindow::showTransportState);
  connect(&t, &PlayerTransport::commandEnabledChanged, this, &MainWindow::showCommandEnabled);
  // The clock's ten ticks a second reach these three: found once, not by name at every tick.
  QLabel* elapsed = label("runningTimeLabel");
  QLabel* total = label("totalTimeLabel");
  QSlider* slider = positionSlider();
  connect(&t, &PlayerTransport::positionChanged, this, [elapsed](double, const QString& text) { elapsed->setText(text); });
  connect(&t, &PlayerTransport::sliderValueChanged, this, [slider](int v) { slider->setValue(v); });
  // Lowering the maximum below the current value pulls the value down with it.
  connect(&t, &PlayerTransport::lengthChanged, this, [total, slider](double, const QString& text, int sliderMaximum) {
    total->setText(text);
    slider->setMaximum(sliderMaximum);
  });
  connect(&t, &PlayerTransport::titleChanged, this, &MainWindow::showTitle);
  connect(&t, &PlayerTransport::titleCleared, this, [this] { label("songTitleLabel")->clear(); });
  connect(&t, &PlayerTransport::taskbarTitleChanged, this, [this](const QString& title) {
    if (taskbarWindow) taskbarWindow->setWindowTitle(title);
  });
  connect(&t, &PlayerTransport::emptied, this, &MainWindow::showEmpty);
  connect(&t, &PlayerTransport::songInTrackModeChanged, this,
          [this](bool on) { setLamp("trackModeLamp", on ? kGreen : kLightGrey); });
  connect(&t, &PlayerTransport::lyricsWindowKindChanged, this, &MainWindow::showLyricsWindowKind);
  // Disabling the window disables its children too, but each keeps its own setting: a button that
  // showCommandEnabled turned off stays off after the unlock.
  connect(&t, &PlayerTransport::windowLockChanged, this, [this](bool locked) { setEnabled(!locked); });
  connect(&t, &PlayerTransport::pointerChanged, this, &MainWindow::showTransportPointer);
}

PlayerTransport* MainWindow::transport() const { return transport_.data(); }

// The native window handle is null until the window is first created, and a window can count as
// visible while the system exposes none of it; both give false.
bool MainWindow::positionVisible() const {
  const QWindow* w = windowHandle();
  return isVisible() && !isMinimized() && w && w->isExposed();
}

int MainWindow::positionSliderSpan() const {
  const QSlider* s = positionSlider();
  return s ? s->width() : 0;
}

// Answering true uses the request up: both flags are cleared, so a second call gives false until
// one is set again. With the lyrics detached the answer is false and the flags stay as they were.
bool MainWindow::takeLyricsWithSong() {
  if (!(lyricsWindowShown || lyricsWithNextSong) || lyricsDetached) return false;
  // Not shown until it comes up with the song.
  lyricsWindowShown = false;
  lyricsWithNextSong = false;
  return true;
}

// Playing, Paused and Stopped set all three lamps and latches. Idle, Opening and Ready touch the
// play or stop lamp alone and leave the latches as the last state set them.
void MainWindow::showTransportState(TransportState state) {
  switch (state) {
    case TransportState::Idle:
      stopBlinking(playBlinkTimer);
      setLamp("playLamp", kLightGrey);
      break;
    case TransportState::Opening: setLamp("stopLamp", kLightGrey); break;
    // Only the timer starts here; the lamp itself first changes 525 ms later.
    case TransportState::Ready: startBlinking(playBlinkTimer); break;
    case TransportState::Playing:
      stopBlinking(pauseBlinkTimer);
      // Without this stop the next tick would find the play lamp green, not yellow, and turn it
      // yellow during play.
      stopBlinking(playBlinkTimer);
      setLamps(kGreen, kLightGrey, kLightGrey);
      setLatch(1, 2, 2);
      break;
    case TransportState::Paused:
      startBlinking(pauseBlinkTimer);
      setLamps(kLightGrey, kRed, kLightGrey);
      setLatch(2, 1, 2);
      break;
    case TransportState::Stopped:
      stopBlinking(pauseBlinkTimer);
      setLatch(2, 2, 1);
      setLamps(kLightGrey, kLightGrey, kRed);
      break;
  }
}

void MainWindow::pauseBlinkTimerFired() {
  // A tick that arrives when the transport is no longer paused leaves the lamp alone.
  if (!transport_ || !transport_->paused()) return;
  setLamp("pauseLamp", lamp("pauseLamp") == kRed ? kLightGrey : kRed);
}

// The lamp's own colour is the blink's memory: yellow goes to grey, and whatever else it shows
// goes to yellow.
void MainWindow::playBlinkTimerFired() { setLamp("playLamp", lamp("playLamp") == kYellow ? kLightGrey : kYellow); }

// 1 means pressed in, other values released: (2, 1, 2) latches pause alone. setChecked does not
// emit clicked, so showing a state never sends a command back to the transport.
void MainWindow::setLatch(int play, int pause, int stop) {
  const std::pair<const char*, int> looks[] = {{"playButton", play}, {"pauseButton", pause}, {"stopButton", stop}};
  for (const auto& [name, look] : looks) {
    if (QAbstractButton* b = button(name)) {
      b->setChecked(look == 1);
      b->setProperty("ToggleLook", look);
    }
  }
}

void MainWindow::setLamps(const QColor& play, const QColor& pause, const QColor& stop) {
  setLamp("playLamp", play);
  setLamp("pauseLamp", pause);
  setLamp("stopLamp", stop);
}

void MainWindow::showCommandEnabled(TransportCommand command, bool enabled) {
  const char* name = nullptr;
  switch (command) {
    case TransportCommand::Play: name = "playButton"; break;
    case TransportCommand::Pause: name = "pauseButton"; break;
    case TransportCommand::Stop: name = "stopButton"; break;
    case TransportCommand::Seek: name = "positionSlider"; break;
    case TransportCommand::Notepad: name = "notepadButton"; break;
    case TransportCommand::Tracks: name = "tracksButton"; break;
    // This command is a menu action, not a widget, so control() cannot serve it.
    case TransportCommand::AddFavourite:
      if (QAction* a = action("addFavouriteItem")) a->setEnabled(enabled);
      return;
  }
  if (QWidget* w = control(name)) w->setEnabled(enabled);
}

void MainWindow::showTitle(const QString& text, const QString& toolTip) {
  QLabel* title = label("songTitleLabel");
  title->setText(text);
  title->setToolTip(toolTip);
  // The compact layout's title follows (the layout switch copies it otherwise).
  if (compactMode) {
    QLabel* small = label("compactTitleLabel");
    small->setText(text);
    small->setToolTip(toolTip);
  }
}

// The compact title is cleared in either layout, so a later switch shows no old song. The slider,
// lamps and latches are not touched.
void MainWindow::showEmpty() {
  for (const char* n : {"songTitleLabel", "totalTimeLabel", "runningTimeLabel", "compactTitleLabel"}) {
    if (QLabel* l = label(n)) {
      l->clear();
      l->setToolTip(QString());
    }
  }
}

void MainWindow::showLyricsWindowKind(bool songLyrics) {
  const QString lyricsCaption = songLyrics ? services_.msg(864, "Lyrics").toUpper() : QStringLiteral("INFO");
  for (const char* n : {"lyricsButton", "compactLyricsButton"}) {
    if (QAbstractButton* b = button(n)) {
      b->setText(lyricsCaption);
      b->setEnabled(true);
    }
  }
}

// Qt stacks override cursors, and this window keeps at most one entry for the transport. Wait,
// Busy, Normal runs as set, change, restore; a second Normal finds the flag false and pops nothing
// that belongs to others.
void MainWindow::showTransportPointer(TransportPointer pointer) {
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

void MainWindow::searchButtonClicked() {
  if (QWidget* t = control("hiddenFocusButton")) t->setFocus();
  if (transport_) transport_->openSearch();
}

void MainWindow::openCdItemClicked() {
  setFocus();
  if (transport_) transport_->playCd();
}

// Does nothing, and does not evaluate the arguments, while there is no transport. It expands to a
// bare if, so use it as a whole statement, never before an else.
#define QV_FORWARD(call) \
  if (PlayerTransport* t = transport()) t->call

// Entry points for direct calls. attachTransport already wires the buttons' clicks to the
// transport, so connecting those clicks here as well would run each command twice.
void MainWindow::playButtonClicked() { QV_FORWARD(play()); }
void MainWindow::pauseButtonClicked() { QV_FORWARD(pauseOrContinue()); }
void MainWindow::stopButtonClicked() { QV_FORWARD(stop()); }
void MainWindow::openButtonClicked() { QV_FORWARD(chooseAndOpenFile()); }
void MainWindow::applyButtonClicked() { QV_FORWARD(applyChanges()); }
void MainWindow::speedBarChanged(int value) { QV_FORWARD(setSpeed(value)); }
void MainWindow::dropFiles(const QStringList& files) { QV_FORWARD(dropFiles(files)); }
void MainWindow::songOutputMessagePlayed(int userValue) { QV_FORWARD(songOutputMessagePlayed(userValue)); }

#undef QV_FORWARD
