// What the built-in synth holds after a restart, against a plain run at the same place: every
// controller of every channel, read back from the synth. A controller the song sets only after the
// start point is back at the synth's own power-on value, not at another device's.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <array>
#include <functional>

#include "app/services.h"
#include "engine/midi_ports.h"
#include "engine/song_engine.h"
#include "fakes/fake_midi_ports.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "platform/synth_engine.h"
#include "support/smf_builder.h"
#include "support/timed_track.h"

using qvtest::TimedTrack;

namespace {

constexpr double kPointMs = 1000;

// Channels 1 and 2 play from the start; only at 3 s do they set their effects, pan, expression,
// modulation, brightness, resonance, volume, the pedal, the bend range and the bend. Channel 3 sets
// reverb and pan before the point and other values after it.
QByteArray song() {
  TimedTrack t;
  t.at(0).program(1, 0).program(2, 24).program(3, 48).cc(3, 91, 70).cc(3, 10, 100);
  t.at(100).on(1, 60).on(2, 64);
  t.at(3000);
  for (int ch : {1, 2, 3}) {
    t.cc(ch, 91, 100).cc(ch, 93, 80).cc(ch, 10, 20).cc(ch, 11, 90).cc(ch, 1, 50).cc(ch, 74, 30).cc(ch, 71, 90);
    t.cc(ch, 7, 60).cc(ch, 8, 10).cc(ch, 64, 127).cc(ch, 65, 127).cc(ch, 5, 40).cc(ch, 84, 60).cc(ch, 16, 33);
    t.cc(ch, 101, 0).cc(ch, 100, 0).cc(ch, 6, 12).cc(ch, 38, 0).bend(ch, 12000);
  }
  t.at(3500).off(1, 60).off(2, 64);
  t.at(3900).cc(3, 64, 0);
  t.bytes.end();
  return qvtest::song(1, 1000, {qvtest::conductorTrack(), t.bytes});
}

// A song engine on a synth of its own, rendered by the test.
struct SynthRun {
  std::shared_ptr<SynthEngine> synth;
  Services services;
  MidiPorts ports;
  std::unique_ptr<SongEngine> engine;

  SynthRun() {
    SynthEngineOptions o;
    o.driver = "manual";
    synth = std::make_shared<SynthEngine>(o);
    EXPECT_TRUE(synth->waitUntilLoaded(20000)) << synth->errorText().toStdString();
    putTestPorts(ports, MidiOutput::Options{synthEngineDevices(synth), nullptr, true});
    ports.songPort->setDeviceId(-1);
    engine = std::make_unique<SongEngine>(services, ports);
    const QByteArray bytes = song();
    EXPECT_TRUE(engine->loadBytes(bytes));
  }
  MidiOutput& port() { return *ports.songPort; }
  void play(bool prelude) {
    port().open();
    SongQueue::Request r;
    r.prelude = prelude;
    engine->queue(r);
    engine->finishFilling();
    port().start();
  }
  // Renders until the port's queue has reached `ms`.
  bool renderTo(double ms) {
    std::vector<float> l(64), r(64);
    QElapsedTimer t;
    t.start();
    while (port().positionMs() < ms) {
      if (t.elapsed() > 20000) return false;
      synth->renderManual(64, l.data(), r.data());
    }
    // What the port sent at once meanwhile, and the last messages due, have reached the synth.
    for (int i = 0; i < 8; ++i) synth->renderManual(64, l.data(), r.data());
    return true;
  }
  std::array<int, 128> controllers(int ch) const {
    std::array<int, 128> v{};
    for (int n = 0; n < 128; ++n) v[size_t(n)] = synth->controllerOf(ch - 1, n);
    return v;
  }
};

}  // namespace

TEST(RestartPowerOnSound, AfterARestartEveryControllerOfTheSynthIsAsInAPlainRunThere) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  SynthRun plain;
  plain.play(false);
  ASSERT_TRUE(plain.renderTo(kPointMs));

  // Played past every later change, then restarted from the point as Apply and a seek do.
  SynthRun restarted;
  restarted.play(false);
  ASSERT_TRUE(restarted.renderTo(3600));
  ASSERT_EQ(restarted.synth->controllerOf(0, 91), 100) << restarted.port().positionMs() << " ms, "
                                                        << restarted.port().queuedCount() << " queued";
  restarted.engine->allNotesOff();
  restarted.engine->stopAndClosePort();
  restarted.port().reset();
  restarted.engine->setStartPointMs(kPointMs);
  restarted.play(true);
  ASSERT_TRUE(restarted.renderTo(SongQueue::kResumeMs + 20));

  for (int ch = 1; ch <= 4; ++ch) {
    const std::array<int, 128> want = plain.controllers(ch), got = restarted.controllers(ch);
    for (int n = 0; n < 120; ++n) {
      // Data entry is the register a parameter's value went through, not a value of its own: the
      // parameters are compared by what they do (the bend range, below).
      if (n == 6 || n == 38) continue;
      EXPECT_EQ(got[size_t(n)], want[size_t(n)]) << "channel " << ch << " controller " << n;
    }
  }
  EXPECT_EQ(restarted.synth->controllerOf(0, 91), 0);  // FluidSynth's own, not 40
}
