#include "engine/track_panel.h"

#include "engine/speed_label.h"
#include "platform/midi_speed.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "app/services.h"
#include "engine/channel_state_ops.h"
#include "engine/song_engine.h"
#include "engine/instrument_names.h"
#include "engine/midi_ports.h"
#include "platform/midi_sink.h"

namespace {

// The General MIDI default volume: what a channel without a volume of its own is given when
// every channel is switched on.
constexpr int kGmDefaultVolume = 100;

}  // namespace


TrackPanel::TrackPanel(SongEngine& engine, TrackGrid& grid, MidiEventSink& port, ChannelSilencer& silencer,
                       TrackPanelHost& host)
    : engine_(engine), services_(engine.services()), grid_(grid), port_(port), silencer_(silencer), host_(host) {}

TrackPanel::~TrackPanel() = default;

// --- messages --------------------------------------------------------------------------------

void TrackPanel::sendVolume(int ch, int v) {
  if (!isMidiChannel(ch)) return;
  port_.send(uint8_t(0xB0 + ch - 1), 7, uint8_t(std::clamp(v, 0, 127)));
}

void TrackPanel::sendProgram(int ch, int p) {
  if (!isMidiChannel(ch) || !isDataValue(p)) return;
  port_.send(uint8_t(0xC0 + ch - 1), uint8_t(p), 0);
}

void TrackPanel::setChannelMuted(int ch, bool muted) {
  ChannelState& c = engine_.channels().channel(ch);
  c.muted = muted;
  c.switchSetByUser = true;
  silencer_.setChannelMuted(ch, muted);
}

std::optional<int>& TrackPanel::volumeOf(int ch) { return engine_.channels().channel(ch).volume; }

bool TrackPanel::anyRowOn() const {
  for (int r = 1; r < grid_.rows(); ++r)
    if (grid_.row(r).switchedOn) return true;
  return false;
}

// --- opening a song --------------------------------------------------------------------------

void TrackPanel::clearSelection() {
  const Change change(*this);
  selectedRow_ = -1;
  volumeChannel_ = -1;
}

void TrackPanel::prepareForSong(bool keepSettings) {
  const Change change(*this);
  selectedRow_ = -1;
  volumeChannel_ = -1;
  engine_.setSongReady(false);
  engine_.lyricsText.clear();
  engine_.copyrightText.clear();
  if (keepSettings) return;
  // Every control as in a program just started: nothing the earlier song left (a slider disabled
  // by a switched-off row, transpose-all by the drum row, a volume shown) carries over.
  c_ = TrackPanelControls{};
  c_.speed = engine_.speedValue();
  c_.speedFactorShown = engine_.speedFactor();
  transposeTouched_ = false;
  transposeValue_ = 0;
  instrumentApply_ = true;
  grid_.clear();
}

void TrackPanel::afterScan() {
  const Change change(*this);
  volumeChannel_ = -1;
  for (int ch = 1; ch <= 16; ++ch) {
    if (const std::optional<int>& known = volumeOf(ch)) {
      if (c_.volume != std::clamp(*known, 0, kVolumeMax)) bindVolume(std::clamp(*known, 0, kVolumeMax));
      break;
    }
  }
  c_.saveEnabled = c_.playAllEnabled = c_.muteAllEnabled = c_.midiOutEnabled = true;
}

// --- the grid --------------------------------------------------------------------------------

void TrackPanel::gridClick(int r, int col) {
  const Change change(*this);
  if (!grid_.isChannelRow(r)) return;  // the header row holds no channel
  TrackGridRow& row = grid_.row(r);
  const int ch = row.channel;
  if (!isMidiChannel(ch)) return;
  if (volumeOf(ch).value_or(0) < 1) volumeOf(ch) = kDefaultVolume;

  if (col == 0) {
    if (row.switchedOn) {
      row.switchedOn = false;
      engine_.setChannelsMuted(true);
      sendVolume(ch, 0);
      setChannelMuted(ch, true);
      c_.volumeEnabled = false;
      grid_.greyLamps();
    } else {
      row.switchedOn = true;
      setChannelMuted(ch, false);
      volumeChannel_ = ch;
      // The channel's volume goes out even when the slider already shows it.
      bindVolume(std::clamp(*volumeOf(ch), 0, kVolumeMax));
      c_.volumeEnabled = true;
    }
  } else {
    const int v = std::clamp(*volumeOf(ch), 0, kVolumeMax);
    if (!isChannelMuted(engine_.channels(), ch)) {
      volumeChannel_ = ch;
      c_.volumeEnabled = true;
      if (c_.volume != v) bindVolume(v);
    } else {
      // A muted row only shows its volume: the slider keeps its binding and sends nothing, so no
      // other channel's volume changes.
      c_.volumeEnabled = false;
      c_.volume = v;
      c_.volumeShown = v;
    }
  }

  selectedRow_ = r;
  for (int j = 1; j < grid_.rows(); ++j) {
    TrackGridRow& x = grid_.row(j);
    if (x.transpose.kind == RowTransposition::Kind::Pending) x.transpose = RowTransposition::blank();
    if (j != selectedRow_) continue;
    if (x.channel == 10) {
      c_.transposeEnabled = false;
      c_.transposeAllEnabled = false;
    } else {
      c_.transposeEnabled = true;
      c_.transposeAllEnabled = true;
      if (x.transpose.kind == RowTransposition::Kind::Semitones) {
        setTransposeBar(x.transpose.semitones);
      } else {
        x.transposeLeftAligned = true;
        x.transpose = RowTransposition::pending();
        setTransposeBar(0);
      }
    }
  }
  c_.saveEnabled = anyRowOn();
  if (!grid_.rowVisible(selectedRow_)) {
    grid_.scrollTo(selectedRow_);
    // As for any scroll of the grid: the lamps beside the rows now shown.
    grid_.refreshLamps();
  }

  if (ch == 10) return;
  // The program the row shows, as it was set, never parsed back from the cell's text; the
  // picker's list preselects nothing for -1.
  const int program = grid_.row(r).program.value_or(-1);
  instrumentApply_ = false;
  host_.showInstrumentPicker(r, program);
  instrumentApply_ = true;
}

