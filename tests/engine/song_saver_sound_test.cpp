// The saved copy in programs no one here wrote: midicsv reads it without a complaint, and
// FluidSynth's own file player sounds the same notes that our engine sounds for the song with
// the user's changes (the muted channel absent, the transposed one moved, the speed kept).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstring>

#include "app/services.h"
#include "engine/channel_state_ops.h"
#include "engine/song_engine.h"
#include "engine/song_saver.h"
#include "formats/midi_file.h"
#include "platform/midi_render.h"
#include "platform/midi_synth.h"
#include "support/audio_measure.h"
#include "support/smf_builder.h"
#include "support/test_env.h"

namespace {

using qvtest::pitchHz;

constexpr int kRate = 22050;

// Every two seconds a one-second note on a square-wave lead: A4 on channel 1, E5 on channel 2,
// A4 on channel 3, A4 on channel 1 again. 480 ticks a quarter at 120 bpm: 960 ticks a second.
QByteArray fourNotes() {
  qvtest::TrackBytes t;
  t.tempo(0, 500000).program(0, 1, 80).program(0, 2, 80).program(0, 3, 80);
  t.volume(0, 1, 100).volume(0, 2, 100).volume(0, 3, 100);
  t.on(0, 1, 69).off(960, 1, 69);
  t.on(960, 2, 76).off(960, 2, 76);
  t.on(960, 3, 69).off(960, 3, 69);
  t.on(960, 1, 69).off(960, 1, 69);
  t.end(480);
  return qvtest::song(1, 480, {t});
}

constexpr int kSpeedValue = 50;  // 1.5 times
constexpr double kFactor = 1.5;

// 16-bit PCM WAV, as FluidSynth writes it, into the left and right channels.
bool readWav(const QString& path, RenderedAudio& a) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray b = f.readAll();
  if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return false;
  int channels = 0, bits = 0;
  qsizetype pos = 12;
  while (pos + 8 <= b.size()) {
    const QByteArray id = b.mid(pos, 4);
    uint32_t len = 0;
    std::memcpy(&len, b.constData() + pos + 4, 4);
    const qsizetype body = pos + 8;
    if (id == "fmt " && len >= 16) {
      channels = uint8_t(b[body + 2]) | (uint8_t(b[body + 3]) << 8);
      a.sampleRate = int(uint8_t(b[body + 4]) | (uint8_t(b[body + 5]) << 8) | (uint8_t(b[body + 6]) << 16));
      bits = uint8_t(b[body + 14]);
    } else if (id == "data" && channels == 2 && bits == 16) {
      const qsizetype frames = std::min<qsizetype>(len, b.size() - body) / 4;
      a.left.resize(size_t(frames));
      a.right.resize(size_t(frames));
      for (qsizetype i = 0; i < frames; ++i) {
        int16_t l, r;
        std::memcpy(&l, b.constData() + body + i * 4, 2);
        std::memcpy(&r, b.constData() + body + i * 4 + 2, 2);
        a.left[size_t(i)] = l / 32768.0f;
        a.right[size_t(i)] = r / 32768.0f;
      }
      return true;
    }
    pos = body + qsizetype(len) + (len & 1);
  }
  return false;
}

struct ToolRun {
  int exitCode = -1;
  QString errors;
};

ToolRun runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  ToolRun r;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    r.errors = QStringLiteral("did not finish");
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.errors = QString::fromLocal8Bit(p.readAllStandardError());
  return r;
}

