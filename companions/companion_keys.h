#pragma once
// What the keyboard window and the instrument picker pass on to the main window: the transport
// commands behind their shortcut keys, the Alt-key dispatcher, the track rows of the function keys,
// help and the volume control. The program implements it over the main window; tests record.
#include <Qt>

class MainWindowCommands {
 public:
  virtual ~MainWindowCommands() = default;
  virtual bool fileLoaded() const = 0;       // a file is loaded (CurrentFile not empty)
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
  virtual void focusOffscreenButton() {}
};

// The modifier mask of the key tables: 1 Shift, 2 Ctrl, 4 Alt, summed.
inline int Shift_State(Qt::KeyboardModifiers m) {
  return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}
inline constexpr int kShiftState = 1, kCtrlState = 2, kAltState = 4;
// The mask of a key press: a modifier key pressed counts as held, whatever the platform reports.
inline int Key_Shift_State(int qtKey, Qt::KeyboardModifiers m) {
  const int own = qtKey == Qt::Key_Shift ? kShiftState : qtKey == Qt::Key_Control ? kCtrlState
                  : qtKey == Qt::Key_Alt ? kAltState : 0;
  return Shift_State(m) | own;
}

// Space with a file loaded: Play while the Play button is enabled, else pause or resume.
inline void Play_Or_Pause(MainWindowCommands& main) {
  if (main.playEnabled())
    main.play();
  else
    main.pause();
}
