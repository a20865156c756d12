// Playing songs on the song engine through the transport, on fake back ends: queueing, reports,
// pause and stop, restart and speed, the media player's fallback, damaged songs, reopening.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "app/file_messages.h"

#include "engine/midi_device_choice.h"
#include "platform/smf_fixture.h"
#include "player/transport/keyboard_ports.h"
#include "transport_rig.h"

using namespace transporttest;

namespace {
// The two lamp colours the report test compares: red for a channel that has just sounded a note,
// dark grey for one gone quiet.
const QColor kRed(0xFF, 0, 0), kDarkGrey(0x80, 0x80, 0x80);

// Eight quarter notes at 120 bpm on channel 1, a lyric on the first: 4000 ms.
QByteArray eightNotes() {
  using namespace mediatest;
  // The lengths are given because a C string would end at the zero byte: "\xC0\x00" must arrive as
  // two bytes.
  std::vector<Ev> ev{{0, QByteArray("\xC0\x00", 2)}, {0, QByteArray("\xFF\x05\x03la!", 6)}};
  for (int i = 0; i < 8; ++i) {
    ev.push_back({0, QByteArray("\x90", 1) + char(60 + i) + char(100)});
    // 96 ticks at 96 ticks a quarter and 500000 µs a quarter make 500 ms, so note i starts at i *
    // 500 ms and ends as the next begins; eight of them give the 4000 ms.
    ev.push_back({96, QByteArray("\x80", 1) + char(60 + i) + char(0)});
  }
  ev.push_back({0, endOfTrack()});
  return smf(1, 96, {track({{0, tempo(500000)}, {0, endOfTrack()}}), track(ev)});
}
}  // namespace

TEST(Song, OpenQueuesPlaysReportsAndEnds) {
  Rig r;
  r.win->trackModeOn = true;
  r.t->setAutoMode(true);
  int ends = 0;
  QObject::connect(r.t, &PlayerTransport::mediumEnded, [&](const MediumEnd& e) { ends += e.automatic ? 1 : 0; });
  const QString song = writeBytes(qvtest::tempPath("s.mid"), eightNotes());
  // The fake player's lengths are in seconds and keyed by path, while the transport's positions
  // are in milliseconds.
  r.mp().durations[song] = 4.0;
  // Set before the open, so that the zero expected afterwards can only come from the open itself.
  r.engine.channels().channel(3).transposeSemitones = 5;
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::KeepRecentOrder, 0, false));
  EXPECT_EQ(r.t->medium(), Medium::Song);
  EXPECT_TRUE(r.t->midiActive());
  EXPECT_EQ(r.engine.channels().channel(3).transposeSemitones, 0);  // a new song's state
  EXPECT_EQ(r.port().state(), MidiOutput::Playing);
  EXPECT_TRUE(r.engine.songReady());
  EXPECT_EQ(r.engine.lyricsText.trimmed(), "la!");
  EXPECT_EQ(r.mp().fileName(), "");  // the measuring player let go
  r.runSongTo(2000);
  // A window, not one value: the position is moved both by the port's reports and by a clock tick
  // at every 100 ms.
  EXPECT_GE(r.t->playPosition(), 1900);
  EXPECT_LE(r.t->playPosition(), 2200);
  EXPECT_EQ(ends, 0);
  // The argument is a place on the rig's clock, not a span: this goes on from 2000 to 4300, a
  // little past the song's 4000 ms.
  r.runSongTo(4300);
  EXPECT_EQ(ends, 1);  // the clock ends a command-line song
  int noteOns = 0;
  // A note-on with velocity 0 means note-off in MIDI, so only those with a velocity are counted.
  for (const RecordedMidi& m : r.devices->log())
    if ((m.status & 0xF0) == 0x90 && m.data2 > 0) ++noteOns;
  EXPECT_EQ(noteOns, 8);
}

