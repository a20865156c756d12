#pragma once
// The main window: a frameless tool window with its own caption strip, the transport frame and the
// window-toggle row, in a normal and a compact layout. Geometry lives in MainLayout (twips).
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "player/mainwindow/main_layout.h"
#include "player/mainwindow/main_window_links.h"
#include "player/mainwindow/window_drag.h"
#include "player/transport/transport_links.h"

class Services;
class MainTrackPanel;
class SongEngine;
class TrackPanelWidget;
class PlayerTransport;
enum class MainCommand;
enum class TransportState;
enum class TransportCommand;
enum class TransportPointer;
class QLabel;
class QMenu;
class QSlider;
class QAbstractButton;
class QTableWidget;

// The window's buttons and menu items whose commands other parts of the program carry out (the
// window runs its own, its transport's and the options' itself).
enum class MainWindowCommand {
  // The buttons of the toggle row (each with its compact twin).
  Playlist,
  Repeat,
  Shuffle,
  Lyrics,
  Notepad,
  Keyboard,
  // The file menu.
  OpenAddress,
  AddFavourite,
  OrganiseFavourites,
  ClearRecent,
  FileTypes,
  ShowTooltips,
  TipsAtStart,
  About,
};

class MainWindow : public QWidget, public TransportWindow {
  Q_OBJECT
 public:
  // What each surface answers to; see surfaceFlags().
  enum Surface { Drag = 1, DragCompactOnly = 2, Switch = 4, Drop = 8 };

  // `engine`: the song engine whose song and channels the track panel shows; `links`: what the
  // rest of the program provides; both outlive the window.
  MainWindow(Services& services, SongEngine& engine, MainWindowLinks& links, QWidget* parent = nullptr);
  ~MainWindow() override;

  SongEngine& songEngine() const { return engine_; }

  MainWindowLinks& links() const { return *links_; }
  // The taskbar placeholder: stays enabled and shown when the minimise button hides every window.
  QPointer<QWidget> taskbarWindow;

  void loadWindow();
  // Stops every back end, stores the settings and ends the program. Runs once.
  void unloadWindow();
  // What the user set in this run, written to the settings store as the end writes it (the
  // devices, the switches, the lyrics text's size, the keyboard's values); the store is not saved.
  void storeSettings();
  void windowDoubleClicked();
  void windowResized();
  void rollUpButtonClicked() { windowDoubleClicked(); }
  // Opens the track panel: the window widens to show it (in the normal layout; in the compact
  // layout it opens when the normal one returns).
  void openTrackPanel();
  // Shuts the track panel for a medium that does not play through the song engine.
  void shutTrackPanel();
  // The Tracks button: switches track mode and reopens the current file in the other mode at the
  // place it has reached.
  void tracksButtonClicked();
  // The current file at the previous press of the Tracks button.
  QString lastToggledFile;

  // The window group as the main window arranges it.
  bool trackModeOn = false;  // track mode: MIDI songs play through the song engine with the track panel
  bool trackPanelShown = false;
  bool compactMode = false;       // the compact layout
  bool keyboardShown = false;     // the keyboard window
  bool lyricsWindowShown = false;  // the lyrics window is on the screen (the user has it shown)
  // The stored switch wants the lyrics window: it opens with the next MIDI song. Until then it is
  // not on the screen, so nothing that restores or docks the shown windows counts it.
  bool lyricsWithNextSong = false;
  bool lyricsDetached = false;    // the lyrics window was dragged away from its docked place
  bool hiddenByMinimise = false;  // the minimise button hid every window; a restore brings them back
  // The media player could not be loaded at start-up: files play through the MCI control.
  bool noMediaPlayer = false;
  void minimiseButtonClicked();
  void closeButtonClicked();
  void keepOnTop();
  // Drag of the window; X and Y are the pointer in twips as the pressed surface reports it.
  void dragStart(double x, double y);
  void dragEnd(double x, double y);
  // The shown playlist, lyrics and keyboard windows that lie over part of this window (their
  // frames, in pixels), and the rule that keeps them beneath it: after a drag, a restore and a
  // placing of the keyboard, this window is raised above any of them that it meets.
  std::vector<QRect> companionsOver() const;
  void keepControlsUncovered();

  void applyCaptions();
  void applyTooltips(bool on);

  // What other parts show on the window: the repeat and shuffle switches (lamp and latched
  // button) and whether their buttons are enabled, the playlist and lyrics buttons.
  void showRepeat(bool on);
  void showShuffle(bool on);
  void enableRepeatShuffle(bool enabled);
  void showPlaylistButtons(bool latched, bool enabled);
  void showLyricsButtons(bool latched, bool enabled);
  // The keyboard window shown or hidden: the keyboard buttons show it and are enabled (hidden,
  // they are ready to show it again).
  void keyboardWindowShown(bool shown);
  // The keyboard buttons usable before the keyboard window first shows.
  void enableKeyboardButtons();
  // The focus to the window's hidden button, away from the menu and the buttons.
  void focusOffscreenButton();
  // The favourites and recent-files submenus of the file menu, for the lists that fill them.
  QMenu* favouritesMenu() const;
  QMenu* recentMenu() const;
  // The commands of the Alt keys (main_window_functions.h) over this window's buttons and Favadd item,
  // its track panel's buttons and the keyboard window's device button: enabled as the control is,
  // and run as a click on it.
  bool commandEnabled(MainCommand command) const;
  void runCommand(MainCommand command);

