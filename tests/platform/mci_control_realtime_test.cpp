/*
 * Runs MciControl through whole command sequences, on the GStreamer implementation with real sound
 * fixtures and on the fake that has to keep the same mode rules. A test first sets properties such
 * as the file name, the wait flag or the start position, then issues a command that acts on them,
 * and reads mode, position or last error afterwards. Notifications are counted by a connected
 * lambda while the test waits in runFor or runUntil. The positions compared are real playing
 * times, so those checks carry tolerances in milliseconds.
 */
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/mci_control.h"
#include "support/test_env.h"
#include "tests/platform/media_wait.h"
#include "tests/platform/smf_fixture.h"

namespace {
using mediatest::media;
using mediatest::testOutput;

// A disc of two tracks whose sound comes from the WAV fixtures: 1200 ms and 400 ms.
std::shared_ptr<FakeCdDrive> fakeDisc() {
  auto d = std::make_shared<FakeCdDrive>(FakeCdDrive::withTracks({1200, 400}));
  // The keys are track numbers counted from 1, in the same order as the lengths given above.
  d->uris[1] = media("tone.wav");
  d->uris[2] = media("stereo.wav");
  return d;
}

// The name and the wait flag have to be set before Open, which acts on them. The time format
// follows once the device is open; with format 0, lengths and positions read in milliseconds. On
// false, the caller finds the reason in lastError().
bool openFile(MciControl& m, const QString& path) {
  m.setFileName(path);
  m.setWait(true);
  if (!m.setCommand(MciCommand::Open)) return false;
  return m.setTimeFormat(0);
}
}  // namespace

TEST(MciControl, PlaysAFileWithItsModesAndNotifiesOnceAtTheEnd) {
  GstMciControl m(testOutput());
  int notes = 0;
  long modeAtNote = 0;
  // The mode is taken inside the handler, since it has to be known at the moment of the
  // notification and not only after the wait.
  QObject::connect(&m, &MciControl::Notification, [&](long) { ++notes; modeAtNote = m.mode(); });
  EXPECT_EQ(m.mode(), MciControl::ModeNotOpen);
  ASSERT_TRUE(openFile(m, media("tone.wav"))) << m.lastError().detail.toStdString();
  EXPECT_EQ(m.mode(), MciControl::ModeStop);
  EXPECT_NEAR(m.length(), 1200, 50);

  m.setFrom(0);
  ASSERT_TRUE(m.setCommand(MciCommand::Play));
  EXPECT_EQ(m.mode(), MciControl::ModePlay);
  mediatest::runFor(300);
  EXPECT_NEAR(m.position(), 300, 100);

  // The count of one at the end of the test also covers this request: the pause made with notify
  // set must not add a notification to the one for the end of play.
  m.setNotify(true);
  ASSERT_TRUE(m.setCommand(MciCommand::Pause));
  EXPECT_EQ(m.mode(), MciControl::ModePause);
  const long held = m.position();
  mediatest::runFor(150);
  EXPECT_NEAR(m.position(), held, 20);
  ASSERT_TRUE(m.setCommand(MciCommand::Play));  // continues in place
  EXPECT_NEAR(m.position(), held, 60);

  m.setCommand(MciCommand::Pause);
  // A start position set while paused wins over continuing in place. From 1000 of 1200 ms the end
  // is about 200 ms away; the 10 seconds below are only an upper limit.
  m.setFrom(1000);
  ASSERT_TRUE(m.setCommand(MciCommand::Play));
  EXPECT_NEAR(m.position(), 1000, 100);
  ASSERT_TRUE(mediatest::runUntil([&] { return notes > 0; }, 10000));
  // Leaves time for a second notification to show up before the count is checked.
  mediatest::runFor(150);
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(modeAtNote, MciControl::ModePlay);
  EXPECT_EQ(m.mode(), MciControl::ModePlay);  // until the next command

  ASSERT_TRUE(m.setCommand(MciCommand::Stop));
  EXPECT_EQ(m.mode(), MciControl::ModeStop);
  ASSERT_TRUE(m.setCommand(MciCommand::Close));
  EXPECT_EQ(m.mode(), MciControl::ModeNotOpen);
}

