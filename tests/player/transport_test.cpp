// Opening and playing on fake back ends: open, failures with Retry and Cancel, play, pause, stop,
// the clock, the three end rules, drops, the CD and open commands. Songs on the song engine:
// transport_song_test.cpp.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "player/transport/transport_rules.h"
#include "transport_rig.h"

using namespace transporttest;

namespace {
const QColor kGreen(0, 0xFF, 0), kRed(0xFF, 0, 0), kLightGrey(0xE0, 0xE0, 0xE0);

// The file has to exist on disk, while its length comes from the fake player's table, in seconds.
// That table is keyed by the string returned here.
QString mediaFile(Rig& r, const QString& name, double seconds) {
  const QString p = writeBytes(qvtest::tempPath(name), "x");
  r.mp().durations[p] = seconds;
  return p;
}
}  // namespace

// ----- rules -----

TEST(TransportRules, ClockTextAndSliderScale) {
  EXPECT_EQ(clockText(0), "0' 00\"");
  // Part seconds are cut off, not rounded: 59999 ms is still 59 seconds.
  EXPECT_EQ(clockText(59999), "0' 59\"");
  EXPECT_EQ(clockText(65000), "1' 05\"");
  EXPECT_EQ(clockText(600000), "10' 00\"");
  struct Case { double ms; double step; int max; };
  // Up to 30000 ms the step is 1 ms; beyond that it is ms / 30000 + 1, so 60000 gives 3 and 60000
  // / 3 = 20000 positions. Short media get a maximum below their length: 96 percent at 2000 ms
  // (1920), 93 percent at 2001 (1861) and at 10000 (9300), but the full length at 20000 and 30000.
  const Case cases[] = {{0, 1, 96},         {1000, 1, 960},     {2000, 1, 1920},   {2001, 1, 1861},
                        {10000, 1, 9300},   {20000, 1, 20000},  {30000, 1, 30000}, {30001, 30001 / 30000.0 + 1, 15000},
                        {60000, 3, 20000},  {3600000, 121, 29752}};
  for (const Case& c : cases) {
    const SliderScale s = sliderScale(c.ms);
    EXPECT_DOUBLE_EQ(s.stepMs, c.step) << c.ms;
    EXPECT_EQ(s.max, c.max) << c.ms;
  }
  // A length of zero counts as 100 ms, which is where the maximum of 96 in the first case comes
  // from and what keeps the slider from having an empty range.
  EXPECT_EQ(sliderScale(0).lengthMs, 100);
}

TEST(TransportRules, SpeedLabelsStartDecisionAndPaths) {
  // Zero and above mean 1 + v / 100, so 150 is 2.5; below zero it is 1 / (1 - v / 100), so -300 is
  // 1 / 4. Digits past the second are cut: -50 is 0.666..., shown as 0.66 and not 0.67.
  const std::pair<int, const char*> speeds[] = {{-300, "0.25"}, {-200, "0.33"}, {-100, "0.5"}, {-50, "0.66"},
                                                {-1, "0.99"},   {0, "1"},       {1, "1.01"},   {150, "2.5"},
                                                {300, "4"}};
  for (const auto& [v, text] : speeds) EXPECT_EQ(speedLabelText(v, QLocale::c()), text) << v;
  EXPECT_EQ(speedLabelText(150, QLocale(QLocale::Italian)), "2,5");
  // A request to wait wins over all three flags. With the first flag off, the start still happens
  // when the other two are on, but not on the second alone.
  EXPECT_FALSE(startsByItself(OpenRequest::KeepRecentOrderAndWait, true, true, true));
  EXPECT_TRUE(startsByItself(OpenRequest::ListInRecent, false, true, true));
  EXPECT_FALSE(startsByItself(OpenRequest::ListInRecent, false, true, false));
  EXPECT_EQ(cdaFileToRef("/media/cd/Track05.cda"), "CD 5");
  EXPECT_EQ(cdTrackName("CD 12"), "CD Track 12");
  EXPECT_EQ(cdTrackNumber("CD 12"), 12);
  EXPECT_TRUE(isPlaylistPath("a.asx", true));
  EXPECT_FALSE(isPlaylistPath("a.asx", false));
}