  // A control by its name (nullptr when there is none).
  QWidget* control(const QString& name) const;
  QAbstractButton* button(const QString& name) const;
  QLabel* label(const QString& name) const;
  QSlider* positionSlider() const;
  QTableWidget* trackGrid() const;
  // The track panel inside trackPanelFrame.
  MainTrackPanel* trackPanel() const;
  QWidget* trackPanelFrame() const { return control("trackPanelFrame"); }
  QMenu* openMenu() const { return openMenu_; }
  QAction* action(const QString& name) const;
  void setLamp(const QString& name, const QColor& colour);
  QColor lamp(const QString& name) const;

  // Lets another part's control answer as a surface (for example the track panel's caption).
  void installSurface(QWidget* w, int flags);
  int surfaceFlags(const QWidget* w) const;

  const MainLayout& layoutModel() const { return layout_; }
  // The window's place and size in twips.
  QRect geometryTw() const;
  void moveTw(QPoint topLeft);
  // The available screen in twips; tests may fix it.
  QRect screenTw() const;
  void setScreenTw(std::optional<QRect> screen) { screenOverride_ = screen; }
  bool unloaded() const { return unloaded_; }
  bool dragging() const { return drag_.dragging(); }

  // The lamps' blinking: the pause lamp while paused, the play lamp while a loaded file waits.
  QTimer pauseBlinkTimer, playBlinkTimer;
  void pauseBlinkTimerFired();
  void playBlinkTimerFired();

  // The transport this window shows and sends the user's commands to (player/mainwindow/
  // main_window_transport.cpp): its controls are joined to the transport's commands and the
  // transport's signals to what the window shows. Once, before the window loads.
  void attachTransport(PlayerTransport& transport);
  // Null until one is attached.
  PlayerTransport* transport() const;
  // What the transport asks of its window (TransportWindow).
  bool trackMode() const override { return trackModeOn; }
  bool mediaPlayerMissing() const override { return noMediaPlayer; }
  bool lyricsShown() const override { return lyricsWindowShown; }
  bool takeLyricsWithSong() override;
  void exitProgram() override { closeButtonClicked(); }
  QWidget* dialogParent() override { return this; }
  bool positionVisible() const override;
  int positionSliderSpan() const override;

  // Opening and the transport, handed to the window's transport (nothing happens without one).
  void playButtonClicked();
  void pauseButtonClicked();
  void stopButtonClicked();
  void openButtonClicked();
  void applyButtonClicked();
  void speedBarChanged(int value);
  void dropFiles(const QStringList& files);
  void songOutputMessagePlayed(int userValue);
  // The search button and menu item: the focus leaves the menu for the hidden button first.
  void searchButtonClicked();
  // The CD command: the window takes the focus back from the menu first.
  void openCdItemClicked();

 signals:
  // A button clicked or a menu item chosen whose command another part carries out.
  void commandChosen(MainWindowCommand command);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void build();
  void buildMenu();
  void applyLayout();
  void fitCaptions();
  void watch(QWidget* w);
  // The track panel's controls, once made: their captions, tooltips and surfaces.
  void takeTrackPanelWidget(TrackPanelWidget& panel);
  void showCompanionsByFlags();
  void restoreCursor();
  // The button an Alt key's command clicks (null: none, or not a button).
  QAbstractButton* commandButton(MainCommand command) const;
  // What the transport says, shown.
  void showTransportState(TransportState state);
  void showCommandEnabled(TransportCommand command, bool enabled);
  void showTitle(const QString& text, const QString& toolTip);
  void showEmpty();
  void showLyricsWindowKind(bool songLyrics);
  void showTransportPointer(TransportPointer pointer);
  void setLatch(int play, int pause, int stop);
  void setLamps(const QColor& play, const QColor& pause, const QColor& stop);

  Services& services_;
  SongEngine& engine_;
  MainWindowLinks* links_;
  MainLayout layout_;
  WindowDrag drag_;
  QMap<QString, QWidget*> controls_;
  QMap<const QWidget*, int> surfaces_;
  QPointer<MainTrackPanel> tracks_;
  QMenu* openMenu_ = nullptr;
  QPointer<PlayerTransport> transport_;
  std::optional<QRect> screenOverride_;
  bool unloaded_ = false;
  bool inResize_ = false;
  bool cursorSet_ = false;
  bool transportPointerSet_ = false;  // the transport's pointer is on Qt's override stack
};
