/*
 * Lets a test run the main window without the parts it normally calls. Commands add their short
 * name to one shared log and then run whatever action the test filed under that name, so the log
 * keeps the order of calls and an action can change state halfway through. Questions read plain
 * fields and leave no log entry, apart from focusKeyboard, which is logged and also answers. The
 * fields may be changed after the window is built, and the next question sees the new value.
 */
#pragma once
// The main window's links as a test sets them: each command is logged by its name, each question
// answers the field a test sets, and `act` lets a command do what its part would (a scan that finds
// no device, an end that runs runOrderlyEnd).
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "player/mainwindow/main_window_links.h"

struct FakeMainWindowLinks : MainWindowLinks {
  std::vector<QString> log;
  // The keys are the logged names, which often differ from the method names: "scan" for
  // scanMidiDevices, "dock" for dockKeyboard. A misspelt key simply never runs.
  std::map<QString, std::function<void()>> act;
  QStringList dropped;

  // Borrowed pointers: the test owns the widgets and must keep them alive while the window can ask
  // for them.
  QWidget* playlist = nullptr;
  QWidget* lyrics = nullptr;
  QWidget* keyboard = nullptr;
  QWidget* notepad = nullptr;
  bool playlistIsShown = false, playlistIsDetached = false, isStarting = false, isEnding = false;
  // mayEnd starts true so that closing the window goes through unless a test forbids it.
  bool keyboardTakesFocus = false, lyricsIsMaximised = false, mayEnd = true, keyboardDevices = false;
  bool loaded = false, running = false;
  int lines = 0;
  // An empty optional means there is no value to store at unload.
  std::optional<double> fontSize;
  std::optional<KeyboardValues> keyboardSettings;
  SettingsSaveNotice* notice = nullptr;

  void rec(const QString& what) {
    log.push_back(what);
    // find adds no entry for an unknown name, and the second test matters because calling an empty
    // std::function throws.
    if (auto a = act.find(what); a != act.end() && a->second) a->second();
  }

  QWidget* playlistWindow() const override { return playlist; }
  QWidget* lyricsWindow() const override { return lyrics; }
  QWidget* keyboardWindow() const override { return keyboard; }
  QWidget* notepadWindow() const override { return notepad; }
  bool playlistShown() const override { return playlistIsShown; }
  bool playlistDetached() const override { return playlistIsDetached; }
  bool starting() const override { return isStarting; }
  void startIsOver() override {
    // Cleared before logging, so an action on "startIsOver" already sees the start as finished.
    isStarting = false;
    rec("startIsOver");
  }
  bool programEnding() const override { return isEnding; }
  void dropFiles(const QStringList& files) override {
    dropped = files;
    rec("drop");
  }
  void dockKeyboard() override { rec("dock"); }
  bool focusKeyboard() override {
    rec("focusKeyboard");
    // Read after the action has run, so the action can still decide the answer.
    return keyboardTakesFocus;
  }
  bool keyboardDevicesEnabled() const override { return keyboardDevices; }
  void showKeyboardDevices() override { rec("keyboardDevices"); }
  bool lyricsMaximised() const override { return lyricsIsMaximised; }
  void unloadInstrumentPicker() override { rec("unloadPicker"); }
  void focusPlaylistList() override { rec("focusPlaylist"); }
  void languageChosen() override { rec("languageChosen"); }
  bool programMayEnd() override { return mayEnd; }
  void loadFavouritesMenu() override { rec("favouritesMenu"); }
  void loadRecentMenu() override { rec("recentMenu"); }
  void mediaPlayerSettings() override { rec("mediaSettings"); }
  void scanMidiDevices() override { rec("scan"); }
  void openKeyboardPorts() override { rec("openKeyboard"); }
  bool songLoaded() const override { return loaded; }
  bool outputRunning() const override { return running; }
  void silenceAndStopSong() override { rec("silence"); }
  void closeSongPort() override { rec("closeSong"); }
  void releaseMidiFile() override { rec("releaseMidi"); }
  void closeKeyboardPorts() override { rec("closeKeyboard"); }
  void closeMci() override { rec("closeMci"); }
  void releaseMediaPlayer() override { rec("releasePlayer"); }
  int playlistLineCount() override { return lines; }
  void savePlaylistRegistry() override { rec("savePlaylist"); }
  std::optional<double> lyricsFontSize() override { return fontSize; }
  std::optional<KeyboardValues> keyboardValues() override { return keyboardSettings; }
  SettingsSaveNotice* settingsSaveNotice() override { return notice; }
  void endProgram() override { rec("endProgram"); }
};
