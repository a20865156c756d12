/*
 * Adapters that let windows and dialogs call back without knowing Program: a window calls an
 * abstract host interface, a class here overrides it, and the inline forwards end at the main
 * window's ShortcutCommands. The keyboard and picker hosts share one template for the player's
 * keys, while the lyrics host and the about box's shortcuts declare theirs themselves. Program and
 * ShortcutCommands are held by reference and not owned, so both must outlive these objects;
 * Program's destructor drops its companions before the main window for that reason. No class here
 * has a field for player state, so nothing can go stale between calls.
 */
#pragma once
// What the companion windows and the small dialogs ask of the program, answered over the program
// object: the main window's commands behind their keys, the places of the other windows, the
// texts and the program-wide switches. One of each lives in ProgramCompanions.
#include "companions/keyboard/keyboard_window_host.h"
#include "companions/lyrics/lyrics_host.h"
#include "companions/notepad/notepad_host.h"
#include "companions/picker/instrument_picker_window.h"
#include "companions/text_printing.h"
#include "player/menus/file_menu_commands.h"
#include "windows/dialogs/player_shortcuts.h"
#include "windows/favourites/favourites_organiser_dialog.h"

class Program;
class ShortcutCommands;

// The main window's commands as a companion window passes its keys on: the main window's own
// share of the shared shortcuts (busy while the transport queues or opens, the Alt commands, the
// function keys' track rows).
template <class Base>
class OverMainWindow : public Base {
 public:
  // Base is default-constructed here, so it needs a default constructor, and it must declare each
  // function below as virtual with a matching signature, or the override fails to compile. A
  // command added here therefore has to exist in both the keyboard's and the picker's interface.
  explicit OverMainWindow(ShortcutCommands& main) : main_(main) {}
  bool busy() const override { return main_.busy(); }
  bool fileLoaded() const override { return main_.fileLoaded(); }
  bool playEnabled() const override { return main_.playEnabled(); }
  bool playingOrPaused() const override { return main_.playingOrPaused(); }
  void play() override { main_.play(); }
  void pause() override { main_.pause(); }
  void stop() override { main_.stop(); }
  void openCommand() override { main_.openFile(); }
  // The key goes through unfiltered as a Qt key code: Qt::Key_F from a companion window reaches
  // altFunction as Qt::Key_F.
  void altKey(int qtKey) override { main_.altFunction(qtKey); }
  bool trackPanelShown() const override { return main_.trackPanelShown(); }
  // No offset is applied: selectTrackRow(3, true) asks the main window for 3 with Shift, so
  // callers must count rows as ShortcutCommands does.
  void selectTrackRow(int n, bool shift) override { main_.selectTrackRow(n, shift); }
  void showHelp(int topic) override { main_.showHelp(topic); }
  void showVolumeControl() override { main_.volumeControl(); }
  void focusOffscreenButton() override { main_.focusOffscreenButton(); }

 protected:
  // Protected so that a derived host's own methods can also reach commands the template does not
  // forward.
  ShortcutCommands& main_;
};

class ProgramKeyboardHost : public OverMainWindow<KeyboardWindowHost> {
 public:
  ProgramKeyboardHost(Program& program, ShortcutCommands& main) : OverMainWindow(main), p_(program) {}
  QString message(int number, const QString& english) const override;
  CaptionContext captionContext() const override;
  bool tooltipsOn() const override;
  bool playlistShown() const override;
  void focusPlaylistList() override;
  void chooseLanguage() override;
  void refreshMainTooltips() override;
  KeyboardNeighbours neighbours() const override;
  void showDeviceDialog(QWidget* keyboardWindow) override;
  // Takes the key's native scan code, not the Qt key code that altKey takes; the two numberings
  // differ and cannot be exchanged.
  bool keyStillDown(uint32_t nativeScanCode) const override;
  void showPortError(const QString& text) override;
  void keyboardShown(bool shown) override;

 private:
  Program& p_;
};

// Inherits the whole key set and adds one override, so a change to the template's forwarding
// changes the picker too.
class ProgramPickerHost : public OverMainWindow<PickerHost> {
 public:
  ProgramPickerHost(Program& program, ShortcutCommands& main) : OverMainWindow(main), p_(program) {}
  void focusAfterPick() override;