void TrackPanel::selectTrackRow(int n, bool shift, bool fromPicker) {
  const Change change(*this);
  if (fromPicker) {
    instrumentApply_ = true;
    host_.commitInstrumentPicker();
  }
  const int r = n + (shift ? 12 : 0);
  if (r < 1 || r > grid_.rows() - 1) return;
  gridClick(r, 0);
}

void TrackPanel::gridScroll(int topRow) {
  const Change change(*this);
  grid_.topRow = std::max(1, topRow);
  grid_.refreshLamps();
}

void TrackPanel::applyInstrument(int p) {
  const Change change(*this);
  if (!instrumentApply_ || !isDataValue(p)) return;
  const int r = selectedRow_;
  if (!grid_.isChannelRow(r)) return;
  setChannelProgram(grid_.row(r).channel, p);
}

void TrackPanel::setChannelProgram(int ch, int p) {
  const Change change(*this);
  if (!isMidiChannel(ch) || ch == 10 || !isDataValue(p)) return;
  const int r = grid_.findChannel(ch);
  if (r < 0) return;
  TrackGridRow& row = grid_.row(r);
  row.instrument = instrumentName(p);
  row.program = p;
  const bool changed = engine_.channels().channel(ch).program != p;
  engine_.setProgramByUser(ch, p);
  if (changed) sendProgram(ch, p);
  if (host_.keyboardShown()) host_.focusKeyboard();
}

// --- controls --------------------------------------------------------------------------------

void TrackPanel::setVolumeSlider(int value) {
  const Change change(*this);
  const int v = std::clamp(value, 0, kVolumeMax);
  if (v == c_.volume) return;
  c_.volume = v;
  onVolumeChanged(v);
}

void TrackPanel::onVolumeChanged(int v) {
  c_.volumeShown = v;
  const int ch = volumeChannel_;
  if (!isMidiChannel(ch)) return;
  // A muted channel keeps the new value for when it is switched on, but stays silent.
  if (!isChannelMuted(engine_.channels(), ch)) sendVolume(ch, v);
  engine_.setVolumeByUser(ch, v);
}

void TrackPanel::bindVolume(int v) {
  c_.volume = v;
  c_.volumeShown = v;
  const int ch = volumeChannel_;
  if (!isMidiChannel(ch)) return;
  if (!isChannelMuted(engine_.channels(), ch)) sendVolume(ch, v);
  volumeOf(ch) = v;
}

void TrackPanel::setTransposeBar(int value) {
  const Change change(*this);
  const int v = std::clamp(value, -kTransposeRange, kTransposeRange);
  if (v == c_.transpose) return;
  c_.transpose = v;
  onTransposeChanged(v);
}

void TrackPanel::resetTransposition() {
  const Change change(*this);
  c_.transpose = 0;
  c_.transposeShown = 0;
  transposeValue_ = 0;
}

void TrackPanel::onTransposeChanged(int v) {
  if (selectedRow_ <= 0 || !grid_.isChannelRow(selectedRow_)) return;
  transposeValue_ = v;
  c_.transposeShown = v;
  engine_.setTracksModified(true);
  TrackGridRow& row = grid_.row(selectedRow_);
  if (row.transpose.kind != RowTransposition::Kind::Blank) row.transpose = RowTransposition::of(v);
  if (isMidiChannel(row.channel) && row.channel != 10) {
    ChannelState& c = engine_.channels().channel(row.channel);
    c.transposeSemitones = v;
    c.transposeSetByUser = true;
  }
  c_.applyEnabled = true;
  transposeTouched_ = true;
  if (host_.keyboardShown()) host_.focusKeyboard();
}