TEST(MciControl, ANotificationLeftFromAnEarlierRunIsDropped) {
  GstMciControl m(testOutput());
  int notes = 0;
  QObject::connect(&m, &MciControl::Notification, [&](long) { ++notes; });
  ASSERT_TRUE(openFile(m, media("stereo.wav")));
  m.setFrom(300);
  ASSERT_TRUE(m.setCommand(MciCommand::Play));
  mediatest::runUntil([&] { return m.position() >= 399; }, 1500);
  // Sleeping does not run the event loop, so an end reached in the last milliseconds of the 400 ms
  // file stays queued. Stop and the next Open must then keep it from being counted for the new
  // file.
  QThread::msleep(60);
  m.setCommand(MciCommand::Stop);
  ASSERT_TRUE(openFile(m, media("tone.wav")));
  m.setFrom(0);
  ASSERT_TRUE(m.setCommand(MciCommand::Play));
  mediatest::runFor(200);
  EXPECT_EQ(notes, 0);
}

TEST(MciControl, PlaysCdTracksFromTheTableOfContents) {
  auto disc = fakeDisc();
  GstMciControl m(testOutput(), disc);
  int notes = 0;
  QObject::connect(&m, &MciControl::Notification, [&](long) { ++notes; });
  m.setDeviceType("CDaudio");
  m.setWait(true);
  ASSERT_TRUE(m.setCommand(MciCommand::Open)) << m.lastError().detail.toStdString();
  m.setTimeFormat(0);
  EXPECT_EQ(m.tracks(), 2);
  // The sum of the tracks, 1200 + 400, without the 2000 ms that lie before the first track on the
  // disc.
  EXPECT_EQ(m.length(), 1600);
  m.setTrack(2);
  // Track starts are counted from the start of the disc: 2000 + 1200 = 3200.
  EXPECT_EQ(m.trackPosition(), 3200);
  EXPECT_EQ(m.trackLength(), 400);
  m.setTrack(1);
  EXPECT_EQ(m.trackPosition(), 2000);
  EXPECT_EQ(m.trackLength(), 1200);

  m.setTrack(2);
  // The start position is a place on the disc, not within the selected track, so the track's own
  // start is added.
  m.setFrom(3200 + 100);
  ASSERT_TRUE(m.setCommand(MciCommand::Play)) << m.lastError().detail.toStdString();
  EXPECT_NEAR(m.position() - m.trackPosition(), 100, 60);
  ASSERT_TRUE(mediatest::runUntil([&] { return notes == 1; }, 10000));
  EXPECT_NEAR(m.position() - 3200, 400, 60);

  // Any track of the disc by its start on the disc.
  m.setCommand(MciCommand::Stop);
  // Track 2 is still selected, yet 2500 lies 500 ms into track 1: the position alone decides what
  // plays.
  m.setFrom(2000 + 500);
  ASSERT_TRUE(m.setCommand(MciCommand::Play));
  EXPECT_NEAR(m.position(), 2500, 100);
  m.setCommand(MciCommand::Close);

  // A file after the CD opens the file, not the disc.
  ASSERT_TRUE(openFile(m, media("stereo.wav")));
  EXPECT_EQ(m.tracks(), 0);
  EXPECT_NEAR(m.length(), 400, 50);
  // One read served the whole CD part, and opening the file added none.
  EXPECT_EQ(disc->tocReads, 1);
}

