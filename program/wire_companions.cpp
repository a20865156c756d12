// The companion windows joined to the program: the keyboard window with its port and MIDI input,
// the instrument picker in the track grid, the lyrics window and the notepad, each reached through
// the program object and listening to the transport.
#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>

#include "app/stored_settings.h"
#include "app/techmod2.h"
#include "companions/lyrics/techinfo.h"
#include "player/mainwindow/techplay.h"
#include "player/media/media_hosts.h"
#include "player/media/media_info.h"
#include "player/tracks/main_track_panel.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "playlist/techpll.h"
#include "program/program.h"
#include "program/program_companions.h"

ProgramCompanions::ProgramCompanions(Program& program, TechPlay& window)
    : main(window),
      mainKeys(program.services(), window),
      keyboardHost(program, mainKeys),
      keyboardPort([&ports = program.midiPorts()] { return ports.KeyboardPort.get(); }),
      pickerHost(program, mainKeys),
      pickerSong(window.trackPanel()->panel()),
      picker(pickerSong, pickerHost, [&window]() -> QWidget* { return &window; }),
      lyricsHost(program, mainKeys),
      lyrics(lyricsHost,
             [&window](bool shown, bool detached) {
               window.InfoShown = shown;
               // The user showed or hid it: the switch's wish is settled.
               window.InfoWithNextSong = false;
               window.InfoDetached = detached;
             }),
      notepadHost(program),
      notepad(notepadHost),
      playerShortcuts(mainKeys),
      listed(program),
      favourites(program) {}

ProgramCompanions::~ProgramCompanions() = default;

TechKey* Program::keyboardWindowOf() const { return companions_ ? companions_->keyboard.get() : nullptr; }
TechInfo* Program::lyricsWindowOf() const { return companions_ ? companions_->lyrics.window() : nullptr; }
InstrumentPickerSlot* Program::instrumentPicker() const { return companions_ ? &companions_->picker : nullptr; }
NotepadSlot* Program::notepad() const { return companions_ ? &companions_->notepad : nullptr; }
PlayerShortcuts* Program::playerShortcuts() const { return companions_ ? &companions_->playerShortcuts : nullptr; }

QList<QWidget*> Program::loadedWindows() const {
  QList<QWidget*> out;
  auto add = [&out](QWidget* w) {
    if (w && !out.contains(w)) out << w;
  };
  add(mainWindow());
  add(playlistWindowOf());
  add(keyboardWindowOf());
  add(lyricsWindowOf());
  if (companions_) {
    add(companions_->notepad.window());
    add(companions_->picker.window());
  }
  // The windows other parts open (the search and save-song windows, the dialogs open now).
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isWindow() && !w->objectName().isEmpty() && w != taskbarWindow()) add(w);
  return out;
}

void Program::joinCompanions(TechPlay& main) {
  companions_ = std::make_unique<ProgramCompanions>(*this, main);
  ProgramCompanions& c = *companions_;
  PlayerTransport& t = *transport_;

  // The instrument picker opens over the instrument cell of the grid row clicked.
  SongPanelHost& panel = main.trackPanel()->host();
  panel.showPicker = [this, &main](int row, int program) {
    QTableWidget* grid = main.TrackGrid();
    if (!grid || !companions_ || row < 1) return;
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 3));
    const QRect global(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    companions_->picker.show(row, program, global, grid->font());
  };
  panel.commitPicker = [this] {
    if (companions_) companions_->picker.commit();
  };
  connect(&t, &PlayerTransport::instrumentPickerUnloadWanted, this, [this] { unloadInstrumentPicker(); });

  // The keyboard.
  connect(&t, &PlayerTransport::keyboardFocusWanted, this, [this] { focusKeyboard(); });
  connect(&t, &PlayerTransport::keyboardInstrumentWanted, this, [this] {
    if (TechKey* k = keyboardWindowOf()) k->ComboPatch_Click();
  });
  connect(&t, &PlayerTransport::keyboardSettingsRead, this, [this](const StoredKeyboardSettings& s) {
    if (TechKey* k = keyboardWindowOf()) k->applySongSettings(s);
  });

  // The lyrics window, with the tag reader and the measuring player of the run.
  Join_Lyrics_Window(t, c.lyrics, [this] {
    MediaInfoReaders r;
    if (hosts_) {
      r.tags = hosts_->EzyID3.get();
      const TechPlay* m = mainWindow();
      r.clipInfo = m && m->NoMediaPlayer ? nullptr : hosts_->MediaPlayHead.get();
    }
    r.yield = [] { QCoreApplication::processEvents(); };
    return r;
  });
  // The notepad: opened by its button, asked before the song changes and before an end that
  // cannot be stopped (a command-line start's medium that ended).
  connect(&main, &TechPlay::commandChosen, this, [this](MainWindowCommand command) {
    if (!companions_) return;
    if (command == MainWindowCommand::Lyrics) companions_->lyrics.ensure().cmdInfo_Click();
    if (command == MainWindowCommand::Notepad)
      CmdNote_Click(companions_->notepad, transport_ ? transport_->currentFile() : QString());
  });
  connect(&t, &PlayerTransport::songChanging, this, [this] {
    if (companions_) companions_->notepad.songChanging();
  });
  connect(&t, &PlayerTransport::endOfProgramWanted, this, [this, &main] {
    if (companions_) companions_->notepad.programEnding(false);
    main.cmdExit_Click();
  });
}