 private:
  Program& p_;
};

// Stands outside OverMainWindow and keeps its own main_: this interface has focusHiddenButton
// where the template overrides focusOffscreenButton. A change to the template's forwarding does
// not reach the lyrics window and has to be made for it separately.
class ProgramLyricsHost : public LyricsHost {
 public:
  ProgramLyricsHost(Program& program, ShortcutCommands& main);
  LyricsSurroundings surroundings() const override;
  QString msg(int number, const QString& english) const override;
  CaptionContext captionContext() const override;
  QString storedFontSize() const override;
  QString songTitle() const override;
  QString songPath() const override;
  // Hands out the host's own chooser by reference: the same object at each call, valid only while
  // this host lives.
  PrintChooser& printing() override { return printing_; }
  void showLyricsButtons(bool latched, bool enabled) override;
  void setMainCompact(bool compact) override;
  void moveMainWindow(QPoint topLeft) override;
  void movePeer(PeerWindow peer, QPoint topLeft) override;
  void showPeer(PeerWindow peer, bool shown) override;
  void rollPlaylist() override;
  void dockKeyboard() override;
  void focusMainWindow() override;
  void focusPlaylist() override;
  bool focusKeyboard() override;
  bool busy() const override;
  void play() override;
  void pause() override;
  void stop() override;
  void focusHiddenButton() override;
  void openCommand() override;
  void altKey(int qtKey) override;
  void selectTrackRow(int n, bool shift) override;
  void showHelp(int topic) override;
  void showVolumeControl() override;
  void chooseLanguage() override;
  void refreshMainTooltips() override;

 private:
  Program& p_;
  ShortcutCommands& main_;
  CommonDialogPrintChooser printing_;
};

// Takes no ShortcutCommands: unlike the lyrics, keyboard and picker hosts, it overrides no
// transport or track command.
class ProgramNotepadHost : public NotepadHost {
 public:
  explicit ProgramNotepadHost(Program& program);
  QString unsavedNotesFolder() const override;
  QString msg(int number, const QString& english) const override;
  CaptionContext captionContext() const override;
  QString songTitle() const override;
  QString songPath() const override;
  QWidget* owner() const override;
  FileDialogs& fileDialogs() override;
  MessageBoxes& messageBoxes() override;
  PrintChooser& printing() override { return printing_; }
  bool tooltipsOn() const override;
  void setTooltipsOn(bool on) override;
  void showHelp(int topic) override;
  void openHomePage() override;
  void openDownloadsPage() override;
  void showAbout(QWidget* owner) override;
  void notepadOpened(bool open) override;

 private:
  Program& p_;
  // Separate from the lyrics host's chooser, so the two windows share no chooser object.
  CommonDialogPrintChooser printing_;
};

// The player's keys while the about box is open.
class ProgramPlayerShortcuts : public PlayerShortcuts {
 public:
  explicit ProgramPlayerShortcuts(ShortcutCommands& main) : main_(main) {}
  bool busy() const override;
  bool fileLoaded() const override;
  bool playingOrPaused() const override;
  bool songLoaded() const override;
  bool playEnabled() const override;
  void play() override;
  void pause() override;
  void stop() override;
  void altKey(int key) override;
  void volumeControl() override;

 private:
  ShortcutCommands& main_;
};

// A recent file or a favourite chosen from its menu: the playlist and the open procedure.
class ProgramListedOpening : public ListedFileOpening {
 public:
  explicit ProgramListedOpening(Program& program) : p_(program) {}
  void clearPlaylist() override;
  void setChosenFile(const QString& entry) override;
  void openMediaFile(const QString& path, OpenRequest request) override;
  void setPlaylistSingle(const QString& entry) override;
  void endAutoMode() override;

 private:
  Program& p_;
};

// The favourites organiser's pop-up commands.
class ProgramFavouriteActions : public FavouriteActions {
 public:
  explicit ProgramFavouriteActions(Program& program) : p_(program) {}
  void openFavourite(const QString& mediaRef) override;
  void showFileInfo(const QString& path) override;
  void addToPlaylist(const QString& entry) override;
  void favouritesChanged() override;

 private:
  // A reference cannot be rebound, so another Program needs a new object of this class.
  Program& p_;
};
