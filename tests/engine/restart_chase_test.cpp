// A restart through the real queue loop gives the port, by the start point, the state a plain run
// of the song has there, and from the start point on the plain run's events, one for one: over
// songs built here and many start points, with and without values the user set.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <tuple>

#include "app/services.h"
#include "engine/event_marker.h"
#include "engine/song_engine.h"
#include "fakes/fakes.h"
#include "formats/midi_constants.h"
#include "platform/midi_sink.h"
#include "support/forwarding_sink.h"
#include "support/smf_builder.h"
#include "support/timed_track.h"

using qvtest::TimedTrack;
using qvtest::TrackBytes;

namespace {

struct Message {
  int64_t t;
  uint8_t status, d1, d2;
  int32_t marker;
};

class RecordingSink : public qvtest::ForwardingSink {
 public:
  void queue(int64_t t, uint8_t s, uint8_t d1, uint8_t d2, int32_t m) override { got.push_back({t, s, d1, d2, m}); }
  void clearQueue() override { got.clear(); }
  void send(uint8_t, uint8_t, uint8_t) override {}
  ChannelSilencer* channelSilencer() override { return nullptr; }
  std::vector<Message> got;
};

// What a General MIDI device holds of each channel, from its power-on state, as messages reach it.
struct Device {
  struct Channel {
    int program = 0, programBankMsb = 0, programBankLsb = 0;  // the bank in force at the program
    int bankMsb = 0, bankLsb = 0;                              // the bank select registers
    std::array<int, 120> cc{};
    int bend = midi::kPitchBendCentre, pressure = 0;
    int rpnMsb = 127, rpnLsb = 127, nrpnMsb = 127, nrpnLsb = 127;
    bool nrpn = false;
    // (nrpn, msb, lsb) -> (data MSB, data LSB)
    std::map<std::tuple<bool, int, int>, std::pair<int, int>> parameters;
    Channel() {
      for (int n = 0; n < 120; ++n) cc[size_t(n)] = n >= 70 && n <= 79 ? 64 : 0;
      cc[midi::kVolume] = 100;
      cc[midi::kPan] = cc[midi::kBalance] = 64;
      cc[midi::kExpression] = 127;
      cc[midi::kReverb] = 40;
      parameters[{false, 0, 0}] = {2, 0};   // pitch-bend range
      parameters[{false, 0, 1}] = {64, 0};  // fine tuning
      parameters[{false, 0, 2}] = {64, 0};  // coarse tuning
    }
    void resetControllers() {
      for (int n : {1, 11, 64, 65, 66, 67}) cc[size_t(n)] = n == 11 ? 127 : 0;
      bend = midi::kPitchBendCentre;
      pressure = 0;
      rpnMsb = rpnLsb = nrpnMsb = nrpnLsb = 127;
      nrpn = false;
    }
    bool operator==(const Channel&) const = default;
  };
  std::array<Channel, 17> ch;

