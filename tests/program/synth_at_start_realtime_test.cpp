// The whole program and its synth: the windows come up with no SoundFont loaded and no sound output
// running, and the synth is made only when something needs it.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "platform/synth_engine.h"
#include "program_run.h"
#include "tests/platform/media_wait.h"

TEST(ProgramSynth, TheWindowComesUpWithNoSoundFontLoadedAndAKeyboardNoteLoadsIt) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  WholeProgram program;
  program.start({});
  ASSERT_TRUE(program.services.mainWindow());
  EXPECT_TRUE(program.services.mainWindow()->isVisible());
  auto engine = SynthEngine::shared();
  mediatest::runFor(500);
  EXPECT_EQ(engine->state(), SynthEngine::State::NotLoaded);
  EXPECT_FALSE(engine->audioRunning());
  ASSERT_TRUE(program.ports().keyboardPort);
  ASSERT_EQ(program.ports().keyboardPort->state(), MidiOutput::Open);  // open, without a SoundFont
  program.ports().keyboardPort->send(0x90, 60, 100);
  ASSERT_TRUE(engine->waitUntilLoaded(20000));
  ASSERT_TRUE(mediatest::runUntil([&] { return engine->audioRunning(); }, 5000));
  program.ports().keyboardPort->send(0x80, 60, 0);
  // Silent again: the output is let go.
  EXPECT_TRUE(engine->waitUntilReleased(10000));
}
