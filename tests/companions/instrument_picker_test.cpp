// The instrument picker: a pick gives the row's channel its program at once, browsing with the
// arrow keys applies nothing until Enter, and the function keys choose rows.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include "app/services.h"
#include "companions/picker/instrument_picker_window.h"
#include "companions/picker/track_panel_picker_song.h"
#include "engine/instrument_names.h"
#include "engine/panel_fixture.h"
#include "engine/song_engine.h"
#include "engine/track_grid.h"
#include "engine/track_panel.h"
#include "keyboard_rig.h"
#include "platform/midi_out.h"
#include "platform/settings_store.h"
#include "fakes/fakes.h"

using kbtest::FakePickerHost;
using kbtest::FakePickerSong;

namespace {

using Calls = std::vector<std::pair<int, int>>;

// Rows count from 1, so row 1 is channel 3 here. A call is recorded as channel and program, and
// instrumentComboClicked returns true when the pick is finished, false while browsing goes on.
TEST(InstrumentPicker, APickAppliesBrowsingDoesNotAndOnlyAMelodicChannelChanges) {
  FakePickerSong song({3, 10, 0, 17});
  InstrumentPicker p(song);
  p.open(1, 0);
  EXPECT_TRUE(p.instrumentComboClicked(56));  // Trumpet
  EXPECT_EQ(song.calls, (Calls{{3, 56}}));

  song.calls.clear();
  p.open(1, 56);
  // One browse() holds for all clicks until applyShown(), which then applies the last entry shown:
  // 58, not 57.
  p.browse();  // Down, Down: the list moves, nothing is applied
  EXPECT_FALSE(p.instrumentComboClicked(57));
  EXPECT_FALSE(p.instrumentComboClicked(58));
  EXPECT_TRUE(p.applyShown());  // Enter
  EXPECT_EQ(song.calls, (Calls{{3, 58}}));

  song.calls.clear();
  // The pick still returns true for these rows, so the picker closes as usual although no channel
  // gets a program.
  for (int row : {2, 3, 4, 9}) {  // the drum channel, no channel, a bad one, no such row
    p.open(row, 0);
    EXPECT_TRUE(p.instrumentComboClicked(40));
  }
  EXPECT_TRUE(song.calls.empty());

  // Opened over a song that another has replaced since: the pick is not the new song's.
  p.open(1, 0);
  // The picker compares the song's identity with the one it had on opening, both for a direct pick
  // and for Enter.
  ++song.identity;
  EXPECT_TRUE(p.instrumentComboClicked(56));
  EXPECT_TRUE(p.applyShown());
  EXPECT_TRUE(song.calls.empty());
}

// The slot is built from song and host, so they must be declared before it. Once a key has
// unloaded the window, slot.window() is null and w() must not be called.
struct PickerWindow {
  FakePickerSong song{{3, 5}};
  FakePickerHost host;
  InstrumentPickerSlot slot{song, host};
  PickerWindow() { slot.show(1, 0, QRect(100, 200, 120, 18), QFont()); }
  InstrumentPickerWindow& w() { return *slot.window(); }
  // Sent to the combo box, where the focus would be, so the event passes the window's own key
  // handling before the list can react.
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* target = w().instrumentCombo;
    QKeyEvent press(QEvent::KeyPress, k, m);
    QApplication::sendEvent(target, &press);
  }
};

