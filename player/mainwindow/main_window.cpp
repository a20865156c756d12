#include "player/mainwindow/main_window.h"

#include <QFontMetrics>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <utility>

#include "app/services.h"
#include "app/settings_save_notice.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"
#include "app/twips.h"
#include "engine/midi_ports.h"
#include "player/mainwindow/main_captions.h"
#include "player/mainwindow/main_window_lamps.h"
#include "player/mainwindow/position_slider.h"
#include "player/shortcuts/main_window_functions.h"
#include "player/shortcuts/main_window_keys.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "windows/captions/caption_context.h"
#include "windows/captions/caption_fit.h"
#include "windows/own_look.h"

#include <QPointer>

namespace {
Medium mediumOf(const MainWindow& w) { return w.transport() ? w.transport()->medium() : Medium::None; }

}  // namespace

MainWindow::MainWindow(Services& services, SongEngine& engine, MainWindowLinks& links, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), services_(services), engine_(engine), links_(&links) {
  setObjectName("MainWindow");
  useOwnWindowPalette(*this);
  setAttribute(Qt::WA_DeleteOnClose, false);
  QFont f("Arial");
  f.setPointSizeF(8.25);
  setFont(f);
  build();
  // Captions must fit buttons of the designed size. Set on the panel that holds every control, not
  // on the window: a dialog opened on the window would take it too (its buttons squeezed).
  controls_.value(QStringLiteral("mainPanel"))->setStyleSheet(QStringLiteral("QPushButton, QToolButton { padding: 0px; }"));
  buildMenu();
  applyLayout();
  new MainWindowKeys(services_, *this);
  connect(&pauseBlinkTimer, &QTimer::timeout, this, [this] { pauseBlinkTimerFired(); });
  connect(&playBlinkTimer, &QTimer::timeout, this, [this] { playBlinkTimerFired(); });
}

MainWindow::~MainWindow() {
  restoreCursor();
  if (transportPointerSet_) QApplication::restoreOverrideCursor();
}

void MainWindow::watch(QWidget* w) {
  w->installEventFilter(this);
  // Every widget takes part in drops, so that a drop on a surface that accepts none is refused there
  // instead of reaching the surface beneath it.
  w->setAcceptDrops(true);
}

void MainWindow::takeTrackPanelWidget(TrackPanelWidget& panel) {
  controls_.value("panelDivider")->raise();
  if (QWidget* strip = panel.captionStrip()) installSurface(strip, Drag | Drop);
  const CaptionContext ctx = captionContextFor(services_);
  panel.setCaptions(services_);
  setTooltipsWithin(&panel, QStringLiteral("MainWindow"), ctx, services_.settings().tooltipsOn);
}

void MainWindow::installSurface(QWidget* w, int flags) {
  surfaces_[w] = flags;
  watch(w);
}

int MainWindow::surfaceFlags(const QWidget* w) const { return surfaces_.value(w, 0); }

QWidget* MainWindow::control(const QString& name) const {
  if (QWidget* w = controls_.value(name)) return w;
  return findChild<QWidget*>(name);
}
QAbstractButton* MainWindow::button(const QString& name) const { return qobject_cast<QAbstractButton*>(control(name)); }
QLabel* MainWindow::label(const QString& name) const { return qobject_cast<QLabel*>(control(name)); }
MainTrackPanel* MainWindow::trackPanel() const { return tracks_.data(); }
QTableWidget* MainWindow::trackGrid() const {
  return tracks_ && tracks_->widget() ? tracks_->widget()->grid() : nullptr;
}
QSlider* MainWindow::positionSlider() const { return qobject_cast<QSlider*>(control("positionSlider")); }
QAction* MainWindow::action(const QString& name) const { return openMenu_->findChild<QAction*>(name); }

void MainWindow::setLamp(const QString& name, const QColor& colour) {
  if (QWidget* w = control(name)) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
  }
}
QColor MainWindow::lamp(const QString& name) const {
  QWidget* w = control(name);
  return w ? w->palette().color(QPalette::Window) : QColor();
}

QRect MainWindow::screenTw() const {
  if (screenOverride_) return *screenOverride_;
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect a = s ? s->availableGeometry() : QRect(0, 0, 800, 600);
  return QRect(twips::fromPx(a.x()), twips::fromPx(a.y()), twips::fromPx(a.width()), twips::fromPx(a.height()));
}