// --- the keyboard window ---------------------------------------------------------------------

void Program::loadKeyboardHidden() {
  if (!companions_ || companions_->keyboard) return;
  ProgramCompanions& c = *companions_;
  // A window of its own, not the main window's child: it hides and shows by itself.
  c.keyboard = std::make_unique<TechKey>(c.keyboardPort, c.keyboardHost);
  c.keyboard->Form_Load(Read_Keyboard_Values(tm_));
  // Its first place: at the main window's left edge; showing it docks it below the others.
  c.keyboard->move(c.main.x(), c.main.y());
  attachKeyboardInput();
  connect(&c.main, &TechPlay::commandChosen, c.keyboard.get(), [this](MainWindowCommand command) {
    if (TechKey* k = keyboardWindowOf(); k && command == MainWindowCommand::Keyboard) k->cmdKey_Click();
  });
}

void Program::attachKeyboardInput() {
  if (TechKey* k = keyboardWindowOf()) k->attachInput(ports_.KeyboardInPort.get());
}

void Program::openKeyboardWindow(TechPlay&) {
  if (TechKey* k = keyboardWindowOf()) k->Open_Keyboard();
}

QWidget* Program::keyboardWindow() const { return keyboardWindowOf(); }
QWidget* Program::lyricsWindow() const { return lyricsWindowOf(); }
QWidget* Program::notepadWindow() const { return companions_ ? companions_->notepad.window() : nullptr; }

void Program::dockKeyboard() {
  // Only a keyboard in sight moves.
  TechKey* k = keyboardWindowOf();
  if (k && k->shown() && !k->rolledUp()) k->Dock_Keyboard();
  if (TechPlay* m = mainWindow()) m->keepControlsUncovered();
}

bool Program::focusKeyboard() {
  TechKey* k = keyboardWindowOf();
  const TechPlay* m = mainWindow();
  return k && m && m->KeyboardShown && k->focusOctave();
}

bool Program::keyboardDevicesEnabled() const {
  const TechKey* k = keyboardWindowOf();
  return k && k->midisetup && k->midisetup->isEnabled();
}

void Program::showKeyboardDevices() {
  if (TechKey* k = keyboardWindowOf(); k && k->midisetup) k->midisetup->click();
}

bool Program::lyricsMaximised() const {
  const TechInfo* l = lyricsWindowOf();
  return l && l->maximisedState();
}

void Program::unloadInstrumentPicker() {
  if (companions_) companions_->picker.unload();
}

std::optional<KeyboardValues> Program::keyboardValues() {
  if (const TechKey* k = keyboardWindowOf()) return k->keyboardValues();
  return std::nullopt;
}

std::optional<double> Program::lyricsFontSize() {
  if (const TechInfo* l = lyricsWindowOf()) return l->fontSize();
  return std::nullopt;
}

// --- the playlist window's list, the notepad at the end --------------------------------------

void Program::focusPlaylistList() {
  if (TechPLL* w = playlistWindowOf(); w && w->isVisible()) {
    w->activateWindow();
    w->ListPlay->setFocus(Qt::OtherFocusReason);
  }
  playlist().PlayOnSelect = false;
}

bool Program::programMayEnd() { return !companions_ || companions_->notepad.programEnding(true); }
