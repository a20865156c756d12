// While the user chooses a file in the Open dialog, the built-in synth loads its SoundFont where a
// MIDI song chosen there would play on it: with the track panel off (songs go to the media
// player's synth) and in track mode with the song port on the synth. An MP3 dialog, or track mode
// on another device, leaves it unloaded. The synth is one per process, so each test starts with
// it unloaded and ends the table with the one case that loads it.
#include <QAction>
#include <gtest/gtest.h>

#include "platform/midi_devices.h"
#include "platform/midi_synth.h"
#include "platform/synth_engine.h"
#include "player/mainwindow/main_window.h"
#include "program_run.h"

namespace {

bool synthStarted() {
  const SynthEngine::State s = SynthEngine::shared()->state();
  return SynthEngine::shared()->loading() || s == SynthEngine::State::Ready || s == SynthEngine::State::Loading;
}

struct DialogCase {
  const char* what;
  const char* item;   // the main window's menu item that shows the dialog
  bool trackMode;
  int songDevice;     // the song port's device in track mode
  bool loads;
};

void choose(FakeDeviceProgram& run, const DialogCase& c) {
  SCOPED_TRACE(c.what);
  MainWindow& main = *run.program->mainWindow();
  main.trackModeOn = c.trackMode;
  run.ports().playbackDeviceId = c.songDevice;
  const size_t shown = run.dialogs->shown.size();
  main.action(QLatin1String(c.item))->trigger();  // the fake dialog answers Cancel
  ASSERT_EQ(run.dialogs->shown.size(), shown + 1);
  EXPECT_EQ(synthStarted(), c.loads);
}

void runTable(const std::vector<DialogCase>& cases) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  FakeDeviceProgram run;
  run.start({});
  ASSERT_FALSE(synthStarted());
  for (const DialogCase& c : cases) choose(run, c);
}

}  // namespace

TEST(OpenDialogSynth, ThePanelOffLoadsTheSynthWhileTheUserChoosesButNotForAnMp3) {
  runTable({
      {"an MP3 file", "openMp3Item", false, kBuiltInSynthDeviceId, false},
      {"a wave file", "openWaveItem", false, kBuiltInSynthDeviceId, false},
      {"track mode, the song port on another device", "openMidiItem", true, 0, false},
      {"a MIDI file, the panel off", "openMidiItem", false, 0, true},
  });
}

TEST(OpenDialogSynth, TrackModeLoadsTheSynthWhenTheSongPortIsOnIt) {
  runTable({
      {"track mode, another device, any media", "openMediaItem", true, 0, false},
      {"track mode, the song port on the synth", "openMediaItem", true, kBuiltInSynthDeviceId, true},
  });
}