QRect MainWindow::geometryTw() const { return QRect(layout_.left, layout_.top, layout_.width, layout_.height); }

void MainWindow::moveTw(QPoint p) {
  layout_.left = p.x();
  layout_.top = p.y();
  move(twips::pointPx(p.x(), p.y()));
}

void MainWindow::applyLayout() {
  for (const QString& name : layout_.order()) {
    QWidget* w = controls_.value(name);
    const ControlGeom& g = layout_.at(name);
    int width = g.width;
    if (name == "mainPanel") width = layout_.panelWidth();
    w->setGeometry(twips::rectPx(g.left, g.top, width, g.height));
    if (g.fontPt > 0) {
      QFont f = w->font();
      f.setPointSizeF(g.fontPt);
      w->setFont(f);
    }
    w->setVisible(g.visible);
  }
  // The small caption buttons lie over the compact title's end, the big ones over the track
  // panel's top right corner.
  for (const char* n : {"compactMinimiseButton", "compactRollUpButton", "compactCloseButton", "minimiseButton",
                        "rollUpButton", "closeButton"})
    controls_.value(n)->raise();
  setGeometry(twips::rectPx(layout_.left, layout_.top, layout_.width, layout_.height));
  fitCaptions();
}

void MainWindow::fitCaptions() {
  // The designed button sizes assume the designer's font; where this system's font is wider, a
  // caption is set narrower or a little smaller rather than cut off.
  for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
    auto* b = qobject_cast<QAbstractButton*>(it.value());
    if (!b || b->text().isEmpty()) continue;
    const ControlGeom& g = layout_.at(it.key());
    fitCaption(b, b->text(), g.fontPt > 0 ? g.fontPt : font().pointSizeF(), 6);   // 6: the button frame
  }
}


void MainWindow::showCompanionsByFlags() {
  if (links_->playlistShown())
    if (QWidget* w = links_->playlistWindow()) w->show();
  if (lyricsWindowShown)
    if (QWidget* w = links_->lyricsWindow()) w->show();
  if (keyboardShown)
    if (QWidget* w = links_->keyboardWindow()) w->show();
  keepControlsUncovered();
}

std::vector<QRect> MainWindow::companionsOver() const {
  std::vector<QRect> over;
  const QRect mine = frameGeometry();
  for (QWidget* w : {links_->playlistWindow(), links_->lyricsWindow(), links_->keyboardWindow()})
    if (w && w->isVisible() && w->frameGeometry().intersects(mine)) over.push_back(w->frameGeometry());
  return over;
}

void MainWindow::keepControlsUncovered() {
  // A companion window shown or left where the main window now lies goes beneath it, so that a
  // click on the main window's controls never lands on another window.
  if (isVisible() && !companionsOver().empty()) services_.topmost().raise(this);
}

// ---------------------------------------------------------------- layouts

void MainWindow::windowDoubleClicked() {
  const MainLayout::SwitchResult r = layout_.switchLayout(screenTw(), keyboardShown, trackPanelShown);
  compactMode = layout_.compact;
  if (layout_.compact) {
    QLabel* title = label("songTitleLabel");
    QLabel* small = label("compactTitleLabel");
    small->setText(title->text().left(36));
    small->setToolTip(title->toolTip());
    // The compact twins of the window buttons follow them.
    const std::pair<const char*, const char*> twins[] = {{"playlistButton", "compactPlaylistButton"},
                                                         {"lyricsButton", "compactLyricsButton"},
                                                         {"keyboardButton", "compactKeyboardButton"}};
    for (const auto& [full, twin] : twins) control(twin)->setEnabled(control(full)->isEnabled());
  }
  applyLayout();
  windowResized();
  if (r.dockKeyboard) links_->dockKeyboard();
  if (r.prepareTracks) openTrackPanel();
}

// ---------------------------------------------------------------- track panel