  void play(uint8_t status, uint8_t d1, uint8_t d2) {
    Channel& c = ch[size_t(midi::channelOf(status))];
    switch (midi::kindOf(status)) {
      case midi::kProgramChange:
        c.program = d1;
        c.programBankMsb = c.bankMsb;
        c.programBankLsb = c.bankLsb;
        break;
      case midi::kPitchBend: c.bend = d1 | d2 << 7; break;
      case midi::kChannelPressure: c.pressure = d1; break;
      case midi::kControlChange:
        switch (d1) {
          case midi::kBankSelect: c.bankMsb = d2; break;
          case midi::kBankSelectLsb: c.bankLsb = d2; break;
          case midi::kRpnMsb: c.rpnMsb = d2, c.nrpn = false; break;
          case midi::kRpnLsb: c.rpnLsb = d2, c.nrpn = false; break;
          case midi::kNrpnMsb: c.nrpnMsb = d2, c.nrpn = true; break;
          case midi::kNrpnLsb: c.nrpnLsb = d2, c.nrpn = true; break;
          case midi::kDataEntry:
          case midi::kDataEntryLsb: {
            const int msb = c.nrpn ? c.nrpnMsb : c.rpnMsb, lsb = c.nrpn ? c.nrpnLsb : c.rpnLsb;
            if (msb == 127 && lsb == 127) break;
            auto& p = c.parameters[{c.nrpn, msb, lsb}];
            (d1 == midi::kDataEntry ? p.first : p.second) = d2;
            break;
          }
          case midi::kResetControllers: c.resetControllers(); break;
          default:
            if (d1 < 120) c.cc[d1] = d2;
        }
        break;
      default: break;
    }
  }
  // What the song port's reset sends: all notes off, all sound off, reset all controllers.
  void reset() {
    for (int n = 1; n <= 16; ++n) ch[size_t(n)].resetControllers();
  }
};

// Channels 1-6 and the drum channel over seven tracks, with a tempo change: instrument switches
// back and forth with the bank select, a volume fade, pan sweeps, expression, effects, a bend range
// set through RPN and bends, an NRPN, the sustain pedal held across some points and released
// before others, channel pressure, a controller reset in the middle, a channel spread over two
// tracks, and a channel that sets its state only near the end.
QByteArray busySong() {
  TimedTrack a, b, c, d, e, f, g;
  a.at(0).cc(1, 0, 0).program(1, 0).cc(1, 7, 110).cc(1, 10, 64);
  for (int i = 0; i < 12; ++i) {
    a.at(200 + 500 * i).on(1, 60 + i % 5);
    a.at(450 + 500 * i).cc(1, 7, 110 - 6 * i).cc(1, 10, (i * 23) % 128);
    if (i % 3 == 1) a.at(470 + 500 * i).cc(1, 0, 8).program(1, 19);
    if (i % 3 == 2) a.at(470 + 500 * i).cc(1, 0, 0).program(1, 0);
    a.at(600 + 500 * i).off(1, 60 + i % 5);
  }
  d.at(100).program(2, 80).cc(2, 101, 0).cc(2, 100, 0).cc(2, 6, 12).cc(2, 38, 0).cc(2, 101, 127).cc(2, 100, 127);
  bool on = false, off = false;
  for (int i = 0; i < 20; ++i) {
    const int t = 300 + 300 * i;
    if (!on && t > 800) on = (d.at(800).on(2, 57), true);
    if (!off && t > 5000) off = (d.at(5000).off(2, 57), true);
    d.at(t).bend(2, 8192 + 200 * i).pressure(2, i * 5);
  }
  b.at(0).program(3, 0).cc(3, 91, 70).cc(3, 93, 20);
  b.at(1000).cc(3, 64, 127).note(3, 48, 1000, 1300).at(1800).cc(3, 64, 0);
  b.at(2600).cc(3, 64, 127).note(3, 50, 2700, 2900).at(4600).cc(3, 64, 0);
  e.at(10).cc(4, 7, 90).cc(4, 11, 100).at(3000).cc(4, 11, 60).at(5200).cc(4, 7, 40);  // channel 4's volume
  c.at(20).cc(4, 0, 1).cc(4, 32, 2).program(4, 33).at(400).on(4, 40);                  // and its program
  c.at(4200).program(4, 34).at(5800).off(4, 40);
  c.at(5900).program(6, 50).cc(6, 7, 30).cc(6, 10, 10).bend(6, 0).note(6, 70, 5900, 5950);  // all near the end
  f.at(50).program(10, 0).cc(10, 7, 100);
  for (int i = 0; i < 30; ++i) f.note(10, 36 + i % 3, 100 + 200 * i, 150 + 200 * i);
  g.at(500).cc(5, 99, 1).cc(5, 98, 8).cc(5, 6, 70).cc(5, 1, 40).cc(5, 74, 90);
  g.at(3500).cc(5, 121, 0).cc(5, 1, 10);  // a controller reset in the middle
  for (TimedTrack* t : {&a, &b, &c, &d, &e, &f, &g}) t->bytes.end();
  return qvtest::song(1, 1000, {qvtest::conductorTrack(), a.bytes, b.bytes, c.bytes, d.bytes, e.bytes, f.bytes, g.bytes});
}

// One channel's values on three tracks at the same ticks: the later track's value wins, as the
// port plays equal stamps in queue order.
QByteArray tiedSong() {
  TimedTrack a, b, c;
  for (int i = 0; i < 8; ++i) {
    a.at(100 * i).cc(1, 7, 10 + i).cc(1, 10, 20 + i).program(1, i);
    b.at(100 * i).cc(1, 7, 50 + i).program(1, 40 + i);
    c.at(100 * i).cc(1, 7, 90 + i);
    a.note(1, 60, 100 * i + 10, 100 * i + 60);
  }
  a.bytes.end();
  b.bytes.end();
  c.bytes.end();
  return qvtest::song(1, 1000, {qvtest::conductorTrack(), a.bytes, b.bytes, c.bytes});
}

struct Fixture {
  Services services;
  MidiPorts ports;
  SongEngine engine{services, ports};
  explicit Fixture(const QByteArray& bytes) {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    EXPECT_TRUE(engine.loadBytes(bytes));
  }
  std::vector<Message> pass(double startMs, bool prelude) {
    RecordingSink sink;
    engine.setStartPointMs(startMs);
    engine.queueTo(sink, SongQueue::Request{prelude});
    return sink.got;
  }
};

std::string describe(const Message& m) {
  return "{" + std::to_string(m.t) + ", " + std::to_string(m.status) + ", " + std::to_string(m.d1) + ", " +
         std::to_string(m.d2) + "}";
}

// The restart from `x` against the plain run: the device's state by the point (the device having
// played the whole song before and been reset, as for a seek backwards), then every message.
// `user` changes the expected state and events as the user's values do.
void expectRestartMatches(Fixture& f, int x, const std::function<void(Device&)>& userState,
                          const std::function<void(Message&)>& userEvent) {
  SCOPED_TRACE("restart at " + std::to_string(x) + " ms");
  // The song times every event on a whole millisecond: a stamp is its time.
  const std::vector<Message> plain = f.pass(0, false);
  Device expected;
  std::vector<Message> after;
  for (const Message& m : plain) {
    if (m.t < x) {
      expected.play(m.status, m.d1, m.d2);
    } else {
      after.push_back(m);
      userEvent(after.back());
    }
  }
  userState(expected);

  Device device;
  for (const Message& m : plain) device.play(m.status, m.d1, m.d2);
  device.reset();
  const std::vector<Message> restart = f.pass(x, true);
  // Ahead of the events: the prelude, in the lead-in, with marker 0.
  ASSERT_GE(restart.size(), after.size());
  const size_t prelude = restart.size() - after.size();
  size_t i = 0;
  for (; i < prelude; ++i) {
    EXPECT_EQ(restart[i].marker, 0) << describe(restart[i]);
    EXPECT_TRUE(x > 0 ? restart[i].t >= 1 && restart[i].t < 150 : restart[i].t == 0) << describe(restart[i]);
    device.play(restart[i].status, restart[i].d1, restart[i].d2);
  }
  for (int ch = 1; ch <= 16; ++ch) {
    // An NRPN the song sets only later has no reset value that devices agree on: it is left.
    std::erase_if(device.ch[size_t(ch)].parameters,
                  [&](const auto& p) { return !expected.ch[size_t(ch)].parameters.count(p.first); });
    EXPECT_TRUE(device.ch[size_t(ch)] == expected.ch[size_t(ch)]) << "channel " << ch;
  }

  for (size_t k = 0; k < after.size(); ++k, ++i) {
    const Message& r = restart[i];
    const Message& p = after[k];
    ASSERT_EQ(r.t - (x > 0 ? 150 : 0) + x, p.t) << k;
    ASSERT_EQ(std::tie(r.status, r.d1, r.d2), std::tie(p.status, p.d1, p.d2)) << k << " " << describe(r) << " " << describe(p);
    const bool isTimeMarker = r.marker > 0 || (r.marker == 0 && p.marker == 0);
    if (isTimeMarker)
      EXPECT_EQ(r.marker, timeMarker(r.t)) << k;
    else
      EXPECT_EQ(r.marker, p.marker) << k;
  }
}

const std::function<void(Device&)> kNothing = [](Device&) {};
const std::function<void(Message&)> kAsRead = [](Message&) {};

}  // namespace

