#pragma once
// What the keyboard window and the instrument picker pass on to the main window: the transport
// commands behind their shortcut keys, the Alt-key dispatcher, the track rows of the function keys,
// help and the volume control. The program implements it over the main window; tests record.
#include "app/shortcuts/shortcut_commands.h"

class MainWindowCommands {
 public:
  virtual ~MainWindowCommands() = default;
  // A file is being opened or queued: shortcut keys are dropped meanwhile.
  virtual bool busy() const = 0;
  virtual bool fileLoaded() const = 0;       // a file is loaded (the player has a medium loaded)
  virtual bool playEnabled() const = 0;      // the main window's Play button is enabled
  virtual bool playingOrPaused() const = 0;  // its position or pause timer runs
  virtual void play() = 0;
  virtual void pause() = 0;                  // pause or resume
  virtual void stop() = 0;
  virtual void openCommand() = 0;            // the open-file button
  virtual void altKey(int qtKey) = 0;        // the main window's Alt-key dispatcher
  virtual bool trackPanelShown() const = 0;
  // Track-grid row n (n + 12 with `shift`) is selected as by a click, when it exists.
  virtual void selectTrackRow(int n, bool shift) = 0;
  virtual void showHelp(int topic) = 0;
  virtual void showVolumeControl() = 0;
  // The focus goes to the main window's button outside its visible area (failure ignored).
  virtual void focusOffscreenButton() = 0;
};

// The shared shortcut commands over the main window's: what a companion window's keys run. The
// parts these windows never reach (the playlist's focus, the language, the window's own close
// and captions) do nothing here; a window that has them adds them.
class MainWindowShortcuts : public ShortcutCommands {
 public:
  explicit MainWindowShortcuts(MainWindowCommands& main) : main_(main) {}
  bool busy() const override { return main_.busy(); }
  bool fileLoaded() const override { return main_.fileLoaded(); }
  bool songLoaded() const override { return false; }
  bool playEnabled() const override { return main_.playEnabled(); }
  bool playingOrPaused() const override { return main_.playingOrPaused(); }
  bool playlistShown() const override { return false; }
  bool keyboardShown() const override { return false; }
  bool trackPanelShown() const override { return main_.trackPanelShown(); }
  bool tooltipsOn() const override { return false; }
  void play() override { main_.play(); }
  void pause() override { main_.pause(); }
  void stop() override { main_.stop(); }
  void openFile() override { main_.openCommand(); }
  void volumeControl() override { main_.showVolumeControl(); }
  void focusPlaylist() override {}
  void focusOffscreenButton() override { main_.focusOffscreenButton(); }
  void altFunction(int qtKey) override { main_.altKey(qtKey); }
  void selectTrackRow(int n, bool plusTwelve) override { main_.selectTrackRow(n, plusTwelve); }
  void showHelp(int topic) override { main_.showHelp(topic); }
  void chooseLanguage() override {}
  void refreshMainTooltips() override {}
  void closeWindow() override {}
  void captionsAgain() override {}
  void applyPick() override {}  // the picker's own shortcuts apply its pick

 private:
  MainWindowCommands& main_;
};
