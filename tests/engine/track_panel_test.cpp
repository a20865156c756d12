#include <gtest/gtest.h>

#include <QLocale>

#include "engine/channel_state_ops.h"
#include "engine/instrument_names.h"
#include "engine/song_queue.h"
#include "engine/speed_label.h"
#include "platform/midi_speed.h"
#include "panel_fixture.h"

using qvtest::PanelFixture;
using qvtest::programs;
using qvtest::Sent;
using qvtest::TrackBytes;

namespace {

// Channels 1, 2 and 10 with volumes 90, none and 70; program 5 on channel 1, 10 on 2.
TrackBytes threeChannels() {
  TrackBytes t;
  t.program(0, 1, 5).volume(0, 1, 90).program(0, 2, 10).program(0, 10, 0).volume(0, 10, 70);
  t.on(0, 1, 60).on(0, 2, 62).on(0, 10, 36).end();
  return t;
}

bool allDataBytesValid(const std::vector<Sent>& sent) {
  for (const Sent& s : sent)
    if (s.status < 0x80 || s.status > 0xEF || s.d1 < 0 || s.d1 > 127 || s.d2 < 0 || s.d2 > 127) return false;
  return true;
}

}  // namespace

TEST(TrackPanel, ColumnZeroSwitchesTheChannelOffAndOnAgain) {
  PanelFixture f({threeChannels()});
  f.scan();
  f.port.sent.clear();
  f.grid.lamps[0].colour = LampColour::Red;

  f.panel.gridClick(1, 0);  // channel 1 off
  EXPECT_EQ(f.port.sent, (std::vector<Sent>{{0xB0, 7, 0}}));
  EXPECT_FALSE(f.grid.row(1).switchedOn);
  EXPECT_TRUE(f.engine.channelsMuted());
  EXPECT_TRUE(f.cs.channel(1).muted);
  EXPECT_TRUE(f.silencer.mask[1]);
  EXPECT_FALSE(f.panel.controls().volumeEnabled);
  EXPECT_EQ(f.grid.lamps[0].colour, LampColour::DarkGrey);
  EXPECT_EQ(f.panel.selectedRow(), 1);

  // The slider already shows 90 (after the scan): switching on still sends the volume.
  ASSERT_EQ(f.panel.controls().volume, 90);
  f.port.sent.clear();
  f.panel.gridClick(1, 0);
  EXPECT_EQ(f.port.sent, (std::vector<Sent>{{0xB0, 7, 90}}));
  EXPECT_TRUE(f.grid.row(1).switchedOn);
  EXPECT_FALSE(f.cs.channel(1).muted);
  EXPECT_FALSE(f.silencer.mask[1]);
  EXPECT_EQ(f.panel.volumeChannel(), 1);
  EXPECT_TRUE(f.panel.controls().volumeEnabled);
  EXPECT_TRUE(f.engine.channelsMuted());  // an unmute from the grid leaves the mark
}

TEST(TrackPanel, SelectingRowsBindsTheSliderButAMutedRowChangesNoVolume) {
  PanelFixture f({threeChannels()});
  f.scan();
  f.port.sent.clear();
  // Channel 2 has no volume: a click stores 80 and, the slider showing 90, sends it.
  f.panel.gridClick(2, 1);
  EXPECT_EQ(f.cs.channel(2).volume, 80);
  EXPECT_EQ(f.port.sent, (std::vector<Sent>{{0xB1, 7, 80}}));
  EXPECT_EQ(f.panel.volumeChannel(), 2);
  EXPECT_EQ(f.host.pickerRow, 2);
  EXPECT_EQ(f.host.pickerProgram, 10);
  EXPECT_TRUE(f.panel.instrumentApply());

  // Mute channel 1, then select channel 2 and then the muted row 1: nothing is sent, the slider
  // keeps channel 2 and shows 90 disabled.
  f.panel.gridClick(1, 0);
  f.panel.gridClick(2, 3);
  f.port.sent.clear();
  f.panel.gridClick(1, 2);
  EXPECT_TRUE(f.port.sent.empty());
  EXPECT_EQ(f.panel.volumeChannel(), 2);
  EXPECT_EQ(f.panel.controls().volume, 90);
  EXPECT_FALSE(f.panel.controls().volumeEnabled);
  EXPECT_EQ(f.cs.channel(2).volume, 80);

  // Moving the slider while bound to a muted channel stores the value but keeps it silent.
  f.panel.gridClick(1, 0);  // on: the slider is bound to channel 1
  f.panel.gridClick(1, 0);  // and off again: it stays bound to it, disabled
  f.port.sent.clear();
  f.panel.setVolumeSlider(50);
  EXPECT_TRUE(f.port.sent.empty());
  EXPECT_EQ(f.cs.channel(1).volume, 50);
  EXPECT_EQ(f.panel.controls().volumeShown, 50);
}

