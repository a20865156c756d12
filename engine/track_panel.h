#pragma once
// The track panel's commands over the loaded song: switching channels on and off, selecting a
// row, channel volume, transposition, all on, all off, transpose all, reset, Apply and speed.
//
// The channels' state is the song engine's: the panel changes it through the engine, marking the
// values the user chooses (the volume slider, the instrument picker, the switches), so that a
// restart and a saved copy put them in place of the song's own. Volume and instrument changes go
// out at once on the song port; transpositions are only recorded (the engine's tracksModified) and
// are heard from the next queueing. Every message sent is a whole channel message: no data byte
// above 127, never a "no value" of -1.
//
// The panel keeps the state of its own controls (slider, bars, the values their labels show,
// enabled buttons, the row selected, the channel the slider is bound to) so that a thin window can
// mirror it and tests can read it; the window words the labels.
#include <QString>
#include <functional>
#include <optional>

#include "engine/track_grid.h"
#include "engine/track_panel_host.h"

class ChannelSilencer;
class MidiEventSink;
class SongEngine;
class Services;

struct TrackPanelControls {
  // Channel volume slider (a controller-7 value) and the value its label shows: none until a
  // volume is first shown, the label keeping the caption it starts with.
  int volume = 80;
  bool volumeEnabled = true;
  std::optional<int> volumeShown;
  // Transposition bar, +96 at the top to -96 at the bottom, and the semitones its label shows
  // (the bar moves without a row selected, the label does not).
  int transpose = 0;
  bool transposeEnabled = false;
  int transposeShown = 0;
  bool transposeAllEnabled = true;
  // Speed bar, -300..300, and the factor its label shows.
  int speed = 0;
  double speedFactorShown = 1.0;
  bool applyEnabled = false;
  bool saveEnabled = false;
  bool playAllEnabled = false;
  bool muteAllEnabled = false;
  bool midiOutEnabled = false;
};

class TrackPanel {
 public:
  static constexpr int kVolumeMax = 127;
  static constexpr int kTransposeRange = 96;
  static constexpr int kSpeedRange = 300;
  static constexpr int kDefaultVolume = 80;  // a channel with no usable volume gets this on a click

  // `port` is the song port the panel's messages go out on; `silencer` keeps the channels
  // switched off silent on it, also what it has queued already.
  TrackPanel(SongEngine& engine, TrackGrid& grid, MidiEventSink& port, ChannelSilencer& silencer,
             TrackPanelHost& host);
  ~TrackPanel();
  TrackPanel(const TrackPanel&) = delete;
  TrackPanel& operator=(const TrackPanel&) = delete;

  // Called once after every command, also one run from outside the panel's window (function
  // keys, the instrument picker), so that the window can mirror the new state.
  void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

  Services& services() { return services_; }
  SongEngine& engine() { return engine_; }
  TrackGrid& grid() { return grid_; }
  MidiEventSink& port() { return port_; }
  TrackPanelHost& host() { return host_; }
  const TrackPanelControls& controls() const { return c_; }

  // The row selected last (1..; -1 none) and the channel the volume slider is bound to (-1 none).
  int selectedRow() const { return selectedRow_; }
  int volumeChannel() const { return volumeChannel_; }
  // No row selected and the slider bound to no channel (a medium opened).
  void clearSelection();
  // A transposition was changed since the song was opened, and the bar's last value.
  bool transposeTouched() const { return transposeTouched_; }
  int transposeValue() const { return transposeValue_; }
  // False while the instrument picker's list is only browsed: a pick is not applied then.
  bool instrumentApply() const { return instrumentApply_; }
  void setInstrumentApply(bool apply) { instrumentApply_ = apply; }

  // --- opening a song ---
  // Before a song is loaded: no row selected, the slider bound to no channel, the engine's
  // songReady false, the song texts empty; unless the settings are kept, every control is as in a
  // program just started (the buttons and the transposition bar disabled, the speed the engine's)
  // and the grid is emptied. (With the settings kept no scan follows: the caller sets songReady.)
  void prepareForSong(bool keepSettings);
  // After the song scan: the slider shows the first channel volume known, bound to no channel;
  // Save, Play All, Mute All and MIDI Out are enabled.
  void afterScan();

