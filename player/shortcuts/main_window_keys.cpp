#include "player/shortcuts/main_window_keys.h"

#include <QKeyEvent>
#include <QScrollBar>

#include "app/shared_procs.h"
#include "app/shortcuts/shortcut_keys_qt.h"
#include "app/techmod2.h"
#include "engine/track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/mainwindow/techplay.h"
#include "player/tracks/main_track_panel.h"
#include "player/transport/player_transport.h"

namespace {

TrackPanelWidget* panelWidget(const TechPlay& w) {
  MainTrackPanel* p = w.trackPanel();
  return p ? p->widget() : nullptr;
}

BarState barState(const QScrollBar* b) {
  if (!b) return BarState{0, 0, 0, false};
  return BarState{b->value(), b->minimum(), b->maximum(), b->isEnabled()};
}

void focus(QWidget* w) {
  if (!w || !w->isVisible()) return;
  w->activateWindow();
  w->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// --- the Alt commands ------------------------------------------------------------------------

bool TechPlayFunctions::trackPanelShown() const { return win_.TrackPanelShown; }
bool TechPlayFunctions::keyboardShown() const { return win_.KeyboardShown; }

bool TechPlayFunctions::enabled(MainCommand c) const { return win_.commandEnabled(c); }

void TechPlayFunctions::run(MainCommand c) { win_.runCommand(c); }

void TechPlayFunctions::focusWindow(CompanionWindow w) {
  const MainWindowLinks& links = win_.links();
  switch (w) {
    case CompanionWindow::Playlist: focus(links.playlistWindow()); break;
    case CompanionWindow::Lyrics: focus(links.lyricsWindow()); break;
    case CompanionWindow::Keyboard: focus(links.keyboardWindow()); break;
    case CompanionWindow::Notepad: focus(links.notepadWindow()); break;
  }
}

BarState TechPlayFunctions::speedBar() const {
  TrackPanelWidget* p = panelWidget(win_);
  return barState(p ? p->speedBar() : nullptr);
}

BarState TechPlayFunctions::transposeBar() const {
  // In semitones: the bar's own value runs the other way (its top is its minimum).
  TrackPanelWidget* p = panelWidget(win_);
  const TransposeBar* b = p ? p->transposeBar() : nullptr;
  if (!b) return BarState{0, 0, 0, false};
  return BarState{b->semitones(), TransposeBar::Semitones(b->maximum()), TransposeBar::Semitones(b->minimum()),
                  b->isEnabled()};
}

void TechPlayFunctions::setSpeed(int value) {
  if (TrackPanelWidget* p = panelWidget(win_)) p->speedBar()->setValue(value);
}

void TechPlayFunctions::setTransposition(int value) {
  if (TrackPanelWidget* p = panelWidget(win_)) p->transposeBar()->setSemitones(value);
}

// --- the shared rows -------------------------------------------------------------------------

bool TechPlayShortcuts::busy() const {
  const PlayerTransport* t = win_.transport();
  return t && (t->openInProgress() || t->busy());
}
bool TechPlayShortcuts::fileLoaded() const {
  const PlayerTransport* t = win_.transport();
  return t && !t->currentFile().isEmpty();
}
bool TechPlayShortcuts::songLoaded() const {
  const PlayerTransport* t = win_.transport();
  return t && !t->loadedSong().isEmpty();
}
bool TechPlayShortcuts::playEnabled() const {
  // As the window shows Play: allowed by the transport, the window not locked.
  const PlayerTransport* t = win_.transport();
  return t && t->isEnabled(TransportCommand::Play) && !t->windowLocked();
}
bool TechPlayShortcuts::playingOrPaused() const {
  const PlayerTransport* t = win_.transport();
  return t && t->playingOrPaused();
}
bool TechPlayShortcuts::playlistShown() const { return win_.links().playlistShown(); }
bool TechPlayShortcuts::keyboardShown() const { return win_.KeyboardShown; }
bool TechPlayShortcuts::trackPanelShown() const { return win_.TrackPanelShown; }
bool TechPlayShortcuts::tooltipsOn() const { return tm_.config.TooltipsOn; }
void TechPlayShortcuts::play() { win_.cmdPlay_Click(); }
void TechPlayShortcuts::pause() { win_.CmdPause_Click(); }
void TechPlayShortcuts::stop() { win_.cmdStop_Click(); }
void TechPlayShortcuts::openFile() { win_.cmdApri_Click(); }
void TechPlayShortcuts::volumeControl() { Show_Volume_Control(tm_); }

void TechPlayShortcuts::focusPlaylist() { win_.links().focusPlaylistList(); }

void TechPlayShortcuts::focusOffscreenButton() { win_.focusOffscreenButton(); }

void TechPlayShortcuts::altFunction(int qtKey) { Attiva_Funzione(qtKey, functions_); }
void TechPlayShortcuts::selectTrackRow(int n, bool plusTwelve) { Select_Main_Track_Row(win_, n, plusTwelve); }

void Select_Main_Track_Row(TechPlay& window, int n, bool plusTwelve) {
  MainTrackPanel* p = window.trackPanel();
  Select_Track_Row(p ? &p->panel() : nullptr, n, plusTwelve ? 1 : 0, false);
}
void TechPlayShortcuts::showHelp(int topic) { Show_Help(tm_, topic); }
void TechPlayShortcuts::chooseLanguage() {
  Choose_Language(tm_);
  win_.links().languageChosen();
}
void TechPlayShortcuts::refreshMainTooltips() { win_.Set_Tooltips(true); }
void TechPlayShortcuts::closeWindow() { win_.cmdExit_Click(); }
void TechPlayShortcuts::captionsAgain() { win_.Set_Captions(); }

// --- the key preview -------------------------------------------------------------------------

MainWindowKeys::MainWindowKeys(Techmod2& tm, TechPlay& window)
    : QObject(&window), win_(window), commands_(tm, window) {
  watch(&window);
}

void MainWindowKeys::watch(QObject* o) {
  o->installEventFilter(this);
  for (QObject* c : o->children())
    if (c->isWidgetType()) watch(c);
}

bool MainWindowKeys::Form_KeyDown(const QKeyEvent& k, QObject* receiver) {
  if (Pass_Shortcut_Key(ShortcutWindow::Main, k, commands_)) return true;
  // Space never presses the Stop or the Volume button that has the focus.
  const QString name = receiver->objectName();
  return k.key() == Qt::Key_Space && (name == QLatin1String("cmdStop") || name == QLatin1String("cmdVol"));
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded: {
      // Controls made later (the track panel's) see the keys first as well.
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType()) watch(child);
      break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // Seen once, where the key arrives first; one a control leaves travels up through its parents.
      QWidget* f = win_.focusWidget();
      if (watched != (f ? static_cast<QObject*>(f) : &win_)) break;
      return Form_KeyDown(*static_cast<QKeyEvent*>(event), watched);
    }
    default: break;
  }
  return QObject::eventFilter(watched, event);
}
