// The transport over a scripted back end: what it asks of any back end (open, play from a place,
// pause, seek, the position at each tick, stop) and the rules it keeps itself (retry, the clock,
// the lamps, the end of a medium and which device may report it); and when it chooses another.
#include <QFileInfo>
#include <QWindow>
#include <gtest/gtest.h>

#include "player/transport/playback_backend.h"
#include "transport_rig.h"

using namespace transporttest;

namespace {
const QColor kGreen(0, 0xFF, 0), kRed(0xFF, 0, 0);

struct ScriptedBackend : PlaybackBackend {
  QStringList calls;
  double lengthMs = 10000;
  int refusals = 0;             // plays refused before one starts
  std::optional<double> at = 0;  // the position the next ticks read; none: the clock waits
  bool clockEnds = true;
  EndSource source = EndSource::Clock;
  bool tail = false;

  bool available() const override { return true; }
  void open(const QString& file, OpenDone done) override {
    calls << "open " + QFileInfo(file).fileName();
    done({true, lengthMs, {}, nullptr});
  }
  bool play(const StartPoint& from) override {
    calls << QString("play %1%2").arg(from.positionMs).arg(from.paused ? " paused" : "");
    return refusals-- <= 0;
  }
  void pauseOrContinue(double ms) override { calls << QString("pause %1").arg(ms); }
  bool playFrom(double ms) override {
    calls << QString("from %1").arg(ms);
    return true;
  }
  void stop() override { calls << "stop"; }
  std::optional<double> position(const ClockReading&) const override { return at; }
  bool clockEndsMedium() const override { return clockEnds; }
  EndSource endSource() const override { return source; }
  bool tailSounding() const override { return tail; }
};

struct ScriptedRig : Rig {
  ScriptedBackend backend;
  QString file = writeBytes(qvtest::tempPath("scripted.mp3"), "x");
  ScriptedRig() {
    services.settings().autoPlay = false;
    t->replaceBackend(Medium::MediaPlayer, &backend);
  }
  ~ScriptedRig() { t->replaceBackend(Medium::MediaPlayer, nullptr); }
};
}  // namespace

TEST(ScriptedBackend, PlayRetryPauseSeekAndTheClock) {
  ScriptedRig r;
  ASSERT_TRUE(r.t->openMediaFile(r.file, OpenRequest::ListInRecent, 0, false));
  EXPECT_EQ(r.backend.calls, QStringList{"open scripted.mp3"});
  EXPECT_EQ(r.text("totalTimeLabel"), "0' 10\"");

  // A refused start asks, and Retry starts it again from the same place.
  r.backend.refusals = 1;
  r.boxes->answer = [](const MsgBoxRequest&) { return MsgResult::Retry; };
  ASSERT_TRUE(r.t->play());
  EXPECT_EQ(r.boxes->shown.size(), 1u);
  EXPECT_EQ(r.backend.calls.mid(1), (QStringList{"play 0", "play 0"}));
  EXPECT_EQ(r.lamp("playLamp"), kGreen);

  r.backend.at = 2500;
  r.t->clockTick();
  EXPECT_EQ(r.text("runningTimeLabel"), "0' 02\"");
  r.backend.at.reset();  // the back end is not ready: the clock stands
  r.t->clockTick();
  EXPECT_EQ(r.t->playPosition(), 2500);

  r.backend.calls.clear();
  r.t->pauseOrContinue();
  r.t->pauseOrContinue();
  EXPECT_EQ(r.backend.calls, (QStringList{"pause 2500", "pause 2500"}));
  EXPECT_FALSE(r.t->paused());

  r.backend.calls.clear();
  r.t->sliderPressed(r.win->positionSlider()->value());
  r.win->positionSlider()->setValue(5000);
  r.t->sliderReleased(r.win->positionSlider()->value());
  EXPECT_EQ(r.backend.calls, QStringList{QString("from %1").arg(5000 * r.t->sliderStepMs())});

  r.backend.calls.clear();
  r.t->stop();
  EXPECT_EQ(r.backend.calls, QStringList{"stop"});
  EXPECT_EQ(r.lamp("stopLamp"), kRed);
}

