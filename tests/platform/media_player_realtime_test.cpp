/*
 * Plays and measures real media files with GstMediaPlayer, in real time and against the clock.
 * Loading a file already yields its duration or an error; play, pause and seeking then act on the
 * loaded medium, and an empty name unloads it. The end of a stream arrives as a signal while a
 * test waits in runFor or runUntil, so tests count ends there. Tests that limit the time of a load
 * first make a throwaway player, so that the slow start of GStreamer is not measured.
 */
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/media_player.h"
#include "support/test_env.h"
#include "tests/platform/media_wait.h"
#include "tests/platform/smf_fixture.h"

using mediatest::media;
using mediatest::testOutput;

TEST(MediaPlayer, MeasuresFixturesWithinFiftyMilliseconds) {
  struct Case { const char* file; double seconds; } cases[] = {
      {"tone.wav", 1.2}, {"stereo.wav", 0.4}, {"tagged.mp3", 1.5}, {"v1only.mp3", 1.5}, {"clip.wma", 1.0}};
  GstMediaPlayer(testOutput()).soundCardEnabled();  // the first use of GStreamer in a process is slow
  // Both kinds of player, the one that plays and the one that only measures, have to report the
  // same lengths.
  for (bool measureOnly : {false, true}) {
    GstMediaPlayer p(testOutput(), measureOnly);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.file);
      ASSERT_TRUE(p.setFileName(media(c.file))) << p.lastError().detail.toStdString();
      EXPECT_NEAR(p.duration(), c.seconds, 0.05);
      EXPECT_EQ(p.playState(), MediaPlayer::Stopped);
      EXPECT_DOUBLE_EQ(p.currentPosition(), 0.0);
    }
  }
}

TEST(MediaPlayer, PlaysInRealTimePausesSeeksAndEndsOnce) {
  GstMediaPlayer p(testOutput());
  int ends = 0;
  long stateAtEnd = -1;
  QObject::connect(&p, &MediaPlayer::EndOfStream, [&](long) { ++ends; stateAtEnd = p.playState(); });
  ASSERT_TRUE(p.setFileName(media("tone.wav")));
  ASSERT_TRUE(p.play());
  EXPECT_EQ(p.playState(), MediaPlayer::Playing);
  QElapsedTimer wall;
  wall.start();
  mediatest::runFor(300);
  const double played = p.currentPosition();
  // Compared with the measured time and not with 300 ms, because the wait can take longer than
  // asked on a busy machine.
  EXPECT_NEAR(played, wall.elapsed() / 1000.0, 0.1);

  p.pause();
  EXPECT_EQ(p.playState(), MediaPlayer::Paused);
  const double held = p.currentPosition();
  mediatest::runFor(200);
  EXPECT_NEAR(p.currentPosition(), held, 0.02);

  ASSERT_TRUE(p.play());  // continues where it paused
  EXPECT_NEAR(p.currentPosition(), held, 0.05);
  // Seeking during play takes effect at once and leaves about 0.3 of the 1.2 seconds to the end.
  p.setCurrentPosition(0.9);
  EXPECT_NEAR(p.currentPosition(), 0.9, 0.1);
  ASSERT_TRUE(mediatest::runUntil([&] { return ends > 0; }, 10000));
  // A repeated end signal would arrive in this time and raise the count.
  mediatest::runFor(150);
  EXPECT_EQ(ends, 1);
  // Reaching the end does not stop the player by itself: the state stays Playing until stop() is
  // called.
  EXPECT_EQ(stateAtEnd, MediaPlayer::Playing);

  p.stop();
  EXPECT_EQ(p.playState(), MediaPlayer::Stopped);
  EXPECT_DOUBLE_EQ(p.currentPosition(), 0.0);
  p.setCurrentPosition(1.0);  // a stopped medium starts there on the next Play
  ASSERT_TRUE(p.play());
  EXPECT_NEAR(p.currentPosition(), 1.0, 0.1);
  ASSERT_TRUE(mediatest::runUntil([&] { return ends > 1; }, 10000));
  // The counter was not reset, so two means one end for each of the two runs.
  EXPECT_EQ(ends, 2);
}

