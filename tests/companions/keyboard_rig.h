#pragma once
// Fakes around the keyboard window and the instrument picker: a port that records what is sent
// (with the time of a manual clock), and hosts that record what the windows ask of the program.
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "companions/keyboard/keyboard_port.h"
#include "companions/keyboard/keyboard_window_host.h"
#include "companions/picker/instrument_picker_window.h"
#include "companions/picker/instrument_picker.h"
#include "platform/midi_devices.h"
#include "fakes/fakes.h"

namespace kbtest {

// One short MIDI message. Equality leaves out atMs, so a test can compare a list of messages
// without knowing when each was sent.
struct Sent {
  uint8_t s, d1, d2;
  double atMs = 0;
  bool operator==(const Sent& o) const { return s == o.s && d1 == o.d1 && d2 == o.d2; }
};

class RecordingPort : public KeyboardPort {
 public:
  // The clock is borrowed and must outlive the port. Without one, every message is stamped 0 ms.
  explicit RecordingPort(const MidiClock* clock = nullptr) : clock_(clock) {}
  void send(uint8_t s, uint8_t d1, uint8_t d2) override {
    sent.push_back(Sent{s, d1, d2, clock_ ? clock_->nowNs() / 1e6 : 0});
  }
  bool mayEcho() const override { return echoes; }
  // Only the notes (status 0x80..0x9F).
  std::vector<Sent> notes() const {
    std::vector<Sent> n;
    // The mask 0xE0 drops the channel and the bit between note off and note on: 0x80 and 0x95 both
    // give 0x80, while 0xC5 gives 0xC0 and is left out.
    for (const Sent& x : sent)
      if ((x.s & 0xE0) == 0x80) n.push_back(x);
    return n;
  }
  void clear() { sent.clear(); }
  std::vector<Sent> sent;
  bool echoes = true;  // an outside device, which could hand its input back

 private:
  const MidiClock* clock_;
};

// The main window's commands, recorded.
template <class Base>
class RecordingCommands : public Base {
 public:
  bool busy() const override { return isBusy; }
  bool fileLoaded() const override { return loaded; }
  bool playEnabled() const override { return playButton; }
  bool playingOrPaused() const override { return playing; }
  void play() override { calls << "play"; }
  void pause() override { calls << "pause"; }
  void stop() override { calls << "stop"; }
  void openCommand() override { calls << "open"; }
  void altKey(int key) override { calls << QStringLiteral("alt %1").arg(key); }
  bool trackPanelShown() const override { return trackPanel; }
  void selectTrackRow(int n, bool shift) override { calls << QStringLiteral("row %1%2").arg(n).arg(shift ? "+12" : ""); }
  void showHelp(int topic) override { calls << QStringLiteral("help %1").arg(topic); }
  void showVolumeControl() override { calls << "volume control"; }
  void focusOffscreenButton() override { calls << "focus trucco"; }

  // Nothing here changes by itself: play() is recorded but leaves playing false until the test
  // sets it.
  bool isBusy = false, loaded = false, playButton = true, playing = false, trackPanel = false;
  QStringList calls;
};

class FakeKeyboardHost : public RecordingCommands<KeyboardWindowHost> {
 public:
  // Returns the English text for every number, so tests can compare captions without a language
  // table.
  QString message(int, const QString& english) const override { return english; }
  CaptionContext captionContext() const override {
    return captionContextOf([](int, const QString& english) { return english; });
  }
  bool tooltipsOn() const override { return tooltips; }
  bool playlistShown() const override { return playlist; }
  void focusPlaylistList() override { calls << "focus playlist"; }
  void chooseLanguage() override { calls << "language"; }
  void refreshMainTooltips() override { calls << "main tooltips"; }
  KeyboardNeighbours neighbours() const override { return around; }
  void showDeviceDialog(QWidget*) override { calls << "device dialog"; }
  // Every release is the key let go.
  bool keyStillDown(uint32_t) const override { return false; }
  void showPortError(const QString& text) override { calls << "error " + text; }
  void keyboardShown(bool shown) override {
    shownNow = shown;
    calls << (shown ? "shown" : "hidden");
  }

  // shownNow holds the last state reported, so it can be checked after calls has been cleared.
  bool tooltips = true, playlist = false, shownNow = false;
  KeyboardNeighbours around;
};

class FakePickerHost : public RecordingCommands<PickerHost> {
 public:
  void focusAfterPick() override { calls << "focus after pick"; }
};

// Grid rows 1..n with the channels given; the programs each channel plays.
class FakePickerSong : public PickerSong {
 public:
  explicit FakePickerSong(std::vector<int> rowChannels) : rows(std::move(rowChannels)) { programs.fill(0); }
  // Rows count from 1, so row 1 reads rows[0]. Row 0 and rows past the end give channel 0.
  int channelOfRow(int row) const override { return row >= 1 && row <= int(rows.size()) ? rows[size_t(row - 1)] : 0; }
  void setChannelProgram(int ch, int p) override {
    // The call is logged before the program is stored, so repeated identical settings still show.
    // The channel indexes an array of 17 unchecked, so it must lie in 0 to 16.
    calls.push_back({ch, p});
    programs[size_t(ch)] = p;
  }
  quint64 songIdentity() const override { return identity; }
  std::vector<int> rows;
  quint64 identity = 1;
  std::array<int, 17> programs;
  std::vector<std::pair<int, int>> calls;
};

}  // namespace kbtest
