#include "player/mainwindow/techplay.h"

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
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <utility>

#include "app/shared_procs.h"
#include "app/captions/caption_context.h"
#include "app/captions/caption_fit.h"
#include "app/settings_save_notice.h"
#include "app/stored_settings.h"
#include "app/techmod2.h"
#include "app/twips.h"
#include "engine/midi_ports.h"
#include "player/tracks/track_panel_widget.h"
#include "player/mainwindow/main_captions.h"
#include "player/shortcuts/attiva_funzione.h"
#include "player/mainwindow/techplay_lamps.h"
#include "player/shortcuts/main_window_keys.h"
#include "player/mainwindow/position_slider.h"
#include "player/tracks/main_track_panel.h"
#include "player/transport/player_transport.h"
#include "app/own_look.h"

namespace {
Medium mediumOf(const TechPlay& w) { return w.transport() ? w.transport()->medium() : Medium::None; }

void yieldOnce() { QCoreApplication::processEvents(); }
}  // namespace

TechPlay::TechPlay(Techmod2& tm, SongEngine& engine, MainWindowLinks& links, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), tm_(tm), engine_(engine), links_(&links) {
  setObjectName("TechPlay");
  Use_Own_Window_Palette(*this);
  setAttribute(Qt::WA_DeleteOnClose, false);
  QFont f("Arial");
  f.setPointSizeF(8.25);
  setFont(f);
  // Captions must fit buttons of the designed size.
  setStyleSheet(QStringLiteral("QPushButton, QToolButton { padding: 0px; }"));
  build();
  buildMenu();
  applyLayout();
  new MainWindowKeys(tm_, *this);
  connect(&Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
  connect(&Timer3, &QTimer::timeout, this, [this] { Timer3_Timer(); });
}

TechPlay::~TechPlay() {
  restoreCursor();
  if (transportPointerSet_) QApplication::restoreOverrideCursor();
}

void TechPlay::watch(QWidget* w) {
  w->installEventFilter(this);
  // Every widget takes part in drops, so that a drop on a surface that accepts none is refused there
  // instead of reaching the surface beneath it.
  w->setAcceptDrops(true);
}

void TechPlay::takeTrackPanelWidget(TrackPanelWidget& panel) {
  controls_.value("FraVrt")->raise();
  if (QWidget* strip = panel.captionStrip()) installSurface(strip, Drag | Drop);
  const CaptionContext ctx = Caption_Context(tm_);
  panel.setCaptions(tm_);
  Set_Tooltips_Within(&panel, QStringLiteral("TechPlay"), ctx, tm_.config.TooltipsOn);
}

void TechPlay::installSurface(QWidget* w, int flags) {
  surfaces_[w] = flags;
  watch(w);
}

int TechPlay::surfaceFlags(const QWidget* w) const { return surfaces_.value(w, 0); }

QWidget* TechPlay::control(const QString& name) const {
  if (QWidget* w = controls_.value(name)) return w;
  return findChild<QWidget*>(name);
}
QAbstractButton* TechPlay::button(const QString& name) const { return qobject_cast<QAbstractButton*>(control(name)); }
QLabel* TechPlay::label(const QString& name) const { return qobject_cast<QLabel*>(control(name)); }
MainTrackPanel* TechPlay::trackPanel() const { return tracks_.data(); }
QTableWidget* TechPlay::TrackGrid() const { return tracks_ && tracks_->widget() ? tracks_->widget()->grid() : nullptr; }
QSlider* TechPlay::Slider1() const { return qobject_cast<QSlider*>(control("Slider1")); }
QAction* TechPlay::action(const QString& name) const { return menuOpen_->findChild<QAction*>(name); }

void TechPlay::setLamp(const QString& name, const QColor& colour) {
  if (QWidget* w = control(name)) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
  }
}
QColor TechPlay::lamp(const QString& name) const {
  QWidget* w = control(name);
  return w ? w->palette().color(QPalette::Window) : QColor();
}

QRect TechPlay::screenTw() const {
  if (screenOverride_) return *screenOverride_;
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect a = s ? s->availableGeometry() : QRect(0, 0, 800, 600);
  return QRect(twips::fromPx(a.x()), twips::fromPx(a.y()), twips::fromPx(a.width()), twips::fromPx(a.height()));
}

QRect TechPlay::geometryTw() const { return QRect(layout_.left, layout_.top, layout_.width, layout_.height); }

