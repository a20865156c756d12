// The chase against a plain model of a device: what a device holds after the chase's messages
// equals what it holds after the song played from its beginning to the restart point.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/channel_chase.h"
#include "engine/channel_state.h"
#include "engine/tempo_map.h"
#include "formats/midi_file.h"
#include "support/smf_builder.h"
#include "support/timed_events.h"

using qvtest::TrackBytes;

namespace {

// A device's channel state, kept the plain way: every message folded in the order it sounds.
struct Device {
  std::map<std::pair<int, int>, int> controllers;         // (channel, controller) -> value
  std::map<int, std::tuple<int, int, int>> programs;      // channel -> (bank MSB, bank LSB, program); -1 none
  std::map<std::tuple<int, bool, int, int>, int> dataMsb;  // (channel, NRPN, MSB, LSB) -> data entry MSB
  std::map<std::tuple<int, bool, int, int>, int> dataLsb;
  std::map<int, std::array<int, 4>> selection;  // channel -> RPN MSB, LSB, NRPN MSB, LSB
  std::map<int, bool> nrpnSelected;
  std::map<int, int> bend, pressure;

  std::array<int, 4>& selectionOf(int ch) { return selection.try_emplace(ch, std::array<int, 4>{127, 127, 127, 127}).first->second; }

  void apply(int status, int d1, int d2) {
    const int ch = (status & 0x0F) + 1;
    const auto get = [&](int cc) {
      auto it = controllers.find({ch, cc});
      return it == controllers.end() ? -1 : it->second;
    };
    switch (status & 0xF0) {
      case 0xB0:
        if (d1 == 6 || d1 == 38) {
          auto& s = selectionOf(ch);
          const bool nrpn = nrpnSelected[ch];
          const int msb = s[nrpn ? 2 : 0], lsb = s[nrpn ? 3 : 1];
          if (msb != 127 || lsb != 127) (d1 == 6 ? dataMsb : dataLsb)[{ch, nrpn, msb, lsb}] = d2;
        } else if (d1 >= 98 && d1 <= 101) {
          selectionOf(ch)[size_t(d1 == 101 ? 0 : d1 == 100 ? 1 : d1 == 99 ? 2 : 3)] = d2;
          nrpnSelected[ch] = d1 <= 99;
        } else if (d1 == 121) {  // reset all controllers
          for (int cc : {1, 11, 64, 65, 66, 67}) controllers.erase({ch, cc});
          bend.erase(ch);
          pressure.erase(ch);
          selectionOf(ch) = {127, 127, 127, 127};
          nrpnSelected[ch] = false;
        } else if (d1 < 120 && d1 != 96 && d1 != 97) {
          controllers[{ch, d1}] = d2;
        }
        break;
      case 0xC0: programs[ch] = {get(0), get(32), d1}; break;
      case 0xD0: pressure[ch] = d1; break;
      case 0xE0: bend[ch] = d1 | (d2 << 7); break;
      default: break;
    }
  }