TEST(RestartChase, TheStateByTheStartPointAndTheEventsAfterItAreThoseOfAPlainRun) {
  for (const QByteArray& bytes : {busySong(), tiedSong()}) {
    Fixture f(bytes);
    std::vector<int> points{0, 1, 99, 100, 101, 450, 470, 1000, 1299, 1800, 2600, 3000, 3500, 3999, 4000, 4200, 4600,
                            5000, 5200, 5899, 5900, 6100};
    for (int x = 7; x < 6200; x += 331) points.push_back(x);
    for (int x : points) expectRestartMatches(f, x, kNothing, kAsRead);
  }
}

TEST(RestartChase, TheUsersValuesGoInPlaceOfTheSongsAndNothingElseChanges) {
  Fixture f(busySong());
  ChannelStateTable& cs = f.engine.channels();
  f.engine.setProgramByUser(1, 40);  // channel 1: an instrument the user chose
  f.engine.setVolumeByUser(4, 55);   // channel 4: a volume the user set
  for (int x : {0, 250, 1250, 2600, 4100, 5000, 6000}) {
    expectRestartMatches(
        f, x,
        [](Device& d) {
          d.ch[1].program = 40;  // with the song's bank select
          d.ch[4].cc[midi::kVolume] = 55;
        },
        [](Message& m) {
          if (m.status == 0xC0) m.d1 = 40, m.marker = programMarker(1, 40);
          if (m.status == 0xB3 && m.d1 == midi::kVolume) m.d2 = 55;
        });
  }
  // The grid shows what the channels the user left alone have at the point; the user's values stay.
  f.pass(4300, true);
  EXPECT_EQ(cs.channel(1).program, 40);
  EXPECT_EQ(cs.channel(4).volume, 55);
  EXPECT_EQ(cs.channel(4).program, 34);  // switched at 4200
  EXPECT_EQ(cs.channel(1).volume, 110 - 6 * 7);
}
