#pragma once
// A track panel over a song built in memory, with a port, a silencer and a host that record what
// they get.
#include <QByteArray>
#include <memory>
#include <ostream>
#include <vector>

#include "app/services.h"
#include "engine/song_engine.h"
#include "engine/song_scan.h"
#include "engine/track_grid.h"
#include "engine/track_panel.h"
#include "fakes/fakes.h"
#include "formats/midi_file.h"
#include "platform/midi_sink.h"
#include "platform/settings_store.h"
#include "support/forwarding_sink.h"
#include "support/smf_builder.h"

// A row's transposition as a failed expectation shows it.
inline void PrintTo(const RowTransposition& t, std::ostream* os) {
  switch (t.kind) {
    case RowTransposition::Kind::Blank: *os << "blank"; break;
    case RowTransposition::Kind::Pending: *os << "pending"; break;
    case RowTransposition::Kind::Semitones: *os << t.semitones << " semitones"; break;
  }
}

namespace qvtest {

struct Sent {
  int status, d1, d2;
  bool operator==(const Sent&) const = default;
};

class RecordingPort : public qvtest::ForwardingSink {
 public:
  void queue(int64_t t, uint8_t s, uint8_t d1, uint8_t d2, int32_t m) override {
    queued.push_back({t, s, d1, d2, m});
  }
  void clearQueue() override { queued.clear(); }
  void send(uint8_t s, uint8_t d1, uint8_t d2) override { sent.push_back({s, d1, d2}); }
  ChannelSilencer* channelSilencer() override { return nullptr; }
  struct Q {
    int64_t t;
    int s, d1, d2;
    int32_t m;
  };
  std::vector<Sent> sent;
  std::vector<Q> queued;
};

// The channels the panel keeps silent on its port.
class RecordingSilencer : public ChannelSilencer {
 public:
  void setChannelMuted(int ch, bool muted) override { mask[size_t(ch)] = muted; }
  std::array<bool, 17> mask{};
};

class RecordingHost : public TrackPanelHost {
 public:
  void restart(double startMs) override { restarts.push_back(startMs); }
  double playPositionMs() const override { return positionMs; }
  void showInstrumentPicker(int row, int program) override {
    pickerRow = row;
    pickerProgram = program;
  }
  void commitInstrumentPicker() override { ++pickerCommits; }
  void focusKeyboard() override { ++keyboardFocused; }
  bool keyboardShown() const override { return keyboardIsShown; }
  std::vector<double> restarts;
  double positionMs = 0;
  int pickerRow = 0, pickerProgram = -2, pickerCommits = 0, keyboardFocused = 0;
  bool keyboardIsShown = false;
};

struct PanelFixture {
  explicit PanelFixture(const std::vector<TrackBytes>& tracks, int division = 480) {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    loaded = engine.loadBytes(qvtest::song(1, division, tracks));
    panel.prepareForSong(false);
  }
  SongScanResult scan() {
    SongScanResult r = scanSongIntoPanel(panel, song);
    panel.afterScan();
    return r;
  }
  // Rows' channels in grid order.
  std::vector<int> channels() const {
    std::vector<int> out;
    for (int r = 1; r < grid.rows(); ++r) out.push_back(grid.row(r).channel);
    return out;
  }
  Services services;
  MidiPorts ports;
  SongEngine engine{services, ports};
  Midifile& song = engine.song();
  ChannelStateTable& cs = engine.channels();
  bool loaded = false;
  TrackGrid grid;
  RecordingPort port;
  RecordingSilencer silencer;
  RecordingHost host;
  TrackPanel panel{engine, grid, port, silencer, host};
};

// A track with a program change on each of `channels`, in order, and a few notes.
inline TrackBytes programs(std::initializer_list<int> channels, const std::string& name = {}) {
  TrackBytes t;
  if (!name.empty()) t.meta(0, 3, name);
  int p = 0;
  for (int ch : channels) t.program(0, ch, (p += 5) % 128).on(10, ch, 60).off(10, ch, 60);
  t.end();
  return t;
}

// Three tracks on channels 1..3 whose names could break a row's text: a tab and a control
// character, blanks only, and a NUL with more after it.
inline std::vector<TrackBytes> tracksWithAwkwardNames() {
  TrackBytes a, b, c;
  a.meta(0, 3, "Lead\tVoice\x01!").program(0, 1, 0).end();
  b.meta(0, 3, "   ").program(0, 2, 0).end();
  c.meta(0, 3, std::string("Bass\0junk", 9)).program(0, 3, 0).end();
  return {a, b, c};
}

}  // namespace qvtest
