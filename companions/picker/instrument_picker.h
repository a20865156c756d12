#pragma once
// The instrument picker's rules, without a window: it works on one track-grid row, shows a
// channel's instrument and, when the user picks another, gives that channel the new program. A
// pick by the mouse applies at once; Up and Down only move through the list until Enter or
// Backspace applies, so that browsing plays nothing.
#include <QtGlobal>

// What the picker changes: the song's channel of a track-grid row and that channel's program. The
// song engine implements it.
class PickerSong {
 public:
  virtual ~PickerSong() = default;
  // The MIDI channel 1..16 of grid row `row`; any other value when the row holds no channel.
  virtual int channelOfRow(int row) const = 0;
  // Channel `channel` plays `program` from now on: the grid shows its name and, when it differs
  // from the channel's program, the Program Change goes out at once on the song's port and is
  // kept for the song's restarts and saved copies.
  virtual void setChannelProgram(int channel, int program) = 0;
  // Which song is loaded: changed by every load, so that a pick meant for one song never reaches
  // the next.
  virtual quint64 songIdentity() const = 0;
};

class InstrumentPicker {
 public:
  explicit InstrumentPicker(PickerSong& song) : song_(song) {}

  // Opening over grid row `row`: the list shows `program` (-1: the row's name matched none)
  // without applying it.
  void open(int row, int program);
  // The list's selection handler: the list now shows `index`; unless only browsing, that program is
  // applied to the row's channel. True when the pick was applied (the window then gives the focus
  // back and hides), and when the song it was opened for has gone, which then keeps its
  // instruments.
  bool instrumentComboClicked(int index);
  // The list shows `index`, nothing applied.
  void moveTo(int index) {
    if (index >= 0 && index < 128) index_ = index;
  }
  // Up or Down: the list only moves from here on.
  void browse() { apply_ = false; }
  // Enter, Backspace and the function keys: the shown entry is applied whatever came before.
  bool applyShown();

  int row() const { return row_; }
  int index() const { return index_; }
  bool applying() const { return apply_; }

 private:
  PickerSong& song_;
  int row_ = 0;
  quint64 songIdentity_ = 0;  // the song it was opened over
  int index_ = -1;
  bool apply_ = true;
};
