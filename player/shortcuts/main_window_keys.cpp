/*
 * Catches the main window's keys before its controls do and turns them into player actions. An
 * event filter sits on the window and on its child widgets; a key is taken only where it first
 * arrives and goes to the shared shortcut rows, which act through the shortcut object here. That
 * object reads the state of the transport and the window, runs the window's click handlers, and
 * passes Alt keys on to the command table through a second adapter. The transport and the track
 * panel are looked up at the time of the call, since either can be absent.
 */
#include "player/shortcuts/main_window_keys.h"

#include <QKeyEvent>
#include <QScrollBar>

#include "app/services.h"
#include "app/shared_procs.h"
#include "app/shortcuts/shortcut_keys_qt.h"
#include "engine/track_panel.h"
#include "player/mainwindow/main_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "windows/help_window.h"
#include "windows/language_dialog.h"

namespace {

// Null while there is no track panel or its controls cannot be made. Asking may itself create
// them, as the panel builds its widget on first use.
TrackPanelWidget* panelWidget(const MainWindow& w) {
  MainTrackPanel* p = w.trackPanel();
  return p ? p->widget() : nullptr;
}

BarState barState(const QScrollBar* b) {
  // Disabled and with an empty range, so that a key press finds nothing to move.
  if (!b) return BarState{0, 0, 0, false};
  return BarState{b->value(), b->minimum(), b->maximum(), b->isEnabled()};
}

void focus(QWidget* w) {
  // A hidden window stays hidden: the key only brings forward what is already open.
  if (!w || !w->isVisible()) return;
  w->activateWindow();
  w->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// --- the Alt commands ------------------------------------------------------------------------

bool MainWindowKeyFunctions::trackPanelShown() const { return win_.trackPanelShown; }
bool MainWindowKeyFunctions::keyboardShown() const { return win_.keyboardShown; }

bool MainWindowKeyFunctions::enabled(MainCommand c) const { return win_.commandEnabled(c); }

void MainWindowKeyFunctions::run(MainCommand c) { win_.runCommand(c); }

void MainWindowKeyFunctions::focusWindow(CompanionWindow w) {
  const MainWindowLinks& links = win_.links();
  switch (w) {
    case CompanionWindow::Playlist: focus(links.playlistWindow()); break;
    case CompanionWindow::Lyrics: focus(links.lyricsWindow()); break;
    case CompanionWindow::Keyboard: focus(links.keyboardWindow()); break;
    case CompanionWindow::Notepad: focus(links.notepadWindow()); break;
  }
}

BarState MainWindowKeyFunctions::speedBar() const {
  TrackPanelWidget* p = panelWidget(win_);
  return barState(p ? p->speedBar() : nullptr);
}

BarState MainWindowKeyFunctions::transposeBar() const {
  // In semitones: the bar's own value runs the other way (its top is its minimum).
  TrackPanelWidget* p = panelWidget(win_);
  const TransposeBar* b = p ? p->transposeBar() : nullptr;
  if (!b) return BarState{0, 0, 0, false};
  // Low and high trade places in the conversion: for -96 to 96 semitones the bar's maximum gives
  // -96 and its minimum 96. The clamp on the stepped value needs low not above high.
  return BarState{b->semitones(), TransposeBar::semitonesOf(b->maximum()), TransposeBar::semitonesOf(b->minimum()),
                  b->isEnabled()};
}

void MainWindowKeyFunctions::setSpeed(int value) {
  if (TrackPanelWidget* p = panelWidget(win_)) p->speedBar()->setValue(value);
}

void MainWindowKeyFunctions::setTransposition(int value) {
  if (TrackPanelWidget* p = panelWidget(win_)) p->transposeBar()->setSemitones(value);
}

// --- the shared rows -------------------------------------------------------------------------

bool MainWindowOwnShortcuts::busy() const {
  const PlayerTransport* t = win_.transport();
  return t && (t->openInProgress() || t->busy());
}
bool MainWindowOwnShortcuts::fileLoaded() const {
  const PlayerTransport* t = win_.transport();
  return t && !t->currentFile().isEmpty();
}
bool MainWindowOwnShortcuts::songLoaded() const {
  const PlayerTransport* t = win_.transport();
  return t && !t->loadedSong().isEmpty();
}
bool MainWindowOwnShortcuts::playEnabled() const {
  // As the window shows Play: allowed by the transport, the window not locked.
  const PlayerTransport* t = win_.transport();
  return t && t->isEnabled(TransportCommand::Play) && !t->windowLocked();
}
bool MainWindowOwnShortcuts::playingOrPaused() const {
  const PlayerTransport* t = win_.transport();
  return t && t->playingOrPaused();
}
bool MainWindowOwnShortcuts::playlistShown() const { return win_.links().playlistShown(); }
bool MainWindowOwnShortcuts::keyboardShown() const { return win_.keyboardShown; }
bool MainWindowOwnShortcuts::trackPanelShown() const { return win_.trackPanelShown; }
bool MainWindowOwnShortcuts::tooltipsOn() const { return services_.settings().tooltipsOn; }
void MainWindowOwnShortcuts::play() { win_.playButtonClicked(); }
void MainWindowOwnShortcuts::pause() { win_.pauseButtonClicked(); }
void MainWindowOwnShortcuts::stop() { win_.stopButtonClicked(); }
void MainWindowOwnShortcuts::openFile() { win_.openButtonClicked(); }
void MainWindowOwnShortcuts::volumeControl() { startVolumeControl(services_); }

void MainWindowOwnShortcuts::focusPlaylist() { win_.links().focusPlaylistList(); }

void MainWindowOwnShortcuts::focusOffscreenButton() { win_.focusOffscreenButton(); }

void MainWindowOwnShortcuts::altFunction(int qtKey) { runMainWindowKey(qtKey, functions_); }
void MainWindowOwnShortcuts::selectTrackRow(int n, bool plusTwelve) { selectMainTrackRow(win_, n, plusTwelve); }

void selectMainTrackRow(MainWindow& window, int n, bool plusTwelve) {
  MainTrackPanel* p = window.trackPanel();
  selectPanelRow(p ? &p->panel() : nullptr, n, plusTwelve ? 1 : 0, false);
}
void MainWindowOwnShortcuts::showHelp(int topic) { openHelp(services_, topic); }
void MainWindowOwnShortcuts::chooseLanguage() {
  runLanguageDialog(services_);
  // Runs once the dialog call returns, whatever its outcome, which is not looked at here.
  win_.links().languageChosen();
}
void MainWindowOwnShortcuts::refreshMainTooltips() { win_.applyTooltips(true); }
void MainWindowOwnShortcuts::closeWindow() { win_.closeButtonClicked(); }
void MainWindowOwnShortcuts::captionsAgain() { win_.applyCaptions(); }

// --- the key preview -------------------------------------------------------------------------

MainWindowKeys::MainWindowKeys(Services& services, MainWindow& window)
    : QObject(&window), win_(window), commands_(services, window) {
  // Covers the window and the widgets it has now; those added later are caught by their ChildAdded
  // event.
  watch(&window);
}

// Goes down through the child widgets at every depth. Meeting a widget twice does no harm: Qt
// moves a filter that is installed again to the front and still calls it once.
void MainWindowKeys::watch(QObject* o) {
  o->installEventFilter(this);
  for (QObject* c : o->children())
    if (c->isWidgetType()) watch(c);
}

bool MainWindowKeys::windowKeyPressed(const QKeyEvent& k, QObject* receiver) {
  // The shortcut rows come first, so a Space they use never gets as far as the button test.
  if (passShortcutKey(ShortcutWindow::Main, k, commands_)) return true;
  // Space never presses the Stop or the Volume button that has the focus.
  const QString name = receiver->objectName();
  // Holds for press and release alike, as a Qt button goes down on the press and clicks on the
  // release. Space on another control, and other keys, go on to the control.
  return k.key() == Qt::Key_Space &&
         (name == QLatin1String("stopButton") || name == QLatin1String("volumeControlButton"));
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded: {
      // Controls made later (the track panel's) see the keys first as well.
      QObject* child = static_cast<QChildEvent*>(event)->child();
      // The child may still be under construction here, so only what QObject itself offers is used
      // on it.
      if (child->isWidgetType()) watch(child);
      break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // Seen once, where the key arrives first; one a control leaves travels up through its parents.
      QWidget* f = win_.focusWidget();
      // With no focus widget the window itself receives the key. A key that a control ignores is
      // sent on to its parent, which is filtered too; without this test one press could run its
      // command twice.
      if (watched != (f ? static_cast<QObject*>(f) : &win_)) break;
      return windowKeyPressed(*static_cast<QKeyEvent*>(event), watched);
    }
    default: break;
  }
  return QObject::eventFilter(watched, event);
}
