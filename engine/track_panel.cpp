#include "engine/track_panel.h"

#include "engine/speed_label.h"
#include "platform/midi_speed.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "app/techmod2.h"
#include "engine/channel_state_ops.h"
#include "engine/instrument_names.h"
#include "platform/midi_sink.h"

namespace {

// The General MIDI default volume: what a channel without a volume of its own is given when
// every channel is switched on.
constexpr int kGmDefaultVolume = 100;

bool isNumber(const QString& s, int* value) {
  bool ok = false;
  const int v = s.trimmed().toInt(&ok);
  if (ok && value) *value = v;
  return ok;
}

}  // namespace


TrackPanel::TrackPanel(Techmod2& tm, TrackGrid& grid, MidiEventSink& port, TrackPanelHost& host)
    : tm_(tm), grid_(grid), port_(port), host_(host) {}

TrackPanel::~TrackPanel() = default;

// --- messages --------------------------------------------------------------------------------

void TrackPanel::sendVolume(int ch, int v) {
  if (!IsMidiChannel(ch)) return;
  port_.send(uint8_t(0xB0 + ch - 1), 7, uint8_t(std::clamp(v, 0, 127)));
}

void TrackPanel::sendProgram(int ch, int p) {
  if (!IsMidiChannel(ch) || !IsDataValue(p)) return;
  port_.send(uint8_t(0xC0 + ch - 1), uint8_t(p), 0);
}

void TrackPanel::setMuted(int ch, bool muted) {
  tm_.ChannelState.ChannelOn[size_t(ch)] = muted ? 0 : -1;
  tm_.ChannelState.OnByUser[size_t(ch)] = 1;
  host_.setChannelMuted(ch, muted);
}

int16_t& TrackPanel::volumeOf(int ch) { return tm_.ChannelState.ChannelVolume[size_t(ch)]; }

bool TrackPanel::anyRowOn() const {
  for (int r = 1; r < grid_.Rows(); ++r)
    if (grid_.row(r).on()) return true;
  return false;
}

// --- opening a song --------------------------------------------------------------------------

void TrackPanel::prepareForSong(bool keepSettings) {
  const Change change(*this);
  tm_.SelectedRow = -1;
  tm_.VolumeChannel = -1;
  tm_.SongReady = false;
  tm_.LyricsText.clear();
  tm_.CopyrightText.clear();
  if (keepSettings) return;
  c_.saveEnabled = c_.applyEnabled = c_.playAllEnabled = c_.muteAllEnabled = c_.midiOutEnabled = false;
  c_.transposeEnabled = false;
  tm_.TransposeTouched = false;
  grid_.clear();
}

