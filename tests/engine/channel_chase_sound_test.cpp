// What a listener hears after a restart in the middle of a song: the chase's messages, then the
// song from that point, rendered through the built-in synth, sound as the song played through.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/services.h"
#include "engine/channel_chase.h"
#include "engine/channel_state.h"
#include "engine/song_engine.h"
#include "engine/tempo_map.h"
#include "formats/midi_constants.h"
#include "formats/midi_file.h"
#include "platform/midi_render.h"
#include "platform/midi_synth.h"
#include "support/audio_measure.h"
#include "support/smf_builder.h"
#include "support/timed_events.h"
#include "support/timed_track.h"

using qvtest::envelopeCorrelation;
using qvtest::levelDifferenceDb;
using qvtest::pitchHz;
using qvtest::TimedTrack;
using qvtest::TrackBytes;

namespace {

constexpr int kRate = 22050;
// The restart point. 6400 ms after it is a whole number of the synth's 64-frame blocks at this
// rate, so the song from the point starts in the same place of a block in both renders.
constexpr double kRestartMs = 6550;
constexpr double kResumeMs = 150;  // where the song resumes after a restart, as the queue has it

// Before the point, channel 1 switches from piano to organ, fades from 110 to 60, pans hard left
// and lowers its expression; channel 2 sets a bend range of 12 semitones through RPN and bends up
// half of it; channel 3 presses the sustain pedal and holds it. After the point each channel
// plays alone: the organ chord (0.05-0.65 s), the bent lead (0.8-1.4 s), piano notes under the
// pedal (1.6-2.1 s) ringing until it is released at 2.8 s.
QByteArray song() {
  const TrackBytes conductor = qvtest::conductorTrack();
  TimedTrack t1, t2, t3;
  t1.at(0).cc(1, 0, 0).cc(1, 32, 0).program(1, 0).cc(1, 7, 110).cc(1, 10, 64).cc(1, 11, 127);
  t1.note(1, 60, 200, 600).note(1, 64, 700, 1200);
  t1.at(1500).cc(1, 0, 0).program(1, 19);
  t1.note(1, 60, 1600, 2600);
  for (int i = 1; i <= 10; ++i) t1.at(2600 + 200 * i).cc(1, 7, 110 - 5 * i);
  t1.at(4700).cc(1, 10, 20).at(5000).cc(1, 10, 0).at(5500).cc(1, 11, 90);
  t1.at(kRestartMs + 50).on(1, 60).on(1, 67).at(kRestartMs + 650).off(1, 60).off(1, 67);
  t1.bytes.end();

  t2.at(0).program(2, 80);
  t2.at(100).cc(2, 101, 0).cc(2, 100, 0).cc(2, 6, 12).cc(2, 38, 0).cc(2, 101, 127).cc(2, 100, 127);
  t2.at(800).on(2, 57).at(1000).bend(2, 12000).at(1200).bend(2, 8192).at(1400).off(2, 57);
  t2.at(5800).bend(2, 8192 + 4096);  // +6 semitones, held through the point
  t2.note(2, 57, kRestartMs + 800, kRestartMs + 1400);
  t2.bytes.end();

  t3.at(0).program(3, 0);
  t3.at(1000).cc(3, 64, 127);
  t3.note(3, 48, 1000, 1300);
  t3.at(1800).cc(3, 64, 0);  // a pedal released before the point
  t3.at(6200).cc(3, 64, 127);  // and one held across it
  t3.note(3, 60, kRestartMs + 1600, kRestartMs + 1700);
  t3.note(3, 64, kRestartMs + 1800, kRestartMs + 1900);
  t3.note(3, 67, kRestartMs + 2000, kRestartMs + 2100);
  t3.at(kRestartMs + 2800).cc(3, 64, 0);
  t3.bytes.end();
  return qvtest::song(1, 1000, {conductor, t1.bytes, t2.bytes, t3.bytes});
}

struct Loaded {
  Midifile file;
  TempoMapTable map;
};

// Queues every channel event at or after `fromMs`, `fromMs` landing at `atMs`.
void queueFrom(MidiOfflineRender& port, const Loaded& s, double fromMs, double atMs) {
  qvtest::forEachTimedEvent(s.file, s.map, [&](const MidiEvent& e, int64_t, double ms) {
    if (e.isChannel() && ms >= fromMs) port.queue(int64_t(std::nearbyint(ms - fromMs + atMs)), e.status, e.data1, e.data2, 0);
  });
}

RenderedAudio render(const MidiOfflineRender& port) {
  RenderedAudio a;
  MidiRenderOptions o;
  o.sampleRate = kRate;
  QString error;
  EXPECT_TRUE(port.render(a, o, &error)) << error.toStdString();
  return a;
}

// The song from the restart point as played through, against the restart: the loudness
// envelopes, the level of each side over the whole and over each channel's part, and the pitch of
// the bent note.
struct Comparison {
  double correlation = 0, worstLevelDb = 0, plainPitch = 0, restartPitch = 0;
  bool matches() const {
    return correlation >= 0.99 && worstLevelDb <= 0.5 && std::fabs(restartPitch / plainPitch - 1) < 0.02;
  }
};

std::ostream& operator<<(std::ostream& os, const Comparison& c) {
  return os << "correlation " << c.correlation << ", level off by up to " << c.worstLevelDb << " dB, bent note "
            << c.restartPitch << " Hz against " << c.plainPitch << " Hz";
}

Comparison compare(const RenderedAudio& plain, const RenderedAudio& restart) {
  const double length = std::min(plain.durationMs() - kRestartMs, restart.durationMs() - kResumeMs);
  Comparison c;
  c.correlation = envelopeCorrelation(plain, kRestartMs, restart, kResumeMs, length);
  const std::pair<double, double> spans[] = {{0, length}, {50, 650}, {800, 1400}, {1600, 2800}};
  for (auto [from, to] : spans)
    for (int side = 0; side < 2; ++side)
      c.worstLevelDb = std::max(
          c.worstLevelDb, std::fabs(levelDifferenceDb(plain, kRestartMs + from, restart, kResumeMs + from, to - from, side)));
  c.plainPitch = pitchHz(plain, kRestartMs + 900, kRestartMs + 1300);
  c.restartPitch = pitchHz(restart, kResumeMs + 900, kResumeMs + 1300);
  return c;
}

}  // namespace

