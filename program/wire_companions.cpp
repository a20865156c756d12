// The companion windows joined to the program: the keyboard window with its port and MIDI input,
// the instrument picker in the track grid, the lyrics window and the notepad, each reached through
// the program object and listening to the transport.
#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>

#include "app/services.h"
#include "app/stored_settings.h"
#include "companions/lyrics/lyrics_window.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/media/media_info.h"
#include "player/tracks/main_track_panel.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_window.h"
#include "program/program.h"
#include "program/program_companions.h"

ProgramCompanions::ProgramCompanions(Program& program, MainWindow& window)
    : main(window),
      mainKeys(program.services(), window),
      keyboardHost(program, mainKeys),
      keyboardPort([&ports = program.midiPorts()] { return ports.keyboardPort.get(); }),
      pickerHost(program, mainKeys),
      pickerSong(window.trackPanel()->panel()),
      picker(pickerSong, pickerHost, [&window]() -> QWidget* { return &window; }),
      lyricsHost(program, mainKeys),
      lyrics(lyricsHost,
             [&window](bool shown, bool detached) {
               window.lyricsWindowShown = shown;
               // The user showed or hid it: the switch's wish is settled.
               window.lyricsWithNextSong = false;
               window.lyricsDetached = detached;
             }),
      notepadHost(program),
      notepad(notepadHost),
      playerShortcuts(mainKeys),
      listed(program),
      favourites(program) {}

ProgramCompanions::~ProgramCompanions() = default;

KeyboardWindow* Program::keyboardWindowOf() const { return companions_ ? companions_->keyboard.get() : nullptr; }
LyricsWindow* Program::lyricsWindowOf() const { return companions_ ? companions_->lyrics.window() : nullptr; }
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

void Program::joinCompanions(MainWindow& main) {
  companions_ = std::make_unique<ProgramCompanions>(*this, main);
  ProgramCompanions& c = *companions_;
  PlayerTransport& t = *transport_;

  // The instrument picker opens over the instrument cell of the grid row clicked.
  SongPanelHost& panel = main.trackPanel()->host();
  panel.showPicker = [this, &main](int row, int program) {
    QTableWidget* grid = main.trackGrid();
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
    if (KeyboardWindow* k = keyboardWindowOf()) k->instrumentComboClicked();
  });
  connect(&t, &PlayerTransport::keyboardSettingsRead, this, [this](const StoredKeyboardSettings& s) {
    if (KeyboardWindow* k = keyboardWindowOf()) k->applySongSettings(s);
  });

  // The lyrics window, with the tag reader and the measuring player of the run.
  joinLyricsWindow(t, c.lyrics, [this] {
    MediaInfoReaders r;
    if (hosts_) {
      r.tags = hosts_->id3Reader.get();
      const MainWindow* m = mainWindow();
      r.clipInfo = m && m->noMediaPlayer ? nullptr : hosts_->mediaProbe.get();
    }
    return r;
  });
  // The notepad: opened by its button, told before the song changes (it closes unless its note
  // has changes) and before an end that comes by itself (a command-line start's medium that
  // ended), which keeps an unsaved note rather than asking over the user's typing.
  connect(&main, &MainWindow::commandChosen, this, [this](MainWindowCommand command) {
    if (!companions_) return;
    if (command == MainWindowCommand::Lyrics) companions_->lyrics.ensure().lyricsButtonClicked();
    if (command == MainWindowCommand::Notepad)
      notepadButtonClicked(companions_->notepad, transport_ ? transport_->currentFile() : QString());
  });
  connect(&t, &PlayerTransport::songChanging, this, [this] {
    if (companions_) companions_->notepad.songChanging();
  });
  connect(&t, &PlayerTransport::endOfProgramWanted, this, [this, &main] {
    if (!companions_) return main.closeButtonClicked();
    companions_->notepad.programEndsByItself([&main] { main.closeButtonClicked(); });
  });
}

// --- the keyboard window ---------------------------------------------------------------------

void Program::loadKeyboardHidden() {
  if (!companions_ || companions_->keyboard) return;
  ProgramCompanions& c = *companions_;
  // A window of its own, not the main window's child: it hides and shows by itself.
  c.keyboard = std::make_unique<KeyboardWindow>(c.keyboardPort, c.keyboardHost);
  c.keyboard->loadWindow(readKeyboardValues(services_));
  // Its first place: at the main window's left edge; showing it docks it below the others.
  c.keyboard->move(c.main.x(), c.main.y());
  attachKeyboardInput();
  connect(&c.main, &MainWindow::commandChosen, c.keyboard.get(), [this](MainWindowCommand command) {
    if (KeyboardWindow* k = keyboardWindowOf(); k && command == MainWindowCommand::Keyboard) k->keyboardButtonClicked();
  });
}

void Program::attachKeyboardInput() {
  if (KeyboardWindow* k = keyboardWindowOf()) k->attachInput(ports_.keyboardInPort.get());
}

void Program::openKeyboardWindow(MainWindow&) {
  if (KeyboardWindow* k = keyboardWindowOf()) k->openKeyboard();
}

QWidget* Program::keyboardWindow() const { return keyboardWindowOf(); }
QWidget* Program::lyricsWindow() const { return lyricsWindowOf(); }
QWidget* Program::notepadWindow() const { return companions_ ? companions_->notepad.window() : nullptr; }

void Program::dockKeyboard() {
  // Only a keyboard in sight moves.
  KeyboardWindow* k = keyboardWindowOf();
  if (k && k->shown() && !k->rolledUp()) k->dockKeyboard();
  if (MainWindow* m = mainWindow()) m->keepControlsUncovered();
}

bool Program::focusKeyboard() {
  KeyboardWindow* k = keyboardWindowOf();
  const MainWindow* m = mainWindow();
  return k && m && m->keyboardShown && k->focusOctave();
}

bool Program::keyboardDevicesEnabled() const {
  const KeyboardWindow* k = keyboardWindowOf();
  return k && k->midiSetupButton && k->midiSetupButton->isEnabled();
}

void Program::showKeyboardDevices() {
  if (KeyboardWindow* k = keyboardWindowOf(); k && k->midiSetupButton) k->midiSetupButton->click();
}

bool Program::lyricsMaximised() const {
  const LyricsWindow* l = lyricsWindowOf();
  return l && l->maximisedState();
}

void Program::unloadInstrumentPicker() {
  if (companions_) companions_->picker.unload();
}

std::optional<KeyboardValues> Program::keyboardValues() {
  if (const KeyboardWindow* k = keyboardWindowOf()) return k->keyboardValues();
  return std::nullopt;
}

std::optional<double> Program::lyricsFontSize() {
  if (const LyricsWindow* l = lyricsWindowOf()) return l->fontSize();
  return std::nullopt;
}

// --- the playlist window's list, the notepad at the end --------------------------------------

void Program::focusPlaylistList() {
  if (PlaylistWindow* w = playlistWindowOf(); w && w->isVisible()) {
    w->activateWindow();
    w->playlistView->setFocus(Qt::OtherFocusReason);
  }
  playlist().playOnSelect = false;
}

bool Program::programMayEnd() { return !companions_ || companions_->notepad.programEnding(true); }