TEST(TrackPanel, TransposeMarksAndTheDrumRow) {
  PanelFixture f({threeChannels()});
  f.scan();
  f.panel.gridClick(1, 1);
  EXPECT_EQ(f.grid.row(1).transpose, RowTransposition::pending());
  EXPECT_TRUE(f.panel.controls().transposeEnabled);
  f.panel.setTransposeBar(5);
  EXPECT_EQ(f.grid.row(1).transpose, RowTransposition::of(5));
  EXPECT_EQ(f.cs.channel(1).transposeSemitones, 5);
  EXPECT_TRUE(f.engine.tracksModified());
  EXPECT_TRUE(f.panel.transposeTouched());
  EXPECT_TRUE(f.panel.controls().applyEnabled);
  EXPECT_EQ(f.panel.controls().transposeShown, 5);

  f.panel.gridClick(2, 1);  // the mark moves to row 2, row 1 keeps its number
  EXPECT_EQ(f.grid.row(1).transpose, RowTransposition::of(5));
  EXPECT_EQ(f.grid.row(2).transpose, RowTransposition::of(0));  // the bar returned to 0 through its handler
  f.panel.gridClick(1, 1);
  EXPECT_EQ(f.panel.controls().transpose, 5);

  f.host.pickerRow = 0;
  f.panel.gridClick(3, 1);  // channel 10
  EXPECT_FALSE(f.panel.controls().transposeEnabled);
  EXPECT_FALSE(f.panel.controls().transposeAllEnabled);
  EXPECT_EQ(f.host.pickerRow, 0);
  f.panel.setTransposeBar(7);  // never reaches channel 10
  EXPECT_EQ(f.cs.channel(10).transposeSemitones, 0);
  f.panel.setTransposeBar(500);
  EXPECT_EQ(f.panel.controls().transpose, 96);
}

TEST(TrackPanel, FunctionKeysSelectRowsWithShiftAddingTwelve) {
  TrackBytes t;
  for (int ch = 1; ch <= 16; ++ch)
    if (ch != 10) t.program(0, ch, ch);
  t.end();
  PanelFixture f({t});
  f.scan();
  ASSERT_EQ(f.grid.rows(), 16);  // 15 channel rows
  f.panel.selectTrackRow(3, true, false);
  EXPECT_EQ(f.panel.selectedRow(), 15);
  EXPECT_FALSE(f.grid.row(15).switchedOn);
  EXPECT_EQ(f.grid.topRow, 9);  // scrolled so the row shows
  f.panel.selectTrackRow(4, true, false);  // row 16 does not exist
  EXPECT_EQ(f.panel.selectedRow(), 15);
  EXPECT_EQ(f.grid.lampFrameLeftTw, 4120);
}

TEST(TrackPanel, MuteAllThenPlayAllSendsThirtyTwoValidVolumes) {
  PanelFixture f({threeChannels()});
  f.scan();
  f.port.sent.clear();
  f.panel.muteAll();
  EXPECT_TRUE(f.engine.channelsMuted());
  EXPECT_FALSE(f.panel.controls().saveEnabled);
  EXPECT_FALSE(f.panel.controls().applyEnabled);
  EXPECT_TRUE(f.panel.controls().playAllEnabled);
  for (int r = 1; r < f.grid.rows(); ++r) EXPECT_FALSE(f.grid.row(r).switchedOn);
  f.panel.playAll();
  ASSERT_EQ(f.port.sent.size(), 32u);
  EXPECT_TRUE(allDataBytesValid(f.port.sent));
  EXPECT_EQ(f.port.sent[16], (Sent{0xB0, 7, 90}));
  EXPECT_EQ(f.port.sent[17], (Sent{0xB1, 7, 100}));  // no volume of its own: the default
  EXPECT_EQ(f.cs.channel(2).volume, std::nullopt);  // and nothing stored
  EXPECT_FALSE(f.engine.channelsMuted());
  for (int ch = 1; ch <= 16; ++ch) EXPECT_FALSE(isChannelMuted(f.cs, ch));
  for (int r = 1; r < f.grid.rows(); ++r) EXPECT_TRUE(f.grid.row(r).switchedOn);
  EXPECT_TRUE(f.panel.controls().saveEnabled);
}