TEST(MciControl, FailuresAreReportedAndLeaveTheDeviceUsable) {
  auto disc = fakeDisc();
  disc->discPresent = false;
  GstMciControl m(testOutput(), disc);
  m.setDeviceType("CDAudio");
  EXPECT_FALSE(m.setCommand(MciCommand::Open));
  EXPECT_EQ(m.lastError().code, MediaError::MediumFailed);
  EXPECT_EQ(m.mode(), MciControl::ModeNotOpen);
  // Play without an open device is a wrong call, told apart from the medium failure just before.
  EXPECT_FALSE(m.setCommand(MciCommand::Play));
  EXPECT_EQ(m.lastError().code, MediaError::BadCall);

  EXPECT_FALSE(openFile(m, qvtest::tempPath("missing.wav")));
  EXPECT_EQ(m.lastError().code, MediaError::FileNotFound);
  const QString text = qvtest::tempPath("notes.wav");
  {
    QFile f(text);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray("plain words, not sound\n").repeated(50));
  }
  {  // the first use of GStreamer in a process is slow (it may list every plugin): not timed here
    GstMciControl first(testOutput());
    ASSERT_TRUE(openFile(first, media("tone.wav")));
  }
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(openFile(m, text));
  EXPECT_LT(t.elapsed(), 3500);
  EXPECT_EQ(m.lastError().code, MediaError::MediumFailed);
  // A refused format leaves the one in force unchanged.
  EXPECT_FALSE(m.setTimeFormat(MciControl::FormatMsf));
  EXPECT_EQ(m.timeFormat(), MciControl::FormatMilliseconds);

  ASSERT_TRUE(openFile(m, media("tone.wav")));
  EXPECT_FALSE(m.setCommand(static_cast<MciCommand>(-1)));  // outside the command set: refused
  EXPECT_EQ(m.mode(), MciControl::ModeStop);
}

TEST(FakeMciControl, FollowsTheSameModeRules) {
  FakeMciControl m;
  m.fileLengths["/a.wav"] = 5000;
  int notes = 0;
  QObject::connect(&m, &MciControl::Notification, [&](long) { ++notes; });
  ASSERT_TRUE(openFile(m, "/a.wav"));
  EXPECT_EQ(m.length(), 5000);
  m.setCommand(MciCommand::Pause);  // stopped: nothing happens
  EXPECT_EQ(m.mode(), MciControl::ModeStop);
  m.setFrom(1200);
  m.setCommand(MciCommand::Play);
  m.setCommand(MciCommand::Pause);
  m.setCommand(MciCommand::Pause);  // paused: continues
  EXPECT_EQ(m.mode(), MciControl::ModePlay);
  m.finishPlaying();
  m.setCommand(MciCommand::Stop);  // the end was not yet delivered: it is dropped
  mediatest::runFor(20);
  EXPECT_EQ(notes, 0);
  // The start position of 1200 was used up by the first Play, so this one is logged as a plain
  // "play".
  m.setCommand(MciCommand::Play);
  m.finishPlaying();
  // Ending twice still gives a single notification.
  m.finishPlaying();
  mediatest::runFor(20);
  EXPECT_EQ(notes, 1);
  // The log holds what was done, not the commands given: Pause on the stopped device leaves no
  // entry, the second Pause of the running song is the "resume", and Stop appears as the "pause"
  // after it.
  EXPECT_EQ(m.calls, QStringList({"open /a.wav", "play from 1200", "pause", "resume", "pause", "play"}));
}

TEST(MciControl, PlaysMidiSongsWhenItStandsInForTheMediaPlayer) {
  const QString song = mediatest::writeFile(qvtest::tempPath("song.mid"), mediatest::twoTempoSong());
  GstMciControl m(testOutput());
  int notes = 0;
  QObject::connect(&m, &MciControl::Notification, [&](long) { ++notes; });
  ASSERT_TRUE(openFile(m, song)) << m.lastError().detail.toStdString();
  EXPECT_EQ(m.length(), 1500);
  // Leaves 250 of the song's 1500 ms, so the end comes soon after the position check.
  m.setFrom(1250);
  ASSERT_TRUE(m.setCommand(MciCommand::Play)) << m.lastError().detail.toStdString();
  EXPECT_NEAR(m.position(), 1250, 60);
  ASSERT_TRUE(mediatest::runUntil([&] { return notes == 1; }, 10000));
}