TEST(SongSaverSound, OtherProgramsReadTheCopyAndSoundWhatTheEngineSoundsForTheChangedSong) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  const QString midicsv = QStandardPaths::findExecutable("midicsv");
  const QString fluidsynth = QStandardPaths::findExecutable("fluidsynth");
  ASSERT_FALSE(midicsv.isEmpty()) << "midicsv is missing (scripts/deps.sh installs it)";
  ASSERT_FALSE(fluidsynth.isEmpty()) << "fluidsynth is missing (scripts/deps.sh installs it)";

  Midifile song;
  const QByteArray bytes = fourNotes();
  ASSERT_TRUE(song.loadBytes(bytes.constData(), bytes.size()));

  // The source with the changes, through our engine.
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  MidiPorts ports;
  SongEngine songEngine(services, ports);
  ASSERT_TRUE(songEngine.loadBytes(bytes));
  songEngine.channels().channel(2).muted = true;
  songEngine.channels().channel(3).transposeSemitones = 12;
  MidiOfflineRender port;
  songEngine.queueTo(port, SongQueue::Request{true});
  RenderedAudio engine;
  MidiRenderOptions o;
  o.sampleRate = kRate;
  o.speedValue = kSpeedValue;
  QString error;
  ASSERT_TRUE(port.render(engine, o, &error)) << error.toStdString();

  // The same changes saved, and the copy played by FluidSynth's own player.
  SongSaveInput in;
  in.song = &song;
  in.channels[2].on = false;
  in.channels[3].transpose = 12;
  in.speedValue = kSpeedValue;
  in.keyboard = {3, 90, 2, 40};
  QByteArray saved;
  ASSERT_TRUE(buildSavedSong(in, saved));
  const QString copy = qvtest::tempPath("copy_(V).MID");
  {
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(saved);
  }

  const QString csv = qvtest::tempPath("copy.csv");
  const ToolRun parsed = runTool(midicsv, {copy, csv});
  EXPECT_EQ(parsed.exitCode, 0);
  EXPECT_TRUE(parsed.errors.isEmpty()) << parsed.errors.toStdString();
  QFile csvFile(csv);
  ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
  const QString table = QString::fromLatin1(csvFile.readAll());
  EXPECT_TRUE(table.contains("0, 0, Header, 1, 1, 720")) << table.left(200).toStdString();
  EXPECT_TRUE(table.contains("1, 0, Control_c, 0, 104, 127"));
  EXPECT_TRUE(table.contains("1, 0, Control_c, 0, 21, 3"));
  EXPECT_TRUE(table.contains("Note_on_c, 2, 81, 100"));  // channel 3 (2 from 0) moved up an octave

  const QString wav = qvtest::tempPath("copy.wav");
  const ToolRun rendered = runTool(fluidsynth, {"-n", "-i", "-q", "-R", "0", "-C", "0", "-r", QString::number(kRate),
                                        "-F", wav, midiSoundFontPath(), copy});
  ASSERT_EQ(rendered.exitCode, 0) << rendered.errors.toStdString();
  RenderedAudio player;
  ASSERT_TRUE(readWav(wav, player));
  ASSERT_EQ(player.sampleRate, kRate);

  // Each note sounds from k * 2 s / 1.5 for 1 s / 1.5; both renders start it within 150 ms.
  struct Note {
    double hz;  // 0: silent
  };
  const Note notes[] = {{440.0}, {0.0}, {880.0}, {440.0}};
  for (int k = 0; k < 4; ++k) {
    const double from = k * 2000.0 / kFactor + 200, to = from + 350;
    for (const RenderedAudio* a : {&engine, &player}) {
      const char* who = a == &engine ? "engine" : "fluidsynth";
      if (notes[k].hz == 0) {
        EXPECT_LT(a->rms(from, to), 0.001) << who << " note " << k;
      } else {
        EXPECT_GT(a->rms(from, to), 0.005) << who << " note " << k;
        EXPECT_NEAR(pitchHz(*a, from, to), notes[k].hz, notes[k].hz / 30) << who << " note " << k;
      }
      // Between the notes, both are quiet: the copy keeps the song's timing at the new speed.
      const double gap = (k * 2000.0 + 1500.0) / kFactor + 150;
      EXPECT_LT(a->rms(gap, gap + 200), 0.01) << who << " gap " << k;
    }
  }
}

}  // namespace