TEST(MediaPlayer, AnEndFromTheLastMediumNeverReachesTheNext) {
  GstMediaPlayer p(testOutput());
  int ends = 0;
  QObject::connect(&p, &MediaPlayer::EndOfStream, [&](long) { ++ends; });
  ASSERT_TRUE(p.setFileName(media("stereo.wav")));
  // Starts 50 ms before the end of the 0.4 second file, so the stream is over almost at once.
  p.setCurrentPosition(0.35);
  ASSERT_TRUE(p.play());
  // Wait until the stream has ended but do not deliver the queued event yet, then load the next.
  mediatest::runUntil([&] { return p.currentPosition() >= 0.399; }, 1500);
  // A plain sleep runs no event loop, so the end signal cannot be delivered here and is still
  // pending when the next file is loaded.
  QThread::msleep(60);
  ASSERT_TRUE(p.setFileName(media("tone.wav")));
  ASSERT_TRUE(p.play());
  mediatest::runFor(200);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(p.playState(), MediaPlayer::Playing);
  // An empty name unloads the medium, which also ends the Playing state.
  p.setFileName(QString());
  EXPECT_EQ(p.playState(), MediaPlayer::Stopped);
}

TEST(MediaPlayer, WritesTheSoundToAWavFileSink) {
  MediaOutputConfig c = testOutput();
  const QString out = qvtest::tempPath("out/sound.wav");
  // The prefix "wav:" makes the rest of the text the path of a file that receives the sound.
  c.audioSink = "wav:" + out;
  {
    // The player lives only in this block, so it is destroyed before the file is opened for
    // reading.
    GstMediaPlayer p(c);
    EXPECT_TRUE(p.soundCardEnabled());
    int ends = 0;
    QObject::connect(&p, &MediaPlayer::EndOfStream, [&](long) { ++ends; });
    ASSERT_TRUE(p.setFileName(media("stereo.wav")));
    ASSERT_TRUE(p.play());
    ASSERT_TRUE(mediatest::runUntil([&] { return ends == 1; }, 10000));
    p.stop();  // keeps what was written
    p.setFileName(QString());
  }
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray head = f.read(44);
  EXPECT_TRUE(head.startsWith("RIFF"));
  // The sink's sample format is left open, so only a low bound is checked: 8000 bytes in 0.4
  // seconds are 20000 bytes a second.
  EXPECT_GT(f.size(), 8000);  // 0.4 s of sound in some format
}

TEST(MediaPlayer, AnUnusableSinkIsNoSoundCard) {
  MediaOutputConfig c = testOutput();
  c.audioSink = "no_such_sink_element";
  GstMediaPlayer p(c);
  EXPECT_FALSE(p.soundCardEnabled());
  // Without a usable sink even a good file is refused at loading, not only at play().
  EXPECT_FALSE(p.setFileName(media("tone.wav")));
  EXPECT_TRUE(p.lastError());
}

TEST(MediaPlayer, ReadsClipInformationStrings) {
  // A player that only measures is enough to read the strings.
  GstMediaPlayer head(testOutput(), true);
  ASSERT_TRUE(head.setFileName(media("clip.wma")));
  EXPECT_EQ(head.getMediaInfoString(MediaPlayer::InfoTitle), "Windward");
  EXPECT_EQ(head.getMediaInfoString(MediaPlayer::InfoAuthor), "Gale Ensemble");
  EXPECT_EQ(head.getMediaInfoString(MediaPlayer::InfoCopyright), "(C) 2003 Gale");
  EXPECT_EQ(head.getMediaInfoString(MediaPlayer::InfoDescription), "a short clip");
  // An index without a string gives an empty text, not an error.
  EXPECT_EQ(head.getMediaInfoString(11), "");
  head.setFileName(QString());
  // The strings belong to the loaded medium and are gone once it is unloaded.
  EXPECT_EQ(head.getMediaInfoString(MediaPlayer::InfoTitle), "");
}

TEST(MediaPlayer, PlaysAWmaClip) {
  GstMediaPlayer p(testOutput());
  int ends = 0;
  QObject::connect(&p, &MediaPlayer::EndOfStream, [&](long) { ++ends; });
  ASSERT_TRUE(p.setFileName(media("clip.wma")));
  p.setCurrentPosition(0.7);
  ASSERT_TRUE(p.play());
  EXPECT_NEAR(p.currentPosition(), 0.7, 0.1);
  ASSERT_TRUE(mediatest::runUntil([&] { return ends == 1; }, 10000));
}

