// End to end: a song opened through the song engine sounds for its whole length, and media files
// played by the real GStreamer back end reach the sound sink to their end, after which a
// command-line start ends the program.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/midi_render.h"
#include "platform/smf_fixture.h"
#include "support/audio_measure.h"
#include "transport_rig.h"

using namespace transporttest;

namespace {
// A scale of eight notes, one every 250 ms, each held 200 ms: 2000 ms.
QByteArray scaleSong() {
  using namespace mediatest;
  std::vector<Ev> ev{{0, QByteArray("\xC0\x00", 2)}};
  quint32 gap = 0;
  for (int i = 0; i < 8; ++i) {
    ev.push_back({gap, QByteArray("\x90", 1) + char(60 + i) + char(110)});
    ev.push_back({77, QByteArray("\x80", 1) + char(60 + i) + char(0)});
    gap = 19;
  }
  ev.push_back({0, endOfTrack()});
  return smf(1, 192, {track({{0, tempo(500000)}, {0, endOfTrack()}}), track(ev)});
}

// Root mean square of each `windowMs` of a 16-bit PCM WAV file's samples.
std::vector<double> wavWindowsRms(const QString& path, double windowMs, double* lengthMs) {
  const RenderedAudio a = qvtest::readWav16(path);
  *lengthMs = a.durationMs();
  std::vector<double> out;
  for (double from = 0; from + windowMs <= *lengthMs; from += windowMs) out.push_back(a.rms(from, from + windowMs));
  return out;
}

struct EnvOverride {
  QByteArray name, old;
  EnvOverride(const char* n, const QString& value) : name(n), old(qgetenv(n)) { qputenv(n, value.toUtf8()); }
  ~EnvOverride() { qputenv(name.constData(), old); }
};
}  // namespace

TEST(SoundEndToEnd, ASongThroughTheSongEngineSoundsToItsEnd) {
  Rig r;
  int ends = 0;  // command-line ends said (the program would end on each)
  QObject::connect(r.t, &PlayerTransport::mediumEnded, [&](const MediumEnd& e) { ends += e.automatic ? 1 : 0; });
  r.win->trackModeOn = true;
  r.t->setAutoMode(true);
  const QString song = writeBytes(qvtest::tempPath("scale.mid"), scaleSong());
  r.mp().durations[song] = 2.0;
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::KeepRecentOrder, 0, false));
  ASSERT_EQ(r.t->medium(), Medium::Song);
  r.runSongTo(2600);
  EXPECT_EQ(ends, 1);

  // What reached the device, rendered through the synth at the times it arrived.
  MidiOfflineRender render;
  for (const RecordedMidi& m : r.devices->log()) render.queue(m.atNs / 1000000, m.status, m.data1, m.data2, 0);
  RenderedAudio audio;
  QString error;
  MidiRenderOptions o;
  o.tailMs = 200;
  ASSERT_TRUE(render.render(audio, o, &error)) << error.toStdString();
  ASSERT_GE(audio.durationMs(), 2000);
  // Every quarter of a second of the song has sound.
  for (int w = 0; w < 8; ++w) EXPECT_GT(audio.rms(w * 250 + 150, w * 250 + 250), 1e-3) << "window " << w;
}

TEST(SoundEndToEnd, MediaFilesThroughGStreamerPlayToTheEndAndEndTheProgram) {
  struct Case { const char* file; double lengthMs; };
  for (const Case& c : {Case{"media/tone.wav", 1200}, Case{"media/tagged.mp3", 1500}}) {
    const QString out = qvtest::tempPath(QStringLiteral("sink-%1.wav").arg(QFileInfo(c.file).baseName()));
    EnvOverride sink("QUAVERMOOR_AUDIO_SINK", "wav:" + out);
    double measured = 0;
    {
      Services probe;
      probe.setSettingsStore(std::make_unique<MemorySettingsStore>());
      auto hosts = std::make_unique<MediaHosts>(MediaHosts::create(probe));
      Rig r(std::move(hosts));
      int ends = 0;  // command-line ends said (the program would end on each)
      QObject::connect(r.t, &PlayerTransport::mediumEnded, [&](const MediumEnd& e) { ends += e.automatic ? 1 : 0; });
      r.t->setAutoMode(true);
      ASSERT_TRUE(r.t->openMediaFile(qvtest::fixture(c.file), OpenRequest::KeepRecentOrder, 0, false)) << c.file;
      EXPECT_NEAR(r.t->lengthMs(), c.lengthMs, 60) << c.file;
      QElapsedTimer waited;
      waited.start();
      while (ends == 0 && waited.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      EXPECT_EQ(ends, 1) << c.file;
      measured = r.t->lengthMs();
    }
    double lengthMs = 0;
    const std::vector<double> rms = wavWindowsRms(out, 100, &lengthMs);
    EXPECT_NEAR(lengthMs, measured, 150) << c.file;
    ASSERT_GE(rms.size(), size_t(measured / 100) - 2) << c.file;
    // Sound all through, up to the last tenth of a second.
    for (size_t i = 1; i + 1 < rms.size(); ++i) EXPECT_GT(rms[i], 1e-3) << c.file << " window " << i;
  }
}

TEST(SoundEndToEnd, ASongPlaysInRealTimeOnTheBuiltInSynthAndEveryMessageIsReported) {
  Rig r;
  int ends = 0;  // command-line ends said (the program would end on each)
  QObject::connect(r.t, &PlayerTransport::mediumEnded, [&](const MediumEnd& e) { ends += e.automatic ? 1 : 0; });
  r.ports.songPort = std::make_unique<MidiOutput>();  // the system's devices: -1 is the built-in synth
  r.win->trackModeOn = true;
  r.t->setAutoMode(true);
  const QString song = writeBytes(qvtest::tempPath("rt.mid"), scaleSong());
  r.mp().durations[song] = 2.0;
  int reports = 0;
  QObject::connect(r.ports.songPort.get(), &MidiOutput::messagePlayed, [&](int) { ++reports; });
  QElapsedTimer run;
  run.start();
  ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::KeepRecentOrder, 0, false));
  ASSERT_EQ(r.ports.songPort->state(), MidiOutput::Playing);
  const int queued = int(r.ports.songPort->queuedCount());
  // The limit only stops a song that never ends: the start loads the SoundFont, slow on a busy machine.
  while (ends == 0 && run.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(ends, 1);
  EXPECT_GE(run.elapsed(), 1900);
  EXPECT_EQ(reports, queued);
}