TEST(TransportRules, TheThreeEndsSideBySide) {
  using E = EndAction;
  using S = EndSource;
  // source, auto, repeat, playlist mode, entries -> action
  struct Case { S s; bool a, rep, pl; int n; E want; };
  // Automatic starts differ by source. With repeat on, the clock and MCI end the program, yet the
  // media player plays again. With repeat off, the media player ends the program outside playlist
  // mode but only stops within it. Without an automatic start, the clock with repeat in a playlist
  // moves on with 3 entries and starts over with 1.
  const Case cases[] = {
      {S::Clock, true, true, true, 3, E::EndProgram},        {S::Clock, false, true, true, 3, E::StopThenNext},
      {S::Clock, false, true, true, 1, E::StopThenAgain},    {S::Clock, false, false, true, 3, E::Stop},
      {S::MediaPlayer, true, true, false, 0, E::StopThenAgain}, {S::MediaPlayer, true, false, false, 0, E::EndProgram},
      {S::MediaPlayer, true, false, true, 3, E::Stop},       {S::MediaPlayer, false, true, true, 2, E::StopThenNext},
      {S::Mci, true, true, false, 0, E::EndProgram},         {S::Mci, false, false, false, 0, E::Stop},
      {S::Mci, false, true, false, 0, E::StopThenAgain}};
  for (const Case& c : cases) EXPECT_EQ(endOfMediumAction(c.s, c.a, c.rep, c.pl, c.n), c.want);
  // The last argument is left at its default in the table above; when it is false, even an
  // automatic end asks for nothing.
  EXPECT_EQ(endOfMediumAction(S::Mci, true, false, false, 0, false), E::None);
}

TEST(TransportRules, ReadFailuresAreSorted) {
  EXPECT_EQ(checkReadable(qvtest::tempPath("none.mp3")), OpenFailure::NotFound);
  EXPECT_EQ(checkReadable(QDir::tempPath()), OpenFailure::Other);
  const QString big = qvtest::tempPath("big.wav");
  {
    // The block closes the file before its size is asked for. 40 MB is 40960 kilobytes, above the
    // 32767 that a signed 16-bit count can hold.
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(40) * 1024 * 1024));  // past the 32 MB of a 16-bit kilobyte count
  }
  qint64 size = 0;
  EXPECT_EQ(checkReadable(big, &size), OpenFailure::None);
  EXPECT_EQ(size, qint64(40) * 1024 * 1024);
}

// ----- open -----

TEST(Open, MissingFileTellsAndLeavesTheProgramUsable) {
  Rig r;
  const QString ok = mediaFile(r, "a.mp3", 10);
  ASSERT_TRUE(r.t->openMediaFile(ok, OpenRequest::ListInRecent, 0, false));
  const QString missing = qvtest::tempPath("gone.mp3");
  EXPECT_FALSE(r.t->openMediaFile(missing, OpenRequest::ListInRecent, 0, false));
  ASSERT_EQ(r.boxes->shown.size(), 1u);
  EXPECT_EQ(r.boxes->shown[0].text, "File " + missing + " Not Found !");
  EXPECT_EQ(r.boxes->shown[0].icon, MsgIcon::Critical);
  EXPECT_EQ(r.t->currentFile(), ok);
  EXPECT_TRUE(r.win->isEnabled());
  EXPECT_FALSE(r.t->openInProgress());
  // Qt stacks override cursors, so one set without a matching restore on a failing path would stay
  // for the whole application.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  r.playlist.mode = true;
  EXPECT_FALSE(r.t->openMediaFile(missing, OpenRequest::ListInRecent, 0, false));
  EXPECT_EQ(r.boxes->shown.size(), 1u);  // silent in playlist mode
  EXPECT_FALSE(r.t->openInProgress());
}