void TechPlay::moveTw(QPoint p) {
  layout_.left = p.x();
  layout_.top = p.y();
  move(twips::pointPx(p.x(), p.y()));
}

void TechPlay::applyLayout() {
  for (const QString& name : layout_.order()) {
    QWidget* w = controls_.value(name);
    const ControlGeom& g = layout_.at(name);
    int width = g.width;
    if (name == "SSPanel1") width = layout_.panelWidth();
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
  for (const char* n : {"cmdMinimSmall", "cmdBarSmall", "cmdExitSmall", "cmdMinim", "cmdBar", "cmdExit"})
    controls_.value(n)->raise();
  setGeometry(twips::rectPx(layout_.left, layout_.top, layout_.width, layout_.height));
  fitCaptions();
}

void TechPlay::fitCaptions() {
  // The designed button sizes assume the designer's font; where this system's font is wider, a
  // caption is set narrower or a little smaller rather than cut off.
  for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
    auto* b = qobject_cast<QAbstractButton*>(it.value());
    if (!b || b->text().isEmpty()) continue;
    const ControlGeom& g = layout_.at(it.key());
    Fit_Caption(b, b->text(), g.fontPt > 0 ? g.fontPt : font().pointSizeF(), 6);  // 6: the button frame
  }
}


void TechPlay::showCompanionsByFlags() {
  if (links_->playlistShown())
    if (QWidget* w = links_->playlistWindow()) w->show();
  if (InfoShown)
    if (QWidget* w = links_->lyricsWindow()) w->show();
  if (KeyboardShown)
    if (QWidget* w = links_->keyboardWindow()) w->show();
  keepControlsUncovered();
}

std::vector<QRect> TechPlay::companionsOver() const {
  std::vector<QRect> over;
  const QRect mine = frameGeometry();
  for (QWidget* w : {links_->playlistWindow(), links_->lyricsWindow(), links_->keyboardWindow()})
    if (w && w->isVisible() && w->frameGeometry().intersects(mine)) over.push_back(w->frameGeometry());
  return over;
}

void TechPlay::keepControlsUncovered() {
  // A companion window shown or left where the main window now lies goes beneath it, so that a
  // click on the main window's controls never lands on another window.
  if (isVisible() && !companionsOver().empty() && tm_.topmost) tm_.topmost->raise(this);
}

// ---------------------------------------------------------------- layouts

void TechPlay::Form_DblClick() {
  const MainLayout::SwitchResult r = layout_.switchLayout(screenTw(), KeyboardShown, TrackPanelShown);
  CompactMode = layout_.compact;
  if (layout_.compact) {
    QLabel* title = label("LabMIDI");
    QLabel* small = label("labMinim");
    small->setText(title->text().left(36));
    small->setToolTip(title->toolTip());
    // The compact twins of the window buttons follow them.
    const std::pair<const char*, const char*> twins[] = {
        {"cmdPlayList", "cmdPlayList2"}, {"cmdInfo", "cmdInfo2"}, {"cmdKey", "cmdKey2"}};
    for (const auto& [full, twin] : twins) control(twin)->setEnabled(control(full)->isEnabled());
  }
  applyLayout();
  Form_Resize();
  if (r.dockKeyboard) links_->dockKeyboard();
  if (r.prepareTracks) PreparaTracks();
}

// ---------------------------------------------------------------- track panel

