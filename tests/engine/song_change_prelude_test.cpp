// A song queued on the song port after another: ahead of it go exactly the messages that put back
// what the earlier song and the user left on the device, to that device's own power-on values; a
// song on a device that nothing was sent to gets none.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/services.h"
#include "engine/midi_ports.h"
#include "engine/song_engine.h"
#include "fakes/fake_midi_devices.h"
#include "fakes/fake_midi_ports.h"
#include "platform/midi_out.h"
#include "support/smf_builder.h"

namespace {

using Message = std::array<int, 3>;

// The earlier song: channel 1 takes bank 8, program 5 only after a beat; channel 2 sets its pan,
// reverb, chorus and a pitch-bend range of 12 at once; channel 10 a drum kit of its own.
QByteArray earlierSong() {
  qvtest::TrackBytes t;
  t.msg(0, 0xB1, 10, 0).msg(0, 0xB1, 91, 127).msg(0, 0xB1, 93, 127);
  t.msg(0, 0xB1, 101, 0).msg(0, 0xB1, 100, 0).msg(0, 0xB1, 6, 12).msg(0, 0xB1, 38, 0);
  t.program(0, 10, 25).on(0, 2, 60).off(96, 2, 60);
  t.msg(0, 0xB0, 0, 8).program(0, 1, 5).on(0, 1, 60).off(96, 1, 60).end();
  return qvtest::song(1, 96, {t});
}

// The next song chooses channel 1's program at its start and sets nothing else.
QByteArray nextSong() {
  qvtest::TrackBytes t;
  t.program(0, 1, 40).on(0, 1, 64).on(0, 2, 64).on(0, 10, 36).off(96, 1, 64).off(0, 2, 64).off(0, 10, 36).end();
  return qvtest::song(1, 96, {t});
}

struct PortRun {
  ManualMidiClock clock;
  std::shared_ptr<FakeMidiOutDevices> devices =
      std::make_shared<FakeMidiOutDevices>(QStringList{"Fake Synth", "Fake Outside"}, &clock);
  Services services;
  MidiPorts ports;
  std::unique_ptr<SongEngine> engine;

  PortRun() {
    ControllerValues synth = generalMidiPowerOnControllers();
    synth[91] = 0;  // the built-in synth's own reverb at power-on
    devices->powerOnOf[-1] = synth;
    putTestPorts(ports, MidiOutput::Options{devices, &clock, false});
    engine = std::make_unique<SongEngine>(services, ports);
  }
  MidiOutput& port() { return *ports.songPort; }
  // `song` opened anew and played on `device` to its end; the messages the device got.
  std::vector<Message> play(const QByteArray& song, int device) {
    engine->stopAndClosePort();
    port().reset();
    engine->resetForNewSong();
    EXPECT_TRUE(engine->loadBytes(song));
    port().setDeviceId(device);
    EXPECT_TRUE(port().open());
    const size_t from = devices->logSize();
    engine->queue(SongQueue::Request{});
    engine->finishFilling();
    port().start();
    for (int i = 0; i < 300; ++i) {
      clock.advanceMs(10);
      port().pump();
    }
    std::vector<Message> got;
    const std::vector<RecordedMidi> log = devices->log();
    for (size_t i = from; i < log.size(); ++i)
      // The port's own silencing (all notes and sound off, reset controllers) is not the song's.
      if (!((log[i].status & 0xF0) == 0xB0 && log[i].data1 >= 120))
        got.push_back({log[i].status, log[i].data1, log[i].data2});
    return got;
  }
};

// What the next song is sent before its own first message (its program on channel 1).
std::vector<Message> before(const std::vector<Message>& sent) {
  std::vector<Message> out;
  for (const Message& m : sent) {
    if (m == Message{0xC0, 40, 0}) break;
    out.push_back(m);
  }
  return out;
}

}  // namespace

TEST(SongChangePrelude, WhatTheEarlierSongAndTheUserLeftGoesBackToTheDevicesPowerOnValues) {
  struct Case {
    const char* what;
    int device;
    int reverb;  // the device's own at power-on
  };
  for (const Case c : {Case{"the built-in synth", -1, 0}, Case{"an outside device", 0, 40}}) {
    SCOPED_TRACE(c.what);
    PortRun r;
    r.play(earlierSong(), c.device);
    r.port().send(0xB2, 7, 50);  // the user's volume for channel 3, sent at once
    const std::vector<Message> expected = {
        // Channel 1: the bank select the earlier song left, not the program the next one chooses.
        {0xB0, 0, 0},
        // Channel 2: pan, reverb and chorus back, the pitch-bend range and the tunings too.
        {0xB1, 10, 64},
        {0xB1, 91, c.reverb},
        {0xB1, 93, 0},
        {0xB1, 101, 0},
        {0xB1, 100, 0},
        {0xB1, 6, 2},
        {0xB1, 38, 0},
        {0xB1, 101, 0},
        {0xB1, 100, 1},
        {0xB1, 6, 64},
        {0xB1, 38, 0},
        {0xB1, 101, 0},
        {0xB1, 100, 2},
        {0xB1, 6, 64},
        {0xB1, 38, 0},
        {0xB1, 101, 127},
        {0xB1, 100, 127},
        // Channel 3: the user's volume.
        {0xB2, 7, 100},
        // Channel 10: the standard kit.
        {0xC9, 0, 0},
    };
    EXPECT_EQ(before(r.play(nextSong(), c.device)), expected);
  }
}

TEST(SongChangePrelude, ASongOnADeviceNothingWasSentToIsSentOnlyItsOwnMessages) {
  PortRun r;
  EXPECT_TRUE(before(r.play(nextSong(), -1)).empty());
  // The earlier song went to the outside device: the built-in synth was left as it powered on.
  PortRun other;
  other.play(earlierSong(), 0);
  EXPECT_TRUE(before(other.play(nextSong(), -1)).empty());
}