TEST(TrackPanel, ResetUndoesTranspositionsInstrumentsAndVolumes) {
  PanelFixture f({threeChannels()});
  f.scan();
  f.panel.gridClick(1, 1);
  f.panel.setTransposeBar(3);
  f.panel.transposeAll();
  EXPECT_EQ(f.grid.row(2).transpose, RowTransposition::of(3));
  EXPECT_EQ(f.grid.row(3).transpose, RowTransposition::blank());  // channel 10 untouched
  EXPECT_EQ(f.cs.channel(2).transposeSemitones, 3);
  EXPECT_FALSE(f.panel.controls().transposeEnabled);

  f.panel.setInstrumentApply(true);
  f.panel.applyInstrument(40);  // the picker on row 1
  EXPECT_TRUE(f.engine.programChanged());
  EXPECT_EQ(f.grid.row(1).instrument, instrumentName(40));
  f.panel.setVolumeSlider(30);  // bound to channel 1
  f.panel.setSpeedBar(100);
  f.port.sent.clear();

  f.panel.reset();
  for (int r = 1; r < f.grid.rows(); ++r) EXPECT_EQ(f.grid.row(r).transpose, RowTransposition::blank());
  for (int ch = 1; ch <= 16; ++ch) EXPECT_EQ(f.cs.channel(ch).transposeSemitones, 0);
  EXPECT_EQ(f.cs.channel(1).program, 5);
  EXPECT_EQ(f.grid.row(1).instrument, instrumentName(5));
  EXPECT_EQ(f.cs.channel(1).volume, 90);
  EXPECT_EQ(f.engine.speedValue(), 0);
  EXPECT_TRUE(f.panel.controls().applyEnabled);
  // The channels follow the song's own program and volume again.
  EXPECT_FALSE(f.cs.channel(1).programSetByUser);
  EXPECT_FALSE(f.cs.channel(1).volumeSetByUser);
  EXPECT_NE(std::find(f.port.sent.begin(), f.port.sent.end(), Sent{0xC0, 5, 0}), f.port.sent.end());
  EXPECT_NE(std::find(f.port.sent.begin(), f.port.sent.end(), Sent{0xB0, 7, 90}), f.port.sent.end());
  EXPECT_TRUE(allDataBytesValid(f.port.sent));
}

TEST(TrackPanel, ApplyRestartsOnlyWhenSomethingIsPending) {
  PanelFixture f({threeChannels()});
  f.scan();
  // Apply restarts from the place the medium has reached.
  f.host.positionMs = 30000;
  f.ports.activeDeviceId = f.ports.chosenDeviceId = -1;
  EXPECT_FALSE(f.panel.apply());
  EXPECT_TRUE(f.host.restarts.empty());
  f.engine.setTracksModified(true);
  EXPECT_TRUE(f.panel.apply());
  EXPECT_EQ(f.host.restarts, (std::vector<double>{30000.0}));
  EXPECT_DOUBLE_EQ(f.engine.startPointMs(), 30000.0);
  f.engine.setTracksModified(false);
  f.ports.chosenDeviceId = 2;  // a device change is pending
  f.host.positionMs = 0;
  EXPECT_TRUE(f.panel.apply());
  EXPECT_EQ(f.host.restarts.back(), 0.0);
}

TEST(TrackPanel, SpeedFactors) {
  const std::pair<int, double> cases[] = {{-300, 0.25}, {-200, 0.33}, {-100, 0.5}, {-50, 0.66}, {-1, 0.99},
                                          {0, 1.0},     {1, 1.01},    {150, 2.5},  {300, 4.0}};
  for (auto [v, f] : cases) EXPECT_DOUBLE_EQ(TrackPanel::speedFactorOf(v), f) << v;
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(TrackPanel::speedText(0.25), "0.25");
  EXPECT_EQ(TrackPanel::speedText(1.0), "1");
  QLocale::setDefault(QLocale(QLocale::Italian));
  EXPECT_EQ(TrackPanel::speedText(1.5), "1,5");
  QLocale::setDefault(QLocale::c());
}