void TechPlay::PreparaTracks() {
  TrackPanelShown = true;
  if (tracks_) tracks_->widget();  // made before the panel first shows
  if (!CompactMode) {
    layout_.openTrackPanel(isMinimized());
    if (layout_.centreIfOffScreen(screenTw())) {
      // The docked windows keep their places beside the moved window; their tops stay.
      if (links_->playlistShown())
        if (QWidget* p = links_->playlistWindow()) p->move(twips::toPx(layout_.left), p->y());
      if (InfoShown)
        if (QWidget* l = links_->lyricsWindow();
            l && !(l->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
          l->move(twips::toPx(layout_.left + MainLayout::kWideWidth - twips::fromPx(l->width())), l->y());
    }
    applyLayout();
  }
  if (KeyboardShown)
    if (PlayerTransport* t = transport()) t->focusKeyboard();
}

void TechPlay::ShutTrackPanel() {
  TrackPanelShown = false;
  layout_.shutTrackPanel(isMinimized());
  applyLayout();
}

void TechPlay::cmdTracks_Click() {
  QAbstractButton* b = button("cmdTracks");
  PlayerTransport* t = transport();
  if (!t || t->busy()) {
    // Nothing is reopened now, so nothing is switched either.
    b->setChecked(EditMode);
    return;
  }
  b->setEnabled(false);
  EditMode = !EditMode;
  b->setChecked(EditMode);
  b->setProperty("ToggleLook", EditMode ? 1 : 2);
  yieldOnce();
  // The place the medium has reached; the slider only shows it.
  const double start = t->outputStopped() ? 0.0 : t->playPosition();
  bool keep = false;
  if (t->currentFile() == LastToggledFile)
    keep = true;
  else
    LastToggledFile = t->currentFile();
  t->Open_Media_File(t->currentFile(), QString(), start, keep);
  yieldOnce();
  b->setEnabled(true);
}

void TechPlay::Form_Resize() {
  if (inResize_) return;
  inResize_ = true;
  links_->unloadInstrumentPicker();
  if (!isMinimized()) {
    layout_.width = layout_.resizeWidth(mediumOf(*this));
    links_->startIsOver();
  }
  QWidget* panel = controls_.value("SSPanel1");
  panel->resize(twips::toPx(layout_.panelWidth()), panel->height());
  if (!isMinimized()) resize(twips::toPx(layout_.width), twips::toPx(layout_.height));
  if (HiddenByMinimise) {
    HiddenByMinimise = false;
    showCompanionsByFlags();
  }
  yieldOnce();
  inResize_ = false;
}

// ---------------------------------------------------------------- drag

void TechPlay::Punto_Inizio(double x, double y) {
  links_->unloadInstrumentPicker();
  drag_.begin(QPointF(x, y), QPoint(layout_.left, layout_.top));
  if (!cursorSet_) {
    QApplication::setOverrideCursor(Qt::SizeAllCursor);
    cursorSet_ = true;
  }
}

void TechPlay::Punto_Fine(double x, double y) {
  if (auto place = drag_.end(QPointF(x, y), QSize(layout_.width, layout_.height), screenTw())) {
    moveTw(*place);
    QWidget* playlist = links_->playlistWindow();
    QWidget* lyrics = links_->lyricsWindow();
    const DockedPlaces d =
        Docked_Followers(geometryTw(), layout_.compact, links_->playlistShown() && playlist, links_->playlistDetached(),
                         InfoShown && lyrics, InfoDetached, lyrics ? twips::fromPx(lyrics->width()) : 0);
    // The followers are not held on the screen: pulled back up onto it at the screen's bottom, they
    // would lie over the main window's controls.
    auto follow = [](QWidget* w, QPoint place) { w->move(twips::pointPx(place.x(), place.y())); };
    if (d.playlist) follow(playlist, *d.playlist);
    if (d.lyrics) follow(lyrics, *d.lyrics);
    keepControlsUncovered();
    yieldOnce();
  }
  restoreCursor();
  yieldOnce();
}

void TechPlay::restoreCursor() {
  if (cursorSet_) {
    QApplication::restoreOverrideCursor();
    cursorSet_ = false;
  }
}

bool TechPlay::eventFilter(QObject* watched, QEvent* event) {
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
        if (drags) Punto_Inizio(p.x(), p.y());
      } else if (drags) {
        Punto_Fine(p.x(), p.y());
      }
      return true;
    }
    case QEvent::MouseButtonDblClick:
      if (!(flags || passive)) return false;
      if (flags & Switch) Form_DblClick();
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

void TechPlay::cmdMinim_Click() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == taskbarWindow.data()) {
      w->setEnabled(true);
    } else if (w->isWindow() && w->isVisible()) {
      w->hide();
    }
  }
  links_->startIsOver();
  HiddenByMinimise = true;
  if (taskbarWindow) taskbarWindow->setEnabled(true);
}

void TechPlay::cmdExit_Click() { close(); }

void TechPlay::closeEvent(QCloseEvent* event) {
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
  if (!unloaded_) Form_Unload();
  event->accept();
}

void TechPlay::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    // New captions: the track panel takes its own texts, and every caption is fitted again.
    if (tracks_ && tracks_->widgetMade()) {
      tracks_->widget()->setCaptions(tm_);
      tracks_->widget()->refresh();
    }
    fitCaptions();
    return;
  }
  if (event->type() == QEvent::WindowStateChange && !isMinimized() && isVisible() && !unloaded_) Form_Resize();
}

