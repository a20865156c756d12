/*
 * Runs the song scan over songs built in memory, and over MIDI files kept as fixtures, and checks
 * what it leaves behind. A song goes into PanelFixture, scan() reads its events, and the outcome
 * is then looked up in the grid rows, the channel table, the engine, the panel's controls and the
 * recording port. Channels and their rows count from 1, and a channel without a row has an empty
 * gridRow.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "engine/instrument_names.h"
#include "engine/speed_label.h"
#include "support/test_env.h"
#include "panel_fixture.h"

using qvtest::PanelFixture;
using qvtest::programs;
using qvtest::Sent;
using qvtest::TrackBytes;

TEST(SongScan, RowsStandInFirstOccurrenceOrderAndOneTrackSongsSortByChannel) {
  {
    PanelFixture f({programs({3, 1, 10}, "Solo")});
    ASSERT_TRUE(f.loaded);
    const auto r = f.scan();
    EXPECT_TRUE(r.finished);
    // With one track the rows are sorted by channel: 3, 1, 10 in the song gives 1, 3, 10 in the
    // grid, so channel 3 ends on row 2.
    EXPECT_EQ(f.channels(), (std::vector<int>{1, 3, 10}));
    EXPECT_EQ(f.grid.row(1).name, "1. Solo");
    EXPECT_EQ(f.grid.row(3).name, "3. Solo");
    EXPECT_EQ(f.grid.row(3).instrument, "Percussive");
    EXPECT_EQ(f.grid.row(1).instrument, instrumentName(10));  // channel 1 got program 10
    EXPECT_EQ(f.cs.channel(3).gridRow, 2);
    EXPECT_EQ(f.cs.channel(2).gridRow, std::nullopt);
    EXPECT_TRUE(f.engine.songReady());
    EXPECT_TRUE(f.grid.row(1).switchedOn);
  }
  {
    PanelFixture f({programs({3}, "A"), programs({1}, "B"), programs({10}, "C")});
    f.scan();
    EXPECT_EQ(f.channels(), (std::vector<int>{3, 1, 10}));
    EXPECT_EQ(f.grid.row(2).name, "2. B");
  }
  {  // A channel changing program twice keeps one row, named after its first track, showing its last program.
    TrackBytes a, b;
    a.meta(0, 3, "First").program(0, 2, 40).end();
    b.meta(0, 3, "Second").program(0, 2, 41).program(0, 2, 42).end();
    PanelFixture f({a, b});
    f.scan();
    ASSERT_EQ(f.channels(), (std::vector<int>{2}));
    EXPECT_EQ(f.grid.row(1).name, "1. First");
    EXPECT_EQ(f.grid.row(1).instrument, instrumentName(42));
    // firstProgram stays at the 40 that came with the row, while program and songProgram move on
    // to the last change, 42.
    EXPECT_EQ(f.grid.row(1).firstProgram, 40);
    EXPECT_EQ(f.cs.channel(2).program, 42);
    EXPECT_EQ(f.cs.channel(2).songProgram, 42);
  }
}

TEST(SongScan, VolumesAndTheDrumRow) {
  TrackBytes t;
  t.volume(0, 10, 0)          // a drum volume of 0 makes no row
      .volume(0, 10, 100)     // one above 0 does, program field "0"
      .program(0, 10, 25)     // and a later program change finds it
      .volume(0, 4, 0)        // volumes alone make no row for another channel
      .volume(0, 4, 90)
      .end();
  PanelFixture f({t});
  f.scan();
  const auto& cs = f.cs;
  ASSERT_EQ(f.channels(), (std::vector<int>{10}));
  // The volume of 100 made this row before any program was known, so firstProgram stays 0 although
  // songProgram becomes 25.
  EXPECT_EQ(f.grid.row(1).firstProgram, 0);
  EXPECT_EQ(f.grid.row(1).instrument, "Percussive");
  EXPECT_EQ(cs.channel(10).songProgram, 25);
  EXPECT_EQ(cs.channel(4).gridRow, std::nullopt);
  EXPECT_EQ(cs.channel(4).songVolume, 0);
  EXPECT_EQ(cs.channel(4).volume, 90);
  EXPECT_EQ(cs.channel(10).songVolume, 0);
  EXPECT_EQ(cs.channel(10).volume, 100);
}

// A song with no program change at all: every channel that plays a note has its row, with the
// instrument the synth plays (program 0), in the order of first occurrence; a later program
// change finds that row; a note of velocity 0 (a note off) and a note off make none.
TEST(SongScan, ChannelsThatPlayWithoutAProgramChangeHaveRows) {
  TrackBytes a, b;
  // The low four bits of a status byte are the channel less one: 0x81 is a note off on channel 2,
  // and 0x94 a note on with velocity 0 on channel 5.
  a.meta(0, 3, "Lead").on(0, 3, 60).on(0, 10, 36).msg(0, 0x81, 60, 0).msg(0, 0x94, 60, 0).end();
  b.meta(0, 3, "Bass").on(0, 2, 40).program(0, 3, 33).on(0, 3, 62).end();
  PanelFixture f({a, b});
  f.scan();
  ASSERT_EQ(f.channels(), (std::vector<int>{3, 10, 2}));
  EXPECT_EQ(f.grid.row(1).name, "1. Lead");
  EXPECT_EQ(f.grid.row(1).instrument, instrumentName(33));  // the later change finds the row
  EXPECT_EQ(f.grid.row(1).firstProgram, 0);
  EXPECT_EQ(f.grid.row(2).instrument, "Percussive");
  // The name also shows that the note off in track a made no row: otherwise channel 2 would have
  // been met there first and be called "3. Lead".
  EXPECT_EQ(f.grid.row(3).name, "3. Bass");
  EXPECT_EQ(f.grid.row(3).instrument, instrumentName(0));
  EXPECT_EQ(f.grid.row(3).program, 0);
  EXPECT_EQ(f.cs.channel(2).songProgram, 0);
  EXPECT_EQ(f.cs.channel(3).songProgram, 33);
  EXPECT_EQ(f.cs.channel(2).gridRow, 3);
  EXPECT_EQ(f.cs.channel(1).gridRow, std::nullopt);
  EXPECT_EQ(f.cs.channel(4).gridRow, std::nullopt);
}

TEST(SongScan, StoredSettingsOfTrackOneAreAppliedAndMutedRowsRemoved) {
  TrackBytes t1s;
  // Controller 102 plus the channel number stores a mute, so 104 is channel 2, 107 channel 5 and
  // 108 channel 6. Controller 20 holds the speed, 21 the keyboard's channel and 23 its octave.
  t1s.program(0, 1, 0).program(0, 2, 0).program(0, 3, 0).program(0, 5, 0)
      .msg(0, 0xB0, 104, 127).msg(0, 0xB0, 107, 127)  // mutes channels 2 and 5
      .msg(0, 0xB0, 108, 126)                         // not 127: no mute
      .msg(0, 0xB0, 20, 10).msg(0, 0xB0, 20, 20)      // the last speed wins
      .msg(0, 0xB0, 21, 0).msg(0, 0xB0, 23, 3)
      .end();
  TrackBytes t2;
  t2.msg(0, 0xB0, 103, 127).msg(0, 0xB0, 22, 50).end();  // track 2 carries no settings
  PanelFixture f({t1s, t2});
  const auto r = f.scan();
  // A stored mute goes out as controller 7, the channel volume, with value 0; 0xB1 and 0xB4
  // address channels 2 and 5.
  EXPECT_EQ(f.port.sent, (std::vector<Sent>{{0xB1, 7, 0}, {0xB4, 7, 0}}));
  EXPECT_EQ(r.storedMutes, (std::vector<int>{2, 5}));
  EXPECT_TRUE(f.cs.channel(2).muted);
  EXPECT_FALSE(f.cs.channel(1).muted);
  EXPECT_TRUE(f.silencer.mask[2] && f.silencer.mask[5] && !f.silencer.mask[1]);
  ASSERT_EQ(f.channels(), (std::vector<int>{1, 3}));
  EXPECT_EQ(f.grid.row(1).name, "1. Track 1");
  EXPECT_EQ(f.grid.row(2).name, "3. Track 1");  // numbered before the removal
  // Removing rows 2 and 4 moves channel 3 up from row 3 to row 2, so its gridRow has to be
  // renumbered with the grid.
  EXPECT_EQ(f.cs.channel(3).gridRow, 2);
  EXPECT_EQ(f.cs.channel(2).gridRow, std::nullopt);
  EXPECT_EQ(f.panel.controls().speed, 20);
  EXPECT_EQ(f.engine.speedValue(), 20);
  EXPECT_DOUBLE_EQ(f.engine.speedFactor(), 1.2);
  EXPECT_EQ(speedFactorText(f.panel.controls().speedFactorShown), "1.2");
  EXPECT_EQ(r.keyboard.channel, 0);  // a value of 0 counts as found
  EXPECT_EQ(r.keyboard.octave, 3);
  EXPECT_FALSE(r.keyboard.volume.has_value());
  EXPECT_FALSE(r.keyboard.instrument.has_value());
}

TEST(SongScan, NoStoredSpeedLeavesTheBarAndShowsTheCurrentFactor) {
  PanelFixture f({programs({1})});
  // Set before the scan, so that a scan writing a default speed would be caught: -100 has to
  // survive and show as the factor 0.5.
  f.engine.setSpeed(-100);
  f.scan();
  EXPECT_EQ(f.engine.speedValue(), -100);
  EXPECT_EQ(speedFactorText(f.panel.controls().speedFactorShown), "0.5");
}

TEST(SongScan, TimeSignatureOfTrackOneOnly) {
  auto sig = [](int num, int exp) {
    // The denominator is stored as a power of two, so sig(6, 3) means 6/8.
    return std::string{char(num), char(exp), 24, 8};
  };
  {
    TrackBytes t1, t2;
    // The last signature of track 1 replaces the 3/4 before it, and the 2/2 of track 2 is ignored.
    t1.meta(0, 88, sig(3, 2)).meta(0, 88, sig(6, 3)).end();
    t2.meta(0, 88, sig(2, 1)).end();
    PanelFixture f({t1, t2});
    EXPECT_EQ(f.scan().timeSignature, "6/8");
  }
  {
    PanelFixture f({programs({1})});
    EXPECT_FALSE(f.scan().timeSignature.has_value());
  }
  EXPECT_EQ(timeSignatureText(3, 2), "3/4");
  EXPECT_EQ(timeSignatureText(2, 1), "2/2");
  // 2 to the power 40 does not fit in 32 bits, so the denominator needs a wider type.
  EXPECT_EQ(timeSignatureText(4, 40), "4/1099511627776");
  EXPECT_FALSE(timeSignatureText(4, 255).isEmpty());  // no shift overflow
}

TEST(SongScan, TrackNamesNeverBreakTheRowText) {
  PanelFixture f(qvtest::tracksWithAwkwardNames());
  f.scan();
  ASSERT_EQ(f.grid.rows(), 4);
  EXPECT_EQ(f.grid.row(1).name, "1. Lead Voice !");
  EXPECT_EQ(f.grid.row(2).name, "2. Track 2");
  EXPECT_EQ(f.grid.row(3).name, "3. Bass");
}

TEST(SongScan, LongTracksAreReadInFull) {
  TrackBytes t;
  for (int i = 0; i < 20000; ++i) t.on(1, 1, 60).off(1, 1, 60);
  t.program(0, 7, 33).end();  // event 40,001
  PanelFixture f({t});
  f.scan();
  EXPECT_EQ(f.channels(), (std::vector<int>{1, 7}));  // channel 1 plays; 7 comes from the last event
}

TEST(SongScan, TextsAreGatheredAndASongWithoutTracksStaysUnfinished) {
  {
    TrackBytes t1, t2;
    t1.meta(0, 5, "Hel").meta(0, 5, "lo|").meta(0, 2, "(c) A").end();
    t2.meta(0, 5, "world").meta(0, 2, " B").end();
    PanelFixture f({t1, t2});
    const auto r = f.scan();
    // The lyrics of both tracks form one text, in which the '|' ending "lo|" has become the line
    // break.
    EXPECT_EQ(f.engine.lyricsText, "Hello\r\nworld");
    EXPECT_EQ(r.texts.copyrightText, "(c) A B");
    EXPECT_TRUE(r.texts.enablePrint);
  }
  {
    PanelFixture f({});
    const auto r = f.scan();
    EXPECT_FALSE(r.finished);
    EXPECT_FALSE(f.engine.songReady());
    EXPECT_FALSE(f.grid.lampFrameShown);
    EXPECT_EQ(r.texts.lyricText, "No Lyrics founded ...");
    EXPECT_EQ(r.texts.copyrightText, " No Copyright Info founded ...");
  }
}

TEST(SongScan, ADamagedTrackKeepsWhatWasReadAndTheNextTrackIsRead) {
  TrackBytes t1 = programs({1});
  TrackBytes t2;
  t2.program(0, 2, 7).raw({0x00, 0xFF, 0x03, 0x7F, 'x'});  // a name claiming 127 bytes, cut off
  TrackBytes t3 = programs({3});
  QByteArray bytes = qvtest::header(1, 3, 480);
  bytes += qvtest::chunk("MTrk", t1.data);
  bytes += qvtest::chunk("MTrk", t2.data);
  bytes += qvtest::chunk("MTrk", t3.data);
  PanelFixture f({});
  // Damage does not make loadBytes fail: it returns true and damaged() tells of the cut, so what
  // was read can still be scanned.
  ASSERT_TRUE(f.song.loadBytes(bytes.constData(), bytes.size()));
  ASSERT_TRUE(f.song.damaged());
  f.scan();
  EXPECT_EQ(f.channels(), (std::vector<int>{1, 2, 3}));
}

TEST(SongScan, DamagedSongFilesScanWithoutHarm) {
  const QDir dir(qvtest::fixture("midi"));
  const QStringList files = dir.entryList({"*.mid"}, QDir::Files);
  // An empty folder would let the loop below pass without checking anything.
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    PanelFixture f({});
    if (!f.song.load(dir.filePath(name))) continue;  // refused: nothing to scan
    const auto r = f.scan();
    EXPECT_EQ(r.finished, f.song.trackCount() > 0) << name.toStdString();
    // MIDI data bytes have seven bits, so even a damaged file must not lead to a value above 127
    // being sent.
    for (const Sent& m : f.port.sent) EXPECT_TRUE(m.d1 <= 127 && m.d2 <= 127);
  }
}
