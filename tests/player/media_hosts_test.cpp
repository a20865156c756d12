/*
 * Exercises the media hosts: how the output configuration is resolved from stored settings and
 * environment variables, what the real hosts read from fixture files, and how the fake player
 * reports the end of a run. The first case changes process-wide environment variables, so it reads
 * their values before touching them. The fake's end signal arrives through the event loop, so it
 * is counted only after processEvents().
 */
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <cstdlib>

#include "app/services.h"
#include "app/stored_settings.h"
#include "player/media/media_hosts.h"
#include "support/test_env.h"

TEST(MediaHosts, SoundOutputComesFromTheSettingsUnlessTheEnvironmentSaysOtherwise) {
  MemorySettingsStore s;
  s.write("MidiOut", "AudioSink", "pulsesink");
  s.write("MidiOut", "SynthDriver", "alsa");
  const QByteArray sink = qgetenv("QUAVERMOOR_AUDIO_SINK"), driver = qgetenv("QUAVERMOOR_SYNTH_DRIVER");
  // A sink chosen by the surrounding environment would mask the stored values checked next.
  unsetenv("QUAVERMOOR_AUDIO_SINK");
  unsetenv("QUAVERMOOR_SYNTH_DRIVER");
  MediaOutputConfig c = storedMediaOutput(&s);
  EXPECT_EQ(c.audioSink, "pulsesink");
  EXPECT_EQ(c.synthDriver, "alsa");
  // With no store to read and no variable set, the default sink comes back.
  EXPECT_EQ(storedMediaOutput(nullptr).audioSink, "autoaudiosink");
  setenv("QUAVERMOOR_AUDIO_SINK", "fakesink", 1);
  setenv("QUAVERMOOR_SYNTH_DRIVER", "null", 1);
  c = storedMediaOutput(&s);
  EXPECT_EQ(c.audioSink, "fakesink");
  EXPECT_EQ(c.synthDriver, "null");
  EXPECT_FALSE(c.effectiveSoundFont().isEmpty());
  setenv("QUAVERMOOR_AUDIO_SINK", sink.constData(), 1);
  setenv("QUAVERMOOR_SYNTH_DRIVER", driver.constData(), 1);
}

TEST(MediaHosts, TheRealHostsMeasureAndReadTags) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  MediaHosts h = MediaHosts::create(services);
  EXPECT_FALSE(h.mediaPlayer->autoStart());
  EXPECT_TRUE(h.mediaPlayer->soundCardEnabled());
  ASSERT_TRUE(h.mediaProbe->setFileName(qvtest::fixture("media/tagged.mp3")));
  EXPECT_NEAR(h.mediaProbe->duration(), 1.5, 0.05);
  h.mciProbe->setFileName(qvtest::fixture("media/tone.wav"));
  h.mciProbe->setWait(true);
  ASSERT_TRUE(h.mciProbe->setCommand(MciCommand::Open));
  EXPECT_NEAR(h.mciProbe->length(), 1200, 50);
  h.id3Reader->setFileName(qvtest::fixture("media/tagged.mp3"));
  ASSERT_TRUE(h.id3Reader->readTag());
  EXPECT_EQ(h.id3Reader->artist(), "The Quay Band");
}

TEST(MediaHosts, TheFakePlayerEndsOncePerRun) {
  MediaHosts h = fakeMediaHosts();
  auto* p = static_cast<FakeMediaPlayer*>(h.mediaPlayer.get());
  p->durations["/a.mp3"] = 3.0;
  int ends = 0;
  QObject::connect(p, &MediaPlayer::EndOfStream, [&](long) { ++ends; });
  ASSERT_TRUE(p->setFileName("/a.mp3"));
  EXPECT_DOUBLE_EQ(p->duration(), 3.0);
  p->play();
  p->finishPlaying();
  // Still the same run, so this second call must not add another end.
  p->finishPlaying();
  QCoreApplication::processEvents();
  EXPECT_EQ(ends, 1);
  // Stop and play begin a new run, for which another end would be due.
  p->stop();
  p->play();
  p->finishPlaying();
  p->setFileName("/a.mp3");  // a new medium before the end was delivered
  QCoreApplication::processEvents();
  EXPECT_EQ(ends, 1);
  // This path has no entry in durations, so the fake reports it as not found.
  EXPECT_FALSE(p->setFileName("/b.mp3"));
  EXPECT_EQ(p->lastError().code, MediaError::FileNotFound);
}