  std::string text() const {
    std::ostringstream os;
    for (auto& [k, v] : controllers) os << "ch" << k.first << " cc" << k.second << "=" << v << "\n";
    for (auto& [k, v] : programs)
      os << "ch" << k << " program " << std::get<2>(v) << " bank " << std::get<0>(v) << "/" << std::get<1>(v) << "\n";
    for (auto* m : {&dataMsb, &dataLsb})
      for (auto& [k, v] : *m)
        os << "ch" << std::get<0>(k) << (std::get<1>(k) ? " NRPN " : " RPN ") << std::get<2>(k) << "/" << std::get<3>(k)
           << (m == &dataMsb ? " MSB=" : " LSB=") << v << "\n";
    for (auto& [k, v] : selection)
      if (v != std::array<int, 4>{127, 127, 127, 127})
        os << "ch" << k << " selection " << v[0] << "/" << v[1] << " " << v[2] << "/" << v[3] << "\n";
    for (auto& [k, v] : nrpnSelected)
      if (v) os << "ch" << k << " NRPN selected\n";
    for (auto& [k, v] : bend) os << "ch" << k << " bend " << v << "\n";
    for (auto& [k, v] : pressure) os << "ch" << k << " pressure " << v << "\n";
    return os.str();
  }
};

// A channel event at its place in the song.
struct Timed {
  int64_t tick;
  double ms;
  const MidiEvent* e;
};

struct Song {
  std::string name;
  Midifile file;
  TempoMapTable map;
  double lengthMs = 0;
  std::vector<double> eventTimes;
  std::vector<Timed> playOrder;  // every channel event, in the order the port plays them
};

void load(Song& s, const QByteArray& bytes) {
  ASSERT_TRUE(s.file.loadBytes(bytes.constData(), bytes.size()));
  buildTempoMap(s.map, s.file);
  qvtest::forEachTimedEvent(s.file, s.map, [&](const MidiEvent& e, int64_t tick, double ms) {
    s.eventTimes.push_back(ms);
    s.lengthMs = std::max(s.lengthMs, ms);
    if (e.isChannel()) s.playOrder.push_back({tick, ms, &e});
  });
  // By time; equal times in track order, as the port plays equal time stamps in queue order.
  std::stable_sort(s.playOrder.begin(), s.playOrder.end(), [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
}

// The device as the song leaves it when played from its beginning, to points that only move on.
class PlainRun {
 public:
  explicit PlainRun(const Song& s) : s_(s) {}
  // Every channel event up to, not including, `ms`.
  const Device& to(double ms) {
    while (next_ < s_.playOrder.size() && s_.playOrder[next_].ms < ms) {
      const MidiEvent& e = *s_.playOrder[next_++].e;
      d_.apply(e.status, e.data1, e.data2);
    }
    return d_;
  }

 private:
  const Song& s_;
  size_t next_ = 0;
  Device d_;
};

Device received(const std::vector<ChaseMessage>& messages, Device d = {}) {
  for (const ChaseMessage& m : messages) d.apply(m.status, m.data1, m.data2);
  return d;
}

TrackBytes& cc(TrackBytes& t, uint32_t d, int ch, int n, int v) { return t.msg(d, 0xB0 + ch - 1, n, v); }
TrackBytes& bend(TrackBytes& t, uint32_t d, int ch, int v) { return t.msg(d, 0xE0 + ch - 1, v & 0x7F, v >> 7); }

// Several channels over five tracks, tempo changes in the first, a channel spread over two tracks.
QByteArray arrangedSong() {
  TrackBytes conductor, t1, t2, t3, t4;
  conductor.tempo(0, 500000).meta(0, 3, "Song").tempo(1920, 400000).meta(500, 5, "la").tempo(1420, 750000).end(3840);
  // Channel 1: program switches with bank selects, a volume fade, a pan sweep, expression.
  cc(t1, 0, 1, 0, 0);
  cc(t1, 0, 1, 32, 0).program(0, 1, 0);
  for (int i = 0; i < 8; ++i) {
    cc(t1, 0, 1, 7, 100 - i * 8);
    cc(t1, 0, 1, 10, 20 + i * 12);
    t1.on(0, 1, 60 + i).off(120, 1, 60 + i);
    if (i == 3) cc(cc(t1, 0, 1, 0, 8), 0, 1, 32, 2).program(0, 1, 4);
    if (i == 5) cc(t1, 0, 1, 11, 90);
  }
  cc(t1, 240, 1, 0, 0).program(0, 1, 19);
  cc(t1, 480, 1, 0, 5);  // left pending: no program follows
  t1.end();
  // Channel 2: a pitch-bend range set by RPN then closed, bent notes, an NRPN, pedals, pressure.
  cc(cc(cc(cc(t2, 0, 2, 101, 0), 0, 2, 100, 0), 0, 2, 6, 12), 0, 2, 38, 0);
  cc(cc(t2, 0, 2, 101, 127), 0, 2, 100, 127).program(0, 2, 81);
  t2.on(0, 2, 64);
  bend(t2, 240, 2, 12000);
  bend(t2, 240, 2, 8192);
  t2.off(0, 2, 64);
  cc(cc(cc(t2, 120, 2, 99, 1), 0, 2, 98, 8), 0, 2, 6, 70);
  cc(t2, 120, 2, 64, 127).on(0, 2, 67).off(120, 2, 67);
  cc(t2, 480, 2, 64, 0);  // released
  t2.msg(240, 0xD0 + 1, 50);
  cc(t2, 480, 2, 66, 127);
  cc(t2, 480, 2, 64, 127);  // held to the end
  cc(cc(cc(t2, 480, 2, 101, 0), 0, 2, 100, 2), 0, 2, 6, 66);  // coarse tuning, selection left open
  t2.on(0, 2, 70).off(960, 2, 70).end();
  // Channel 3 only plays notes; channel 4 only sets its volume; channel 10 chooses a kit.
  t3.on(0, 3, 50).off(480, 3, 50).on(960, 3, 52).off(480, 3, 52);
  cc(t3, 0, 4, 7, 70);
  t3.program(480, 10, 25).on(0, 10, 36).off(240, 10, 36).end();
  // Channel 1 again, from its own track: volumes between those of track 1, and a controller reset
  // of channel 2 in the middle of its bends.
  cc(t4, 60, 1, 7, 33);
  cc(t4, 900, 1, 7, 77);
  cc(t4, 400, 2, 121, 0);
  bend(t4, 400, 2, 4000);
  cc(t4, 1600, 1, 91, 60).end();
  return qvtest::song(1, 480, {conductor, t1, t2, t3, t4});
}

// Random channel traffic over three tracks and four channels: every kind of controller (channel
// mode messages and data entry with no selection included), programs, bends, pressure, notes.
QByteArray randomSong(unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  std::vector<TrackBytes> tracks(3);
  tracks[0].tempo(0, 600000);
  for (auto& t : tracks) {
    for (int i = 0; i < 150; ++i) {
      const uint32_t d = uint32_t(pick(4) == 0 ? 0 : pick(90));
      const int ch = 1 + pick(4);
      switch (pick(9)) {
        case 0: cc(t, d, ch, pick(128), pick(128)); break;
        case 1: cc(t, d, ch, std::array{0, 7, 10, 11, 32, 64, 91}[size_t(pick(7))], pick(128)); break;
        case 2: t.program(d, ch, pick(128)); break;
        case 3: bend(t, d, ch, pick(16384)); break;
        case 4: t.msg(d, 0xD0 + ch - 1, pick(128)); break;
        case 5: {  // a parameter set as songs do, sometimes half
          const bool nrpn = pick(2);
          cc(t, d, ch, nrpn ? 99 : 101, pick(3));
          cc(t, 0, ch, nrpn ? 98 : 100, pick(3));
          if (pick(3)) cc(t, 0, ch, 6, pick(128));
          if (pick(2)) cc(t, 0, ch, 38, pick(128));
          break;
        }
        case 6: cc(t, d, ch, std::array{6, 38, 96, 97, 98, 99, 100, 101, 121}[size_t(pick(9))], pick(128)); break;
        case 7: t.msg(d, 0xA0 + ch - 1, pick(128), pick(128)); break;
        default: t.on(d, ch, 40 + pick(40), pick(2) ? 0 : 90); break;
      }
      if (pick(40) == 0) t.tempo(uint32_t(pick(30)), 300000 + pick(600000));
    }
    t.end();
  }
  return qvtest::song(1, 240, tracks);
}

std::vector<std::unique_ptr<Song>> songs() {
  std::vector<std::unique_ptr<Song>> out;
  auto add = [&](std::string name, const QByteArray& bytes) {
    auto s = std::make_unique<Song>();
    s->name = std::move(name);
    load(*s, bytes);
    out.push_back(std::move(s));
  };
  add("arranged", arrangedSong());
  for (unsigned seed : {1u, 2u, 3u, 4u}) add("random " + std::to_string(seed), randomSong(seed));
  return out;
}

// Many restart points: a regular grid, every event's own time (an event at the point is not
// before it), just after each, and past the end.
std::set<double> restartPoints(const Song& s) {
  std::set<double> points;
  for (double ms = 0; ms <= s.lengthMs + 100; ms += 37) points.insert(ms);
  for (double t : s.eventTimes) {
    points.insert(t);
    points.insert(t + 0.5);
  }
  return points;
}

void expectValid(const std::vector<ChaseMessage>& messages) {
  for (const ChaseMessage& m : messages) {
    ASSERT_TRUE(m.status >= 0x80 && m.status <= 0xEF && m.data1 <= 127 && m.data2 <= 127)
        << int(m.status) << " " << int(m.data1) << " " << int(m.data2);
  }
}

std::string describe(const std::vector<ChaseMessage>& messages) {
  std::ostringstream os;
  for (const ChaseMessage& m : messages) os << std::hex << int(m.status) << std::dec << " " << int(m.data1) << " " << int(m.data2) << "\n";
  return os.str();
}

}  // namespace

TEST(ChannelChase, ADeviceGivenTheChaseHoldsWhatAPlainRunLeftThere) {
  for (const auto& s : songs()) {
    PlainRun run(*s);
    for (double x : restartPoints(*s)) {
      const ChannelChase chase = chaseSongTo(s->file, s->map, x);
      const std::vector<ChaseMessage> messages = chase.messages();
      expectValid(messages);
      const Device& plain = run.to(x);
      const std::string held = plain.text();
      ASSERT_EQ(received(messages).text(), held) << s->name << " at " << x << " ms\n" << describe(messages);
      // Only channels with something to re-create get messages.
      for (const ChaseMessage& m : messages) {
        const std::string ch = "ch" + std::to_string((m.status & 0x0F) + 1) + " ";
        ASSERT_NE(held.find(ch), std::string::npos) << s->name << " at " << x << ": " << ch;
      }
      for (int ch = 1; ch <= 16; ++ch) {
        const auto p = plain.programs.find(ch);
        ASSERT_EQ(chase.programAt(ch), p == plain.programs.end() ? std::nullopt : std::optional<int>(std::get<2>(p->second))) << s->name << " " << x;
        const auto v = plain.controllers.find({ch, 7});
        ASSERT_EQ(chase.volumeAt(ch), v == plain.controllers.end() ? std::nullopt : std::optional<int>(v->second)) << s->name << " " << x;
      }
    }
  }
}

// The order a device needs: bank before program, each parameter's selection before its data
// entry and the song's selection restored after, pitch bend after its range.
TEST(ChannelChase, MessagesComeInTheOrderADeviceNeeds) {
  TrackBytes t;
  cc(cc(t, 0, 2, 0, 8), 0, 2, 32, 1).program(0, 2, 30);
  cc(cc(cc(cc(t, 0, 2, 101, 0), 0, 2, 100, 0), 0, 2, 6, 12), 0, 2, 38, 50);
  cc(cc(cc(t, 0, 2, 99, 1), 0, 2, 98, 8), 0, 2, 6, 70);
  cc(t, 0, 2, 7, 90);
  cc(t, 0, 2, 64, 127);
  cc(t, 0, 2, 10, 30);
  bend(t, 0, 2, 10000);
  t.msg(0, 0xD1, 40);
  cc(t, 0, 2, 0, 3);  // a bank chosen for a program still to come
  t.on(10, 1, 60).end();
  Midifile song;
  const QByteArray bytes = qvtest::song(0, 480, {t});
  ASSERT_TRUE(song.loadBytes(bytes.constData(), bytes.size()));
  const std::vector<ChaseMessage> expected = {
      {0xB1, 0, 8},   {0xB1, 32, 1},  {0xC1, 30, 0},  {0xB1, 0, 3},    // bank, program, pending bank
      {0xB1, 7, 90},  {0xB1, 10, 30}, {0xB1, 64, 127},                 // controllers by number
      {0xB1, 101, 0}, {0xB1, 100, 0}, {0xB1, 6, 12},  {0xB1, 38, 50},  // bend range
      {0xB1, 99, 1},  {0xB1, 98, 8},  {0xB1, 6, 70},                   // the NRPN, left selected
      {0xE1, 10000 & 0x7F, 10000 >> 7}, {0xD1, 40, 0}};
  EXPECT_EQ(describe(chaseSongToTick(song, 10).messages()), describe(expected));
  // The same at tick 0: nothing lies before it.
  EXPECT_TRUE(chaseSongToTick(song, 0).messages().empty());
}

TEST(ChannelChase, WhatAChannelNeverSetSendsNothing) {
  TrackBytes t;
  t.on(0, 3, 60).off(100, 3, 60);  // channel 3: notes only
  t.volume(0, 4, 70);               // channel 4: its volume only
  cc(t, 0, 5, 64, 127);
  cc(t, 10, 5, 64, 0);  // channel 5: a sustain pressed and released
  t.msg(0, 0xA5, 60, 30);           // channel 6: poly pressure, which belongs to its notes
  cc(cc(t, 0, 7, 101, 127), 0, 7, 100, 127);  // channel 7: null RPN, as the device already holds
  cc(t, 0, 8, 121, 0);  // channel 8: a controller reset before anything was set
  t.on(100, 1, 60).end();
  Midifile song;
  const QByteArray bytes = qvtest::song(0, 480, {t});
  ASSERT_TRUE(song.loadBytes(bytes.constData(), bytes.size()));
  const ChannelChase chase = chaseSongToTick(song, 200);
  const std::vector<ChaseMessage> expected = {{0xB3, 7, 70}, {0xB4, 64, 0}};
  EXPECT_EQ(describe(chase.messages()), describe(expected));
  for (int ch : {1, 2, 3, 6, 7, 8, 9, 16}) EXPECT_FALSE(chase.hasState(ch)) << ch;
  EXPECT_TRUE(chase.hasState(4));
  EXPECT_EQ(chase.volumeAt(3), std::nullopt);
  EXPECT_EQ(chase.programAt(4), std::nullopt);
  EXPECT_EQ(chase.controllerAt(5, 64), 0);
}

TEST(ChannelChase, TheUsersProgramAndVolumeReplaceTheSongsAndTheBankStays) {
  TrackBytes t;
  cc(t, 0, 1, 0, 8).program(0, 1, 4).volume(0, 1, 90).volume(100, 1, 60);
  t.program(0, 2, 10);
  t.on(100, 3, 60).end();
  Midifile song;
  const QByteArray bytes = qvtest::song(0, 480, {t});
  ASSERT_TRUE(song.loadBytes(bytes.constData(), bytes.size()));
  const ChannelChase chase = chaseSongToTick(song, 150);
  EXPECT_EQ(chase.programAt(1), 4);
  EXPECT_EQ(chase.volumeAt(1), 60);
  EXPECT_EQ(chase.programAt(2), 10);
  ChaseOverrides user;
  user.program[1] = 40;
  user.volume[1] = 127;
  user.volume[2] = 0;   // a channel the user muted, where the song set no volume
  user.program[3] = 7;  // an instrument chosen for a channel that has none yet
  const std::vector<ChaseMessage> expected = {{0xB0, 0, 8}, {0xC0, 40, 0}, {0xB0, 7, 127},
                                              {0xC1, 10, 0}, {0xB1, 7, 0},  {0xC2, 7, 0}};
  EXPECT_EQ(describe(chase.messages(user)), describe(expected));
  EXPECT_EQ(chase.programAt(1), 4);  // the song's own, for the grid
}

// A chase may be fed track after track, as the queue walks them: the latest event wins whichever
// track it is in, and a channel's program and parameters fold in song order.
TEST(ChannelChase, TracksMayComeInAnyOrder) {
  TrackBytes a, b;
  cc(a, 0, 1, 101, 0);
  cc(a, 0, 1, 100, 0);
  cc(a, 100, 1, 6, 7).volume(0, 1, 50).end();
  cc(b, 10, 1, 0, 3).program(20, 1, 12).volume(0, 1, 80);
  cc(b, 40, 1, 6, 9).end();  // at tick 70, so for the range selected at 0 but set to 7 at 100
  Midifile song;
  const QByteArray bytes = qvtest::song(1, 480, {a, b});
  ASSERT_TRUE(song.loadBytes(bytes.constData(), bytes.size()));
  for (bool reversed : {false, true}) {
    ChannelChase chase;
    for (int k = 0; k < 2; ++k) {
      int64_t tick = 0;
      for (const MidiEvent& e : song.tracks()[size_t(reversed ? 1 - k : k)].events) chase.apply(e, tick += e.delta);
    }
    EXPECT_EQ(chase.volumeAt(1), 50) << reversed;  // tick 100 beats tick 30
    EXPECT_EQ(chase.programAt(1), 12);
    EXPECT_EQ(chase.controllerAt(1, 0), 3);
    const std::vector<ChaseMessage> expected = {{0xB0, 0, 3},   {0xC0, 12, 0},  {0xB0, 7, 50},
                                                {0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 6, 7}};
    EXPECT_EQ(describe(chase.messages()), describe(expected)) << reversed;
  }
}

TEST(ChannelChase, BadEventsAreIgnored) {
  ChannelChase chase;
  chase.applyMessage(0xB0, 7, 200, 0);   // a data byte out of range
  chase.applyMessage(0xB0, 130, 5, 0);
  chase.applyMessage(0xC0, 128, 0, 0);
  chase.applyMessage(0xF0, 1, 2, 0);     // not a channel message
  chase.applyMessage(0x40, 7, 1, 0);
  chase.applyMessage(0xB0, 123, 0, 0);   // all notes off: no state
  chase.applyMessage(0xB0, 96, 1, 0);    // data increment: not chased
  EXPECT_TRUE(chase.messages().empty());
  EXPECT_EQ(chase.controllerAt(0, 7), std::nullopt);
  EXPECT_EQ(chase.controllerAt(17, 7), std::nullopt);
  EXPECT_EQ(chase.programAt(0), std::nullopt);
}

TEST(ChannelChase, AStartPointInMillisecondsSplitsEventsAsTheQueueDoes) {
  for (const auto& s : songs()) {
    for (double x : restartPoints(*s)) {
      const int64_t first = firstTickAtOrAfter(s->map, x);
      TempoWalker w(s->map);
      if (x <= 0) {
        EXPECT_EQ(first, 0);
        continue;
      }
      EXPECT_GE(w.timeAtTick(first), x) << s->name << " " << x;
      if (first > 0) {
        EXPECT_LT(TempoWalker(s->map).timeAtTick(first - 1), x) << s->name << " " << x;
      }
    }
  }
  EXPECT_EQ(firstTickAtOrAfter(TempoMapTable{}, 100), ChannelChase::kWholeSong);
}

// A seek backwards: the device still holds what the song set later, and a controller reset keeps
// volume, pan, program and parameter values. Given the chase of the whole song, the chase returns
// those to their reset values, so the device holds what a plain run from a reset device had.
TEST(ChannelChase, ASeekBackwardsReturnsWhatTheSongSetsLaterToItsResetValue) {
  // The device's values with the reset values filled in where nothing set them. Parameters: the
  // registered ones with a known reset value, and those the reference set (any other's reset
  // value is the device's own).
  auto effective = [](const Device& d, const Device& reference) {
    std::ostringstream os;
    for (int ch = 1; ch <= 16; ++ch) {
      for (int n = 0; n < 120; ++n) {
        if (n == 6 || n == 38 || (n >= 96 && n <= 101)) continue;
        auto it = d.controllers.find({ch, n});
        const int def = n == 7 ? 100 : n == 10 || n == 8 || (n >= 70 && n <= 79) ? 64 : n == 11 ? 127 : n == 91 ? 40 : 0;
        const int v = it == d.controllers.end() ? def : it->second;
        if (v != def) os << "ch" << ch << " cc" << n << "=" << v << "\n";
      }
      auto p = d.programs.find(ch);
      const auto [bankMsb, bankLsb, program] = p == d.programs.end() ? std::tuple{0, 0, 0} : p->second;
      os << "ch" << ch << " program " << std::max(0, bankMsb) << "/" << std::max(0, bankLsb) << "/" << program << "\n";
      std::set<std::tuple<int, bool, int, int>> keys = {{ch, false, 0, 0}, {ch, false, 0, 1}, {ch, false, 0, 2}};
      for (auto* m : {&reference.dataMsb, &reference.dataLsb})
        for (auto& [k, v] : *m)
          if (std::get<0>(k) == ch) keys.insert(k);
      for (const auto& k : keys) {
        const bool known = !std::get<1>(k) && std::get<2>(k) == 0 && std::get<3>(k) <= 2;
        auto m = d.dataMsb.find(k);
        auto l = d.dataLsb.find(k);
        os << "ch" << ch << (std::get<1>(k) ? " NRPN " : " RPN ") << std::get<2>(k) << "/" << std::get<3>(k) << " ";
        if (m != d.dataMsb.end() && (known || reference.dataMsb.count(k)))
          os << m->second;
        else if (known)
          os << (std::get<3>(k) == 0 ? 2 : 64);
        os << "/" << (l == d.dataLsb.end() ? 0 : l->second) << "\n";
      }
      auto sel = d.selection.find(ch);
      if (sel != d.selection.end() && sel->second != std::array<int, 4>{127, 127, 127, 127})
        os << "ch" << ch << " selection " << sel->second[0] << "/" << sel->second[1] << " " << sel->second[2] << "/"
           << sel->second[3] << "\n";
      auto nrpn = d.nrpnSelected.find(ch);
      if (nrpn != d.nrpnSelected.end() && nrpn->second) os << "ch" << ch << " NRPN selected\n";
      auto b = d.bend.find(ch);
      os << "ch" << ch << " bend " << (b == d.bend.end() ? 8192 : b->second);
      auto pr = d.pressure.find(ch);
      os << " pressure " << (pr == d.pressure.end() ? 0 : pr->second) << "\n";
    }
    return os.str();
  };
  for (const auto& s : songs()) {
    const ChannelChase whole = chaseSongToTick(s->file, ChannelChase::kWholeSong);
    const Device end = PlainRun(*s).to(s->lengthMs + 1);
    PlainRun run(*s);
    for (double x : restartPoints(*s)) {
      // The device played the song to its end, then the port reset it.
      Device d = end;
      for (int ch = 0; ch < 16; ++ch) d.apply(0xB0 + ch, 121, 0);
      const std::vector<ChaseMessage> messages = chaseSongTo(s->file, s->map, x).messages({}, &whole);
      expectValid(messages);
      d = received(messages, d);
      const Device& plain = run.to(x);
      ASSERT_EQ(effective(d, plain), effective(plain, plain)) << s->name << " at " << x << " ms\n" << describe(messages);
    }
  }
}
