#pragma once
// The recording fake of playlist/playlist_host.h, for tests and benchmarks: the player as the
// playlist sees it. What it answers is set by the test; every command it gets is counted or kept.
// A test that needs a behaviour of its own (a close while a list is read) overrides that method.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "playlist/playlist_host.h"

struct FakePlaylistHost : PlaylistHost {
  // --- what the player answers ---
  QString current, chosen;  // the loaded medium ("" none) and the chosen file
  QString total;            // the main window's total-time text
  QString autoModeText;     // the command-line mode ("" none)
  quint64 serial = 0;  // the open that loaded `current`
  bool inProgress = false;  // an open is under way
  bool keyboard = false, trackPanel = false, lyrics = false, lyricsMax = false;
  bool keyboardTakesFocus = false;  // the keyboard's octave slider can take the focus
  bool busyNow = false, songIn = false, playButtonEnabled = false, playingNow = false;
  QWidget* main = nullptr;

  // --- what it was told ---
  std::vector<std::pair<QString, OpenRequest>> opened;  // (path, request); the path is then the loaded medium
  int repeatShown = 0, shuffleShown = 0, repeatShuffleEnabled = 0;
  bool repeatLamp = false, shuffleLamp = false;
  bool latched = false, enabled = true;  // the main window's playlist buttons
  int autoModeEnded = 0, keyboardFocused = 0, hiddenButtonFocused = 0;
  int plays = 0, pauses = 0, stops = 0, openCommands = 0, programEnds = 0;
  std::vector<int> altKeys;
  std::vector<std::pair<int, bool>> trackRows;
  QStringList fileInfos, favourites;
  int keyboardDocked = 0, mainTooltips = 0, languages = 0;

  void openMediaFile(const QString& path, OpenRequest request, std::function<void(bool)> done) override {
    opened.emplace_back(path, request);
    current = path;
    ++serial;
    inProgress = false;
    if (done) done(true);
  }
  bool holdsMedium(quint64 s) const override { return s == serial && !current.isEmpty(); }
  void stopMedium() override { ++stops; }
  void playMediumAgain() override { ++plays; }
  void endProgramAfterMedium() override { ++programEnds; }
  bool openInProgress() const override { return inProgress; }
  void setOpenInProgress(bool on) override { inProgress = on; }
  QString totalTimeText() const override { return total; }
  QWidget* mainWindow() const override { return main; }
  QString currentFile() const override { return current; }
  QString chosenFile() const override { return chosen; }
  void setChosenFile(const QString& file) override { chosen = file; }
  void showRepeat(bool on) override {
    ++repeatShown;
    repeatLamp = on;
  }
  void showShuffle(bool on) override {
    ++shuffleShown;
    shuffleLamp = on;
  }
  void enableRepeatShuffle(bool on) override { repeatShuffleEnabled += on ? 1 : 0; }
  void showPlaylistButtons(bool l, bool e) override {
    latched = l;
    enabled = e;
  }
  bool keyboardShown() const override { return keyboard; }
  bool trackPanelShown() const override { return trackPanel; }
  bool lyricsWindowShown() const override { return lyrics; }
  bool autoMode() const override { return !autoModeText.isEmpty(); }
  void endAutoMode() override {
    ++autoModeEnded;
    autoModeText.clear();
  }
  bool focusKeyboardOctave() override {
    ++keyboardFocused;
    return keyboardTakesFocus;
  }
  void focusHiddenButton() override { ++hiddenButtonFocused; }
  bool busy() const override { return busyNow; }
  bool songLoaded() const override { return songIn; }
  bool playEnabled() const override { return playButtonEnabled; }
  bool playingOrPaused() const override { return playingNow; }
  void play() override { ++plays; }
  void pause() override { ++pauses; }
  void stop() override { ++stops; }
  void openCommand() override { ++openCommands; }
  void altKey(int qtKey) override { altKeys.push_back(qtKey); }
  void selectTrackRow(int n, bool shift) override { trackRows.emplace_back(n, shift); }
  void showFileInfo(const QString& path) override { fileInfos << path; }
  void addFavourite(const QString& entry) override { favourites << entry; }
  void dockKeyboard() override { ++keyboardDocked; }
  bool lyricsMaximised() const override { return lyricsMax; }
  void refreshMainTooltips() override { ++mainTooltips; }
  void languageChosen() override { ++languages; }
};
