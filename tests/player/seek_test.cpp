// Seeking with the position slider on the three back ends, the clock during a drag, and commands
// that arrive while the queue is being rebuilt.
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/smf_builder.h"
#include "transport_rig.h"

using namespace transporttest;

namespace {
const QColor kGreen(0, 0xFF, 0), kLightGrey(0xE0, 0xE0, 0xE0), kDarkGrey(0x80, 0x80, 0x80);

// Eight notes, 60 to 67, half a second each on channel 1: 4000 ms.
QString eightNotes(Rig& r, const QString& name = "seek.mid") {
  qvtest::TrackBytes t;
  t.program(0, 1, 0);
  for (int i = 0; i < 8; ++i) t.on(0, 1, 60 + i).off(480, 1, 60 + i);
  t.end();
  const QString p = writeBytes(qvtest::tempPath(name), qvtest::song(1, 480, {t}));
  r.mp().durations[p] = 4.0;
  return p;
}

std::vector<int> noteOns(Rig& r) {
  std::vector<int> out;
  for (const RecordedMidi& m : r.devices->log())
    if ((m.status & 0xF0) == 0x90 && m.data2 > 0) out.push_back(m.data1);
  return out;
}

// The thumb pressed at `from` and let go at `to`, as the window hands the slider's value over.
void drag(Rig& r, int from, int to) {
  QSlider* s = r.win->positionSlider();
  s->setValue(from);
  r.t->sliderPressed(s->value());
  s->setValue(to);
  r.t->sliderReleased(s->value());
  // A song's restart goes on in steps from the event loop.
  ASSERT_TRUE(qvtest::waitUntil([&] { return !r.t->busy(); }));
}

void expectPlayingLook(Rig& r) {
  EXPECT_FALSE(r.t->paused());
  EXPECT_FALSE(r.t->outputStopped());
  EXPECT_TRUE(r.t->clockRunning());
  EXPECT_FALSE(r.win->pauseBlinkTimer.isActive() || r.win->playBlinkTimer.isActive());
  EXPECT_EQ(r.lamp("playLamp"), kGreen);
  EXPECT_EQ(r.lamp("pauseLamp"), kLightGrey);
  EXPECT_EQ(r.lamp("stopLamp"), kLightGrey);
  EXPECT_FALSE(r.enabled("playButton"));
  EXPECT_TRUE(r.enabled("pauseButton") && r.enabled("stopButton"));
}
}  // namespace

TEST(Seek, ReleaseSeeksWhenTheThumbMovedAHundredthOfItsNewValue) {
  struct Case { int from, to; bool seeks; };
  for (const Case& c : {Case{500, 504, false}, Case{500, 505, false}, Case{500, 495, true}, Case{300, 0, true},
                        Case{0, 400, true}, Case{0, 0, false}, Case{700, 700, false}})
    EXPECT_EQ(seekWanted(c.from, c.to), c.seeks) << c.from << " -> " << c.to;
}

TEST(Seek, APausedSongPlaysOnFromTheNewPlace) {
  Rig r;
  r.win->trackModeOn = true;
  std::vector<int> greyed;
  FakeTracks tracks;
  tracks.engine = &r.engine;
  tracks.lamp = [&](int i, const QColor& c) {
    if (c == kDarkGrey) greyed.push_back(i);
  };
  r.t->setTracks(&tracks);
  ASSERT_TRUE(r.t->openMediaFile(eightNotes(r), OpenRequest::ListInRecent, 0, false));
  r.runSongTo(600);
  r.t->pauseOrContinue();
  ASSERT_TRUE(r.t->paused());
  const int max = r.win->positionSlider()->maximum();
  greyed.clear();
  r.devices->clearLog();
  drag(r, max / 8, max / 2);
  EXPECT_NEAR(r.engine.startPointMs(), 2000, 1);  // the slider's fraction of the song
  EXPECT_NEAR(r.t->playPosition(), 2000, 1);
  EXPECT_EQ(r.port().state(), MidiOutput::Playing);
  EXPECT_EQ(greyed.size(), 7u);
  EXPECT_EQ(r.t->dragStartValue(), 0);
  expectPlayingLook(r);
  r.devices->clearLog();
  r.runSongTo(r.clock.nowNs() / 1e6 + 2400, false);
  EXPECT_EQ(noteOns(r), (std::vector<int>{64, 65, 66, 67}));
}