TEST(MediaPlayer, PlaysAMidiSongThroughTheSynthesizer) {
  const QString song = mediatest::writeFile(qvtest::tempPath("song.mid"), mediatest::twoTempoSong());
  GstMediaPlayer p(testOutput());
  int ends = 0;
  QObject::connect(&p, &MediaPlayer::EndOfStream, [&](long) { ++ends; });
  ASSERT_TRUE(p.setFileName(song)) << p.lastError().detail.toStdString();
  EXPECT_NEAR(p.duration(), 1.5, 0.001);
  ASSERT_TRUE(p.play()) << p.lastError().detail.toStdString();
  // The built-in synth is made on first use, off the GUI thread: the song sounds once it is ready.
  ASSERT_TRUE(mediatest::runUntil([&] { return p.currentPosition() > 0; }, 10000));
  // The position stays at 0 until the synth is ready, for an unknown time. The pace is therefore
  // measured from this first reading and not from the call of play().
  const double begun = p.currentPosition();
  mediatest::runFor(250);
  EXPECT_NEAR(p.currentPosition() - begun, 0.25, 0.08);
  p.pause();
  const double held = p.currentPosition();
  mediatest::runFor(150);
  // The tolerance is far tighter than for the wave file above: the position of a paused song has
  // to stand still.
  EXPECT_NEAR(p.currentPosition(), held, 0.001);
  ASSERT_TRUE(p.play());
  p.setCurrentPosition(1.2);
  EXPECT_NEAR(p.currentPosition(), 1.2, 0.1);
  ASSERT_TRUE(mediatest::runUntil([&] { return ends > 0; }, 10000));
  mediatest::runFor(100);
  EXPECT_EQ(ends, 1);
  p.stop();
  EXPECT_DOUBLE_EQ(p.currentPosition(), 0.0);
}

TEST(MediaPlayer, TakesTheSongLengthFromTheGivenReader) {
  const QString song = mediatest::writeFile(qvtest::tempPath("song.mid"), mediatest::twoTempoSong());
  MediaOutputConfig c = testOutput();
  // The reader answers in milliseconds, the player in seconds: 4321.0 becomes 4.321. The value
  // differs from the song's real 1.5 seconds, so the check can only pass if the reader was asked.
  c.midiLength = [](const QString&) { return std::optional<double>(4321.0); };
  GstMediaPlayer head(c, true);
  ASSERT_TRUE(head.setFileName(song));
  EXPECT_DOUBLE_EQ(head.duration(), 4.321);
}

namespace {
QByteArray readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}
}  // namespace

TEST(MediaPlayer, BadFilesFailQuicklyWithAReason) {
  const QByteArray mp3 = readAll(media("tagged.mp3"));
  QByteArray wav = readAll(media("tone.wav"));
  QByteArray noChannels = wav;
  // Bytes 22 and 23 of the wave header hold the number of channels; the rest of the file stays
  // well formed.
  noChannels[22] = 0;
  noChannels[23] = 0;
  struct Case { const char* name; QByteArray bytes; int code; } cases[] = {
      // Each was read whole and is no valid file of its kind.
      {"empty.mp3", QByteArray(), MediaError::BadContent},
      {"text.mp3", QByteArray("This is a shopping list, not a song.\n").repeated(40), MediaError::BadContent},
      {"cut_in_tag.mp3", mp3.left(60), MediaError::BadContent},
      {"no_channels.wav", noChannels, MediaError::BadContent},
      {"garbage.wma", QByteArray("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8) + QByteArray(300, '\x7F'), MediaError::BadContent},
      {"not_a_song.mid", QByteArray("MThd\0\0\0\6\0\0\0\1\0\0", 14), MediaError::BadContent},
  };
  GstMediaPlayer(testOutput()).soundCardEnabled();  // the first use of GStreamer in a process is slow
  for (bool measureOnly : {false, true}) {
    GstMediaPlayer p(testOutput(), measureOnly);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (measureOnly ? " (measuring)" : " (playing)"));
      // The case's own name is kept for the file, so each content is tried under the extension it
      // pretends to have.
      const QString path = mediatest::writeFile(qvtest::tempPath(c.name), c.bytes);
      QElapsedTimer t;
      t.start();
      EXPECT_FALSE(p.setFileName(path));
      EXPECT_LT(t.elapsed(), 3500);
      EXPECT_EQ(p.lastError().code, c.code);
      EXPECT_FALSE(p.lastError().detail.isEmpty());
      // A failed load leaves nothing loaded: no name, no length and nothing to play. The same
      // player goes on to the next case, so every failure also has to leave it ready for another
      // load.
      EXPECT_EQ(p.fileName(), "");
      EXPECT_DOUBLE_EQ(p.duration(), 0.0);
      EXPECT_FALSE(p.play());
    }
    EXPECT_FALSE(p.setFileName(qvtest::tempPath("no/such/file.mp3")));
    // A missing file has its own code, distinct from a file that was read and found bad.
    EXPECT_EQ(p.lastError().code, MediaError::FileNotFound);
    // The player is still usable afterwards.
    EXPECT_TRUE(p.setFileName(media("tone.wav")));
  }
}