TEST(Open, AMeasureFailureOffersRetryThatRunsTheStepAgain) {
  Rig r;
  const QString p = writeBytes(qvtest::tempPath("b.mp3"), "x");
  r.mp().failures[p] = MediaError{MediaError::DeviceUnavailable, "busy"};
  int asked = 0;
  // The answer runs while the open is waiting on its question, so the fault can be cleared there
  // before Retry repeats the measuring. Any further question gets Cancel, so a Retry that keeps
  // failing cannot loop forever.
  r.boxes->answer = [&](const MsgBoxRequest& b) {
    ++asked;
    EXPECT_EQ(b.buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(b.defaultButton, MsgResult::Cancel);
    EXPECT_TRUE(b.text.startsWith("Drive ")) << b.text.toStdString();
    EXPECT_TRUE(b.text.endsWith(" Not Ready ..."));
    if (asked == 1) {
      r.mp().failures.remove(p);  // the device is free again
      r.mp().durations[p] = 3;
      return MsgResult::Retry;
    }
    return MsgResult::Cancel;
  };
  EXPECT_TRUE(r.t->openMediaFile(p, OpenRequest::ListInRecent, 0, false));
  EXPECT_EQ(asked, 1);
  // The length of 3 seconds was only set inside the answer, so this label proves that the
  // measuring ran again after Retry.
  EXPECT_EQ(r.text("totalTimeLabel"), "0' 03\"");
  EXPECT_TRUE(r.t->clockRunning());

  // Cancel: nothing plays, and the window, pointer and flag are back.
  Rig c;
  const QString q = writeBytes(qvtest::tempPath("c.mp3"), "x");
  c.mp().failures[q] = MediaError{MediaError::MediumFailed, "bad"};
  c.boxes->answer = [](const MsgBoxRequest&) { return MsgResult::Cancel; };
  EXPECT_FALSE(c.t->openMediaFile(q, OpenRequest::ListInRecent, 0, false));
  ASSERT_EQ(c.boxes->shown.size(), 1u);
  EXPECT_TRUE(c.boxes->shown[0].text.startsWith("ERROR reading Drive"));
  EXPECT_TRUE(c.boxes->shown[0].text.endsWith(q));
  EXPECT_FALSE(c.t->clockRunning());
  EXPECT_TRUE(c.win->isEnabled());
  EXPECT_FALSE(c.t->openInProgress());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(c.log.last(), "openKeys");  // the keyboard is not left deaf
}

TEST(Open, ModesDecideRecentEntryAndStart) {
  struct Case { OpenRequest request; bool autoPlay; bool recent; bool plays; };
  // Listing and starting are decided apart. The request alone decides the recent entry, while
  // outside playlist mode the start needs both autoPlay and a request that does not wait: the last
  // row is listed yet waits, the second plays unlisted.
  const Case cases[] = {{OpenRequest::ListInRecent, true, true, true},
                        {OpenRequest::KeepRecentOrder, true, false, true},
                        {OpenRequest::KeepRecentOrderAndWait, true, false, false},
                        {OpenRequest::ListInRecent, false, true, false}};
  for (const Case& c : cases) {
    Rig r;
    r.services.settings().autoPlay = c.autoPlay;
    const QString p = mediaFile(r, "m.mp3", 5);
    ASSERT_TRUE(r.t->openMediaFile(p, c.request, 0, false));
    EXPECT_EQ(!r.recent.isEmpty(), c.recent) << int(c.request);
    EXPECT_EQ(r.t->clockRunning(), c.plays) << int(c.request);
    EXPECT_EQ(r.win->playBlinkTimer.isActive(), !c.plays) << int(c.request);
    EXPECT_EQ(r.enabled("playButton"), !c.plays) << int(c.request);
    EXPECT_EQ(r.t->medium(), Medium::MediaPlayer);
  }
  // Playlist mode with repeat starts without immediate play.
  Rig r;
  r.services.settings().autoPlay = false;
  r.playlist.mode = true;
  r.t->setRepeatOn(true);
  ASSERT_TRUE(r.t->openMediaFile(mediaFile(r, "p.mp3", 5), OpenRequest::ListInRecent, 0, false));
  EXPECT_TRUE(r.t->clockRunning());
}

TEST(Open, CaptionsAndCdTracks) {
  Rig r;
  r.services.settings().autoPlay = false;
  const QString n51 = QString(50, 'a') + ".mp3";  // " " + 54 characters
  const QString p = mediaFile(r, n51, 5);
  ASSERT_TRUE(r.t->openMediaFile(p, OpenRequest::ListInRecent, 0, false));
  // The label takes at most 51 characters counting the leading blank: 55 are cut to 51, and the
  // tooltip then carries the whole caption.
  EXPECT_EQ(r.text("songTitleLabel"), (" " + n51).left(51));
  EXPECT_EQ(r.win->label("songTitleLabel")->toolTip(), " " + n51);
  const QString n50 = QString(46, 'b') + ".mp3";  // " " + 50 characters
  // With 1 + 46 + 4 = 51 characters the caption fits exactly. Opened in the same rig, it also
  // shows that the tooltip of the longer one is cleared.
  ASSERT_TRUE(r.t->openMediaFile(mediaFile(r, n50, 5), OpenRequest::ListInRecent, 0, false));
  EXPECT_TRUE(r.win->label("songTitleLabel")->toolTip().isEmpty());

  r.mci().disc = FakeCdDrive::withTracks(QVector<qint64>(12, 185000));
  r.recent.clear();
  ASSERT_TRUE(r.t->openMediaFile("CD 12", OpenRequest::ListInRecent, 0, false));
  EXPECT_EQ(r.t->currentFile(), "CD Track 12");
  EXPECT_EQ(r.t->medium(), Medium::Cd);
  EXPECT_EQ(r.mci().track(), 12);
  EXPECT_EQ(r.recent, QStringList{"CD Track 12"});
  EXPECT_EQ(r.text("totalTimeLabel"), "3' 05\"");
  // Play starts at the track's start on the disc plus the slider's offset.
  r.t->play();
  EXPECT_EQ(r.mci().mode(), MciControl::ModePlay);
  // The drive counts from the start of the disc and the transport from the start of the track, so
  // the track's own start has to be added here and is taken off again in playPosition.
  r.mci().advanceTo(r.mci().trackPosition() + 5000);
  r.t->clockTick();
  EXPECT_NEAR(r.t->playPosition(), 5000, 1);
  r.mci().advanceTo(0);  // before the track: its end
  r.t->clockTick();
  EXPECT_TRUE(r.latched("stopButton"));
}

TEST(Open, ChosenFilesGoWhereTheirKindSays) {
  Rig r;
  QStringList added;
  r.playlist.added = [&](const QString& f) { added << f; };
  r.playlist.countFn = [&] { return int(added.size()); };
  const QString asx = writeBytes(qvtest::tempPath("lists/x.asx"), "<asx/>");
  r.t->openChosenFile(asx);
  EXPECT_EQ(r.playlistLoads, QStringList{asx});
  // Playlists and media remember their folders under separate keys, each with a closing slash. A
  // chosen playlist does not become the current medium.
  EXPECT_EQ(r.services.getSetting("UserDef", "ListPath", ""), QFileInfo(asx).absolutePath() + "/");
  EXPECT_TRUE(r.t->currentFile().isEmpty());

  const QString mp3 = mediaFile(r, "music/y.mp3", 4);
  r.t->openChosenFile(mp3);
  EXPECT_EQ(r.t->currentFile(), mp3);
  EXPECT_EQ(r.services.getSetting("UserDef", "MP3Path", ""), QFileInfo(mp3).absolutePath() + "/");
  EXPECT_EQ(added.last(), mp3);
}

TEST(Open, DropsOpenTheFirstFileAndSendPlaylistsToThePlaylist) {
  Rig r;
  const QString a = mediaFile(r, "d1.mp3", 5), b = mediaFile(r, "d2.mp3", 5);
  r.t->setAutoMode(true);
  ASSERT_TRUE(r.t->openMediaFile(a, OpenRequest::KeepRecentOrder, 0, false));
  r.t->dropFiles({b, a, a});
  EXPECT_FALSE(r.t->autoMode());  // the drop stopped the command-line medium first
  EXPECT_EQ(r.t->currentFile(), b);
  // The upper-case extension checks that case does not matter, and b staying current checks that a
  // dropped playlist is handed on without touching the medium.
  for (const char* name : {"l.m3u", "l.asx", "l.PLS"}) {
    const QString pl = writeBytes(qvtest::tempPath(name), "x");
    r.t->dropFiles({pl});
    EXPECT_EQ(r.playlistLoads.last(), pl);
    EXPECT_EQ(r.t->currentFile(), b);
  }
  // The end of the dropped file does not close the program.
  r.mp().finishPlaying();
  // The end reaches the transport through the event loop; without this call the check below would
  // pass before anything had happened.
  QCoreApplication::processEvents();
  EXPECT_EQ(r.ended, 0);
}

// ----- transport on the media player and MCI -----

TEST(Transport, PlayPauseContinueStopOnTheMediaPlayer) {
  Rig r;
  r.services.settings().autoPlay = false;
  const QString p = mediaFile(r, "t.mp3", 10);
  ASSERT_TRUE(r.t->openMediaFile(p, OpenRequest::ListInRecent, 0, false));
  // The timer's handler is called by hand, so the test need not wait: the first call lights the
  // lamp yellow, the second turns it grey.
  r.win->playBlinkTimerFired();
  EXPECT_EQ(r.lamp("playLamp"), QColor(0xFF, 0xFF, 0));
  r.win->playBlinkTimerFired();
  EXPECT_EQ(r.lamp("playLamp"), kLightGrey);

  ASSERT_TRUE(r.t->play());
  EXPECT_EQ(r.mp().playState(), MediaPlayer::Playing);
  EXPECT_TRUE(r.latched("playButton"));
  EXPECT_FALSE(r.latched("stopButton"));
  EXPECT_EQ(r.lamp("playLamp"), kGreen);
  EXPECT_FALSE(r.enabled("playButton"));
  EXPECT_TRUE(r.enabled("pauseButton") && r.enabled("stopButton"));
  EXPECT_FALSE(r.win->playBlinkTimer.isActive());
  // The state is Playing either way, so only the number of Play calls can show that a second
  // play() did nothing.
  const int plays = r.mp().calls.count("Play");
  r.t->play();  // already playing: nothing
  EXPECT_EQ(r.mp().calls.count("Play"), plays);

  // The media player counts in seconds, the transport in milliseconds. At 2.5 s the label cuts to
  // 2 seconds, while the slider shows 2500, since a 10 s medium has a step of 1 ms.
  r.mp().advanceTo(2.5);
  r.t->clockTick();
  EXPECT_EQ(r.text("runningTimeLabel"), "0' 02\"");
  EXPECT_EQ(r.win->positionSlider()->value(), 2500);

  r.t->pauseOrContinue();
  EXPECT_TRUE(r.t->paused());
  EXPECT_EQ(r.mp().playState(), MediaPlayer::Paused);
  EXPECT_TRUE(r.latched("pauseButton"));
  EXPECT_EQ(r.lamp("pauseLamp"), kRed);
  EXPECT_TRUE(r.win->pauseBlinkTimer.isActive());
  EXPECT_FALSE(r.t->clockRunning());
  r.win->pauseBlinkTimerFired();
  EXPECT_EQ(r.lamp("pauseLamp"), kLightGrey);

  r.t->pauseOrContinue();
  EXPECT_FALSE(r.t->paused());
  EXPECT_EQ(r.mp().playState(), MediaPlayer::Playing);
  EXPECT_TRUE(r.t->clockRunning());
  EXPECT_FALSE(r.enabled("playButton"));

  // Set during play to show that the Stop button clears it; otherwise the late end below could be
  // taken as the end of an automatic start.
  r.t->setAutoMode(true);
  ASSERT_EQ(r.win->transport(), r.t);
  r.win->stopButtonClicked();  // the window's handler reaches its transport
  EXPECT_EQ(r.mp().playState(), MediaPlayer::Stopped);
  EXPECT_FALSE(r.t->autoMode());
  EXPECT_TRUE(r.latched("stopButton"));
  EXPECT_EQ(r.lamp("stopLamp"), kRed);
  EXPECT_TRUE(r.enabled("playButton"));
  EXPECT_FALSE(r.enabled("pauseButton") || r.enabled("stopButton"));
  EXPECT_EQ(r.text("runningTimeLabel"), "0' 00\"");
  // An end after the stop ends nothing.
  r.mp().finishPlaying();
  QCoreApplication::processEvents();
  EXPECT_EQ(r.ended, 0);
}

TEST(Transport, PlayFailureRetryAndCancel) {
  Rig r;
  r.services.settings().autoPlay = false;
  const QString p = mediaFile(r, "f.mp3", 10);
  ASSERT_TRUE(r.t->openMediaFile(p, OpenRequest::ListInRecent, 0, false));
  r.mp().failPlay = true;
  r.boxes->answer = [&](const MsgBoxRequest& b) {
    EXPECT_EQ(b.text, "ERROR loading file ...\r\n\r\n" + p);
    r.mp().failPlay = false;
    return MsgResult::Retry;
  };
  EXPECT_TRUE(r.t->play());
  EXPECT_TRUE(r.t->clockRunning());
  // play() does nothing on a playing medium, so the stop is needed to reach the failing back end a
  // second time.
  r.t->stop();

  r.mp().failPlay = true;
  r.boxes->answer = [](const MsgBoxRequest&) { return MsgResult::Cancel; };
  // Emptied so that an openKeys from the earlier open or play cannot satisfy the last check.
  r.log.clear();
  EXPECT_FALSE(r.t->play());
  EXPECT_TRUE(r.text("songTitleLabel").isEmpty());
  EXPECT_FALSE(r.t->clockRunning());
  EXPECT_FALSE(r.enabled("playButton"));
  EXPECT_TRUE(r.latched("playButton"));
  EXPECT_TRUE(r.win->isEnabled());
  EXPECT_FALSE(r.t->openInProgress());
  EXPECT_EQ(r.log.last(), "openKeys");
}

TEST(Transport, EndsOfTheMediaPlayerAndTheClock) {
  // The end of a medium is only said: which medium, from where, whether a command-line start was
  // pending, and the length playing found (the play queue answers it).
  {
    Rig r;
    std::vector<MediumEnd> ends;
    QObject::connect(r.t, &PlayerTransport::mediumEnded, [&](const MediumEnd& e) { ends.push_back(e); });
    r.t->setAutoMode(true);
    const QString e = mediaFile(r, "e.mp3", 2);
    ASSERT_TRUE(r.t->openMediaFile(e, OpenRequest::KeepRecentOrder, 0, false));
    r.mp().finishPlaying();
    QCoreApplication::processEvents();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].source, EndSource::MediaPlayer);
    EXPECT_TRUE(ends[0].automatic);
    EXPECT_EQ(ends[0].file, e);
    // The serial ties the end to the medium it belongs to, so it can be told from the end of a
    // medium opened before or after.
    EXPECT_EQ(ends[0].serial, r.t->mediumSerial());
    EXPECT_EQ(ends[0].foundLengthMs, 0);
    EXPECT_EQ(r.ended, 0);
    EXPECT_TRUE(r.t->clockRunning());  // nothing stops but what the answer asks for
  }
  // A position past the measured length grows the shown length, and only the player's end ends
  // the medium; that end carries the length found.
  {
    Rig r;
    std::vector<MediumEnd> ends;
    QObject::connect(r.t, &PlayerTransport::mediumEnded, [&](const MediumEnd& e) { ends.push_back(e); });
    r.t->setAutoMode(true);
    ASSERT_TRUE(r.t->openMediaFile(mediaFile(r, "e.mp3", 2), OpenRequest::KeepRecentOrder, 0, false));
    // 62.5 s is far past the measured 2 s. The tick takes it as the new length without raising an
    // end, and the slider is rescaled: the step is 62500 / 30000 + 1, about 3.08, which gives a
    // maximum of 20270.
    r.mp().advanceTo(62.5);
    r.t->clockTick();
    EXPECT_TRUE(ends.empty());
    EXPECT_DOUBLE_EQ(r.t->lengthMs(), 62500);
    EXPECT_EQ(r.win->label("totalTimeLabel")->text(), "1' 02\"");
    EXPECT_EQ(r.win->positionSlider()->maximum(), sliderScale(62500).max);
    r.mp().finishPlaying();
    QCoreApplication::processEvents();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].foundLengthMs, 62500);
  }
  // Without anyone to answer, a medium that ends stops.
  {
    Rig r;
    r.t->setAutoMode(true);
    ASSERT_TRUE(r.t->openMediaFile(mediaFile(r, "e.mp3", 2), OpenRequest::KeepRecentOrder, 0, false));
    r.mp().finishPlaying();
    QCoreApplication::processEvents();
    // Automatic mode was on, yet the program is not ended: without an answer the transport only
    // stops.
    EXPECT_EQ(r.ended, 0);
    EXPECT_TRUE(r.latched("stopButton"));
  }
  // An end raised for the previous medium never stops the next one.
  {
    Rig r;
    const QString a = mediaFile(r, "a.mp3", 2), b = mediaFile(r, "b.mp3", 9);
    ASSERT_TRUE(r.t->openMediaFile(a, OpenRequest::ListInRecent, 0, false));
    // The order matters: the signal is raised while a is current but handled only at
    // processEvents, when b already plays. Handling events in between would just end a.
    emit r.mp().EndOfStream(0);  // late, from a
    ASSERT_TRUE(r.t->openMediaFile(b, OpenRequest::ListInRecent, 0, false));
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.t->clockRunning());
    EXPECT_EQ(r.mp().playState(), MediaPlayer::Playing);
  }
}

