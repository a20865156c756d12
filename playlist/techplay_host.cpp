#include "playlist/techplay_host.h"

#include <QAbstractButton>
#include <QLabel>

#include "app/techmod2.h"
#include "player/mainwindow/techplay.h"
#include "player/shortcuts/main_window_keys.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_ops.h"
#include "playlist/techpll.h"

TechPlayPlaylistHost::TechPlayPlaylistHost(Techmod2& tm, TechPlay& main) : tm_(tm), main_(main) {}

void TechPlayPlaylistHost::openMediaFile(const QString& path, const QString& mode) {
  if (open) open(path, mode);
  else setOpenInProgress(false);
}

bool TechPlayPlaylistHost::openInProgress() const {
  const PlayerTransport* t = main_.transport();
  return t && t->openInProgress();
}

void TechPlayPlaylistHost::setOpenInProgress(bool on) {
  if (PlayerTransport* t = main_.transport()) t->setOpenInProgress(on);
}

QString TechPlayPlaylistHost::totalTimeText() const {
  const PlayerTransport* t = main_.transport();
  return t ? t->totalTimeText() : QString();
}

QWidget* TechPlayPlaylistHost::mainWindow() const { return &main_; }

QString TechPlayPlaylistHost::currentFile() const {
  const PlayerTransport* t = main_.transport();
  return t ? t->currentFile() : QString();
}

QString TechPlayPlaylistHost::chosenFile() const {
  const PlayerTransport* t = main_.transport();
  return t ? t->chosenFile() : QString();
}

void TechPlayPlaylistHost::setChosenFile(const QString& file) {
  if (PlayerTransport* t = main_.transport()) t->setChosenFile(file);
}

bool TechPlayPlaylistHost::repeatOn() const {
  const PlayerTransport* t = main_.transport();
  return t && t->repeatOn();
}

void TechPlayPlaylistHost::setRepeatOn(bool on) {
  if (PlayerTransport* t = main_.transport()) t->setRepeatOn(on);
}

void TechPlayPlaylistHost::showRepeat(bool on) {
  main_.setLamp(QStringLiteral("shpRep"), QColor::fromRgb(Lamp_Colour(on)));
  if (auto* b = main_.button(QStringLiteral("cmdRepeat"))) b->setChecked(on);
}

void TechPlayPlaylistHost::showShuffle(bool on) {
  main_.setLamp(QStringLiteral("ShpShuff"), QColor::fromRgb(Lamp_Colour(on)));
  if (auto* b = main_.button(QStringLiteral("cmdShuffle"))) b->setChecked(on);
}

void TechPlayPlaylistHost::enableRepeatShuffle(bool enabled) {
  for (const char* n : {"cmdRepeat", "cmdShuffle"})
    if (auto* b = main_.button(QLatin1String(n))) b->setEnabled(enabled);
}

void TechPlayPlaylistHost::showPlaylistButtons(bool latched, bool enabled) {
  for (const char* n : {"cmdPlayList", "cmdPlayList2"})
    if (auto* b = main_.button(QLatin1String(n))) {
      b->setChecked(latched);
      b->setEnabled(enabled);
    }
}

void TechPlayPlaylistHost::focusTrucco() {
  if (QWidget* w = main_.control(QStringLiteral("cmdTrucco"))) w->setFocus();
}

bool TechPlayPlaylistHost::busy() const {
  const PlayerTransport* t = main_.transport();
  return t && t->busy();
}

void TechPlayPlaylistHost::altKey(int qtKey) {
  TechPlayFunctions functions(tm_, main_);
  Attiva_Funzione(qtKey, functions);
}

void TechPlayPlaylistHost::selectTrackRow(int n, bool shift) { Select_Main_Track_Row(main_, n, shift); }

bool TechPlayPlaylistHost::songLoaded() const {
  const PlayerTransport* t = main_.transport();
  return t && !t->LoadedMidiFile.isEmpty();
}

bool TechPlayPlaylistHost::playEnabled() const {
  const auto* b = main_.button(QStringLiteral("cmdPlay"));
  return b && b->isEnabled();
}

bool TechPlayPlaylistHost::playingOrPaused() const { return main_.Timer1.isActive() || main_.Timer2.isActive(); }

void TechPlayPlaylistHost::click(const char* name) {
  if (auto* b = main_.button(QLatin1String(name)); b && b->isEnabled()) b->click();
}

void TechPlayPlaylistHost::play() { click("cmdPlay"); }
void TechPlayPlaylistHost::pause() { click("CmdPause"); }
void TechPlayPlaylistHost::stop() { click("cmdStop"); }
void TechPlayPlaylistHost::openCommand() { click("cmdApri"); }
void TechPlayPlaylistHost::refreshMainTooltips() { main_.Set_Tooltips(true); }
void TechPlayPlaylistHost::languageChosen() { main_.links().languageChosen(); }
void TechPlayPlaylistHost::dockKeyboard() { main_.links().dockKeyboard(); }
bool TechPlayPlaylistHost::focusKeyboardOctave() { return main_.links().focusKeyboard(); }
bool TechPlayPlaylistHost::lyricsMaximised() const { return main_.links().lyricsMaximised(); }
bool TechPlayPlaylistHost::keyboardShown() const { return main_.KeyboardShown; }
bool TechPlayPlaylistHost::trackPanelShown() const { return main_.TrackPanelShown; }
bool TechPlayPlaylistHost::infoShown() const { return main_.InfoShown; }
bool TechPlayPlaylistHost::autoMode() const { return !main_.AutoMode.isEmpty(); }
void TechPlayPlaylistHost::endAutoMode() { main_.AutoMode.clear(); }

void Connect_Playlist_Buttons(PlaylistModel& list, TechPlay& main) {
  for (const char* n : {"cmdPlayList", "cmdPlayList2"})
    if (auto* b = main.button(QLatin1String(n)))
      QObject::connect(b, &QAbstractButton::clicked, &main, [&list] { cmdPlayList_Click(list); });
  if (auto* b = main.button(QStringLiteral("cmdRepeat")))
    QObject::connect(b, &QAbstractButton::clicked, &main, [&list] { cmdRepeat_Click(list); });
  if (auto* b = main.button(QStringLiteral("cmdShuffle")))
    QObject::connect(b, &QAbstractButton::clicked, &main, [&list] { cmdShuffle_Click(list); });
}