TEST(InstrumentPickerWindow, ItsOwnKeysComeFirstAndTheSharedOnesGoToTheMainWindow) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    bool loaded;
    QStringList calls;
    bool consumed;
  } cases[] = {
      {Qt::Key_Down, Qt::NoModifier, false, {}, false},  // the list moves
      // With Alt the arrows step the track panel's transposition; the list neither moves nor opens.
      {Qt::Key_Up, Qt::AltModifier, false, {QStringLiteral("alt %1").arg(Qt::Key_Up)}, true},
      {Qt::Key_Down, Qt::AltModifier, false, {QStringLiteral("alt %1").arg(Qt::Key_Down)}, true},
      {Qt::Key_Return, Qt::NoModifier, false, {"focus after pick"}, true},
      {Qt::Key_Backspace, Qt::NoModifier, false, {"focus after pick"}, true},
      {Qt::Key_Space, Qt::NoModifier, true, {"play", "focus trucco"}, true},
      {Qt::Key_Space, Qt::NoModifier, false, {}, false},
      {Qt::Key_F1, Qt::AltModifier, false, {"help 114"}, true},
      {Qt::Key_F4, Qt::AltModifier, false, {QStringLiteral("alt %1").arg(Qt::Key_F4)}, true},
      {Qt::Key_O, Qt::ShiftModifier | Qt::AltModifier, false, {"open"}, true},
      {Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier, false, {"volume control"}, true},
      {Qt::Key_F14, Qt::NoModifier, false, {"row 14"}, true},
  };
  for (const Case& c : cases) {
    // A fresh window for each case, because some keys unload it and the host's calls would add up.
    PickerWindow t;
    t.host.loaded = c.loaded;
    EXPECT_EQ(t.w().windowKeyPressed(c.key, c.mods), c.consumed) << c.key;
    EXPECT_EQ(t.host.calls, c.calls) << c.key;
  }
}

TEST(InstrumentPickerWindow, OpensOverTheCellAndAMousePickAppliesAndHides) {
  PickerWindow t;
  EXPECT_EQ(t.w().pos(), QPoint(100, 200));
  // One entry for each MIDI program, so an entry's index is its program number.
  EXPECT_EQ(t.w().instrumentCombo->count(), 128);
  EXPECT_EQ(t.w().instrumentCombo->currentText(), "Acoustic Grand Piano");
  // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test emits
  // it in place of the mouse.
  emit t.w().instrumentCombo->activated(56);
  EXPECT_EQ(t.song.calls, (Calls{{3, 56}}));
  EXPECT_EQ(t.host.calls, QStringList{"focus after pick"});
  EXPECT_FALSE(t.w().isVisible());
  ASSERT_NE(t.slot.window(), nullptr);  // hidden, not unloaded
  // The hidden window is used again: it has to take over the new row's program instead of showing
  // the last pick.
  t.slot.show(2, 56, QRect(100, 218, 120, 18), QFont());
  EXPECT_EQ(t.w().instrumentCombo->currentText(), instrumentName(56));
}

TEST(InstrumentPickerWindow, DownDownEnterAppliesOnlyTheEntryReachedAndUnloads) {
  PickerWindow t;
  t.key(Qt::Key_Down);
  t.key(Qt::Key_Down);
  EXPECT_EQ(t.w().instrumentCombo->currentIndex(), 2);
  EXPECT_TRUE(t.song.calls.empty());
  // Enter ends the browsing: entry 2 goes to channel 3, entry 1 was passed over without a call.
  // The window is then unloaded, whereas a mouse pick hides it.
  t.key(Qt::Key_Return);
  EXPECT_EQ(t.song.calls, (Calls{{3, 2}}));
  EXPECT_EQ(t.slot.window(), nullptr);
}

TEST(InstrumentPickerWindow, DownThenAMousePickAppliesNothing) {
  PickerWindow t;
  // This key starts the browsing, and activated applies nothing from then on. Entry 70 is just
  // shown until Backspace applies it.
  t.key(Qt::Key_Down);
  t.w().instrumentCombo->setCurrentIndex(70);  // as the open list's pick does
  emit t.w().instrumentCombo->activated(70);
  EXPECT_TRUE(t.song.calls.empty());
  t.key(Qt::Key_Backspace);
  EXPECT_EQ(t.song.calls, (Calls{{3, 70}}));
}