TEST(TrackPanel, LampsFollowTheRowsShownAndHeaderClicksDoNothing) {
  PanelFixture f({threeChannels()});
  f.scan();
  f.panel.gridScroll(1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(f.grid.lamps[size_t(i)].visible, i < 3) << i;
  f.port.sent.clear();
  f.panel.gridClick(0, 0);
  f.panel.gridClick(9, 0);
  EXPECT_TRUE(f.port.sent.empty());
  EXPECT_EQ(f.panel.selectedRow(), -1);
}

TEST(TrackPanel, AChannelSwitchedOffStaysSilentWhenTheSongIsQueuedAgain) {
  TrackBytes t;
  t.program(0, 1, 0).program(0, 2, 0).on(10, 1, 60).on(0, 2, 62).volume(10, 2, 110).off(10, 1, 60).end();
  PanelFixture f({t});
  f.scan();
  f.panel.gridClick(2, 0);  // channel 2 off
  f.engine.setStartPointMs(0);
  f.engine.queueTo(f.port, SongQueue::Request{true});
  for (const auto& m : f.port.queued) {
    if ((m.s & 0x0F) != 1) continue;
    EXPECT_NE(m.s & 0xF0, 0x90);
    if ((m.s & 0xF0) == 0xB0 && m.d1 == 7) {
      EXPECT_EQ(m.d2, 0);
    }
  }
}

TEST(TrackPanel, FunctionKeysFromAnyWindowReachTheCurrentPanel) {
  PanelFixture f({threeChannels()});
  f.scan();
  int changes = 0;
  f.panel.setChangeListener([&] { ++changes; });
  selectPanelRow(&f.panel, 2, 0, false);
  EXPECT_EQ(f.panel.selectedRow(), 2);
  EXPECT_FALSE(f.grid.row(2).switchedOn);
  EXPECT_EQ(changes, 1);  // one notice per command, however many handlers ran inside it
  selectPanelRow(&f.panel, 1, 1, false);    // row 13 does not exist
  EXPECT_EQ(f.panel.selectedRow(), 2);
  selectPanelRow(nullptr, 1, 0, false);    // a program without a panel
  EXPECT_EQ(f.panel.selectedRow(), 2);
}

TEST(TrackPanel, ASecondApplyDuringTheRestartIsIgnored) {
  struct NestingHost : qvtest::RecordingHost {
    TrackPanel* panel = nullptr;
    void restart(double startMs) override {
      RecordingHost::restart(startMs);
      EXPECT_FALSE(panel->apply());  // e.g. a click handled while the queue is rebuilt
    }
  };
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  MidiPorts ports;
  SongEngine engine(services, ports);
  TrackGrid grid;
  qvtest::RecordingPort port;
  qvtest::RecordingSilencer silencer;
  NestingHost host;
  TrackPanel panel(engine, grid, port, silencer, host);
  host.panel = &panel;
  engine.setTracksModified(true);
  host.positionMs = 500;
  EXPECT_TRUE(panel.apply());
  EXPECT_EQ(host.restarts, (std::vector<double>{500.0}));
  EXPECT_TRUE(panel.apply());  // and Apply works again afterwards
}

// The speed label shows the one speed rule's factor in its shortest form for every speed value,
// as the transport's label and the song port's clock use it.
TEST(TrackPanel, TheSpeedLabelAgreesWithTheSpeedRuleForEverySpeedValue) {
  PanelFixture f({threeChannels()});
  f.scan();
  f.panel.setSpeedBar(1);
  for (int v = -300; v <= 300; ++v) {
    f.panel.setSpeedBar(v);
    EXPECT_DOUBLE_EQ(f.engine.speedFactor(), speedFactorOf(v)) << v;
    EXPECT_EQ(speedFactorText(f.panel.controls().speedFactorShown), speedLabelText(v)) << v;
    EXPECT_LE(speedFactorText(f.panel.controls().speedFactorShown).size(), 4) << v;  // never "1.1400000000000001"
  }
}

// The instrument picker opens on the program the row shows, for every program: the row keeps the
// program it was given, the cell's text is never parsed back.
TEST(TrackPanel, ThePickerOpensOnTheRowsProgramForEveryProgram) {
  for (int p = 0; p < 128; ++p) {
    TrackBytes t;
    t.program(0, 1, p).on(0, 1, 60).end();
    PanelFixture f({t});
    f.scan();
    f.panel.gridClick(1, 3);
    EXPECT_EQ(f.host.pickerProgram, p) << p;
    EXPECT_EQ(f.grid.row(1).instrument, TrackGrid::cleanCell(instrumentName(p))) << p;
  }
}

// The values the user sets are marked as the user's; the song's own events and a new song leave
// or clear the marks.
TEST(TrackPanel, TheUsersValuesAreMarkedAsTheUsers) {
  PanelFixture f({threeChannels()});
  f.scan();
  const ChannelStateTable& cs = f.cs;
  for (int ch = 1; ch <= 16; ++ch)
    EXPECT_FALSE(cs.channel(ch).switchSetByUser || cs.channel(ch).transposeSetByUser ||
                 cs.channel(ch).programSetByUser || cs.channel(ch).volumeSetByUser)
        << ch;
  f.panel.gridClick(2, 3);  // selects channel 2 and binds the slider
  f.panel.applyInstrument(40);
  f.panel.setVolumeSlider(64);
  f.panel.setTransposeBar(5);
  f.panel.gridClick(1, 0);  // channel 1 off
  EXPECT_TRUE(cs.channel(2).programSetByUser);
  EXPECT_TRUE(cs.channel(2).volumeSetByUser);
  EXPECT_TRUE(cs.channel(2).transposeSetByUser);
  EXPECT_TRUE(cs.channel(1).switchSetByUser);
  EXPECT_FALSE(cs.channel(1).programSetByUser);
  resetChannelStateForNewSong(f.cs);
  EXPECT_FALSE(cs.channel(2).programSetByUser || cs.channel(2).volumeSetByUser || cs.channel(2).transposeSetByUser ||
               cs.channel(1).switchSetByUser);
}