TEST(Song, PauseStopAndPlayAgainQueueTheSongAfresh) {
  Rig r;
  r.win->trackModeOn = true;
  const QString song = writeBytes(qvtest::tempPath("s.mid"), eightNotes());
  r.mp().durations[song] = 4.0;
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  r.runSongTo(600);
  // Emptied here so that the count below holds only what the pause sends.
  r.devices->clearLog();
  r.t->pauseOrContinue();
  EXPECT_EQ(r.port().state(), MidiOutput::Paused);
  // 16 channels of 128 notes make 2048 messages.
  EXPECT_GE(r.devices->logSize(), 2048u);  // every note silenced
  r.t->pauseOrContinue();
  EXPECT_EQ(r.port().state(), MidiOutput::Playing);
  r.t->stop();
  EXPECT_TRUE(r.t->outputStopped());
  EXPECT_LE(r.port().state(), MidiOutput::Open);
  EXPECT_EQ(r.port().queuedCount(), 0u);
  ASSERT_TRUE(r.t->play());
  EXPECT_EQ(r.port().state(), MidiOutput::Playing);
  // Eight note-ons and eight note-offs make at least sixteen messages. The stop left the queue at
  // 0, so this shows that play() filled it again.
  EXPECT_GT(r.port().queuedCount(), 8u);
}

// Feeds report numbers straight to the transport, without a port. A positive number is a place in
// milliseconds. A negative one is a channel event: -(channel * 100 + 1) lights the channel's row,
// -(channel * 100) greys it, and -(2000 * channel + program) is a program change.
TEST(Song, ReportsMoveThePositionAndLightTheRows) {
  Rig r;
  std::map<int, QColor> lamps;
  QString cell;
  FakeTracks tracks;
  tracks.engine = &r.engine;
  tracks.lamp = [&](int i, const QColor& c) { lamps[i] = c; };
  tracks.cell = [&](int, const QString& n) { cell = n; };
  r.t->setTracks(&tracks);
  // Reports count only while the song is ready; the last lines of the test turn this off and see
  // 9000 ignored.
  r.engine.setSongReady(true);
  r.engine.channels().channel(5).gridRow = 3;
  r.engine.channels().channel(10).gridRow = 2;
  r.engine.channels().channel(4).gridRow = 1;
  r.t->songOutputMessagePlayed(-501);
  // 501 is channel 5, lit. Its grid row is 3 and the panel's top row is 1, so the lamp index is 3
  // - 1 = 2.
  EXPECT_EQ(lamps[2], kRed);
  r.t->songOutputMessagePlayed(-500);
  EXPECT_EQ(lamps[2], kDarkGrey);
  r.t->songOutputMessagePlayed(-1001);
  r.t->songOutputMessagePlayed(-1000);
  EXPECT_EQ(lamps[1], kRed);  // channel 10 is never greyed by a report
  // 8040 = 2000 * 4 + 40: channel 4, program 40, counted from 0.
  r.t->songOutputMessagePlayed(-(2000 * 4 + 40));
  EXPECT_EQ(r.engine.channels().channel(4).program, 40);
  EXPECT_EQ(cell, "Violin");
  cell.clear();
  // The same program again must not write the cell, which is why it was cleared first.
  r.t->songOutputMessagePlayed(-(2000 * 4 + 40));
  EXPECT_TRUE(cell.isEmpty());
  r.t->songOutputMessagePlayed(5000);
  ASSERT_EQ(r.t->playPosition(), 5000);
  // A report behind the place already reached does not pull the position back.
  r.t->songOutputMessagePlayed(4000);
  EXPECT_EQ(r.t->playPosition(), 5000);
  r.t->songOutputMessagePlayed(6000);
  EXPECT_EQ(r.t->playPosition(), 6000);
  r.engine.setSongReady(false);
  r.t->songOutputMessagePlayed(9000);
  EXPECT_EQ(r.t->playPosition(), 6000);
}

