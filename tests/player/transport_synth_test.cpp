// The transport and the synth: the position clock waits for a synth still loading, under the busy
// cursor, and a synth that cannot sound says why; the end of a song waits for its last messages;
// a song on the media player gives its texts from the song the player read.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/smf_fixture.h"
#include "transport_rig.h"

using namespace transporttest;

namespace {
// Four quarter notes at 120 bpm on channel 1, a lyric on the first: 2000 ms.
QByteArray fourNotes(const char* lyric = "la!") {
  using namespace mediatest;
  std::vector<Ev> ev{{0, QByteArray("\xC0\x00", 2)}, {0, QByteArray("\xFF\x05", 2) + char(strlen(lyric)) + lyric}};
  for (int i = 0; i < 4; ++i) {
    ev.push_back({0, QByteArray("\x90", 1) + char(60 + i) + char(100)});
    ev.push_back({96, QByteArray("\x80", 1) + char(60 + i) + char(0)});
  }
  ev.push_back({0, endOfTrack()});
  return smf(1, 96, {track({{0, tempo(500000)}, {0, endOfTrack()}}), track(ev)});
}

Qt::CursorShape cursor() {
  return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
}
}  // namespace

TEST(TransportSynth, TheClockWaitsForASynthStillLoadingUnderTheBusyCursor) {
  Rig r;
  r.win->trackModeOn = true;
  const QString song = writeBytes(qvtest::tempPath("wait.mid"), fourNotes());
  r.mp().durations[song] = 2.0;
  r.devices->loading = true;
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  ASSERT_EQ(r.port().state(), MidiOutput::Playing);
  ASSERT_TRUE(r.port().deviceLoading());
  EXPECT_EQ(cursor(), Qt::BusyCursor);
  for (int i = 0; i < 5; ++i) r.t->clockTick();
  EXPECT_EQ(r.t->playPosition(), 0);  // the song has not begun: neither has the clock

  r.devices->finishLoading();
  r.port().deliverReports();
  EXPECT_EQ(cursor(), Qt::ArrowCursor);
  EXPECT_TRUE(r.boxes->shown.empty());
  r.t->clockTick();
  EXPECT_EQ(r.t->playPosition(), 100);
}

TEST(TransportSynth, ASynthThatCannotSoundSaysWhyAndTheSongStops) {
  Rig r;
  r.win->trackModeOn = true;
  const QString song = writeBytes(qvtest::tempPath("broken-synth.mid"), fourNotes());
  r.mp().durations[song] = 2.0;
  r.devices->loading = true;
  r.devices->failure = "the SoundFont cannot be read";
  Qt::CursorShape underBox = Qt::BusyCursor;
  r.boxes->answer = [&](const MsgBoxRequest& b) {
    underBox = cursor();
    return b.defaultButton;
  };
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  EXPECT_EQ(cursor(), Qt::BusyCursor);
  r.devices->finishLoading();
  r.port().deliverReports();
  ASSERT_EQ(r.boxes->shown.size(), 1u);
  EXPECT_TRUE(r.boxes->shown[0].text.contains("the SoundFont cannot be read"));
  EXPECT_EQ(underBox, Qt::ArrowCursor);  // the box is answered with the normal pointer
  EXPECT_NE(r.port().state(), MidiOutput::Playing);
  EXPECT_FALSE(r.t->clockRunning());
  EXPECT_EQ(cursor(), Qt::ArrowCursor);
}

TEST(TransportSynth, TheEndOfASongWaitsUntilItsLastMessagesHaveGoneOut) {
  Rig r;
  r.win->trackModeOn = true;
  r.t->setAutoMode(true);  // a command-line song
  int ends = 0;
  QObject::connect(r.t, &PlayerTransport::mediumEnded, [&](const MediumEnd&) { ++ends; });
  const QString song = writeBytes(qvtest::tempPath("tail.mid"), fourNotes());
  r.mp().durations[song] = 1.0;  // measured shorter than the song plays
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::KeepRecentOrder, 0, false));
  r.runSongTo(1500);
  EXPECT_GT(r.t->playPosition(), r.t->lengthMs());
  EXPECT_FALSE(r.port().fallenSilent());
  EXPECT_EQ(ends, 0);  // past its measure, still sounding
  r.runSongTo(2300);
  EXPECT_TRUE(r.port().fallenSilent());
  EXPECT_EQ(ends, 1);
}

TEST(TransportSynth, ASongOnTheMediaPlayerGivesItsTextsFromTheSongThePlayerRead) {
  Rig r;
  const QString path = writeBytes(qvtest::tempPath("texts.mid"), fourNotes("on disk"));
  r.mp().durations[path] = 2.0;
  auto read = std::make_shared<Midifile>();
  const QByteArray played = fourNotes("as played");
  ASSERT_TRUE(read->loadBytes(played.constData(), played.size()));
  r.mp().songs[path] = read;
  SongTextDelivery got;
  QObject::connect(r.t, &PlayerTransport::songTextsRead, [&](const SongTextDelivery& d) { got = d; });
  ASSERT_TRUE(r.t->openMediaFile(path, OpenRequest::ListInRecent, 0, false));
  EXPECT_EQ(r.t->medium(), Medium::MediaPlayer);
  EXPECT_EQ(got.lyricText.trimmed(), "as played");  // the file is not read a second time
}
