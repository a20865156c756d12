// The keyboard and a song on the one built-in synth: what the synth receives, channel by channel.
// The keyboard has channels of its own there, so its instrument and notes never change the song's.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <mutex>
#include <vector>

#include "companions/keyboard/keyboard_port.h"
#include "companions/keyboard/virtual_keyboard.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "platform/synth_engine.h"

namespace {

struct Received {
  int channel;  // the synth's own
  uint8_t status, data1, data2;
};

// The synth rendered by the test, with every message it receives.
struct RecordedSynth {
  std::mutex mu;
  std::vector<Received> got;
  std::shared_ptr<SynthEngine> engine;
  RecordedSynth() {
    SynthEngineOptions o;
    o.driver = "manual";
    o.channelTap = [this](int64_t, int ch, uint8_t s, uint8_t d1, uint8_t d2) {
      std::lock_guard<std::mutex> lock(mu);
      got.push_back({ch, s, d1, d2});
    };
    engine = std::make_shared<SynthEngine>(o);
    EXPECT_TRUE(engine->waitUntilLoaded(20000)) << engine->errorText().toStdString();
  }
  std::vector<Received> received() {
    std::lock_guard<std::mutex> lock(mu);
    return got;
  }
  bool renderUntil(const std::function<bool()>& done) {
    std::vector<float> l(64), r(64);
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > 20000) return false;
      engine->renderManual(64, l.data(), r.data());
    }
    return true;
  }
  bool heard(int ch, uint8_t kind, int data1) {
    for (const Received& m : received())
      if (m.channel == ch && (m.status & 0xF0) == kind && m.data1 == data1) return true;
    return false;
  }
};

}  // namespace

TEST(KeyboardChannelsSound, TheKeyboardsInstrumentAndNotesNeverChangeTheSongsChannelOnTheBuiltInSynth) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  RecordedSynth synth;
  MidiOutput song(MidiOutput::Options{synthEngineDevices(synth.engine), nullptr, true});
  MidiOutput keys(MidiOutput::Options{synthEngineDevices(synth.engine, SynthEngine::kKeyboardChannels), nullptr, true});
  song.setDeviceId(-1);
  keys.setDeviceId(-1);
  ASSERT_TRUE(song.open());
  ASSERT_TRUE(keys.open());

  // The song's channel 1 is Honky-tonk Piano (3), its channel 4 a guitar (24); each plays a note.
  song.queue(0, 0xC0, 3, 0, 0);
  song.queue(0, 0xC3, 24, 0, 0);
  song.queue(20, 0x90, 60, 100, 0);
  song.queue(20, 0x93, 64, 100, 0);
  song.queue(400, 0x80, 60, 0, 0);
  song.queue(400, 0x83, 64, 0, 0);
  song.start();

  // The keyboard on its default channel 1 with the piano, sent again as Play and showing the window
  // do; then on channel 4 with the violin, with a note on each.
  MidiOutputKeyboardPort port(&keys);
  VirtualKeyboard kb(port);
  kb.fillInstrumentList();
  for (int i = 0; i < 4; ++i) kb.instrumentComboClicked(0);
  kb.pressKey(12);
  kb.channelSliderChanged(3);
  kb.instrumentComboClicked(40);
  kb.pressKey(14);
  kb.allNotesOff();

  ASSERT_TRUE(synth.renderUntil([&] {
    bool songNotes = synth.heard(0, 0x90, 60) && synth.heard(3, 0x90, 64);
    bool keyNotes = false;
    for (const Received& m : synth.received())
      if (m.channel == 35 && (m.status & 0xF0) == 0x90 && m.data2 > 0) keyNotes = true;
    return songNotes && keyNotes;
  }));

  // The song's channels got only the song's programs, and hold them.
  for (const Received& m : synth.received()) {
    if ((m.status & 0xF0) != 0xC0) continue;
    if (m.channel == 0) {
      EXPECT_EQ(m.data1, 3);
    }
    if (m.channel == 3) {
      EXPECT_EQ(m.data1, 24);
    }
    EXPECT_TRUE(m.channel == 0 || m.channel == 3 || m.channel >= SynthEngine::kKeyboardChannels) << m.channel;
  }
  EXPECT_EQ(synth.engine->programOf(0), 3);
  EXPECT_EQ(synth.engine->programOf(3), 24);
  // The keyboard plays on its own channels with its own instruments.
  EXPECT_EQ(synth.engine->programOf(SynthEngine::kKeyboardChannels + 0), 0);
  EXPECT_EQ(synth.engine->programOf(SynthEngine::kKeyboardChannels + 3), 40);
  for (const Received& m : synth.received()) {
    if ((m.status & 0xF0) == 0x90 && m.data2 > 0 && m.channel < SynthEngine::kKeyboardChannels) {
      EXPECT_TRUE((m.channel == 0 && m.data1 == 60) || (m.channel == 3 && m.data1 == 64)) << m.channel << " " << int(m.data1);
    }
  }
  song.stop();
  song.close();
  keys.close();
}