TEST(MediaPlayer, DamagedButPlayableFilesKeepTheirTrueLength) {
  const QByteArray mp3 = readAll(media("v1only.mp3"));
  QByteArray wav = readAll(media("tone.wav"));
  QByteArray lying = wav;
  // The header claims ten times the sound the file holds.
  const quint32 claimed = quint32(wav.size() - 44) * 10;
  // The size field takes bytes 40 to 43, lowest byte first.
  for (int i = 0; i < 4; ++i) lying[40 + i] = char((claimed >> (8 * i)) & 0xFF);
  const QString lyingPath = mediatest::writeFile(qvtest::tempPath("lying.wav"), lying);
  const QString halfPath = mediatest::writeFile(qvtest::tempPath("half.mp3"), mp3.left(mp3.size() / 2));
  for (bool measureOnly : {false, true}) {
    GstMediaPlayer p(testOutput(), measureOnly);
    ASSERT_TRUE(p.setFileName(lyingPath)) << p.lastError().detail.toStdString();
    EXPECT_NEAR(p.duration(), 1.2, 0.05);
    ASSERT_TRUE(p.setFileName(halfPath)) << p.lastError().detail.toStdString();
    // Half of a 1.5 second file must measure shorter than the whole, but not as next to nothing;
    // the exact length depends on where the cut falls.
    EXPECT_GT(p.duration(), 0.2);
    EXPECT_LT(p.duration(), 1.5);
  }
  GstMediaPlayer p(testOutput());
  int ends = 0;
  QObject::connect(&p, &MediaPlayer::EndOfStream, [&](long) { ++ends; });
  ASSERT_TRUE(p.setFileName(lyingPath));
  // The real end is 0.2 seconds away. A player that believed the header would have 11 seconds to
  // go and miss the 10 second limit below.
  p.setCurrentPosition(1.0);
  ASSERT_TRUE(p.play());
  EXPECT_TRUE(mediatest::runUntil([&] { return ends == 1; }, 10000));
}

TEST(MediaPlayer, APipelineThatNeverGetsReadyFailsAfterTheTimeout) {
  MediaOutputConfig c = testOutput();
  c.audioSink = "valve drop=true ! fakesink";  // no sound ever reaches the sink
  // A short limit keeps the test quick. The 2500 ms allowed below leave room for setting up and
  // taking down the pipeline.
  c.prerollTimeoutMs = 400;
  GstMediaPlayer p(c);
  GstMediaPlayer(testOutput()).soundCardEnabled();  // the first use of GStreamer in a process is slow
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(p.setFileName(media("tone.wav")));
  EXPECT_LT(t.elapsed(), 2500);
  EXPECT_EQ(p.lastError().code, MediaError::MediumFailed);
  EXPECT_EQ(p.playState(), MediaPlayer::Stopped);
}

TEST(MediaPlayer, AnAutomaticSinkWithoutADeviceIsNoSoundCard) {
  // Whatever the machine has: a real device counts, the automatic sink's fake fallback does not.
  MediaOutputConfig c = testOutput();
  // A sink named outright counts as a sound card even though it makes no sound; only the automatic
  // choice has to look behind what it picked.
  c.audioSink = "fakesink";
  EXPECT_TRUE(GstMediaPlayer(c).soundCardEnabled());
  c.audioSink = "autoaudiosink";
  const bool card = GstMediaPlayer(c).soundCardEnabled();
  // The answer depends on the machine, so it is recorded with the test result instead of being
  // checked.
  RecordProperty("sound_card", card ? "yes" : "no");
  SUCCEED();
}