void TrackPanel::setSpeedBar(int value) {
  const Change change(*this);
  const int v = std::clamp(value, -kSpeedRange, kSpeedRange);
  if (v == c_.speed) return;
  c_.speed = v;
  onSpeedChanged(v);
}

void TrackPanel::onSpeedChanged(int v) {
  engine_.setSpeed(v);
  c_.speedFactorShown = engine_.speedFactor();
  if (host_.keyboardShown()) host_.focusKeyboard();
}

void TrackPanel::showSpeedFactor() {
  const Change change(*this);
  c_.speedFactorShown = engine_.speedFactor();
}

double TrackPanel::speedFactorOf(int v) { return ::speedFactorOf(v); }

QString TrackPanel::speedText(double factor) { return speedFactorText(factor); }

// --- buttons ---------------------------------------------------------------------------------

void TrackPanel::transposeAll() {
  const Change change(*this);
  const int t = std::clamp(transposeValue_, -kTransposeRange, kTransposeRange);
  for (int r = 1; r < grid_.rows(); ++r) {
    TrackGridRow& x = grid_.row(r);
    if (x.channel == 10 || !isMidiChannel(x.channel)) continue;
    x.transposeLeftAligned = true;
    x.transpose = t == 0 ? RowTransposition::blank() : RowTransposition::of(t);
    ChannelState& c = engine_.channels().channel(x.channel);
    c.transposeSemitones = t;
    c.transposeSetByUser = true;
  }
  c_.transposeEnabled = false;
}

void TrackPanel::playAll() {
  const Change change(*this);
  engine_.setChannelsMuted(false);
  for (int ch = 1; ch <= 16; ++ch) {
    const std::optional<int>& v = volumeOf(ch);
    // A channel without a volume of its own gets the General MIDI default; nothing is stored.
    sendVolume(ch, isDataValue(v) ? *v : kGmDefaultVolume);
    setChannelMuted(ch, false);
  }
  for (int r = 1; r < grid_.rows(); ++r) grid_.row(r).switchedOn = true;
  c_.saveEnabled = true;
}

void TrackPanel::muteAll() {
  const Change change(*this);
  engine_.setChannelsMuted(true);
  for (int ch = 1; ch <= 16; ++ch) {
    sendVolume(ch, 0);
    setChannelMuted(ch, true);
  }
  for (int r = 1; r < grid_.rows(); ++r) grid_.row(r).switchedOn = false;
  grid_.greyLamps();
  c_.playAllEnabled = true;
  c_.applyEnabled = false;
  c_.saveEnabled = false;
}

void TrackPanel::reset() {
  const Change change(*this);
  setTransposeBar(0);
  setSpeedBar(0);
  ChannelStateTable& cs = engine_.channels();
  // What the song itself has at the place it has reached: the channels go back to that at once,
  // and follow the song's own changes from the next restart on.
  const ChannelChase song = engine_.songStateAt(host_.playPositionMs());
  for (int r = 1; r < grid_.rows(); ++r) {
    TrackGridRow& x = grid_.row(r);
    const int ch = x.channel;
    if (!isMidiChannel(ch)) continue;
    ChannelState& c = cs.channel(ch);
    x.transpose = RowTransposition::blank();
    c.transposeSemitones = 0;
    c.transposeSetByUser = false;
    if (c.programSetByUser && ch != 10) {
      engine_.clearProgramByUser(ch);
      const std::optional<int> p = song.programAt(ch) ? song.programAt(ch) : c.songProgram;
      if (isDataValue(p)) {
        c.program = p;
        sendProgram(ch, *p);
        x.instrument = instrumentName(*p);
        x.program = *p;
      }
    }
    if (c.volumeSetByUser && !c.muted) {
      engine_.clearVolumeByUser(ch);
      volumeChannel_ = ch;
      const std::optional<int> here = song.volumeAt(ch);
      const int v = here                           ? *here
                    : c.songVolume.value_or(0) < 1 ? kDefaultVolume
                                                   : std::min(*c.songVolume, kVolumeMax);
      // Sent and stored even when the slider already shows the value.
      bindVolume(v);
    }
  }
  c_.transposeEnabled = false;
  if (transposeTouched_) c_.applyEnabled = true;
}

bool TrackPanel::apply() {
  const Change change(*this);
  if (!engine_.tracksModified() && engine_.ports().activeDeviceId == engine_.ports().chosenDeviceId) return false;
  // A second Apply while the restart still rebuilds the queue (it may let the event loop run)
  // is ignored rather than started on top of it.
  if (restarting_) return false;
  restarting_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{restarting_};
  engine_.setStartPointMs(host_.playPositionMs());
  host_.restart(engine_.startPointMs());
  return true;
}

void TrackPanel::enableApply() {
  const Change change(*this);
  c_.applyEnabled = true;
}

void selectPanelRow(TrackPanel* panel, int n, int shift, bool fromPicker) {
  if (!panel) return;
  panel->selectTrackRow(n, shift > 0, fromPicker);
}