void TrackPanel::afterScan() {
  const Change change(*this);
  tm_.VolumeChannel = -1;
  for (int ch = 1; ch <= 16; ++ch) {
    if (volumeOf(ch) != -1) {
      setVolumeSlider(volumeOf(ch));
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
  if (!IsMidiChannel(ch)) return;
  if (volumeOf(ch) < 1) volumeOf(ch) = kDefaultVolume;

  if (col == 0) {
    if (row.on()) {
      row.onMark.clear();
      tm_.ChannelsMuted = true;
      sendVolume(ch, 0);
      setMuted(ch, true);
      c_.volumeEnabled = false;
      grid_.greyLamps();
    } else {
      row.onMark = QStringLiteral("V");
      setMuted(ch, false);
      tm_.VolumeChannel = ch;
      // The channel's volume goes out even when the slider already shows it.
      const int v = std::clamp(int(volumeOf(ch)), 0, kVolumeMax);
      if (c_.volume != v) {
        setVolumeSlider(v);
      } else {
        onVolumeChanged(v);
      }
      c_.volumeEnabled = true;
    }
  } else {
    const int v = std::clamp(int(volumeOf(ch)), 0, kVolumeMax);
    if (!ChannelMuted(tm_.ChannelState, ch)) {
      tm_.VolumeChannel = ch;
      c_.volumeEnabled = true;
      setVolumeSlider(v);
    } else {
      // A muted row only shows its volume: the slider keeps its binding and sends nothing, so no
      // other channel's volume changes.
      c_.volumeEnabled = false;
      c_.volume = v;
      c_.volumeLabel = QStringLiteral("Vol  ") + QString::number(v);
    }
  }

  tm_.SelectedRow = r;
  for (int j = 1; j < grid_.Rows(); ++j) {
    TrackGridRow& x = grid_.row(j);
    if (x.transpose == QLatin1String("---")) x.transpose.clear();
    if (j != tm_.SelectedRow) continue;
    if (x.channel == 10) {
      c_.transposeEnabled = false;
      c_.transposeAllEnabled = false;
    } else {
      c_.transposeEnabled = true;
      c_.transposeAllEnabled = true;
      int t = 0;
      if (isNumber(x.transpose, &t)) {
        setTransposeBar(t);
      } else if (x.transpose.isEmpty()) {
        x.transposeLeftAligned = true;
        x.transpose = QStringLiteral("---");
        setTransposeBar(0);
      }
    }
  }
  c_.saveEnabled = anyRowOn();
  if (!grid_.rowVisible(tm_.SelectedRow)) grid_.scrollTo(tm_.SelectedRow);

  if (ch == 10) return;
  // The program the row shows, as it was set, never parsed back from the cell's text.
  const int program = grid_.row(r).program;
  tm_.InstrumentApply = false;
  host_.showInstrumentPicker(r, program);
  tm_.InstrumentApply = true;
}

void TrackPanel::selectTrackRow(int n, bool shift, bool fromPicker) {
  const Change change(*this);
  if (fromPicker) {
    tm_.InstrumentApply = true;
    host_.commitInstrumentPicker();
  }
  const int r = n + (shift ? 12 : 0);
  if (r < 1 || r > grid_.Rows() - 1) return;
  gridClick(r, 0);
}

void TrackPanel::gridScroll(int topRow) {
  const Change change(*this);
  grid_.TopRow = std::max(1, topRow);
  grid_.refreshLamps();
}

void TrackPanel::applyInstrument(int p) {
  const Change change(*this);
  if (!tm_.InstrumentApply || !IsDataValue(p)) return;
  const int r = tm_.SelectedRow;
  if (!grid_.isChannelRow(r)) return;
  TrackGridRow& row = grid_.row(r);
  const int ch = row.channel;
  if (!IsMidiChannel(ch) || ch == 10) return;
  row.instrument = InstrumentName(p);
  row.program = p;
  int16_t& current = tm_.ChannelState.ChannelProgram[size_t(ch)];
  tm_.ChannelState.ProgramByUser[size_t(ch)] = 1;
  if (p != current) {
    tm_.ProgramChanged = true;
    sendProgram(ch, p);
    current = int16_t(p);
  }
  if (tm_.KeyboardShown) host_.focusKeyboard();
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
  c_.volumeLabel = QStringLiteral("Vol  ") + QString::number(v);
  const int ch = tm_.VolumeChannel;
  if (!IsMidiChannel(ch)) return;
  // A muted channel keeps the new value for when it is switched on, but stays silent.
  if (!ChannelMuted(tm_.ChannelState, ch)) sendVolume(ch, v);
  volumeOf(ch) = int16_t(v);
  tm_.ChannelState.VolumeByUser[size_t(ch)] = 1;
}

void TrackPanel::setTransposeBar(int value) {
  const Change change(*this);
  const int v = std::clamp(value, -kTransposeRange, kTransposeRange);
  if (v == c_.transpose) return;
  c_.transpose = v;
  onTransposeChanged(v);
}

void TrackPanel::onTransposeChanged(int v) {
  if (tm_.SelectedRow <= 0 || !grid_.isChannelRow(tm_.SelectedRow)) return;
  tm_.TransposeValue = v;
  c_.transposeLabel = QString::number(v);
  tm_.TracksModified = true;
  TrackGridRow& row = grid_.row(tm_.SelectedRow);
  if (!row.transpose.isEmpty()) row.transpose = QString::number(v);
  if (IsMidiChannel(row.channel) && row.channel != 10) {
    tm_.ChannelState.ChannelTranspose[size_t(row.channel)] = int16_t(v);
    tm_.ChannelState.TransposeByUser[size_t(row.channel)] = 1;
  }
  c_.applyEnabled = true;
  tm_.TransposeTouched = true;
  if (tm_.KeyboardShown) host_.focusKeyboard();
}

void TrackPanel::setSpeedBar(int value) {
  const Change change(*this);
  const int v = std::clamp(value, -kSpeedRange, kSpeedRange);
  if (v == c_.speed) return;
  c_.speed = v;
  onSpeedChanged(v);
}

void TrackPanel::onSpeedChanged(int v) {
  tm_.SpeedValue = v;
  tm_.SpeedFactor = SpeedFactorOf(v);
  host_.setSpeed(v);
  c_.speedLabel = SpeedFactorText(tm_.SpeedFactor);
  if (tm_.KeyboardShown) host_.focusKeyboard();
}

void TrackPanel::showSpeedFactor() {
  const Change change(*this);
  c_.speedLabel = SpeedFactorText(tm_.SpeedFactor);
}

double TrackPanel::SpeedFactorOf(int v) { return ::SpeedFactorOf(v); }

QString TrackPanel::SpeedFactorText(double factor) { return Speed_Factor_Text(factor); }

// --- buttons ---------------------------------------------------------------------------------

void TrackPanel::transposeAll() {
  const Change change(*this);
  const int t = std::clamp(tm_.TransposeValue, -kTransposeRange, kTransposeRange);
  for (int r = 1; r < grid_.Rows(); ++r) {
    TrackGridRow& x = grid_.row(r);
    if (x.channel == 10 || !IsMidiChannel(x.channel)) continue;
    x.transposeLeftAligned = true;
    x.transpose = t == 0 ? QString() : QString::number(t);
    tm_.ChannelState.ChannelTranspose[size_t(x.channel)] = int16_t(t);
    tm_.ChannelState.TransposeByUser[size_t(x.channel)] = 1;
  }
  c_.transposeEnabled = false;
}

void TrackPanel::playAll() {
  const Change change(*this);
  tm_.ChannelsMuted = false;
  for (int ch = 1; ch <= 16; ++ch) {
    const int v = volumeOf(ch);
    // A channel without a volume of its own gets the General MIDI default; nothing is stored.
    sendVolume(ch, IsDataValue(v) ? v : kGmDefaultVolume);
    setMuted(ch, false);
  }
  for (int r = 1; r < grid_.Rows(); ++r) grid_.row(r).onMark = QStringLiteral("V");
  c_.saveEnabled = true;
}

void TrackPanel::muteAll() {
  const Change change(*this);
  tm_.ChannelsMuted = true;
  for (int ch = 1; ch <= 16; ++ch) {
    sendVolume(ch, 0);
    setMuted(ch, true);
  }
  for (int r = 1; r < grid_.Rows(); ++r) grid_.row(r).onMark.clear();
  grid_.greyLamps();
  c_.playAllEnabled = true;
  c_.applyEnabled = false;
  c_.saveEnabled = false;
}

void TrackPanel::reset() {
  const Change change(*this);
  setTransposeBar(0);
  setSpeedBar(0);
  ChannelStateTable& cs = tm_.ChannelState;
  for (int r = 1; r < grid_.Rows(); ++r) {
    TrackGridRow& x = grid_.row(r);
    const int ch = x.channel;
    if (!IsMidiChannel(ch)) continue;
    const size_t c = size_t(ch);
    x.transpose.clear();
    cs.ChannelTranspose[c] = 0;
    cs.TransposeByUser[c] = 1;
    if (cs.ChannelProgram[c] != cs.FileProgram[c] && ch != 10 && IsDataValue(cs.FileProgram[c])) {
      cs.ChannelProgram[c] = cs.FileProgram[c];
      cs.ProgramByUser[c] = 1;
      sendProgram(ch, cs.FileProgram[c]);
      x.instrument = InstrumentName(cs.FileProgram[c]);
      x.program = cs.FileProgram[c];
    }
    if (cs.ChannelOn[c] == -1 && cs.ChannelVolume[c] != cs.FileVolume[c]) {
      tm_.VolumeChannel = ch;
      const int v = cs.FileVolume[c] < 1 ? kDefaultVolume : std::min(int(cs.FileVolume[c]), kVolumeMax);
      // Sent and stored even when the slider already shows the value.
      if (c_.volume != v)
        setVolumeSlider(v);
      else
        onVolumeChanged(v);
    }
  }
  c_.transposeEnabled = false;
  if (tm_.TransposeTouched) c_.applyEnabled = true;
}

bool TrackPanel::apply(double sliderValue, double sliderMax) {
  const Change change(*this);
  if (!tm_.TracksModified && tm_.ActiveDeviceId == tm_.ChosenDeviceId) return false;
  // A second Apply while the restart still rebuilds the queue (it may let the event loop run)
  // is ignored rather than started on top of it.
  if (restarting_) return false;
  restarting_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{restarting_};
  double start = 0.0;
  if (sliderMax > 0 && sliderValue > 0) start = std::min(sliderValue / sliderMax, 1.0) * tm_.MediaLengthMs;
  if (!std::isfinite(start) || start < 0) start = 0.0;
  tm_.StartPointMs = start;
  host_.restart(start);
  return true;
}

void TrackPanel::enableApply() {
  const Change change(*this);
  c_.applyEnabled = true;
}

void Select_Track_Row(TrackPanel* panel, int n, int shift, bool fromPicker) {
  if (!panel) return;
  panel->selectTrackRow(n, shift > 0, fromPicker);
}
