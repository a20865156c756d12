/*
 * Connects the save-song window to the running program. The host answers the window's questions
 * about the loaded song and playback from the program's transport, engine and keyboard window, and
 * passes its playback buttons on to the main window's keys. The wiring makes the window at the
 * first save click and keeps it for later ones. The transport must exist before the wiring is
 * built, because its signals are connected only in the constructor.
 */
#include "program/wire_save_song.h"

#include "app/services.h"
#include "companions/notepad/notepad_window.h"
#include "engine/song_engine.h"
#include "player/mainwindow/main_window.h"
#include "player/save_song/save_song_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "program/program.h"
#include "windows/dialogs/about_box.h"

ProgramSaveSongHost::ProgramSaveSongHost(Program& program, MainWindow& main)
    : ServicesSaveSongHost(program.services()), p_(program), mainKeys_(program.services(), main) {}

QString ProgramSaveSongHost::songFile() const {
  const PlayerTransport* t = p_.transport();
  return t && p_.songLoaded() ? t->currentFile() : QString();
}

bool ProgramSaveSongHost::songLoaded() const { return p_.songLoaded(); }

// Zero stands for no loaded song, even when the transport holds some other medium.
quint64 ProgramSaveSongHost::songIdentity() const {
  const PlayerTransport* t = p_.transport();
  return t && p_.songLoaded() ? t->mediumSerial() : 0;
}

bool ProgramSaveSongHost::mediumOpening() const {
  const PlayerTransport* t = p_.transport();
  return t && t->state() == TransportState::Opening;
}

SongSaveInput ProgramSaveSongHost::songToSave() {
  if (!p_.songLoaded()) return {};
  SongSaveInput in = p_.songEngine().songToSave();
  // Without a keyboard window there are no values, and the engine's own input goes out unchanged.
  if (const std::optional<KeyboardValues> k = p_.keyboardValues())
    in.keyboard = SavedKeyboardValues{k->channel, k->volume, k->octave, k->patch};
  return in;
}

bool ProgramSaveSongHost::busy() const { return mainKeys_.busy(); }
bool ProgramSaveSongHost::playbackActive() const { return mainKeys_.playingOrPaused(); }

void ProgramSaveSongHost::playOrPause() {
  if (mainKeys_.playEnabled())
    mainKeys_.play();
  else
    mainKeys_.pause();
}

void ProgramSaveSongHost::stop() { mainKeys_.stop(); }

// True means only that the notepad was asked to open the file; false means the companion windows
// are not joined.
bool ProgramSaveSongHost::showNotepad(const QString& notesFile, QWidget*) {
  NotepadSlot* notepad = p_.notepad();
  if (!notepad) return false;
  notepad->open(notesFile, true);
  return true;
}

void ProgramSaveSongHost::showAbout(QWidget*) { showAboutBox(p_.dialogServices(), p_.playerShortcuts()); }

void ProgramSaveSongHost::setTooltipsOn(bool on) { p_.setTooltips(on); }

SaveSongWiring::SaveSongWiring(Program& program, MainWindow& main) : main_(main), host_(program, main) {
  if (MainTrackPanel* panel = main.trackPanel())
    connect(panel, &MainTrackPanel::saveClicked, this, &SaveSongWiring::showForSaving);
  // Every change of the medium: the window takes up the song then loaded, or closes.
  if (PlayerTransport* t = program.transport()) {
    // The window is looked up at each signal, so changes before the first save click do nothing.
    auto follow = [this] {
      if (window_) window_->followSong();
    };
    connect(t, &PlayerTransport::songChanging, this, follow);
    connect(t, &PlayerTransport::stateChanged, this, follow);
    connect(t, &PlayerTransport::titleChanged, this, follow);
    connect(t, &PlayerTransport::emptied, this, follow);
  }
}

// Runs before the members are destroyed, so the window goes while the host it was given still
// exists.
SaveSongWiring::~SaveSongWiring() { delete window_.data(); }

SaveSongWindow* SaveSongWiring::window() const { return window_.data(); }

void SaveSongWiring::showForSaving() {
  // Over the main window and gone with it.
  if (!window_) window_ = new SaveSongWindow(host_, &main_);
  window_->showForSaving();
}