TEST(Transport, TheMciControlPlaysWithoutAMediaPlayer) {
  Rig r;
  r.win->noMediaPlayer = true;
  r.t->setAutoMode(true);
  r.t->setRepeatOn(true);
  const QString p = writeBytes(qvtest::tempPath("w.wav"), "x");
  // The MCI fake counts in milliseconds, unlike the media player's table in seconds.
  r.mci().fileLengths[p] = 3000;
  ASSERT_TRUE(r.t->openMediaFile(p, OpenRequest::KeepRecentOrder, 0, false));
  EXPECT_EQ(r.mci().mode(), MciControl::ModePlay);
  r.mci().advanceTo(1500);
  r.t->clockTick();
  EXPECT_EQ(r.t->playPosition(), 1500);
  r.t->pauseOrContinue();
  EXPECT_EQ(r.mci().mode(), MciControl::ModePause);
  r.t->pauseOrContinue();
  EXPECT_EQ(r.mci().mode(), MciControl::ModePlay);
  // The notification is the medium's end.
  std::vector<MediumEnd> ends;
  QObject::connect(r.t, &PlayerTransport::mediumEnded, [&](const MediumEnd& e) { ends.push_back(e); });
  r.mci().finishPlaying();
  QCoreApplication::processEvents();
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].source, EndSource::Mci);
  EXPECT_TRUE(ends[0].automatic);
  EXPECT_EQ(ends[0].file, p);
}