void MainWindow::openTrackPanel() {
  trackPanelShown = true;
  if (tracks_) tracks_->widget();  // made before the panel first shows
  if (!compactMode) {
    layout_.openTrackPanel(isMinimized());
    if (layout_.centreIfOffScreen(screenTw())) {
      // The docked windows keep their places beside the moved window; their tops stay.
      if (links_->playlistShown())
        if (QWidget* p = links_->playlistWindow()) p->move(twips::toPx(layout_.left), p->y());
      if (lyricsWindowShown)
        if (QWidget* l = links_->lyricsWindow();
            l && !(l->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
          l->move(twips::toPx(layout_.left + MainLayout::kWideWidth - twips::fromPx(l->width())), l->y());
    }
    applyLayout();
  }
  if (keyboardShown)
    if (PlayerTransport* t = transport()) t->focusKeyboard();
}

void MainWindow::shutTrackPanel() {
  trackPanelShown = false;
  layout_.shutTrackPanel(isMinimized());
  applyLayout();
}

void MainWindow::tracksButtonClicked() {
  QAbstractButton* b = button("tracksButton");
  PlayerTransport* t = transport();
  if (!t || t->busy()) {
    // Nothing is reopened now, so nothing is switched either.
    b->setChecked(trackModeOn);
    return;
  }
  b->setEnabled(false);
  trackModeOn = !trackModeOn;
  b->setChecked(trackModeOn);
  b->setProperty("ToggleLook", trackModeOn ? 1 : 2);
  // The place the medium has reached; the slider only shows it.
  const double start = t->outputStopped() ? 0.0 : t->playPosition();
  bool keep = false;
  if (t->currentFile() == lastToggledFile)
    keep = true;
  else
    lastToggledFile = t->currentFile();
  // The button comes back once the song has opened again in the other mode.
  t->openMediaFile(t->currentFile(), OpenRequest::ListInRecent, start, keep, [b = QPointer<QAbstractButton>(b)](bool) {
    if (b) b->setEnabled(true);
  });
}

void MainWindow::windowResized() {
  if (inResize_) return;
  inResize_ = true;
  links_->unloadInstrumentPicker();
  if (!isMinimized()) {
    layout_.width = layout_.resizeWidth(mediumOf(*this));
    links_->startIsOver();
  }
  QWidget* panel = controls_.value("mainPanel");
  panel->resize(twips::toPx(layout_.panelWidth()), panel->height());
  if (!isMinimized()) resize(twips::toPx(layout_.width), twips::toPx(layout_.height));
  if (hiddenByMinimise) {
    hiddenByMinimise = false;
    showCompanionsByFlags();
  }
  inResize_ = false;
}

// ---------------------------------------------------------------- drag

void MainWindow::dragStart(double x, double y) {
  links_->unloadInstrumentPicker();
  drag_.begin(QPointF(x, y), QPoint(layout_.left, layout_.top));
  if (!cursorSet_) {
    QApplication::setOverrideCursor(Qt::SizeAllCursor);
    cursorSet_ = true;
  }
}

void MainWindow::dragEnd(double x, double y) {
  if (auto place = drag_.end(QPointF(x, y), QSize(layout_.width, layout_.height), screenTw())) {
    moveTw(*place);
    QWidget* playlist = links_->playlistWindow();
    QWidget* lyrics = links_->lyricsWindow();
    const DockedPlaces d =
        dockedFollowers(geometryTw(), layout_.compact, links_->playlistShown() && playlist, links_->playlistDetached(),
                        lyricsWindowShown && lyrics, lyricsDetached, lyrics ? twips::fromPx(lyrics->width()) : 0);
    // The followers are not held on the screen: pulled back up onto it at the screen's bottom, they
    // would lie over the main window's controls.
    auto follow = [](QWidget* w, QPoint place) { w->move(twips::pointPx(place.x(), place.y())); };
    if (d.playlist) follow(playlist, *d.playlist);
    if (d.lyrics) follow(lyrics, *d.lyrics);
    // A window it carries comes up over the keyboard window it now meets, as the main window itself
    // does: its caption strip and first rows would be out of sight beneath it.
    QWidget* keyboard = links_->keyboardWindow();
    for (QWidget* carried : {d.playlist ? playlist : nullptr, d.lyrics ? lyrics : nullptr})
      if (carried && keyboard && keyboard->isVisible() && carried->frameGeometry().intersects(keyboard->frameGeometry()))
        services_.topmost().raise(carried);
    keepControlsUncovered();
  }
  restoreCursor();
}

void MainWindow::restoreCursor() {
  if (cursorSet_) {
    QApplication::restoreOverrideCursor();
    cursorSet_ = false;
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w) return false;
  const int flags = surfaces_.value(w, 0);
  // Buttons, the slider and the grid handle their own mouse; frames and labels that are no surface
  // keep the mouse to themselves so that it does not reach the surface beneath them.
  const bool passive = !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QSlider*>(w) &&
                       !qobject_cast<QAbstractScrollArea*>(w) && !w->inherits("QScrollBar");
  const bool drags = (flags & Drag) || ((flags & DragCompactOnly) && layout_.compact);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      if (!(flags || passive)) return false;
      auto* me = static_cast<QMouseEvent*>(event);
      const QPointF p = me->position() * twips::kPerPixel;
      if (event->type() == QEvent::MouseButtonPress) {
        if (drags) dragStart(p.x(), p.y());
      } else if (drags) {
        dragEnd(p.x(), p.y());
      }
      return true;
    }
    case QEvent::MouseButtonDblClick:
      if (!(flags || passive)) return false;
      if (flags & Switch) windowDoubleClicked();
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* de = static_cast<QDragMoveEvent*>(event);
      if ((flags & Drop) && de->mimeData() && de->mimeData()->hasUrls()) {
        de->acceptProposedAction();
      } else if (event->type() == QEvent::DragEnter) {
        // Taking the enter keeps it from reaching the surface beneath; the drop itself is refused.
        de->setDropAction(Qt::IgnoreAction);
        de->accept();
      } else {
        de->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* de = static_cast<QDropEvent*>(event);
      if (!(flags & Drop) || !de->mimeData()) {
        de->ignore();
        return true;
      }
      QStringList files;
      for (const QUrl& u : de->mimeData()->urls())
        if (u.isLocalFile()) files << u.toLocalFile();
      de->acceptProposedAction();
      if (!files.isEmpty()) links_->dropFiles(files);
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------- minimise, exit

void MainWindow::minimiseButtonClicked() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == taskbarWindow.data()) {
      w->setEnabled(true);
    } else if (w->isWindow() && w->isVisible()) {
      w->hide();
    }
  }
  links_->startIsOver();
  hiddenByMinimise = true;
  if (taskbarWindow) taskbarWindow->setEnabled(true);
}