  // Channel ch (1..16) switched off or on as the user's choice (a click, a saved song's settings):
  // the engine keeps it for restarts and saving, and the song port silences it, or lets it
  // sound, at once. The listener hears of it with the command or scan that switched it.
  void setChannelMuted(int ch, bool muted);

  // --- the grid ---
  // A click on row r (1..), column col (0..4). Column 0 switches the row's channel on or off.
  // Clicks outside the channel rows (the header) do nothing.
  void gridClick(int row, int col);
  // Function keys: row n, or n + 12 with any modifier; `fromPicker` first applies the picker's
  // selection. Nothing happens past the last row.
  void selectTrackRow(int n, bool shift, bool fromPicker);
  // The grid scrolled so that `topRow` is the first row shown.
  void gridScroll(int topRow);
  // The instrument picker chose program p for the selected row (ignored while instrumentApply()
  // is false).
  void applyInstrument(int program);
  // Channel ch plays program p from now on, as the user chose it (the picker): its row shows it,
  // the program goes out at once, and the engine keeps it, marked as the user's, for restarts and
  // saving. Not on the drum channel nor on a channel without a row.
  void setChannelProgram(int ch, int program);

  // --- controls; setting a value runs its handling when the value changes, as a user would ---
  // The user moved the volume slider: the bound channel's volume, marked as the user's.
  void setVolumeSlider(int value);
  void setTransposeBar(int value);
  // A new song: the bar, its label and the last value at 0. No row is selected then, so no
  // row's transposition changes and nothing counts as modified.
  void resetTransposition();
  void setSpeedBar(int value);
  // The speed label shows the engine's speed factor.
  void showSpeedFactor();

  // --- buttons ---
  void transposeAll();
  void playAll();
  void muteAll();
  // Reset: every bar back to 0 and every channel the user changed back to the song: its
  // transposition 0, its program and volume the song's own again (no longer the user's), sent at
  // once as the song has them at the play position.
  void reset();
  // Restarts from the play position when a track change or a device change is pending; false
  // when nothing was pending or a restart is still running.
  bool apply();
  // A device change is pending (the playback device dialog): Apply is enabled.
  void enableApply();
  // Double-clicks on the value labels: back to 0.
  void transposeLabelDoubleClick() { setTransposeBar(0); }
  void speedLabelDoubleClick() { setSpeedBar(0); }

  // The speed factor a speed value gives (the one speed rule, platform/midi_speed.h) and the
  // factor as the label shows it (engine/speed_label.h).
  static double speedFactorOf(int value);
  static QString speedText(double factor);

 private:
  void onVolumeChanged(int v);
  // The slider shows `v` for the bound channel, whose volume goes out and is kept (not as the
  // user's: the panel moved it, as for a row selected or switched on).
  void bindVolume(int v);
  void onTransposeChanged(int v);
  void onSpeedChanged(int v);
  void sendVolume(int ch, int v);
  void sendProgram(int ch, int p);
  std::optional<int>& volumeOf(int ch);
  bool anyRowOn() const;

  // Notifies the listener when the outermost command ends.
  struct Change {
    explicit Change(TrackPanel& p) : p_(p) { ++p_.depth_; }
    ~Change() {
      if (--p_.depth_ == 0 && p_.listener_) p_.listener_();
    }
    TrackPanel& p_;
  };

  SongEngine& engine_;
  Services& services_;
  TrackGrid& grid_;
  MidiEventSink& port_;
  ChannelSilencer& silencer_;
  TrackPanelHost& host_;
  TrackPanelControls c_;
  std::function<void()> listener_;
  int depth_ = 0;
  bool restarting_ = false;
  int selectedRow_ = -1;
  int volumeChannel_ = -1;
  bool transposeTouched_ = false;
  int transposeValue_ = 0;
  bool instrumentApply_ = true;
};

// A function key from any window while the track panel is open: row n (n + 12 with `shift`
// above 0) of the program's panel (null: none) switches on or off and is selected. `fromPicker`
// first applies the instrument picker's selection.
void selectPanelRow(TrackPanel* panel, int n, int shift, bool fromPicker);