// ----- commands -----

TEST(Commands, TheCdCommandRetriesUntilADiscIsReady) {
  Rig r;
  QStringList entries;
  int played = 0;
  r.playlist.cleared = [&] { entries.clear(); };
  r.playlist.entry = [&](const QString& f, const QString& len) { entries << f + "|" + len; };
  r.playlist.countFn = [&] { return int(entries.size()); };
  r.playlist.played = [&] { ++played; };
  r.mci().disc.discPresent = false;
  r.t->setAutoMode(true);
  r.boxes->answer = [&](const MsgBoxRequest& b) {
    EXPECT_TRUE(b.text.endsWith(" Not Ready ..."));
    r.mci().disc = FakeCdDrive::withTracks({185000, 600000});  // a disc goes in
    return MsgResult::Retry;
  };
  r.t->playCd();
  EXPECT_EQ(r.boxes->shown.size(), 1u);
  // 185000 ms is 3 minutes 5 seconds and 600000 ms is 10 minutes; playlist lengths are written
  // without the blank that clockText puts after the minutes.
  EXPECT_EQ(entries, (QStringList{"CD Track 1|3'05\"", "CD Track 2|10'00\""}));
  EXPECT_EQ(played, 1);
  EXPECT_FALSE(r.t->autoMode());

  Rig c;
  c.mci().disc.discPresent = false;
  c.t->playCd();  // Cancel is the default
  EXPECT_EQ(c.boxes->shown.size(), 1u);
  EXPECT_EQ(c.boxes->shown[0].defaultButton, MsgResult::Cancel);
}

TEST(Commands, TheOpenButtonOpensTheChosenFile) {
  Rig r;
  auto dialogs = std::make_unique<FakeFileDialogs>();
  // The services take ownership on the move, so this plain pointer is only good while r lives and
  // the dialogs are not replaced.
  FakeFileDialogs* d = dialogs.get();
  r.services.setFileDialogs(std::move(dialogs));
  const QString p = mediaFile(r, "chosen.mp3", 3);
  // Only one answer is queued; the second call below finds none left and counts as cancelled.
  d->answers.push_back(FileDialogResult{true, {p}, 0});
  r.playlist.mode = true;
  r.t->chooseAndOpenFile();
  EXPECT_FALSE(r.playlist.mode);
  EXPECT_EQ(r.t->currentFile(), p);
  EXPECT_EQ(r.t->chosenFile(), p);
  EXPECT_TRUE(r.win->isEnabled());
  r.t->chooseAndOpenFile();  // cancelled: nothing changes
  EXPECT_EQ(r.t->currentFile(), p);
  EXPECT_EQ(d->shown.size(), 2u);
  EXPECT_TRUE(r.win->isEnabled());
}