TEST(InstrumentPickerWindow, FunctionKeysApplyFirstOrNot) {
  {
    PickerWindow t;
    // Changes the shown entry without the activated signal, so nothing has been applied when the
    // function key arrives.
    t.w().instrumentCombo->setCurrentIndex(40);
    // Shift+F3 first applies the shown entry and unloads the window, then chooses its row. F14
    // below chooses a row and leaves entry 40 unapplied.
    t.key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(t.song.calls, (Calls{{3, 40}}));
    EXPECT_EQ(t.host.calls, (QStringList{"focus after pick", "row 3+12"}));
    EXPECT_EQ(t.slot.window(), nullptr);
  }
  {
    PickerWindow t;
    t.w().instrumentCombo->setCurrentIndex(40);
    t.key(Qt::Key_F14);
    EXPECT_TRUE(t.song.calls.empty());
    EXPECT_EQ(t.host.calls, QStringList{"row 14"});
  }
  {
    PickerWindow t;
    // Space is taken as play only with a song loaded; otherwise it is left to the list.
    t.host.loaded = true;
    t.key(Qt::Key_Space);  // plays, and the list does not open
    EXPECT_EQ(t.host.calls, (QStringList{"play", "focus trucco"}));
    EXPECT_FALSE(t.w().instrumentCombo->view()->isVisible());
  }
}

TEST(InstrumentPickerWindow, ThePickGoesOutAtOnceOnTheSongPortWhileTheSongPlays) {
  // This clock moves when told to, so the time at which a message went out can be compared
  // exactly.
  ManualMidiClock clock;
  auto devices = std::make_shared<FakeMidiOutDevices>(QStringList{"Synth"}, &clock);
  MidiOutput songPort(MidiOutput::Options{devices, &clock, false});
  ASSERT_TRUE(songPort.open());
  for (int i = 0; i < 20; ++i) {
    // Status 0x92 is a note-on for channel 3, the picker's channel; the second call ends the note
    // with velocity 0.
    songPort.queue(i * 100, 0x92, 60, 90, i);
    songPort.queue(i * 100 + 50, 0x92, 60, 0, i);
  }
  songPort.start();
  clock.advanceMs(520);
  songPort.pump();

  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  qvtest::RecordingSilencer silencer;
  qvtest::RecordingHost host;
  MidiPorts ports;
  SongEngine engine(services, ports);
  TrackGrid grid;
  TrackPanel panel(engine, grid, songPort, silencer, host);
  grid.addRow("Lead", 3, instrumentName(0), 0);
  // Grid and engine both start at program 0, so a change to 56 shows in each of them.
  engine.channels().channel(3).program = 0;
  // The adapter takes the place of FakePickerSong: the pick now runs through the real panel to the
  // grid, the engine and the song's port.
  TrackPanelPickerSong songSide(panel);
  EXPECT_EQ(songSide.channelOfRow(1), 3);
  FakePickerHost pickerHost;
  InstrumentPickerSlot slot(songSide, pickerHost);
  slot.show(1, 0, QRect(0, 0, 120, 18), QFont());

  // The song has already sent notes, so the pick is measured as growth of the log.
  const size_t before = devices->logSize();
  emit slot.window()->instrumentCombo->activated(56);
  const std::vector<RecordedMidi> log = devices->log();
  ASSERT_EQ(log.size(), before + 1);  // sent at once, not queued behind the song
  // A program change is 0xC0 plus the channel counted from 0: channel 3 gives 0xC2.
  EXPECT_EQ(log.back().status, 0xC2);
  EXPECT_EQ(log.back().data1, 56);
  // The clock has not moved since the pick, so equal times mean that it was sent within the call.
  EXPECT_EQ(log.back().atNs, clock.nowNs());
  EXPECT_EQ(grid.row(1).instrument, "Trumpet");
  // The engine keeps it as the user's: restarts and a saved copy play it.
  EXPECT_EQ(engine.channels().channel(3).program, 56);
  EXPECT_TRUE(engine.channels().channel(3).programSetByUser);
  EXPECT_TRUE(engine.programChanged());
  EXPECT_EQ(songPort.state(), MidiOutput::Playing);

  // The same name again rewrites the cell and sends nothing.
  slot.show(1, 56, QRect(0, 0, 120, 18), QFont());
  emit slot.window()->instrumentCombo->activated(56);
  // Still the one message of the first pick.
  EXPECT_EQ(devices->logSize(), before + 1);
}

}  // namespace