TEST(ChannelChaseSound, ARestartInTheMiddleSoundsAsThePlainRunFromThere) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  Loaded s;
  const QByteArray bytes = song();
  ASSERT_TRUE(s.file.loadBytes(bytes.constData(), bytes.size()));
  buildTempoMap(s.map, s.file);

  MidiOfflineRender plainPort;
  queueFrom(plainPort, s, 0, 0);
  const RenderedAudio plain = render(plainPort);
  ASSERT_GT(plain.durationMs(), kRestartMs + 3000);
  EXPECT_NEAR(compare(plain, plain).plainPitch, 311.1, 6.0);  // A3 bent up 6 semitones

  const std::vector<ChaseMessage> chase = chaseSongTo(s.file, s.map, kRestartMs).messages();
  // The restart with the chase, or with the chase but for one kind of message.
  auto restart = [&](const std::function<bool(const ChaseMessage&)>& dropped) {
    MidiOfflineRender port;
    for (const ChaseMessage& m : chase)
      if (!dropped(m)) port.queue(0, m.status, m.data1, m.data2, 0);
    queueFrom(port, s, kRestartMs, kResumeMs);
    return compare(plain, render(port));
  };
  const Comparison chased = restart([](const ChaseMessage&) { return false; });
  EXPECT_TRUE(chased.matches()) << chased;

  // Each part of the chase is heard: without it the restart sounds different.
  auto controller = [](int n) { return [n](const ChaseMessage& m) { return (m.status & 0xF0) == 0xB0 && m.data1 == n; }; };
  const struct {
    const char* what;
    std::function<bool(const ChaseMessage&)> dropped;
  } parts[] = {
      {"everything", [](const ChaseMessage&) { return true; }},
      {"program", [](const ChaseMessage& m) { return (m.status & 0xF0) == 0xC0; }},
      {"volume", controller(7)},
      {"pan", controller(10)},
      {"expression", controller(11)},
      {"sustain", controller(64)},
      {"bend range", controller(6)},
      {"pitch bend", [](const ChaseMessage& m) { return (m.status & 0xF0) == 0xE0; }},
  };
  for (const auto& p : parts) {
    const Comparison without = restart(p.dropped);
    EXPECT_FALSE(without.matches()) << "without " << p.what << ": " << without;
  }
}

// The same through the song engine's one queue loop, as a seek backwards would face it: the synth
// holding everything the whole song left, reset as the song port resets it, then the restart's
// pass from the point; against the engine's plain run of the song.
TEST(ChannelChaseSound, ASeekThroughTheSongEngineSoundsAsThePlainRunFromThere) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  Services services;
  MidiPorts ports;
  SongEngine engine(services, ports);
  ASSERT_TRUE(engine.loadBytes(song()));

  MidiOfflineRender plainPort;
  engine.queueTo(plainPort, SongQueue::Request{false});
  const RenderedAudio plain = render(plainPort);
  ASSERT_GT(plain.durationMs(), kRestartMs + 3000);

  MidiOfflineRender seekPort;
  for (const ChaseMessage& m : chaseSongToTick(engine.song(), ChannelChase::kWholeSong).messages())
    seekPort.queue(0, m.status, m.data1, m.data2, 0);
  for (int ch = 1; ch <= 16; ++ch)
    for (uint8_t n : {midi::kAllNotesOff, midi::kAllSoundOff, midi::kResetControllers})
      seekPort.queue(0, midi::statusFor(midi::kControlChange, ch), n, 0, 0);
  engine.setStartPointMs(kRestartMs);
  engine.queueTo(seekPort, SongQueue::Request{true});
  const Comparison seek = compare(plain, render(seekPort));
  EXPECT_TRUE(seek.matches()) << seek;
}
