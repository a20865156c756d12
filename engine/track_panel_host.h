#pragma once
// What the track panel asks of the window and the playback code around it. The main window
// implements it; tests record the calls.
#include <optional>

class TrackPanelHost {
 public:
  virtual ~TrackPanelHost() = default;

  // Stops the song port, queues every track again from `startMs` with the channel changes and
  // starts it (the engine's start point already holds `startMs`). Called by Apply only when
  // something is pending.
  virtual void restart(double startMs) = 0;
  // The place the medium has reached (ms): where Apply restarts.
  virtual double playPositionMs() const = 0;

  // The instrument picker over column 3 of grid row `row`, its list preselected at `program`
  // (-1: no entry matched the cell).
  virtual void showInstrumentPicker(int row, int program) = 0;
  // The picker applies its current selection to the selected row and closes.
  virtual void commitInstrumentPicker() = 0;
  // Gives the focus back to the keyboard window's octave slider while that window is shown.
  virtual void focusKeyboard() = 0;
  // The keyboard window is shown.
  virtual bool keyboardShown() const = 0;
};

// The keyboard settings a song saved by this program carries; each one found or not.
struct StoredKeyboardSettings {
  std::optional<int> channel;     // 0..15
  std::optional<int> volume;
  std::optional<int> octave;
  std::optional<int> instrument;  // program index
};