TEST(Seek, ADragFromTheStartOfAStoppedSongSeeksAndTheClockLeavesTheHeldThumbAlone) {
  Rig r;
  r.win->trackModeOn = true;
  r.services.settings().autoPlay = false;
  ASSERT_TRUE(r.t->openMediaFile(eightNotes(r), OpenRequest::ListInRecent, 0, false));
  QSlider* s = r.win->positionSlider();
  const int max = s->maximum();
  // Held: the clock neither moves the thumb nor rewrites the elapsed time.
  s->setValue(0);
  r.t->sliderPressed(s->value());
  s->setValue(max / 4);
  r.t->sliderMoved(max / 4);
  const QString shown = r.text("runningTimeLabel");
  r.t->songOutputMessagePlayed(300);    // the song has gone on meanwhile
  r.t->clockTick();
  EXPECT_EQ(s->value(), max / 4);
  EXPECT_EQ(r.text("runningTimeLabel"), shown);
  s->setValue(max / 2);
  r.t->sliderReleased(s->value());  // began at 0, and seeks all the same
  ASSERT_TRUE(qvtest::waitUntil([&] { return !r.t->busy(); }));
  EXPECT_EQ(r.port().state(), MidiOutput::Playing);
  EXPECT_NEAR(r.engine.startPointMs(), 2000, 1);
  expectPlayingLook(r);
  // Released: the clock takes the thumb again.
  r.t->songOutputMessagePlayed(3000);
  r.t->clockTick();  // the clock's memory takes the reported place
  r.t->clockTick();
  EXPECT_NEAR(s->value(), 3100 / r.t->sliderStepMs(), 1);
  // The slider's own mouse press and release make a drag as well.
  r.t->stop();
  ASSERT_EQ(s->value(), 0);
  const QPoint at(s->width() * 3 / 4, s->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, s->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, s->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(s, &press);
  EXPECT_TRUE(r.t->sliderHeld());
  QCoreApplication::sendEvent(s, &release);
  EXPECT_FALSE(r.t->sliderHeld());
  ASSERT_TRUE(qvtest::waitUntil([&] { return !r.t->busy(); }));
  EXPECT_GT(s->value(), 0);
  EXPECT_EQ(r.port().state(), MidiOutput::Playing);
  // A release without a press before it, or one too close to where it began, changes nothing.
  r.t->sliderReleased(s->value());
  const double start = r.engine.startPointMs();
  drag(r, 1000, 1005);
  EXPECT_EQ(r.engine.startPointMs(), start);
}

TEST(Seek, TheMediaPlayerAndTheMciControlTakeTheSliderAsSteps) {
  {
    Rig r;
    r.services.settings().autoPlay = false;
    const QString p = writeBytes(qvtest::tempPath("seek.mp3"), "x");
    r.mp().durations[p] = 60;  // 3 ms a step
    ASSERT_TRUE(r.t->openMediaFile(p, OpenRequest::ListInRecent, 0, false));
    ASSERT_EQ(r.t->sliderStepMs(), 3);
    drag(r, 0, 1000);
    EXPECT_DOUBLE_EQ(r.mp().currentPosition(), 3.0);
    EXPECT_EQ(r.mp().playState(), MediaPlayer::Playing);
    expectPlayingLook(r);
  }
  {
    Rig r;
    r.services.settings().autoPlay = false;
    r.mci().disc = FakeCdDrive::withTracks({178000, 29000});  // track 2 starts 180000 ms into the disc
    ASSERT_TRUE(r.t->openMediaFile("CD 2", OpenRequest::ListInRecent, 0, false));
    ASSERT_EQ(r.t->sliderStepMs(), 1);
    drag(r, 100, 5000);
    EXPECT_EQ(r.mci().calls.last(), "play from 185000");
    expectPlayingLook(r);
  }
  {
    Rig r;
    r.win->noMediaPlayer = true;
    const QString p = writeBytes(qvtest::tempPath("seek.wav"), "x");
    r.mci().fileLengths[p] = 20000;
    ASSERT_TRUE(r.t->openMediaFile(p, OpenRequest::ListInRecent, 0, false));
    drag(r, 100, 9000);
    EXPECT_EQ(r.mci().calls.last(), "play from 9000");
    // A medium that will not play on stays stopped, and the user is told.
    r.mci().failPlay = true;
    drag(r, 9000, 2000);
    EXPECT_TRUE(r.t->outputStopped());
    EXPECT_TRUE(r.enabled("playButton"));
    ASSERT_FALSE(r.boxes->shown.empty());
    EXPECT_TRUE(r.boxes->shown.back().text.contains(p));
  }
}

TEST(Seek, CommandsArrivingWhileTheQueueIsRebuiltAreIgnored) {
  Rig r;
  r.win->trackModeOn = true;
  const QString song = eightNotes(r);
  const QString other = eightNotes(r, "other.mid");
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  r.runSongTo(600);
  QSlider* s = r.win->positionSlider();
  const int max = s->maximum();
  int arrived = 0;
  // What a user could click while the restart waits in the event loop.
  auto reenter = [&] {
    ++arrived;
    EXPECT_TRUE(r.t->busy());
    r.t->stop();
    r.t->pauseOrContinue();
    r.t->sliderPressed(s->value());
    s->setValue(max / 8);
    r.t->sliderReleased(s->value());
    r.engine.setTracksModified(true);
    r.t->applyChanges();
    EXPECT_FALSE(r.t->openMediaFile(other, OpenRequest::ListInRecent, 0, false));
    r.win->tracksButtonClicked();
    r.t->clockTick();
  };
  for (int pass = 0; pass < 2; ++pass) {
    QTimer::singleShot(0, r.win.get(), reenter);
    if (pass == 0) {
      drag(r, max / 8, max / 2);  // a seek
    } else {
      s->setValue(max / 2);
      r.engine.setTracksModified(true);
      r.t->applyChanges();  // an Apply
      ASSERT_TRUE(qvtest::waitUntil([&] { return !r.t->busy(); }));
    }
    EXPECT_EQ(arrived, pass + 1);
    EXPECT_FALSE(r.t->busy());
    EXPECT_EQ(r.t->currentFile(), song);
    EXPECT_TRUE(r.win->trackModeOn);
    EXPECT_NEAR(r.engine.startPointMs(), 2000, 1);
    EXPECT_EQ(r.port().state(), MidiOutput::Playing);
    expectPlayingLook(r);
    r.devices->clearLog();
    r.runSongTo(r.clock.nowNs() / 1e6 + 2400, false);
    EXPECT_EQ(noteOns(r), (std::vector<int>{64, 65, 66, 67})) << pass;
  }
}
