#pragma once
// The main window's keys: its key preview (it sees every key before its controls), the shared
// shortcut rows over the main window and its transport, and the Alt commands over its buttons and
// its track panel. Made once for the window, as its child.
#include <QObject>

#include "app/shortcuts/shortcut_commands.h"
#include "player/shortcuts/main_window_functions.h"

class QKeyEvent;
class MainWindow;
class Services;

// The Alt commands over the main window's commands (its buttons, its Favadd item, the keyboard
// window's device button, the track panel's buttons) and the track panel's bars; a command without
// its control does nothing.
class MainWindowKeyFunctions : public MainWindowFunctions {
 public:
  MainWindowKeyFunctions(Services& services, MainWindow& window) : services_(services), win_(window) {}
  bool trackPanelShown() const override;
  bool keyboardShown() const override;
  bool enabled(MainCommand command) const override;
  void run(MainCommand command) override;
  void focusWindow(CompanionWindow window) override;
  BarState speedBar() const override;
  BarState transposeBar() const override;
  void setSpeed(int value) override;
  void setTransposition(int value) override;

 private:
  Services& services_;
  MainWindow& win_;
};

// The main window's share of the shortcut commands: the transport's play, pause and stop, the
// program-wide flags, and the window's own exit and captions.
class MainWindowOwnShortcuts : public ShortcutCommands {
 public:
  MainWindowOwnShortcuts(Services& services, MainWindow& window)
      : services_(services), win_(window), functions_(services, window) {}
  bool busy() const override;
  bool fileLoaded() const override;
  bool songLoaded() const override;
  bool playEnabled() const override;
  bool playingOrPaused() const override;
  bool playlistShown() const override;
  bool keyboardShown() const override;
  bool trackPanelShown() const override;
  bool tooltipsOn() const override;
  void play() override;
  void pause() override;
  void stop() override;
  void openFile() override;
  void volumeControl() override;
  void focusPlaylist() override;
  void focusOffscreenButton() override;
  void altFunction(int qtKey) override;
  void selectTrackRow(int n, bool plusTwelve) override;
  void showHelp(int topic) override;
  void chooseLanguage() override;
  void refreshMainTooltips() override;
  void closeWindow() override;
  void captionsAgain() override;
  // Only the picker applies a pick; its table never asks this window.
  void applyPick() override {}

 private:
  Services& services_;
  MainWindow& win_;
  MainWindowKeyFunctions functions_;
};

// A function key's track row on the main window's track panel (none: nothing happens).
void selectMainTrackRow(MainWindow& window, int n, bool plusTwelve);

class MainWindowKeys : public QObject {
  Q_OBJECT
 public:
  MainWindowKeys(Services& services, MainWindow& window);
  // MainWindow.windowKeyPressed, and the key's release: true when the key goes no further.
  bool windowKeyPressed(const QKeyEvent& key, QObject* receiver);
  ShortcutCommands& commands() { return commands_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QObject* o);
  MainWindow& win_;
  MainWindowOwnShortcuts commands_;
};