void MainWindow::closeButtonClicked() { close(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  // The user's close may be held back (an unsaved note kept); the orderly end is not.
  if (!unloaded_ && !links_->programEnding() && !links_->programMayEnd()) {
    event->ignore();
    return;
  }
  if (!unloaded_ && links_->starting() && !links_->programEnding()) {
    // The start is still opening what the command line named: the window goes out of sight, and
    // the orderly end follows once the start is over, so that nothing half-closed fails under it.
    event->ignore();
    hide();
    links_->endProgram();
    return;
  }
  if (!unloaded_) unloadWindow();
  event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    // New captions: the track panel takes its own texts, and every caption is fitted again.
    if (tracks_ && tracks_->widgetMade()) {
      tracks_->widget()->setCaptions(services_);
      tracks_->widget()->refresh();
    }
    fitCaptions();
    return;
  }
  if (event->type() == QEvent::WindowStateChange && !isMinimized() && isVisible() && !unloaded_) windowResized();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Moved by anyone but the layout (the window manager's Alt+drag, its placing): that place is
  // the user's, and every later layout starts from it rather than from where it last put the
  // window.
  if (isMinimized() || !isVisible() || pos() == twips::pointPx(layout_.left, layout_.top)) return;
  layout_.left = twips::fromPx(x());
  layout_.top = twips::fromPx(y());
}

void MainWindow::keepOnTop() {
  setWindowTopmost(services_, this, services_.settings().alwaysOnTop);
  if (QAction* a = action("alwaysOnTopItem")) a->setChecked(services_.settings().alwaysOnTop);
}

// ---------------------------------------------------------------- what other parts show and ask

void MainWindow::showRepeat(bool on) {
  setLamp("repeatLamp", on ? kRed : kLightGrey);
  if (QAbstractButton* b = button("repeatButton")) b->setChecked(on);
}

void MainWindow::showShuffle(bool on) {
  setLamp("shuffleLamp", on ? kRed : kLightGrey);
  if (QAbstractButton* b = button("shuffleButton")) b->setChecked(on);
}

void MainWindow::enableRepeatShuffle(bool enabled) {
  for (const char* n : {"repeatButton", "shuffleButton"})
    if (QAbstractButton* b = button(n)) b->setEnabled(enabled);
}

void MainWindow::showPlaylistButtons(bool latched, bool enabled) {
  for (const char* n : {"playlistButton", "compactPlaylistButton"})
    if (QAbstractButton* b = button(n)) {
      b->setChecked(latched);
      b->setEnabled(enabled);
    }
}

void MainWindow::showLyricsButtons(bool latched, bool enabled) {
  for (const char* n : {"lyricsButton", "compactLyricsButton"})
    if (QAbstractButton* b = button(n)) {
      b->setChecked(latched);
      b->setEnabled(enabled);
    }
}

void MainWindow::keyboardWindowShown(bool shown) {
  keyboardShown = shown;
  for (const char* n : {"keyboardButton", "compactKeyboardButton"})
    if (QAbstractButton* b = button(n)) {
      b->setChecked(shown);
      b->setEnabled(true);
    }
}

void MainWindow::enableKeyboardButtons() {
  for (const char* n : {"keyboardButton", "compactKeyboardButton"}) control(n)->setEnabled(true);
}

void MainWindow::focusOffscreenButton() {
  if (QWidget* t = control("hiddenFocusButton")) t->setFocus(Qt::OtherFocusReason);
}

QMenu* MainWindow::favouritesMenu() const { return openMenu_->findChild<QMenu*>(QStringLiteral("favouritesMenu")); }
QMenu* MainWindow::recentMenu() const { return openMenu_->findChild<QMenu*>(QStringLiteral("recentFilesMenu")); }

QAbstractButton* MainWindow::commandButton(MainCommand c) const {
  const char* name = nullptr;
  switch (c) {
    case MainCommand::Menu: name = "menuButton"; break;
    case MainCommand::Open: name = "openButton"; break;
    case MainCommand::Repeat: name = "repeatButton"; break;
    case MainCommand::Shuffle: name = "shuffleButton"; break;
    case MainCommand::Playlist: name = "playlistButton"; break;
    case MainCommand::Lyrics: name = "lyricsButton"; break;
    case MainCommand::Keyboard: name = "keyboardButton"; break;
    case MainCommand::Notepad: name = "notepadButton"; break;
    case MainCommand::ShortcutHelp: name = "shortcutsButton"; break;
    case MainCommand::KeyboardDevices:
    case MainCommand::AddFavourite: return nullptr;
    default: {
      TrackPanelWidget* p = tracks_ ? tracks_->widget() : nullptr;
      if (!p) return nullptr;
      switch (c) {
        case MainCommand::Reset: return p->resetButton();
        case MainCommand::PlayAll: return p->playAllButton();
        case MainCommand::MuteAll: return p->muteAllButton();
        case MainCommand::Apply: return p->applyButton();
        case MainCommand::SongDevice: return p->midiOutButton();
        default: return nullptr;
      }
    }
  }
  return button(QLatin1String(name));
}

bool MainWindow::commandEnabled(MainCommand c) const {
  if (c == MainCommand::AddFavourite) return true;  // it checks for a file itself
  if (c == MainCommand::KeyboardDevices) return links_->keyboardDevicesEnabled();
  const QAbstractButton* b = commandButton(c);
  return b && b->isEnabled();
}

void MainWindow::runCommand(MainCommand c) {
  if (c == MainCommand::AddFavourite) {
    if (QAction* a = action(QStringLiteral("addFavouriteItem"))) a->trigger();
  } else if (c == MainCommand::KeyboardDevices) {
    links_->showKeyboardDevices();
  } else if (QAbstractButton* b = commandButton(c)) {
    b->click();
  }
}

// ---------------------------------------------------------------- captions

void MainWindow::applyCaptions() { applyMainCaptions(services_, *this); }
void MainWindow::applyTooltips(bool on) { applyMainTooltips(services_, *this, on); }

// ---------------------------------------------------------------- load and unload

void MainWindow::loadWindow() {
  action("addFavouriteItem")->setEnabled(false);
  action("immediatePlayItem")->setChecked(services_.settings().autoPlay);
  action("alwaysOnTopItem")->setChecked(services_.settings().alwaysOnTop);
  action("keyboardAtStartItem")->setChecked(services_.settings().keyboardAtStart);
  links_->loadFavouritesMenu();
  links_->loadRecentMenu();
  setEnabled(false);

  layout_.width = MainLayout::kNormalWidth;
  layout_.height = MainLayout::kNormalHeight;
  const QPoint start =
      startPosition(screenTw(), services_.instanceLock().anotherInstanceRunning());
  layout_.left = start.x();
  layout_.top = start.y();
  applyLayout();

  if (tracks_ && tracks_->widgetMade()) tracks_->widget()->resetColumnWidths();

  if (!noMediaPlayer) links_->mediaPlayerSettings();
  links_->scanMidiDevices();
  links_->openKeyboardPorts();
  if (PlayerTransport* t = transport()) t->setPlaylistMode(false);

  for (const char* n : {"keyboardButton", "compactKeyboardButton", "notepadButton", "playButton", "positionSlider",
                        "pauseButton", "stopButton", "tracksButton"})
    control(n)->setEnabled(false);
  positionSlider()->setValue(0);
  pauseBlinkTimer.stop();
  pauseBlinkTimer.setInterval(0);

  applyCaptions();
  applyTooltips(services_.settings().tooltipsOn);
  setLamp("repeatLamp", transport() && transport()->repeatOn() ? kRed : kLightGrey);
  for (const char* n : {"songTitleLabel", "totalTimeLabel", "runningTimeLabel"}) label(n)->clear();

  engine_.ports().lyricsMode = !engine_.ports().noMidiDevice;
  const QString lyricsCaption =
      engine_.ports().lyricsMode ? services_.msg(864, "Lyrics").toUpper() : QStringLiteral("INFO");
  button("lyricsButton")->setText(lyricsCaption);
  button("compactLyricsButton")->setText(lyricsCaption);

  button("tracksButton")->setChecked(trackModeOn);
  button("playlistButton")->setChecked(links_->playlistShown());
  button("compactPlaylistButton")->setChecked(links_->playlistShown());
  setEnabled(true);
}


void MainWindow::storeSettings() {
  {
    // The names beside the numbers: at the next start a stored name that is found wins, so a
    // choice survives ports that come up in another order.
    const MidiPorts& p = engine_.ports();
    auto nameOf = [&p](int id) { return p.keyboardOutNames.value(id + 1); };
    storeDevices(services_, p.keyboardDeviceId, nameOf(p.keyboardDeviceId), p.playbackDeviceId,
                 nameOf(p.playbackDeviceId));
  }
  // A run-only change of immediate play is not stored; the lyrics switch stays on while it still
  // waited for a MIDI song.
  storeSwitches(services_, trackModeOn, lyricsWindowShown || lyricsWithNextSong);
  if (engine_.ports().lyricsMode) {
    // No lyrics window: the size it would have restored.
    const std::optional<double> size = links_->lyricsFontSize();
    storeLyricsFontSize(services_, size ? *size : readLyricsFontSize(services_));
  }
  std::optional<KeyboardValues> kv;
  kv = links_->keyboardValues();
  // No keyboard window: its values are those it would restore.
  storeKeyboardValues(services_, kv ? *kv : readKeyboardValues(services_));
}

void MainWindow::unloadWindow() {
  if (unloaded_) return;
  unloaded_ = true;
  restoreCursor();
  // Each step stands alone: a back end that fails to stop must not keep the settings from being
  // stored or the program from ending.
  auto step = [this](void (MainWindowLinks::*f)()) {
    try {
      (links_->*f)();
    } catch (...) {
    }
  };
  if (PlayerTransport* t = transport()) t->setPlaylistMode(false);

  if (links_->outputRunning()) {
    if (PlayerTransport* t = transport()) t->stopForProgramEnd();
    if (links_->songLoaded()) step(&MainWindowLinks::silenceAndStopSong);  // if the engine plays it
  }
  // Also after Stop: the song port and the synth are closed on every path.
  step(&MainWindowLinks::closeSongPort);
  if (!engine_.ports().noMidiDevice) {
    step(&MainWindowLinks::releaseMidiFile);
    step(&MainWindowLinks::closeKeyboardPorts);
  }
  if (mediumOf(*this) == Medium::Cd || noMediaPlayer) {
    step(&MainWindowLinks::closeMci);
    step(&MainWindowLinks::releaseMediaPlayer);
  } else {
    step(&MainWindowLinks::releaseMediaPlayer);
    step(&MainWindowLinks::closeMci);
  }
  if (PlayerTransport* t = transport()) t->stopForProgramEnd();
  for (QTimer* t : {&pauseBlinkTimer, &playBlinkTimer}) t->stop();

  int lines = 0;
  try {
    lines = links_->playlistLineCount();
  } catch (...) {
  }
  if (lines > 0) step(&MainWindowLinks::savePlaylistRegistry);

  storeSettings();
  flushSettings(services_, links_->settingsSaveNotice(), this);

  links_->endProgram();
}