void TechPlay::Top_Form() {
  Set_Topmost(tm_, this, tm_.config.AlwaysOnTop);
  if (QAction* a = action("Opttop")) a->setChecked(tm_.config.AlwaysOnTop);
}

// ---------------------------------------------------------------- what other parts show and ask

void TechPlay::showRepeat(bool on) {
  setLamp("shpRep", on ? kRed : kLightGrey);
  if (QAbstractButton* b = button("cmdRepeat")) b->setChecked(on);
}

void TechPlay::showShuffle(bool on) {
  setLamp("ShpShuff", on ? kRed : kLightGrey);
  if (QAbstractButton* b = button("cmdShuffle")) b->setChecked(on);
}

void TechPlay::enableRepeatShuffle(bool enabled) {
  for (const char* n : {"cmdRepeat", "cmdShuffle"})
    if (QAbstractButton* b = button(n)) b->setEnabled(enabled);
}

void TechPlay::showPlaylistButtons(bool latched, bool enabled) {
  for (const char* n : {"cmdPlayList", "cmdPlayList2"})
    if (QAbstractButton* b = button(n)) {
      b->setChecked(latched);
      b->setEnabled(enabled);
    }
}

void TechPlay::showInfoButtons(bool latched, bool enabled) {
  for (const char* n : {"cmdInfo", "cmdInfo2"})
    if (QAbstractButton* b = button(n)) {
      b->setChecked(latched);
      b->setEnabled(enabled);
    }
}

void TechPlay::keyboardWindowShown(bool shown) {
  KeyboardShown = shown;
  for (const char* n : {"cmdKey", "cmdKey2"})
    if (QAbstractButton* b = button(n)) {
      b->setChecked(shown);
      b->setEnabled(true);
    }
}

void TechPlay::enableKeyboardButtons() {
  for (const char* n : {"cmdKey", "cmdKey2"}) control(n)->setEnabled(true);
}

void TechPlay::focusOffscreenButton() {
  if (QWidget* t = control("cmdTrucco")) t->setFocus(Qt::OtherFocusReason);
}

QMenu* TechPlay::favouritesMenu() const { return menuOpen_->findChild<QMenu*>(QStringLiteral("Menufav")); }
QMenu* TechPlay::recentMenu() const { return menuOpen_->findChild<QMenu*>(QStringLiteral("fileRec")); }