TEST(ScriptedBackend, TheEndWaitsForTheTailAndComesOnlyFromTheBackEndsOwnDevice) {
  {
    // The clock ends the medium once its last notes have died away.
    ScriptedRig r;
    ASSERT_TRUE(r.t->openMediaFile(r.file, OpenRequest::ListInRecent, 0, false));
    ASSERT_TRUE(r.t->play());
    r.backend.at = 10100;
    r.backend.tail = true;
    r.t->clockTick();
    EXPECT_FALSE(r.backend.calls.contains("stop"));
    r.backend.tail = false;
    r.t->clockTick();
    EXPECT_TRUE(r.backend.calls.contains("stop"));
    EXPECT_TRUE(r.latched("stopButton"));
  }
  {
    // A medium its device ends: past the measure the shown length grows, the other device's end
    // is not its end, and its own end says which medium ended and the length playing found.
    ScriptedRig r;
    r.backend.clockEnds = false;
    r.backend.source = EndSource::MediaPlayer;
    QString found;
    QObject::connect(r.t, &PlayerTransport::mediumEnded, [&](const MediumEnd& e) {
      found = QFileInfo(e.file).fileName() + QString(" %1").arg(e.foundLengthMs);
    });
    ASSERT_TRUE(r.t->openMediaFile(r.file, OpenRequest::ListInRecent, 0, false));
    ASSERT_TRUE(r.t->play());
    r.backend.at = 12500;
    r.t->clockTick();
    EXPECT_EQ(r.text("totalTimeLabel"), "0' 12\"");
    r.t->mciPlayerNotified();
    EXPECT_TRUE(found.isEmpty());
    r.t->mediaPlayerEnded();
    EXPECT_EQ(found, "scripted.mp3 12500");
  }
}

TEST(BackendChoice, ACdCommandWithoutADiscLeavesThePlayingFileOnItsBackEnd) {
  Rig r;
  const QString playing = writeBytes(qvtest::tempPath("playing.mp3"), "x");
  r.mp().durations[playing] = 10;
  ASSERT_TRUE(r.t->openMediaFile(playing, OpenRequest::ListInRecent, 0, false));
  r.mci().disc.discPresent = false;
  r.t->playCd();  // Cancel
  ASSERT_EQ(r.boxes->shown.size(), 1u);
  EXPECT_EQ(r.t->medium(), Medium::MediaPlayer);
  r.mp().advanceTo(2.5);
  r.t->clockTick();  // the clock still reads the media player
  EXPECT_EQ(r.t->playPosition(), 2500);
  EXPECT_EQ(r.mp().playState(), MediaPlayer::Playing);
}

// A medium playing in real time: the clock wakes when what it shows would change (the next whole
// second of the time, the slider thumb's next pixel) and before the end, never more often than ten
// times a second; while the window is hidden it wakes only for the end, at least once a second.
TEST(ScriptedBackend, TheClockWakesWhenWhatItShowsWouldChange) {
  ScriptedRig r;
  r.backend.lengthMs = 240000;
  r.backend.clockEnds = false;
  r.backend.source = EndSource::MediaPlayer;
  r.win->show();
  ASSERT_TRUE(qvtest::waitUntil([&] { return r.win->windowHandle() && r.win->windowHandle()->isExposed(); }));
  ASSERT_TRUE(r.t->openMediaFile(r.file, OpenRequest::ListInRecent, 0, false));
  ASSERT_TRUE(r.t->play());
  r.backend.at = 2500;
  r.t->clockTick();
  EXPECT_GT(r.t->clockIntervalMs(), 100);
  EXPECT_LE(r.t->clockIntervalMs(), 510);  // 10 ms past the third second
  r.backend.at = 239950;
  r.t->clockTick();
  EXPECT_EQ(r.t->clockIntervalMs(), 100);  // the end is near

  r.win->hide();
  r.backend.at = 3000;
  r.t->clockTick();
  EXPECT_EQ(r.t->clockIntervalMs(), 1000);
  r.backend.at = 239950;
  r.t->clockTick();
  EXPECT_EQ(r.t->clockIntervalMs(), 100);
}