TEST(Song, ApplyRestartsFromThePlaceReachedAndSpeedScalesTheClock) {
  Rig r;
  r.win->trackModeOn = true;
  // With autoPlay off the open leaves the port merely Open, so the Playing seen later comes from
  // applyChanges().
  r.services.settings().autoPlay = false;
  const QString song = writeBytes(qvtest::tempPath("s.mid"), eightNotes());
  r.mp().durations[song] = 4.0;
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  r.t->applyChanges();  // nothing changed: nothing happens
  EXPECT_EQ(r.port().state(), MidiOutput::Open);
  r.engine.setTracksModified(true);
  r.t->songOutputMessagePlayed(2000);    // the song has reached its middle
  ASSERT_EQ(r.t->playPosition(), 2000);
  r.devices->clearLog();
  r.t->applyChanges();
  // The restart goes on in steps from the event loop.
  ASSERT_TRUE(qvtest::waitUntil([&] { return !r.t->busy(); }));
  EXPECT_EQ(r.port().state(), MidiOutput::Playing);
  EXPECT_NEAR(r.engine.startPointMs(), 2000, 5);
  EXPECT_NEAR(r.t->playPosition(), 2000, 5);
  EXPECT_FALSE(r.enabled("playButton"));
  EXPECT_TRUE(r.t->clockRunning());
  EXPECT_GE(r.devices->logSize(), 2048u);
  // The second half only: notes 64..67.
  r.devices->clearLog();
  // The limit is absolute, hence the current time is added. The second half lasts 2000 ms and 400
  // are to spare. Without ticks only the reports move the position.
  r.runSongTo(r.clock.nowNs() / 1e6 + 2400, false);
  int noteOns = 0;
  for (const RecordedMidi& m : r.devices->log())
    if ((m.status & 0xF0) == 0x90 && m.data2 > 0) {
      ++noteOns;
      // Note 64 is the fifth and starts at 4 * 500 = 2000 ms, exactly the restart point; a lower
      // note would mean the song began too early.
      EXPECT_GE(m.data1, 64);
    }
  EXPECT_EQ(noteOns, 4);

  r.t->setSpeed(100);
  EXPECT_EQ(r.engine.speedFactor(), 2.0);
  EXPECT_EQ(r.port().speed(), 100);
  r.t->clockTick();  // the clock's memory takes the place the reports raised it to
  const double before = r.t->playPosition();
  r.t->clockTick();
  // A tick is worth 100 ms of song at normal speed, so at factor 2.0 it adds 200.
  EXPECT_DOUBLE_EQ(r.t->playPosition(), before + 200);
}

TEST(Song, WithoutADeviceOrTrackModeTheMediaPlayerPlaysTheSong) {
  Rig r;
  // A directory of its own, so that the listing below shows this song and nothing else unless the
  // open adds a file.
  const QString song = writeBytes(qvtest::tempPath("dir/l.mid"), eightNotes());
  r.mp().durations[song] = 4.0;
  SongTextDelivery got;
  // Connected before the open, because the texts are delivered during it.
  QObject::connect(r.t, &PlayerTransport::songTextsRead, [&](const SongTextDelivery& d) { got = d; });
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  EXPECT_EQ(r.t->medium(), Medium::MediaPlayer);
  EXPECT_EQ(got.lyricText.trimmed(), "la!");
  EXPECT_EQ(QDir(QFileInfo(song).absolutePath()).entryList(QDir::Files), QStringList{"l.mid"});  // no copy beside it
  EXPECT_EQ(r.mp().playState(), MediaPlayer::Playing);

  Rig n;
  n.win->trackModeOn = true;
  // Track mode is on this time, so the missing device alone sends the song to the media player.
  n.ports.noMidiDevice = true;
  n.mp().durations[song] = 4.0;
  ASSERT_TRUE(n.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  EXPECT_EQ(n.t->medium(), Medium::MediaPlayer);
  EXPECT_EQ(n.mp().playState(), MediaPlayer::Playing);
  EXPECT_EQ(n.port().state(), MidiOutput::Closed);
}

TEST(Song, ADamagedSongSaysSoWithoutRetryAndLeavesNothingStarted) {
  Rig r;
  r.win->trackModeOn = true;
  const QString song = writeBytes(qvtest::tempPath("bad.mid"), "not a song at all");
  r.mp().durations[song] = 1.0;
  EXPECT_FALSE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  ASSERT_EQ(r.boxes->shown.size(), 1u);
  // Read, and no song: its own message with the name, and nothing to retry.
  EXPECT_TRUE(r.boxes->shown[0].text.startsWith(QString::fromUtf8(kMsgBadContent.english)));
  EXPECT_TRUE(r.boxes->shown[0].text.endsWith(song));
  EXPECT_EQ(r.boxes->shown[0].buttons, MsgButtons::Ok);
  EXPECT_NE(r.port().state(), MidiOutput::Playing);
  EXPECT_TRUE(r.win->isEnabled());
  EXPECT_FALSE(r.t->openInProgress());
  EXPECT_TRUE(r.enabled("openButton"));
  // The override cursor belongs to the whole application: one left behind would also reach the
  // tests that follow.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Once the file is whole, opening it again plays it.
  writeBytes(song, eightNotes());
  EXPECT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  EXPECT_EQ(r.boxes->shown.size(), 1u);
  EXPECT_EQ(r.port().state(), MidiOutput::Playing);
  // The tempo track and the note track.
  EXPECT_EQ(r.engine.trackCount(), 2);
}

TEST(Song, ReopeningAtAPositionKeepsTheSettingsAndThePositionDisplayOnce) {
  Rig r;
  r.win->trackModeOn = true;
  const QString song = writeBytes(qvtest::tempPath("k.mid"), eightNotes());
  r.mp().durations[song] = 4.0;
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  r.runSongTo(1000);
  // Changed after the first open, since a plain open resets the channels; the second open passes
  // true to keep them.
  r.engine.channels().channel(1).transposeSemitones = 3;
  r.t->setSpeed(-100);
  // Put in by hand, so that a kept display can be told from one written anew.
  r.win->label("runningTimeLabel")->setText("0' 01\"");
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 2000, true));
  EXPECT_EQ(r.engine.channels().channel(1).transposeSemitones, 3);
  EXPECT_EQ(r.engine.speedValue(), -100);
  EXPECT_EQ(r.engine.speedFactor(), 0.5);
  EXPECT_TRUE(r.engine.songReady());
  EXPECT_EQ(r.engine.startPointMs(), 2000);
  EXPECT_EQ(r.t->playPosition(), 2000);
  EXPECT_EQ(r.text("runningTimeLabel"), "0' 01\"");  // the stop of the open kept the display
  r.t->stop();                    // once: the next stop shows the start again
  EXPECT_EQ(r.text("runningTimeLabel"), "0' 00\"");
}