QAbstractButton* TechPlay::commandButton(MainCommand c) const {
  const char* name = nullptr;
  switch (c) {
    case MainCommand::Menu: name = "cmdMenu"; break;
    case MainCommand::Open: name = "cmdApri"; break;
    case MainCommand::Repeat: name = "cmdRepeat"; break;
    case MainCommand::Shuffle: name = "cmdShuffle"; break;
    case MainCommand::Playlist: name = "cmdPlayList"; break;
    case MainCommand::Lyrics: name = "cmdInfo"; break;
    case MainCommand::Keyboard: name = "cmdKey"; break;
    case MainCommand::Notepad: name = "CmdNote"; break;
    case MainCommand::ShortcutHelp: name = "cmdShort"; break;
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

bool TechPlay::commandEnabled(MainCommand c) const {
  if (c == MainCommand::AddFavourite) return true;  // it checks for a file itself
  if (c == MainCommand::KeyboardDevices) return links_->keyboardDevicesEnabled();
  const QAbstractButton* b = commandButton(c);
  return b && b->isEnabled();
}

void TechPlay::runCommand(MainCommand c) {
  if (c == MainCommand::AddFavourite) {
    if (QAction* a = action(QStringLiteral("Favadd"))) a->trigger();
  } else if (c == MainCommand::KeyboardDevices) {
    links_->showKeyboardDevices();
  } else if (QAbstractButton* b = commandButton(c)) {
    b->click();
  }
}

// ---------------------------------------------------------------- captions

void TechPlay::Set_Captions() { Apply_Main_Captions(tm_, *this); }
void TechPlay::Set_Tooltips(bool on) { Apply_Main_Tooltips(tm_, *this, on); }

// ---------------------------------------------------------------- load and unload

void TechPlay::Form_Load() {
  action("Favadd")->setEnabled(false);
  action("OptPlay")->setChecked(tm_.config.AutoPlay);
  action("Opttop")->setChecked(tm_.config.AlwaysOnTop);
  action("optKey")->setChecked(tm_.config.KeyboardAtStart);
  links_->loadFavouritesMenu();
  links_->loadRecentMenu();
  yieldOnce();
  setEnabled(false);

  layout_.width = MainLayout::kNormalWidth;
  layout_.height = MainLayout::kNormalHeight;
  const QPoint start = Start_Position(screenTw(), tm_.instanceLock && tm_.instanceLock->anotherInstanceRunning());
  layout_.left = start.x();
  layout_.top = start.y();
  applyLayout();

  if (tracks_ && tracks_->widgetMade()) tracks_->widget()->resetColumnWidths();

  if (!NoMediaPlayer) links_->mediaPlayerSettings();
  links_->scanMidiDevices();
  links_->openKeyboardPorts();
  if (PlayerTransport* t = transport()) t->setPlaylistMode(false);

  for (const char* n : {"cmdKey", "cmdKey2", "CmdNote", "cmdPlay", "Slider1", "CmdPause", "cmdStop", "cmdTracks"})
    control(n)->setEnabled(false);
  Slider1()->setValue(0);
  Timer2.stop();
  Timer2.setInterval(0);

  Set_Captions();
  Set_Tooltips(tm_.config.TooltipsOn);
  setLamp("shpRep", transport() && transport()->repeatOn() ? kRed : kLightGrey);
  for (const char* n : {"LabMIDI", "LabTot", "LabRun"}) label(n)->clear();

  engine_.ports().LyricsMode = !engine_.ports().NoMidiDevice;
  const QString info = engine_.ports().LyricsMode ? tm_.Msg(864, "Lyrics").toUpper() : QStringLiteral("INFO");
  button("cmdInfo")->setText(info);
  button("cmdInfo2")->setText(info);

  button("cmdTracks")->setChecked(EditMode);
  button("cmdPlayList")->setChecked(links_->playlistShown());
  button("cmdPlayList2")->setChecked(links_->playlistShown());
  setEnabled(true);
  yieldOnce();
}


void TechPlay::storeSettings() {
  {
    // The names beside the numbers: at the next start a stored name that is found wins, so a
    // choice survives ports that come up in another order.
    const MidiPorts& p = engine_.ports();
    auto nameOf = [&p](int id) { return p.KeyboardOutNames.value(id + 1); };
    Store_Devices(tm_, p.KeyboardDeviceId, nameOf(p.KeyboardDeviceId), p.PlaybackDeviceId, nameOf(p.PlaybackDeviceId));
  }
  // A run-only change of immediate play is not stored; the lyrics switch stays on while it still
  // waited for a MIDI song.
  Store_Switches(tm_, EditMode, InfoShown || InfoWithNextSong);
  if (engine_.ports().LyricsMode) {
    // No lyrics window: the size it would have restored.
    const std::optional<double> size = links_->lyricsFontSize();
    Store_Lyrics_Font_Size(tm_, size ? *size : Read_Lyrics_Font_Size(tm_));
  }
  std::optional<KeyboardValues> kv;
  kv = links_->keyboardValues();
  // No keyboard window: its values are those it would restore.
  Store_Keyboard_Values(tm_, kv ? *kv : Read_Keyboard_Values(tm_));
}

void TechPlay::Form_Unload() {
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
  if (!engine_.ports().NoMidiDevice) {
    step(&MainWindowLinks::releaseMidiFile);
    yieldOnce();
    step(&MainWindowLinks::closeKeyboardPorts);
  }
  if (mediumOf(*this) == Medium::Cd || NoMediaPlayer) {
    step(&MainWindowLinks::closeMci);
    step(&MainWindowLinks::releaseMediaPlayer);
  } else {
    step(&MainWindowLinks::releaseMediaPlayer);
    step(&MainWindowLinks::closeMci);
  }
  if (PlayerTransport* t = transport()) t->stopForProgramEnd();
  for (QTimer* t : {&Timer2, &Timer3}) t->stop();
  yieldOnce();

  int lines = 0;
  try {
    lines = links_->playlistLineCount();
  } catch (...) {
  }
  if (lines > 0) step(&MainWindowLinks::savePlaylistRegistry);
  yieldOnce();

  storeSettings();
  Flush_Settings(tm_, links_->settingsSaveNotice(), this);

  links_->endProgram();
}
