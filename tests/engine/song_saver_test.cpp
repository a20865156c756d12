// The saved copy against the song it was made from, event by event, read back with our reader;
// and what saving does to the files around it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/event_marker.h"
#include "engine/song_saver.h"
#include "formats/midi_file.h"
#include "formats/whole_file.h"
#include "panel_fixture.h"
#include "platform/file_trash.h"
#include "support/smf_builder.h"
#include "support/test_env.h"

namespace {

using qvtest::TrackBytes;

struct Ev {
  int track;
  uint32_t delta;
  int status, d1, d2;
  QByteArray payload;
  bool operator==(const Ev&) const = default;
};

std::vector<Ev> eventsOf(const Midifile& m) {
  std::vector<Ev> out;
  for (size_t t = 0; t < m.tracks().size(); ++t) {
    const MidiTrack& tr = m.tracks()[t];
    for (const MidiEvent& e : tr.events) {
      const auto p = tr.payload(e);
      out.push_back({int(t) + 1, e.delta, e.status, e.data1, e.data2,
                     QByteArray(reinterpret_cast<const char*>(p.data()), qsizetype(p.size()))});
    }
  }
  return out;
}

std::string describe(const Ev& e) {
  return "t" + std::to_string(e.track) + " +" + std::to_string(e.delta) + " " + std::to_string(e.status) + "," +
         std::to_string(e.d1) + "," + std::to_string(e.d2);
}

// Two tracks at 480 ticks a quarter. Track 1: tempo, channel 1 with two programs, a fade and notes
// at 60 and 120, drums, channel 3; track 2: channel 2 with its own volume ride and a pitch bend.
QByteArray fixtureSong(int division = 480) {
  TrackBytes t1, t2;
  t1.tempo(0, 500000)
      .program(0, 1, 10)
      .volume(0, 1, 100)
      .on(0, 1, 60, 90)
      .on(0, 10, 36, 100)
      .off(240, 1, 60)
      .off(0, 10, 36)
      .volume(0, 1, 80)
      .program(10, 1, 11)
      .on(0, 1, 120, 70)
      .on(0, 3, 100, 64)
      .off(240, 1, 120)
      .off(0, 3, 100)
      .tempo(0, 400000)
      .end(5);
  t2.meta(0, 3, "Bass")
      .program(0, 2, 30)
      .volume(0, 2, 90)
      .on(0, 2, 40, 80)
      .msg(120, 0xE1, 0, 64)
      .off(240, 2, 40)
      .volume(0, 2, 50)
      .program(0, 10, 1)
      .end();
  return qvtest::song(1, division, {t1, t2});
}

Midifile loadBytes(const QByteArray& b) {
  Midifile m;
  EXPECT_TRUE(m.loadBytes(b.constData(), b.size())) << m.errorText().toStdString();
  return m;
}

SongSaveInput inputFor(const Midifile& song) {
  SongSaveInput in;
  in.song = &song;
  return in;
}

bool isNote(const Ev& e, int ch) {
  return (e.status == 0x90 + ch - 1 || e.status == 0x80 + ch - 1);
}

struct Case {
  const char* name;
  std::function<void(SongSaveInput&)> change;
  std::function<void(std::vector<Ev>&)> expect;  // applied to the source's events
  int division = 480;
};

void prependSettings(std::vector<Ev>& ev, std::initializer_list<std::pair<int, int>> controllers) {
  std::vector<Ev> head;
  for (auto [c, v] : controllers) head.push_back({1, 0, 0xB0, c, v, {}});
  ev.insert(ev.begin(), head.begin(), head.end());
}

TEST(SongSaver, TheCopyDiffersFromTheSongExactlyByTheUsersChanges) {
  const Midifile source = loadBytes(fixtureSong());
  const std::vector<Ev> sourceEvents = eventsOf(source);
  const std::vector<Case> cases = {
      {"untouched", [](SongSaveInput&) {}, [](std::vector<Ev>&) {}},
      {"mute channel 2",
       [](SongSaveInput& in) { in.channels[2].on = false; },
       [](std::vector<Ev>& ev) {
         for (Ev& e : ev)
           if (isNote(e, 2)) e.d2 = 0;
         prependSettings(ev, {{104, 127}});
       }},
      {"mute the drums",
       [](SongSaveInput& in) { in.channels[10].on = false; },
       [](std::vector<Ev>& ev) {
         for (Ev& e : ev)
           if (isNote(e, 10)) e.d2 = 0;  // note numbers stay
         prependSettings(ev, {{112, 127}});
       }},
      {"transpose channel 3 up and the drums never",
       [](SongSaveInput& in) {
         in.channels[3].transpose = 5;
         in.channels[10].transpose = 7;
       },
       [](std::vector<Ev>& ev) {
         for (Ev& e : ev)
           if (isNote(e, 3)) e.d1 += 5;
       }},
      {"transpose channel 1 down",
       [](SongSaveInput& in) { in.channels[1].transpose = -12; },
       [](std::vector<Ev>& ev) {
         for (Ev& e : ev)
           if (isNote(e, 1)) e.d1 -= 12;
       }},
      {"a transposition that leaves the range silences that note only",
       [](SongSaveInput& in) { in.channels[1].transpose = 12; },
       [](std::vector<Ev>& ev) {
         for (Ev& e : ev) {
           if (!isNote(e, 1)) continue;
           if (e.d1 == 120) e.d2 = 0;  // 132 is no note: kept, silent, on and off alike
           else e.d1 += 12;
         }
       }},
      {"instrument set by the user replaces every program of the channel",
       [](SongSaveInput& in) {
         in.channels[1].program = 0;
         in.channels[1].programSetByUser = true;
         in.channels[2].program = 33;  // the channel's current program, not chosen by the user
       },
       [](std::vector<Ev>& ev) {
         for (Ev& e : ev)
           if (e.status == 0xC0) e.d1 = 0;
       }},
      {"volume set by the user replaces the channel's ride, the drum program too",
       [](SongSaveInput& in) {
         in.channels[2].volume = 64;
         in.channels[2].volumeSetByUser = true;
         in.channels[10].program = 25;
         in.channels[10].programSetByUser = true;
         in.channels[1].volume = 10;  // not the user's
       },
       [](std::vector<Ev>& ev) {
         for (Ev& e : ev) {
           if (e.status == 0xB1 && e.d1 == 7) e.d2 = 64;
           if (e.status == 0xC9) e.d1 = 25;
         }
       }},
      {"speed 1.5", [](SongSaveInput& in) { in.speedValue = 50; }, [](std::vector<Ev>&) {}, 720},
      {"speed 2.5", [](SongSaveInput& in) { in.speedValue = 150; }, [](std::vector<Ev>&) {}, 1200},
      {"speed 0.5", [](SongSaveInput& in) { in.speedValue = -100; }, [](std::vector<Ev>&) {}, 240},
      {"keyboard values",
       [](SongSaveInput& in) { in.keyboard = {3, 90, 2, 40}; },
       [](std::vector<Ev>& ev) { prependSettings(ev, {{21, 3}, {22, 90}, {23, 2}, {24, 40}}); }},
      {"keyboard on channel 1, octave 0 and instrument 0 write nothing",
       [](SongSaveInput& in) { in.keyboard = {0, 100, 0, 0}; },
       [](std::vector<Ev>& ev) { prependSettings(ev, {{22, 100}}); }},
      {"everything at once, the mutes first in rising order",
       [](SongSaveInput& in) {
         in.channels[5].on = false;
         in.channels[2].on = false;
         in.channels[3].transpose = -3;
         in.speedValue = 50;
         in.keyboard = {9, 0, 0, 0};
       },
       [](std::vector<Ev>& ev) {
         for (Ev& e : ev) {
           if (isNote(e, 2)) e.d2 = 0;
           if (isNote(e, 3)) e.d1 -= 3;
         }
         prependSettings(ev, {{104, 127}, {107, 127}, {21, 9}});
       },
       720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongSaveInput in = inputFor(source);
    c.change(in);
    QByteArray bytes;
    ASSERT_TRUE(buildSavedSong(in, bytes));
    const Midifile saved = loadBytes(bytes);
    EXPECT_FALSE(saved.damaged());
    EXPECT_EQ(saved.format(), 1);
    EXPECT_EQ(saved.trackCount(), 2);
    EXPECT_EQ(saved.ticksPerQuarter(), c.division);
    std::vector<Ev> want = sourceEvents;
    c.expect(want);
    const std::vector<Ev> got = eventsOf(saved);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << i << ": " << describe(got[i]) << " want " << describe(want[i]);
  }
}

TEST(SongSaver, AnUntouchedSongFromOurWriterIsByteIdentical) {
  const Midifile source = loadBytes(fixtureSong());
  QByteArray bytes;
  ASSERT_TRUE(buildSavedSong(inputFor(source), bytes));
  EXPECT_EQ(bytes, source.toBytes());
}

TEST(SongSaver, DivisionsThatDoNotFitFailAndSmpteKeepsItsOwn) {
  EXPECT_EQ(savedDivision(480, 50), 720);
  EXPECT_EQ(savedDivision(96, 150), 240);
  EXPECT_EQ(savedDivision(5, 50), 8);     // 7.5 rounds to the even 8
  EXPECT_EQ(savedDivision(3, 50), 4);     // 4.5 rounds to the even 4
  EXPECT_EQ(savedDivision(30000, 300), 0);
  EXPECT_EQ(savedDivision(1, -300), 0);   // 0.25 of a tick

  const Midifile big = loadBytes(fixtureSong(30000));
  SongSaveInput in = inputFor(big);
  in.speedValue = 300;
  QByteArray bytes;
  SongBuildError error = SongBuildError::None;
  EXPECT_FALSE(buildSavedSong(in, bytes, &error));
  EXPECT_EQ(error, SongBuildError::DivisionOutOfRange);
  in.speedValue = 0;
  EXPECT_TRUE(buildSavedSong(in, bytes));

  const QByteArray smpte = qvtest::song(1, 0xE728, {TrackBytes().on(0, 1, 60).off(40, 1, 60).end()});
  const Midifile s = loadBytes(smpte);
  in = inputFor(s);
  in.speedValue = 100;
  ASSERT_TRUE(buildSavedSong(in, bytes));
  const Midifile back = loadBytes(bytes);
  EXPECT_EQ(back.divisionKind(), 1);
  EXPECT_EQ(back.framesPerSecond(), 25);
  EXPECT_EQ(back.resolution(), 40);

  EXPECT_FALSE(buildSavedSong(SongSaveInput{}, bytes, &error));
  EXPECT_EQ(error, SongBuildError::NoSong);
}

// The copy's header keeps the song's format, its number of tracks and its division, untouched or
// changed: a one-track song of format 0 stays format 0, an SMPTE division keeps its frame rate and
// ticks per frame at any speed; only a format-0 file holding several tracks becomes format 1.
TEST(SongSaver, TheCopyKeepsTheFormatTracksAndDivisionOfItsHeader) {
  enum Change { None, SwitchOff, Speed };
  struct Case {
    const char* what;
    int format;
    int tracks;
    int division;
    Change change;
    int savedFormat;
    int savedDivision;
  };
  const Case cases[] = {
      {"format 0, untouched", 0, 1, 96, None, 0, 96},
      {"format 0, a channel switched off", 0, 1, 96, SwitchOff, 0, 96},
      {"format 0, twice as fast", 0, 1, 96, Speed, 0, 192},
      {"format 1 with one track", 1, 1, 96, SwitchOff, 1, 96},
      {"format 1 with two tracks", 1, 2, 480, SwitchOff, 1, 480},
      {"format 2", 2, 2, 480, None, 2, 480},
      {"format 2, a channel switched off", 2, 2, 480, SwitchOff, 2, 480},
      {"format 0 holding two tracks", 0, 2, 480, None, 1, 480},
      {"format 0 holding two tracks, a channel switched off", 0, 2, 480, SwitchOff, 1, 480},
      {"24 frames a second", 0, 1, 0xE828, Speed, 0, 0xE828},
      {"25 frames a second", 0, 1, 0xE728, SwitchOff, 0, 0xE728},
      {"29.97 frames a second", 0, 1, 0xE350, Speed, 0, 0xE350},
      {"30 frames a second, 255 ticks a frame", 1, 2, 0xE2FF, Speed, 1, 0xE2FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TrackBytes> tracks;
    for (int t = 0; t < c.tracks; ++t) tracks.push_back(TrackBytes().on(0, t + 1, 60).off(40, t + 1, 60).end());
    const Midifile source = loadBytes(qvtest::song(c.format, c.division, tracks));
    SongSaveInput in = inputFor(source);
    if (c.change == SwitchOff) in.channels[1].on = false;
    if (c.change == Speed) in.speedValue = 100;
    QByteArray bytes;
    ASSERT_TRUE(buildSavedSong(in, bytes));
    EXPECT_EQ(bytes.left(14), qvtest::header(c.savedFormat, c.tracks, c.savedDivision));
    EXPECT_EQ(loadBytes(bytes).format(), c.savedFormat);
  }
}

TEST(SongSaver, ValuesOutsideTheirRangeStayDataBytes) {
  const Midifile source = loadBytes(fixtureSong());
  SongSaveInput in = inputFor(source);
  in.channels[1].program = 200;
  in.channels[1].programSetByUser = true;
  in.channels[2].volume = 300;
  in.channels[2].volumeSetByUser = true;
  in.channels[3].transpose = 100000;  // every note of the channel leaves the range
  in.keyboard = {40, 500, -3, 128};
  QByteArray bytes;
  ASSERT_TRUE(buildSavedSong(in, bytes));
  const std::vector<Ev> got = eventsOf(loadBytes(bytes));
  EXPECT_EQ(got[0], (Ev{1, 0, 0xB0, 21, 15, {}}));
  EXPECT_EQ(got[1], (Ev{1, 0, 0xB0, 22, 127, {}}));
  EXPECT_EQ(got[2], (Ev{1, 0, 0xB0, 24, 127, {}}));  // octave -3 is none
  for (const Ev& e : got) {
    if (e.status == 0xC0) {
      EXPECT_EQ(e.d1, 127);
    }
    if (e.status == 0xB1 && e.d1 == 7) {
      EXPECT_EQ(e.d2, 127);
    }
    if (isNote(e, 3)) {
      EXPECT_EQ(e.d2, 0);
    }
  }
}

// The state the song engine would hold after the scan of a reopened copy: its mutes and keyboard
// values, the speed bar as the scan left it.
SongSaveInput inputAfterScan(qvtest::PanelFixture& f, const SongScanResult& r) {
  SongSaveInput in = f.engine.songToSave();
  in.keyboard = {r.keyboard.channel.value_or(0), r.keyboard.volume.value_or(0), r.keyboard.octave.value_or(0),
                 r.keyboard.instrument.value_or(0)};
  return in;
}

TEST(SongSaver, ThePanelsChangesReachTheCopyOnlyWhereTheUserMadeThem) {
  const QByteArray bytes = fixtureSong();
  qvtest::PanelFixture f({});
  ASSERT_TRUE(f.engine.loadBytes(bytes));
  f.scan();
  const std::vector<Ev> source = eventsOf(f.song);
  auto saved = [&] {
    QByteArray out;
    EXPECT_TRUE(buildSavedSong(f.engine.songToSave(), out));
    return eventsOf(loadBytes(out));
  };
  // The song itself switches channel 2's instrument while it plays: no change of the user's.
  f.engine.setSongReady(true);
  f.engine.report(programMarker(2, 33));
  EXPECT_EQ(saved(), source);

  // The picker's instrument on channel 1, the slider's volume on channel 2.
  f.panel.setChannelProgram(1, 40);
  f.panel.gridClick(f.grid.findChannel(2), 3);
  f.panel.setVolumeSlider(64);
  std::vector<Ev> expected = source;
  for (Ev& e : expected) {
    if (e.status == 0xC0) e.d1 = 40;                 // both of channel 1's programs
    if (e.status == 0xB1 && e.d1 == 7) e.d2 = 64;    // channel 2's whole ride
  }
  EXPECT_EQ(saved(), expected);  // channel 1's fade and channel 2's program kept

  // Reset gives both channels back to the song: the copy is the song again.
  f.panel.reset();
  EXPECT_EQ(saved(), source);
}

TEST(SongSaver, AReopenedCopyRestoresItsSettingsAndASecondSaveDoesNotApplyThemTwice) {
  const Midifile source = loadBytes(fixtureSong());
  SongSaveInput in = inputFor(source);
  in.channels[2].on = false;
  in.channels[5].on = false;
  in.channels[3].transpose = 2;
  in.speedValue = 50;
  in.keyboard = {3, 90, 2, 40};
  QByteArray first;
  ASSERT_TRUE(buildSavedSong(in, first));

  qvtest::PanelFixture f({});
  ASSERT_TRUE(f.engine.loadBytes(first));
  const SongScanResult r = f.scan();
  EXPECT_EQ(r.storedMutes, (std::vector<int>{2, 5}));
  EXPECT_TRUE(f.cs.channel(2).muted);
  EXPECT_TRUE(f.cs.channel(5).muted);
  EXPECT_FALSE(f.cs.channel(3).muted);
  EXPECT_EQ(r.keyboard.channel, 3);
  EXPECT_EQ(r.keyboard.volume, 90);
  EXPECT_EQ(r.keyboard.octave, 2);
  EXPECT_EQ(r.keyboard.instrument, 40);
  // The speed lives in the division: the copy plays 1.5 times as fast with the bar at normal.
  EXPECT_FALSE(r.storedSpeed.has_value());
  EXPECT_EQ(f.engine.speedValue(), 0);
  EXPECT_EQ(f.song.ticksPerQuarter(), 720);

  QByteArray second;
  ASSERT_TRUE(buildSavedSong(inputAfterScan(f, r), second));
  EXPECT_EQ(second, first);  // one set of settings, one speed-up, one transposition

  // Settings changed after reopening replace the old set: the scan then finds the new values.
  SongSaveInput changed = inputAfterScan(f, r);
  changed.channels[5].on = true;
  changed.keyboard = {0, 90, 1, 40};
  QByteArray third;
  ASSERT_TRUE(buildSavedSong(changed, third));
  qvtest::PanelFixture g({});
  ASSERT_TRUE(g.engine.loadBytes(third));
  const SongScanResult r3 = g.scan();
  EXPECT_EQ(r3.storedMutes, (std::vector<int>{2}));
  EXPECT_FALSE(r3.keyboard.channel.has_value());
  EXPECT_EQ(r3.keyboard.octave, 1);
  EXPECT_EQ(eventsOf(g.song).size(), eventsOf(f.song).size() - 2);  // a mute and a channel fewer
}

// --- the files around a save ---

class RecordingServices : public SongSaverServices {
 public:
  RecordingServices() : fake(qvtest::tempPath("fake-trash")) {}
  QString msg(int number, const QString& english) const override {
    return QStringLiteral("[%1]").arg(number) + english;
  }
  MsgResult showMessage(const MsgBoxRequest& request) override { return boxes.show(request); }
  FileTrash& trash() override { return useDesktopTrash ? static_cast<FileTrash&>(desktop) : fake; }
  QString crLf() const override { return QStringLiteral("\r\n"); }
  FakeMessageBoxes boxes;
  FakeTrash fake;
  DesktopTrash desktop;
  bool useDesktopTrash = true;
  bool shownWith(int number) const {
    for (const MsgBoxRequest& r : boxes.shown)
      if (r.text.contains(QStringLiteral("[%1]").arg(number))) return true;
    return false;
  }
};

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QStringList trashFiles() {
  return QDir(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QStringList folderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

struct SaveRig {
  SaveRig() {
    folder = qvtest::tempPath("songs");
    QDir().mkpath(folder);
    sourcePath = folder + "/song_(V).MID";
    writeFile(sourcePath, fixtureSong());
    song = loadBytes(readAll(sourcePath));
    in = inputFor(song);
    in.channels[2].on = false;
  }
  QString folder, sourcePath;
  Midifile song;
  SongSaveInput in;
  RecordingServices s;
};

TEST(SongSaverFiles, SavingOverTheSourceKeepsItInTheTrashAndNoLeavesEverything) {
  SaveRig r;
  const QByteArray original = readAll(r.sourcePath);
  r.s.boxes.answers = {MsgResult::No};
  EXPECT_EQ(saveModifiedSong(r.s, r.in, r.sourcePath), SaveOutcome::Declined);
  ASSERT_EQ(r.s.boxes.shown.size(), 1u);
  EXPECT_EQ(r.s.boxes.shown[0].text, "file : " + r.sourcePath + "\r\n\r\n[1020]ALREADY EXISTING ... REPLACE ?");
  EXPECT_EQ(r.s.boxes.shown[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(r.s.boxes.shown[0].defaultButton, MsgResult::No);
  EXPECT_EQ(readAll(r.sourcePath), original);
  EXPECT_EQ(folderEntries(r.folder), QStringList{"song_(V).MID"});

  // Yes: the copy is made from the song in memory, and the source is in the trash, not gone.
  r.s.boxes.answers = {MsgResult::Yes};
  EXPECT_EQ(saveModifiedSong(r.s, r.in, r.sourcePath), SaveOutcome::Saved);
  QByteArray expected;
  ASSERT_TRUE(buildSavedSong(r.in, expected));
  EXPECT_EQ(readAll(r.sourcePath), expected);
  EXPECT_EQ(trashFiles(), QStringList{"song_(V).MID"});
  EXPECT_EQ(readAll(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/song_(V).MID"), original);
  EXPECT_EQ(folderEntries(r.folder), QStringList{"song_(V).MID"});  // no temporary file left
}

// The old song reaches the trash while its name still holds it, and only the commit's rename puts
// the new one there: a kill at any moment of a save leaves the old song or the new at the name.
TEST(SongSaverFiles, TheNameHoldsTheOldSongUntilTheNewOneTakesItsPlace) {
  SaveRig r;
  const QByteArray original = readAll(r.sourcePath);
  struct WatchingTrash : FakeTrash {
    using FakeTrash::FakeTrash;
    QString watched;
    QByteArray atTheMove;
    bool moveToTrash(const QString& path, QString* pathInTrash) override {
      atTheMove = readAll(watched);
      return FakeTrash::moveToTrash(path, pathInTrash);
    }
  };
  struct WatchedServices : RecordingServices {
    WatchingTrash watching{qvtest::tempPath("watched-trash")};
    FileTrash& trash() override { return watching; }
  } s;
  s.watching.watched = r.sourcePath;
  s.boxes.answers = {MsgResult::Yes};
  ASSERT_EQ(saveModifiedSong(s, r.in, r.sourcePath), SaveOutcome::Saved);
  EXPECT_EQ(s.watching.atTheMove, original);
  ASSERT_EQ(s.watching.trashed.size(), 1u);
  EXPECT_EQ(QFileInfo(s.watching.trashed[0]).fileName(), "song_(V).MID");  // the trash shows its name
  EXPECT_EQ(readAll(qvtest::tempPath("watched-trash/1-song_(V).MID")), original);
  QByteArray expected;
  ASSERT_TRUE(buildSavedSong(r.in, expected));
  EXPECT_EQ(readAll(r.sourcePath), expected);
  EXPECT_EQ(folderEntries(r.folder), QStringList{"song_(V).MID"});  // nothing of the save left beside it
}

// A name that is a symbolic link is written through to where it leads, and the question names that
// place; a dangling link is asked about too, instead of a file made there without a word.
TEST(SongSaverFiles, ALinkIsReplacedOnlyAfterAQuestionNamingWhereItLeads) {
  SaveRig r;
  const QString elsewhere = qvtest::tempPath("elsewhere");
  QDir().mkpath(elsewhere);
  const QString real = elsewhere + "/real.MID";
  writeFile(real, "the real file");
  const QString link = r.folder + "/link.MID";
  ASSERT_TRUE(QFile::link(real, link));
  r.s.boxes.answers = {MsgResult::No};
  EXPECT_EQ(saveModifiedSong(r.s, r.in, link), SaveOutcome::Declined);
  ASSERT_EQ(r.s.boxes.shown.size(), 1u);
  EXPECT_EQ(r.s.boxes.shown[0].text, "file : " + link + "  ->  " + real + "\r\n\r\n[1020]ALREADY EXISTING ... REPLACE ?");
  EXPECT_EQ(readAll(real), "the real file");

  r.s.boxes.answers = {MsgResult::Yes};
  EXPECT_EQ(saveModifiedSong(r.s, r.in, link), SaveOutcome::Saved);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(loadBytes(readAll(real)).loaded());
  EXPECT_EQ(readAll(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/real.MID"), "the real file");

  const QString dangling = r.folder + "/dangling.MID";
  const QString nowhere = elsewhere + "/none.MID";
  ASSERT_TRUE(QFile::link(nowhere, dangling));
  r.s.boxes.shown.clear();
  r.s.boxes.answers = {MsgResult::No};
  EXPECT_EQ(saveModifiedSong(r.s, r.in, dangling), SaveOutcome::Declined);
  ASSERT_EQ(r.s.boxes.shown.size(), 1u);
  EXPECT_TRUE(r.s.boxes.shown[0].text.contains("  ->  " + nowhere));
  EXPECT_FALSE(QFileInfo::exists(nowhere));
}

TEST(SongSaverFiles, AHiddenFileIsAskedAboutAndAFreshNameIsWrittenWithoutAQuestion) {
  SaveRig r;
  const QString hidden = r.folder + "/.hidden.MID";
  writeFile(hidden, "keep me");
  r.s.boxes.answers = {MsgResult::No};
  EXPECT_EQ(saveModifiedSong(r.s, r.in, hidden), SaveOutcome::Declined);
  EXPECT_EQ(r.s.boxes.shown.size(), 1u);
  EXPECT_EQ(readAll(hidden), "keep me");

  const QString fresh = r.folder + "/new.MID";
  EXPECT_EQ(saveModifiedSong(r.s, r.in, fresh), SaveOutcome::Saved);
  EXPECT_EQ(r.s.boxes.shown.size(), 1u);
  EXPECT_TRUE(loadBytes(readAll(fresh)).loaded());
}

TEST(SongSaverFiles, FailedWritesLeaveEveryFileAsItWas) {
  SaveRig r;
  const QByteArray original = readAll(r.sourcePath);
  const QStringList before = folderEntries(r.folder);

  // A file larger than the process may write: the disk is "full" after 64 bytes.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  r.s.boxes.answers = {MsgResult::Yes};
  const SaveOutcome full = saveModifiedSong(r.s, r.in, r.sourcePath);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(full, SaveOutcome::Failed);
  EXPECT_TRUE(r.s.shownWith(22051));
  // The reason is said (it was not): the file is larger than the session may write.
  EXPECT_TRUE(r.s.boxes.shown.back().text.endsWith("\r\n\r\n[24108]The file is larger than this disk or this session allows."))
      << r.s.boxes.shown.back().text.toStdString();
  EXPECT_EQ(readAll(r.sourcePath), original);
  EXPECT_EQ(folderEntries(r.folder), before);
  EXPECT_TRUE(trashFiles().isEmpty());

  // A folder that cannot be written in, for root too.
  r.s.boxes.shown.clear();
  EXPECT_EQ(saveModifiedSong(r.s, r.in, "/proc/song.MID"), SaveOutcome::Failed);
  // With the reason the system gave (no file of that name can be made there).
  EXPECT_EQ(r.s.boxes.shown.back().text,
            "[22051]ERROR saving file\r\n\r\n/proc/song.MID\r\n\r\n[24102]The folder does not exist, or the file is no "
            "longer there.");
  EXPECT_EQ(r.s.boxes.shown.back().icon, MsgIcon::Critical);
  // A path through a file.
  EXPECT_EQ(saveModifiedSong(r.s, r.in, r.sourcePath + "/x.MID"), SaveOutcome::Failed);
  EXPECT_EQ(readAll(r.sourcePath), original);

  // A division that does not fit: nothing is asked twice, nothing written.
  const Midifile big = loadBytes(fixtureSong(30000));
  SongSaveInput fast = inputFor(big);
  fast.speedValue = 300;
  r.s.boxes.answers = {MsgResult::Yes};
  EXPECT_EQ(saveModifiedSong(r.s, fast, r.sourcePath), SaveOutcome::Failed);
  EXPECT_EQ(readAll(r.sourcePath), original);

  // No song loaded.
  EXPECT_EQ(saveModifiedSong(r.s, SongSaveInput{}, r.folder + "/none.MID"), SaveOutcome::Failed);
  EXPECT_FALSE(QFileInfo::exists(r.folder + "/none.MID"));
  EXPECT_TRUE(trashFiles().isEmpty());
  EXPECT_EQ(folderEntries(r.folder), before);
}

TEST(SongSaverFiles, WithoutATrashNothingIsReplaced) {
  SaveRig r;
  r.s.useDesktopTrash = false;
  r.s.fake.available = false;
  const QByteArray original = readAll(r.sourcePath);
  r.s.boxes.answers = {MsgResult::Yes};
  EXPECT_EQ(saveModifiedSong(r.s, r.in, r.sourcePath), SaveOutcome::Failed);
  EXPECT_TRUE(r.s.boxes.shown.back().text.contains("[23302]"));
  EXPECT_EQ(readAll(r.sourcePath), original);
  EXPECT_EQ(folderEntries(r.folder), QStringList{"song_(V).MID"});
}

TEST(SongSaverFiles, AFolderTargetGoesToTheTrashOnlyWhenItHoldsNoFolder) {
  SaveRig r;
  const QString target = r.folder + "/box.MID";
  QDir().mkpath(target);
  writeFile(target + "/inside.txt", "inside");
  r.s.boxes.answers = {MsgResult::Yes};
  EXPECT_EQ(saveModifiedSong(r.s, r.in, target), SaveOutcome::Saved);
  EXPECT_EQ(r.s.boxes.shown[0].text,
            "[1021]Folder '" + target + "' \r\n\r\n[1020]ALREADY EXISTING ... REPLACE ?");
  EXPECT_TRUE(QFileInfo(target).isFile());
  EXPECT_EQ(readAll(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/box.MID/inside.txt"), "inside");

  const QString nested = r.folder + "/nest.MID";
  QDir().mkpath(nested + "/sub");
  writeFile(nested + "/a.txt", "a");
  r.s.boxes.answers = {MsgResult::Yes};
  EXPECT_EQ(saveModifiedSong(r.s, r.in, nested), SaveOutcome::Failed);
  EXPECT_TRUE(r.s.shownWith(22051));
  EXPECT_EQ(readAll(nested + "/a.txt"), "a");
  EXPECT_TRUE(QFileInfo(nested + "/sub").isDir());
}

TEST(SongSaverFiles, WildcardNamesAreRefusedAndUnreachableTargetsOfferRetry) {
  SaveRig r;
  const QString star = r.folder + "/a*.MID";
  writeFile(star, "star");
  EXPECT_EQ(saveModifiedSong(r.s, r.in, star), SaveOutcome::Failed);
  ASSERT_EQ(r.s.boxes.shown.size(), 1u);
  EXPECT_TRUE(r.s.boxes.shown[0].text.contains("[23303]"));
  EXPECT_EQ(readAll(star), "star");

  // A name too long for the file system: "Not Ready", Retry asks again, Cancel writes nothing.
  r.s.boxes.shown.clear();
  const QString tooLong = r.folder + "/" + QString(300, 'x') + ".MID";
  r.s.boxes.answers = {MsgResult::Retry, MsgResult::Cancel};
  EXPECT_EQ(saveModifiedSong(r.s, r.in, tooLong), SaveOutcome::Declined);
  ASSERT_EQ(r.s.boxes.shown.size(), 2u);
  EXPECT_EQ(r.s.boxes.shown[0].text, "Drive " + driveOfTarget(tooLong) + " [1002]Not Ready ...");
  EXPECT_EQ(r.s.boxes.shown[0].buttons, MsgButtons::RetryCancel);
  EXPECT_EQ(r.s.boxes.shown[0].defaultButton, MsgResult::Cancel);

  // A loop of links: the other kind of failure.
  r.s.boxes.shown.clear();
  QFile::link(r.folder + "/loopB", r.folder + "/loopA");
  QFile::link(r.folder + "/loopA", r.folder + "/loopB");
  const QString looped = r.folder + "/loopA/song.MID";
  EXPECT_EQ(saveModifiedSong(r.s, r.in, looped), SaveOutcome::Declined);
  ASSERT_EQ(r.s.boxes.shown.size(), 1u);
  EXPECT_EQ(r.s.boxes.shown[0].text, "[1023]ERROR loading file ...\r\n\r\n"
                                     "[1024]INCORRECT PATH / CD / FLOPPY DISK FOR FILE:\r\n\r\n" + looped);
}

// A process that has ended: its id names no running process (until the system gives it again).
qint64 endedProcessId() {
  QProcess p;
  p.start("true", {});
  p.waitForStarted();
  const qint64 pid = p.processId();
  p.waitForFinished();
  return pid;
}

// A process of its own that saves over the rig's song without end, in turns the old bytes and
// the saved ones, with the writer named in QV_SAVE_LOOP ("song" or "whole file"); skipped otherwise.
TEST(SongSaverFiles, SavesWithoutEndWhenAskedTo) {
  const QString writer = qEnvironmentVariable("QV_SAVE_LOOP");
  if (writer.isEmpty()) GTEST_SKIP() << "run by the test below, in a process it kills";
  const QString folder = qEnvironmentVariable("QV_SAVE_LOOP_FOLDER");
  const QString target = folder + "/song_(V).MID";
  const QString bytes = qEnvironmentVariable("QV_SAVE_LOOP_BYTES");
  const QByteArray original = readAll(bytes + "/original"), saved = readAll(bytes + "/saved");
  DesktopTrash trash;
  for (int i = 0;; ++i) {
    const QByteArray& b = i % 2 ? saved : original;
    if (writer == "song") writeSongFile(b, target, trash);
    else writeWholeFile(target, b);
  }
}

// The program killed at random moments while it saves over an existing copy, again and again: what
// each killed save left beside the song goes with a later save, and the song is always whole.
TEST(SongSaverFiles, WhatAKilledSaveLeftGoesWithTheNextSave) {
  SaveRig r;
  const QString beside = qvtest::tempPath("kill-beside");
  QDir().mkpath(beside);
  const QByteArray original = readAll(r.sourcePath);
  QByteArray saved;
  ASSERT_TRUE(buildSavedSong(r.in, saved));
  writeFile(beside + "/original", original);
  writeFile(beside + "/saved", saved);
  std::mt19937 random(7);
  for (const char* writer : {"song", "whole file"}) {
    SCOPED_TRACE(writer);
    int leftBehind = 0;
    for (int round = 0; round < 40; ++round) {
      QProcess saver;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("QV_SAVE_LOOP", writer);
      env.insert("QV_SAVE_LOOP_FOLDER", r.folder);
      env.insert("QV_SAVE_LOOP_BYTES", beside);
      saver.setProcessEnvironment(env);
      saver.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SongSaverFiles.SavesWithoutEndWhenAskedTo"});
      ASSERT_TRUE(saver.waitForStarted());
      // Until it has saved once at least, then a moment more.
      const QByteArray before = readAll(r.sourcePath);
      for (int i = 0; i < 2000 && readAll(r.sourcePath) == before; ++i) ::usleep(1000);
      ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 3000)(random)));
      saver.kill();
      saver.waitForFinished();
      if (folderEntries(r.folder).size() > 1) ++leftBehind;
      const QByteArray now = readAll(r.sourcePath);
      ASSERT_TRUE(now == original || now == saved) << "round " << round;
    }
    // Each save cleared what the one killed before it left, and this last one clears the rest.
    ASSERT_TRUE(std::string(writer) == "song" ? writeSongFile(saved, r.sourcePath, r.s.desktop)
                                              : writeWholeFile(r.sourcePath, saved));
    EXPECT_EQ(folderEntries(r.folder).join(", "), "song_(V).MID") << leftBehind << " of 40 killed saves left something";
  }
}

// Only the program's own names, only the user's, only a writer that has ended.
TEST(SongSaverFiles, ALaterSaveClearsOnlyWhatAKilledSaveOfOursLeft) {
  SaveRig r;
  const qint64 ended = endedProcessId();
  const QString dead = QString::number(ended);
  const QString live = QString::number(::getppid());
  struct Entry {
    QString name;
    bool folder;
    uid_t owner;
    bool goes;
  };
  const uid_t me = ::geteuid(), other = me + 4321;
  const Entry entries[] = {
      {".song_(V).MID.quavermoor-" + dead + "-aB3dE9", false, me, true},
      {".song_(V).MID.quavermoor-" + dead + "-aB3dE8", false, other, false},   // another user's
      {".other.mid.quavermoor-" + live + "-aB3dE9", false, me, false},         // a writer at work
      {"song_(V).MID.aB3dE9", false, me, false},                               // not our name
      {".song_(V).MID.quavermoor-" + dead + "-aB3", false, me, false},
      {".quavermoor-replaced-lx2k9-" + dead, true, me, true},
      {".quavermoor-replaced-lx2k8-" + dead, true, other, false},
      {".quavermoor-replaced-lx2k7-" + live, true, me, false},
  };
  const bool canChown = me == 0;
  for (const Entry& e : entries) {
    const QString path = r.folder + "/" + e.name;
    if (e.folder) {
      ASSERT_TRUE(QDir().mkdir(path));
      writeFile(path + "/song_(V).MID", "an old copy");
    } else {
      writeFile(path, "part of a song");
    }
    if (e.owner != me && canChown) {
      ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), e.owner, e.owner), 0);
    }
  }
  // A folder that holds more than copies of songs is not one of ours to clear.
  const QString odd = r.folder + "/.quavermoor-replaced-lx2k6-" + dead;
  ASSERT_TRUE(QDir().mkpath(odd + "/inside"));

  r.s.boxes.answers = {MsgResult::Yes};
  ASSERT_EQ(saveModifiedSong(r.s, r.in, r.sourcePath), SaveOutcome::Saved);
  for (const Entry& e : entries) {
    if (e.owner != me && !canChown) continue;
    EXPECT_EQ(QFileInfo::exists(r.folder + "/" + e.name), !e.goes) << qPrintable(e.name);
  }
  EXPECT_TRUE(QFileInfo::exists(odd + "/inside"));
}

}  // namespace
