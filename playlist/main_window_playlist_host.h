#pragma once
// The playlist's view of the main window: a PlaylistHost over MainWindow, the main window's playlist,
// repeat and shuffle buttons, and the main window's hooks that the playlist answers.
//
// It lives as long as the playlist does and is joined to the main window once that is made. Before
// that, and after the main window went, the player has nothing loaded and shows nothing: each
// question answers "none" (nothing loaded, no switch on, no window shown) and each command does
// nothing, since there is no window for it to act in.
#include <QPointer>
#include <QString>

#include "playlist/playlist_host.h"

class MainWindow;
class PlayerTransport;
enum class TransportCommand;
class PlaylistModel;
class Services;

class MainWindowPlaylistHost : public PlaylistHost {
 public:
  explicit MainWindowPlaylistHost(Services& services);
  // The main window the playlist now belongs to (null: none).
  void joinMainWindow(MainWindow* main) { main_ = main; }

  // The transport's open procedure, with start 0 and keep-settings false.
  void openMediaFile(const QString& path, OpenRequest request, std::function<void(bool)> done) override;
  bool holdsMedium(quint64 serial) const override;
  void stopMedium() override;
  void playMediumAgain() override;
  void endProgramAfterMedium() override;
  bool openInProgress() const override;
  void setOpenInProgress(bool on) override;
  QString totalTimeText() const override;
  QWidget* mainWindow() const override;
  QString currentFile() const override;
  QString chosenFile() const override;
  void setChosenFile(const QString& file) override;
  void showRepeat(bool on) override;
  void showShuffle(bool on) override;
  void enableRepeatShuffle(bool enabled) override;
  void showPlaylistButtons(bool latched, bool enabled) override;
  bool keyboardShown() const override;
  bool trackPanelShown() const override;
  bool lyricsWindowShown() const override;
  bool autoMode() const override;
  void endAutoMode() override;
  bool focusKeyboardOctave() override;
  void focusHiddenButton() override;
  bool busy() const override;
  bool songLoaded() const override;
  bool playEnabled() const override;
  bool playingOrPaused() const override;
  // Play, Pause, Stop and the open button: the transport's commands, when the main window shows
  // them enabled.
  void play() override;
  void pause() override;
  void stop() override;
  void openCommand() override;
  void altKey(int qtKey) override;
  void selectTrackRow(int n, bool shift) override;
  // The file-information box over the main window.
  void showFileInfo(const QString& path) override;
  // The stored favourites, then the main window's favourites menu rebuilt from them.
  void addFavourite(const QString& entry) override;
  void dockKeyboard() override;
  bool lyricsMaximised() const override;
  void refreshMainTooltips() override;
  void languageChosen() override;

 private:
  PlayerTransport* transport() const;
  // The main window shows the transport's command enabled.
  bool enabled(TransportCommand command) const;
  Services& services_;
  QPointer<MainWindow> main_;
};

// Connects the main window's playlist, repeat and shuffle buttons to the playlist's commands.
void connectPlaylistButtons(PlaylistModel& list, MainWindow& main);
