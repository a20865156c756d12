/*
 * Checks the MIDI reader and writer through Midifile: songs are built byte by byte, loaded from
 * disk or memory, and read back event by event. Midifile works as a cursor: setTrack() comes
 * first, then setEventIndex(), both counted from 1, and the getters describe the event it stands
 * on. eventsOf() walks that cursor over a whole song and turns it into plain values, so that songs
 * before and after a save compare with ==. Several tests also compare the file listing of
 * qvtest::tempRoot(), so an extra file left there makes them fail.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "formats/midi_file.h"
#include "support/smf_builder.h"
#include "support/test_env.h"

using qvtest::TrackBytes;

namespace {

QString writeFile(const QString& name, const QByteArray& bytes) {
  const QString path = qvtest::tempPath(name);
  QFile f(path);
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not compile
  // in a function that returns one. The QFile closes when it goes out of scope, so the bytes are
  // on disk before the caller opens the path.
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// Running status, a velocity-0 note on, texts, tempo, time signature, sysex, an unknown meta
// event and an unknown chunk between the tracks.
QByteArray richSong() {
  // The first track holds ten events, and the tests address them by position, so adding or moving
  // one here shifts the indexes they use.
  TrackBytes t1;
  t1.meta(0, 3, "Piano").tempo(0, 600000).meta(0, 0x58, std::string("\x03\x02\x18\x08", 4));
  // The sysex length 0x05 counts the closing 0xF7 too, so the event's data is the five bytes 7E 7F
  // 09 01 F7.
  t1.delta(0).raw({0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  // The explicit length is needed: the data begins with a zero byte, which would end a plain C
  // string at once.
  t1.meta(0, 0x7F, std::string("\x00\x01\x02", 3));
  // The raw pair 62, 90 has no status byte and takes 0x90 from the note on before it.
  t1.program(0, 1, 5).on(10, 1, 60).delta(20).raw({62, 90}).on(30, 1, 60, 0).end(5);
  TrackBytes t2;
  t2.meta(0, 5, "la").msg(96, 0xE1, 0x00, 0x40).msg(0, 0xD1, 33).end();
  // The count of 2 covers the MTrk chunks; the XFIH chunk between them is not a track.
  QByteArray bytes = qvtest::header(1, 2, 96);
  bytes += qvtest::chunk("MTrk", t1.data);
  bytes += qvtest::chunk("XFIH", std::vector<char>{1, 2, 3});
  bytes += qvtest::chunk("MTrk", t2.data);
  return bytes;
}

// One event as plain values. The defaulted == compares member by member, which lets the nested
// vectors from eventsOf() be compared as a whole.
struct Ev {
  uint32_t delta;
  int status, d1, d2;
  QByteArray text;
  bool operator==(const Ev&) const = default;
};

// Moves the cursor of f and leaves it on the last event of the last track, so a caller must set
// track and event again before editing.
std::vector<std::vector<Ev>> eventsOf(Midifile& f) {
  std::vector<std::vector<Ev>> out;
  for (int t = 1; t <= f.trackCount(); ++t) {
    EXPECT_TRUE(f.setTrack(t));
    out.emplace_back();
    for (int i = 1; i <= f.eventCount(); ++i) {
      EXPECT_TRUE(f.setEventIndex(i));
      out.back().push_back({uint32_t(f.deltaTicks()), f.status(), f.data1(), f.data2(), f.metaText()});
    }
  }
  return out;
}

}  // namespace

TEST(Midifile, ReadsEveryEventInFileOrder) {
  const QString path = writeFile("song.mid", richSong());
  QFile orig(path);
  ASSERT_TRUE(orig.open(QIODevice::ReadOnly));
  // The hash taken before loading is compared with one taken at the end, to show that reading a
  // song does not change its file.
  const QByteArray hash = QCryptographicHash::hash(orig.readAll(), QCryptographicHash::Sha256);
  orig.close();

  Midifile f;
  ASSERT_TRUE(f.load(path)) << f.errorText().toStdString();
  EXPECT_FALSE(f.damaged());
  EXPECT_EQ(f.trackCount(), 2);
  EXPECT_EQ(f.ticksPerQuarter(), 96);
  EXPECT_EQ(f.resolution(), 96);
  EXPECT_EQ(f.divisionKind(), 0);

  ASSERT_TRUE(f.setTrack(1));
  ASSERT_EQ(f.eventCount(), 10);
  f.setEventIndex(1);
  EXPECT_EQ(f.status(), 255);
  EXPECT_EQ(f.data1(), 3);
  EXPECT_EQ(f.metaText(), QByteArray("Piano"));
  f.setEventIndex(2);
  EXPECT_EQ(f.tempo(), 600000);
  f.setEventIndex(3);
  EXPECT_EQ(f.timeSigNumerator(), 3);
  // The denominator is stored as a power of two: 2 means 2^2 = 4, so this is 3/4 time.
  EXPECT_EQ(f.timeSigDenominatorExp(), 2);
  f.setEventIndex(4);
  EXPECT_EQ(f.status(), 0xF0);
  EXPECT_EQ(f.metaText(), QByteArray("\x7E\x7F\x09\x01\xF7", 5));
  f.setEventIndex(5);
  EXPECT_EQ(f.data1(), 0x7F);
  EXPECT_EQ(f.metaText(), QByteArray("\x00\x01\x02", 3));
  f.setEventIndex(8);  // running status expanded
  EXPECT_EQ(f.status(), 0x90);
  EXPECT_EQ(f.data1(), 62);
  EXPECT_EQ(f.data2(), 90);
  EXPECT_EQ(f.deltaTicks(), 20);
  f.setEventIndex(9);  // a note on with velocity 0 stays a note on
  EXPECT_EQ(f.status(), 0x90);
  EXPECT_EQ(f.data2(), 0);
  f.setEventIndex(10);
  EXPECT_EQ(f.status(), 255);
  EXPECT_EQ(f.data1(), 0x2F);
  EXPECT_EQ(f.deltaTicks(), 5);

  ASSERT_TRUE(f.setTrack(2));
  f.setEventIndex(2);
  EXPECT_EQ(f.status(), 0xE1);
  EXPECT_EQ(f.data2(), 0x40);
  f.setEventIndex(3);
  EXPECT_EQ(f.status(), 0xD1);
  EXPECT_EQ(f.data1(), 33);
  // Channel pressure carries one data byte, so the second reads as 0.
  EXPECT_EQ(f.data2(), 0);
  // Track 2 has four events (text, pitch bend, pressure, end of track), so 5 is the first index
  // past its end.
  EXPECT_FALSE(f.setEventIndex(5));
  EXPECT_EQ(f.error(), MidiFileError::NoEvent);
  EXPECT_FALSE(f.setTrack(3));

  ASSERT_TRUE(orig.open(QIODevice::ReadOnly));
  EXPECT_EQ(QCryptographicHash::hash(orig.readAll(), QCryptographicHash::Sha256), hash);
  EXPECT_EQ(QDir(qvtest::tempRoot()).entryList(QDir::Files), QStringList{"song.mid"});
}

TEST(Midifile, SaveReadsBackToTheSameEventsWithEditsAndOneEndOfTrack) {
  Midifile f;
  ASSERT_TRUE(f.load(writeFile("in.mid", richSong())));
  auto expected = eventsOf(f);

  // eventsOf() left the cursor in track 2. Event 7 of track 1 is the note on at delta 10, which is
  // expected[0][6] counted from 0.
  f.setTrack(1);
  f.setEventIndex(7);
  ASSERT_TRUE(f.update(0x92, 64, 100));
  expected[0][6] = {10, 0x92, 64, 100, {}};
  // The cursor stood on event 7, yet the new event is expected at the head of the track with delta
  // 0, and the cursor on it. The deltas after it stay as they were.
  ASSERT_TRUE(f.insert(0xB0, 103, 127));
  expected[0].insert(expected[0].begin(), Ev{0, 0xB0, 103, 127, {}});
  EXPECT_EQ(f.eventIndex(), 1);
  // Meta events and values that make no channel message are refused.
  f.setEventIndex(2);
  // The insert pushed the track name from index 1 to 2. The values here are valid, so the refusal
  // comes from the event being a meta event.
  EXPECT_FALSE(f.update(0x90, 1, 1));
  EXPECT_FALSE(f.insert(0xFF, 1, 1));
  EXPECT_FALSE(f.insert(0x90, 128, 1));
  EXPECT_FALSE(f.insert(0x90, 1, -1));
  // Expected is not rescaled: going from 96 to 144 changes the header's division and leaves each
  // delta as it was.
  ASSERT_TRUE(f.setTicksPerQuarter(144));

  const QString out = qvtest::tempPath("out.mid");
  ASSERT_TRUE(f.save(out)) << f.errorText().toStdString();
  Midifile g;
  ASSERT_TRUE(g.load(out));
  EXPECT_FALSE(g.damaged()) << g.damageText().toStdString();
  EXPECT_EQ(g.ticksPerQuarter(), 144);
  // Equal lists also show that the end of track already present was not written a second time.
  EXPECT_EQ(eventsOf(g), expected);
  // Saving the copy again gives the same bytes.
  EXPECT_EQ(g.toBytes(), f.toBytes());
  EXPECT_EQ(QDir(qvtest::tempRoot()).entryList(QDir::Files), (QStringList{"in.mid", "out.mid"}));
}

TEST(Midifile, TrackWithoutEndOfTrackGetsOneAndSmpteDivisionIsKept) {
  TrackBytes t;
  t.on(0, 1, 60).off(10, 1, 60);
  // SMPTE division: the high byte is the negative frame rate, the low byte the ticks per frame.
  // uint8_t(-25) is 0xE7, so the value is 0xE728, and its set top bit tells it from ticks per
  // quarter.
  const int division = (uint8_t(-25) << 8) | 40;
  Midifile f;
  ASSERT_TRUE(f.loadBytes(qvtest::song(0, division, {t}).constData(), qvtest::song(0, division, {t}).size()));
  EXPECT_EQ(f.divisionKind(), 1);
  EXPECT_EQ(f.framesPerSecond(), 25);
  EXPECT_EQ(f.resolution(), 40);
  EXPECT_EQ(f.ticksPerQuarter(), 0);
  // With SMPTE division there are no ticks per quarter to set, so the getter gives 0 and the
  // setter refuses.
  EXPECT_FALSE(f.setTicksPerQuarter(96));
  f.setTrack(1);
  // Two events were written; the third is the end of track the reader adds.
  ASSERT_EQ(f.eventCount(), 3);
  f.setEventIndex(3);
  EXPECT_EQ(f.data1(), 0x2F);
  Midifile g;
  const QByteArray bytes = f.toBytes();
  ASSERT_TRUE(g.loadBytes(bytes.constData(), bytes.size()));
  EXPECT_FALSE(g.damaged());
  EXPECT_EQ(g.framesPerSecond(), 25);
  EXPECT_EQ(g.resolution(), 40);
  EXPECT_EQ(eventsOf(g), eventsOf(f));
}

TEST(Midifile, DamagedHeadersAreRefusedWithAReason) {
  struct Case {
    const char* what;
    QByteArray bytes;
    MidiFileError error;
  };
  // The lengths of 14 are given because the bytes contain zeros. The text case is longer than a
  // whole header, so it is refused for its missing MThd and not for its size. In "smpte 0 ticks"
  // the rate of 30 is valid and the zero low byte is at fault; in "smpte rate 7" it is the other
  // way round.
  const std::vector<Case> cases = {
      {"empty", QByteArray(), MidiFileError::NotMidi},
      {"text", QByteArray("hello, world, not a song"), MidiFileError::NotMidi},
      {"cut header", qvtest::header(1, 1, 96).left(10), MidiFileError::BadHeader},
      {"header length 2", QByteArray("MThd\0\0\0\x02\0\x01\0\x01\0\x60", 14), MidiFileError::BadHeader},
      {"header length past end", QByteArray("MThd\x7F\0\0\x06\0\x01\0\x01\0\x60", 14), MidiFileError::BadHeader},
      {"format 3", qvtest::header(3, 1, 96), MidiFileError::UnsupportedFormat},
      {"zero division", qvtest::header(1, 1, 0), MidiFileError::BadDivision},
      {"smpte 0 ticks", qvtest::header(1, 1, (uint8_t(-30) << 8) | 0), MidiFileError::BadDivision},
      {"smpte rate 7", qvtest::header(1, 1, (uint8_t(-7) << 8) | 8), MidiFileError::BadDivision},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that an error or track cannot be left over from the case
    // before.
    Midifile f;
    EXPECT_FALSE(f.loadBytes(c.bytes.constData(), c.bytes.size())) << c.what;
    EXPECT_EQ(f.error(), c.error) << c.what;
    EXPECT_FALSE(f.errorText().isEmpty()) << c.what;
    EXPECT_EQ(f.trackCount(), 0) << c.what;
  }
  Midifile f;
  EXPECT_FALSE(f.load(qvtest::tempPath("missing.mid")));
  EXPECT_EQ(f.error(), MidiFileError::NotFound);
  // The folder exists but has no bytes to read, hence ReadFailed where the missing file gave
  // NotFound.
  EXPECT_FALSE(f.load(qvtest::tempRoot()));
  EXPECT_EQ(f.error(), MidiFileError::ReadFailed);
  // Both loads failed, so there is no song to write and the error is NoSong, not a write error.
  EXPECT_FALSE(f.save(qvtest::tempPath("x.mid")));
  EXPECT_EQ(f.error(), MidiFileError::NoSong);
}

// Each damaged track keeps the events before the damage; later tracks are still read.
TEST(Midifile, DamagedTracksKeepWhatCameBefore) {
  struct Case {
    const char* what;
    std::vector<int> tail;  // bytes after one good note on
  };
  // Each tail breaks one rule. Four length bytes with the top bit set (81 82 83 84) would need a
  // fifth, past the format's limit of four. The meta event claims 0x7F = 127 bytes and has one.
  // The sysex length 8F FF FF 7F decodes to 33554431.
  const std::vector<Case> cases = {
      {"vlq over four bytes", {0x81, 0x82, 0x83, 0x84, 0x05, 0x90, 60, 1}},
      {"running status none", {}},  // see below: at track start
      {"data byte top bit", {0x00, 0x90, 0xC4, 0x40}},
      {"meta length past end", {0x00, 0xFF, 0x05, 0x7F, 'a'}},
      {"sysex length past end", {0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F}},
      {"system common status", {0x00, 0xF2, 0x01, 0x02}},
      {"cut channel message", {0x00, 0x90, 60}},
      {"delta with no event", {0x00}},
  };
  for (const Case& c : cases) {
    TrackBytes bad;
    // This case is picked by its name, here and where kept is set, so the three strings must
    // change together. Its data byte 60 comes first in the track, where there is no status to
    // repeat.
    if (std::string(c.what) == "running status none") {
      bad.raw({0x00, 60, 100});
    } else {
      bad.on(0, 1, 60);
      for (int b : c.tail) bad.data.push_back(char(b));
    }
    TrackBytes good;
    good.on(0, 2, 70).end();
    // The bad track's chunk length is its true length, so the next track is found.
    const QByteArray bytes = qvtest::song(1, 96, {bad, good});
    Midifile f;
    ASSERT_TRUE(f.loadBytes(bytes.constData(), bytes.size())) << c.what;
    EXPECT_TRUE(f.damaged()) << c.what;
    ASSERT_EQ(f.trackCount(), 2) << c.what;
    const auto& t1 = f.tracks()[0];
    EXPECT_TRUE(t1.damaged) << c.what;
    const size_t kept = std::string(c.what) == "running status none" ? 0 : 1;
    // Neither bad track writes an end of track, so the reader adds it: one kept note gives 2
    // events, none gives 1.
    ASSERT_EQ(t1.events.size(), kept + 1) << c.what;
    if (kept) {
      EXPECT_EQ(t1.events[0].data1, 60) << c.what;
    }
    EXPECT_TRUE(t1.events.back().isEndOfTrack()) << c.what;
    EXPECT_FALSE(f.tracks()[1].damaged) << c.what;
    // The builder counts channels from 1, so channel 2 gives status 0x91.
    EXPECT_EQ(f.tracks()[1].events[0].status, 0x91) << c.what;
  }
}

TEST(Midifile, WrongTrackCountsAndChunkLengthsPastTheEnd) {
  TrackBytes t;
  t.on(0, 1, 60).off(96, 1, 60).end();
  // The header claims 5 tracks, the file holds 1; then one claims 0 and holds 2.
  QByteArray five = qvtest::header(1, 5, 96) + qvtest::chunk("MTrk", t.data);
  // The same object loads all four songs, so each load must also replace the tracks of the one
  // before.
  Midifile f;
  ASSERT_TRUE(f.loadBytes(five.constData(), five.size()));
  EXPECT_EQ(f.trackCount(), 1);
  EXPECT_TRUE(f.damaged());
  QByteArray none = qvtest::header(0, 0, 96) + qvtest::chunk("MTrk", t.data) + qvtest::chunk("MTrk", t.data);
  ASSERT_TRUE(f.loadBytes(none.constData(), none.size()));
  EXPECT_EQ(f.trackCount(), 2);
  EXPECT_EQ(f.format(), 1);  // a song of several tracks is saved as format 1
  // A track chunk claiming 4 GB keeps its events and ends the file.
  QByteArray huge = qvtest::header(1, 2, 96) + qvtest::chunk("MTrk", t.data, 0xFFFFFFF0LL);
  // The third argument of chunk() is the length written in place of the true one. The three events
  // are on, off and end of track.
  ASSERT_TRUE(f.loadBytes(huge.constData(), huge.size()));
  ASSERT_EQ(f.trackCount(), 1);
  EXPECT_EQ(f.tracks()[0].events.size(), 3u);
  // An unknown chunk claiming more than the file holds ends the file quietly.
  QByteArray unknown = qvtest::header(1, 1, 96) + qvtest::chunk("MTrk", t.data) +
                       qvtest::chunk("JUNK", std::vector<char>{1}, 0x7FFFFFFF);
  ASSERT_TRUE(f.loadBytes(unknown.constData(), unknown.size()));
  EXPECT_EQ(f.trackCount(), 1);
}

TEST(Midifile, SaveFailureLeavesTheOldFile) {
  TrackBytes t;
  t.on(0, 1, 60).end();
  Midifile f;
  const QByteArray bytes = qvtest::song(0, 96, {t});
  ASSERT_TRUE(f.loadBytes(bytes.constData(), bytes.size()));
  // save() is expected to fail when the parent folder is missing, not to create it.
  EXPECT_FALSE(f.save(qvtest::tempRoot() + "/no/such/folder/x.mid"));
  EXPECT_EQ(f.error(), MidiFileError::WriteFailed);
  // A target that cannot be replaced (a folder of that name) stays as it was.
  const QString dir = qvtest::tempPath("taken.mid");
  QDir().mkpath(dir);
  { QFile o(dir + "/inside"); ASSERT_TRUE(o.open(QIODevice::WriteOnly)); o.write("old"); }
  EXPECT_FALSE(f.save(dir));
  EXPECT_EQ(f.error(), MidiFileError::WriteFailed);
  QFile o(dir + "/inside");
  ASSERT_TRUE(o.open(QIODevice::ReadOnly));
  EXPECT_EQ(o.readAll(), QByteArray("old"));
  // QDir::Files leaves out folders, so taken.mid is not listed, and any name here would be a
  // leftover of the failed saves.
  EXPECT_EQ(QDir(qvtest::tempRoot()).entryList(QDir::Files), QStringList{});
}

// Files found by fuzzing the reader: each must load or be refused without harm.
TEST(Midifile, FuzzFindingsLoadSafely) {
  const QDir dir(qvtest::fixture("midi"));
  const QStringList files = dir.entryList(QDir::Files);
  for (const QString& name : files) {
    Midifile f;
    if (f.load(dir.filePath(name))) {
      const QByteArray out = f.toBytes();
      Midifile g;
      // What was read, however broken the input, must be written as a song that loads again with
      // as many tracks.
      EXPECT_TRUE(g.loadBytes(out.constData(), out.size())) << name.toStdString();
      EXPECT_EQ(g.trackCount(), f.trackCount()) << name.toStdString();
    } else {
      EXPECT_NE(f.error(), MidiFileError::None) << name.toStdString();
    }
  }
}