TEST(Song, ReopeningTheKeyboardBesideAPlayingSongLeavesItsNotesSounding) {
  Rig r;
  MidiOutput::Options o;
  // Both ports share one fake device list and one clock, so whatever the keyboard port sends lands
  // in the same log as the song's messages.
  o.devices = r.devices;
  o.clock = &r.clock;
  o.ownThread = false;
  r.ports.keyboardPort = std::make_unique<MidiOutput>(o);
  r.win->trackModeOn = true;
  // Stands in for the owner of the ports: the transport only asks for the keyboard to be opened or
  // closed, and this does it.
  QObject::connect(r.t, &PlayerTransport::keyboardPortsWanted, [&](bool open) {
    if (open)
      openKeyboardPortsBesideSong(r.ports);
    else
      closeKeyboardMidiPorts(r.ports);
  });
  const QString song = writeBytes(qvtest::tempPath("kb.mid"), eightNotes());
  r.mp().durations[song] = 4.0;
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  ASSERT_EQ(r.port().state(), MidiOutput::Playing);
  EXPECT_EQ(r.ports.keyboardPort->state(), MidiOutput::Open);
  r.devices->clearLog();
  closeKeyboardMidiPorts(r.ports);
  openKeyboardPortsBesideSong(r.ports);
  // Controllers 120 (all sound off) and 123 (all notes off) would cut the song's sounding notes if
  // the keyboard port sent them to the shared device.
  for (const RecordedMidi& m : r.devices->log())
    EXPECT_FALSE((m.status & 0xF0) == 0xB0 && (m.data1 == 120 || m.data1 == 123)) << int(m.data1);
  EXPECT_EQ(r.ports.keyboardPort->state(), MidiOutput::Open);
  // Stopped, the keyboard's device is reset as usual.
  r.t->stop();
  // Cleared after the stop, so that a 123 sent by the stop itself cannot pass for the keyboard's
  // reset.
  r.devices->clearLog();
  closeKeyboardMidiPorts(r.ports);
  openKeyboardPortsBesideSong(r.ports);
  bool reset = false;
  for (const RecordedMidi& m : r.devices->log()) reset |= (m.status & 0xF0) == 0xB0 && m.data1 == 123;
  EXPECT_TRUE(reset);
}
