#pragma once
// The playlist's view of the main window: a PlaylistHost over TechPlay, the main window's playlist,
// repeat and shuffle buttons, and the main window's hooks that the playlist answers.
#include <QString>
#include <functional>

#include "playlist/playlist_host.h"

class TechPlay;
class PlaylistModel;
class Techmod2;

class TechPlayPlaylistHost : public PlaylistHost {
 public:
  TechPlayPlaylistHost(Techmod2& tm, TechPlay& main);

  // The open procedure: (path, mode) with start 0 and keep-settings false. Unset: nothing opens.
  std::function<void(const QString& path, const QString& mode)> open;

  void openMediaFile(const QString& path, const QString& mode) override;
  bool openInProgress() const override;
  void setOpenInProgress(bool on) override;
  QString totalTimeText() const override;
  QWidget* mainWindow() const override;
  QString currentFile() const override;
  QString chosenFile() const override;
  void setChosenFile(const QString& file) override;
  bool repeatOn() const override;
  void setRepeatOn(bool on) override;
  void showRepeat(bool on) override;
  void showShuffle(bool on) override;
  void enableRepeatShuffle(bool enabled) override;
  void showPlaylistButtons(bool latched, bool enabled) override;
  void focusTrucco() override;
  bool busy() const override;
  void altKey(int qtKey) override;
  void selectTrackRow(int n, bool shift) override;
  bool songLoaded() const override;
  bool playEnabled() const override;
  bool playingOrPaused() const override;
  void play() override;
  void pause() override;
  void stop() override;
  void openCommand() override;
  void refreshMainTooltips() override;
  void languageChosen() override;
  void dockKeyboard() override;
  bool focusKeyboardOctave() override;
  bool lyricsMaximised() const override;
  bool keyboardShown() const override;
  bool trackPanelShown() const override;
  bool infoShown() const override;
  bool autoMode() const override;
  void endAutoMode() override;

 private:
  void click(const char* name);
  Techmod2& tm_;
  TechPlay& main_;
};

// Connects the main window's playlist, repeat and shuffle buttons to the playlist's commands.
void Connect_Playlist_Buttons(PlaylistModel& list, TechPlay& main);
