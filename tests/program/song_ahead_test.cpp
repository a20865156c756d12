// The command line's song begins to play before the windows are built, on the synth's media-player
// bank, and the whole program, started with it on its command line, takes it over where it stands:
// the song sounds as one start of the player's own queue from the moment it began (every message
// once, in the block it is due in), and the window shows the place the song has reached, not 0.
// Rendered by hand on a synth engine of the test's own, beside the same program started without
// the song played ahead.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <mutex>

#include "platform/media_stream.h"
#include "platform/midi_synth.h"
#include "platform/synth_engine.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/transport/player_transport.h"
#include "program_run.h"
#include "start/process_start.h"
#include "tests/fakes/fake_midi_ports.h"

namespace {

// Four seconds at 480 ticks a quarter and 120 bpm (96 ticks are 100 ms): a piano note every
// 100 ms, held 70 ms, with a controller after it, and a violin's between them, held 40 ms.
QByteArray fourSeconds() {
  QByteArray a("\x00\xC0\x00", 3), b("\x00\xC1\x28", 3);
  for (int i = 0; i < 40; ++i) {
    a.append(char(i ? 16 : 0)).append(char(0x90)).append(char(60 + i % 12)).append(char(100));
    a.append(char(67)).append(char(0x80)).append(char(60 + i % 12)).append(char(0));
    a.append(char(13)).append(char(0xB0)).append(char(1)).append(char(i));
    b.append(char(i ? 56 : 48)).append(char(0x91)).append(char(48 + i % 12)).append(char(80));
    b.append(char(40)).append(char(0x81)).append(char(48 + i % 12)).append(char(0));
  }
  QByteArray song("MThd\0\0\0\x06\0\x01\0\x02\x01\xE0", 14);
  for (QByteArray t : {a, b}) {
    t.append("\x00\xFF\x2F\x00", 4);
    const uint32_t n = uint32_t(t.size());
    song.append("MTrk", 4).append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n)).append(t);
  }
  return song;
}

// The process start as the launcher leaves it: the song read whole, no synth begun.
class ReadStart final : public ProcessStart {
 public:
  explicit ReadStart(const QString& path) : song_(readStartSong(QFile::encodeName(path).toStdString())) {}
  const StartSong* song() const override { return &song_; }
  MadeFluidSynth takeSynth(const FluidSynthRecipe&) override { return {}; }
  EndRequests* endRequests() const override { return nullptr; }

 private:
  StartSong song_;
};

struct Reached {
  int64_t frame;
  int synthChannel;
  uint8_t status, data1, data2;
  bool operator==(const Reached&) const = default;
  friend void PrintTo(const Reached& r, std::ostream* os) {
    *os << "{frame " << r.frame << ", channel " << r.synthChannel << ", " << int(r.status) << " " << int(r.data1) << " "
        << int(r.data2) << "}";
  }
};

// A synth engine rendered by the test, with what reached it.
struct HandEngine {
  std::mutex mu;
  std::vector<Reached> reached;
  std::shared_ptr<SynthEngine> engine;
  HandEngine() {
    SynthEngineOptions o;
    o.driver = "manual";
    o.channelTap = [this](int64_t f, int ch, uint8_t s, uint8_t d1, uint8_t d2) {
      std::lock_guard<std::mutex> lock(mu);
      reached.push_back({f, ch, s, d1, d2});
    };
    engine = std::make_shared<SynthEngine>(o);
    EXPECT_TRUE(engine->waitUntilLoaded(20000));
  }
  void render(int blocks) {
    std::vector<float> l(64), r(64);
    for (int i = 0; i < blocks; ++i) engine->renderManual(64, l.data(), r.data());
  }
  std::vector<Reached> taken() {
    std::lock_guard<std::mutex> lock(mu);
    return reached;
  }
  // From the first message on, frames counted from it, to the song's end: what the player sends
  // once it hears the song has ended (every channel's notes off) comes whenever it hears it.
  std::vector<Reached> fromFirst() {
    std::vector<Reached> r = taken();
    while (!r.empty() && r.back().status == 0xB0 + (r.back().synthChannel % 16) && r.back().data1 == 123) r.pop_back();
    const int64_t first = r.empty() ? 0 : r.front().frame;
    for (Reached& m : r) m.frame -= first;
    return r;
  }
};

// The whole program on fake MIDI ports, its media player's songs on `synth`'s media-player bank.
struct ProgramOn : WholeProgram {
  explicit ProgramOn(HandEngine& synth) {
    putTestPorts(ports(),
                 MidiOutput::Options{std::make_shared<FakeMidiOutDevices>(QStringList{"Fake Synth"}), nullptr, true});
    MediaHosts hosts = MediaHosts::create(services);
    MediaOutputConfig config = MediaOutputConfig::fromStored(QString(), QString());
    config.midiDevices = synthEngineDevices(synth.engine, SynthEngine::kMediaPlayerChannels);
    hosts.mediaPlayer = std::make_unique<GstMediaPlayer>(config, false);
    hosts.mediaPlayer->setAutoStart(false);
    program->setMediaHosts(std::make_unique<MediaHosts>(std::move(hosts)));
  }
  // Renders `synth` block by block, the event loop running between, until the program has ended
  // by the end of its command-line song.
  bool playToTheEnd(HandEngine& synth) {
    QElapsedTimer t;
    t.start();
    while (end->calls == 0) {
      if (t.elapsed() > 60000) return false;
      synth.render(8);
      QCoreApplication::processEvents();
    }
    return true;
  }
};

}  // namespace

TEST(CommandLineSongAhead, TheProgramTakesTheSongOverWhereItStandsExactly) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("song.mid");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fourSeconds());
  }

  // What the program plays of the song started from its command line alone.
  std::vector<Reached> plain;
  {
    HandEngine synth;
    ProgramOn run(synth);
    run.start({path});
    ASSERT_TRUE(run.playToTheEnd(synth));
    plain = synth.fromFirst();
  }
  ASSERT_GT(plain.size(), 160u);

  // The same song played ahead for 1.5 s before the program starts and takes it over.
  HandEngine synth;
  ReadStart start(path);
  useProcessStart(&start);
  playSongAheadOfPlayer(synth.engine, path, QByteArray::fromStdString(start.song()->bytes));
  QElapsedTimer t;
  t.start();
  while (synth.taken().empty() && t.elapsed() < 20000) synth.render(1);
  ASSERT_FALSE(synth.taken().empty());
  const int rate = synth.engine->sampleRate();
  synth.render(1500 * rate / 1000 / 64 - 1);
  const size_t aheadCount = synth.taken().size();
  {
    ProgramOn run(synth);
    run.start({path});
    synth.render(1);  // the block the program's queue begins in
    // Its first ticks: the place the song stands at, where the ahead left it (1.5 s), not 0.
    // The synth is not rendered meanwhile, so the place stays where it is.
    QSlider* slider = run.program->mainWindow()->positionSlider();
    QElapsedTimer ticks;
    ticks.start();
    while (slider->value() == 0 && ticks.elapsed() < 20000) QCoreApplication::processEvents();
    EXPECT_NEAR(run.program->transport()->playPosition(), 1500, 5);
    EXPECT_GT(slider->value(), 0);
    EXPECT_NEAR(double(slider->value()) / slider->maximum(), 1500.0 / 4000, 0.05);
    ASSERT_TRUE(run.playToTheEnd(synth));
  }
  useProcessStart(nullptr);
  giveUpSongAheadOfPlayer();
  EXPECT_GT(aheadCount, 40u);
  const std::vector<Reached> heard = synth.fromFirst();
  size_t same = 0;
  while (same < heard.size() && same < plain.size() && heard[same] == plain[same]) ++same;
  EXPECT_EQ(same, plain.size()) << "the first " << same << " alike; played " << heard.size() << " of " << plain.size()
                                << ", taken over after " << aheadCount;
  EXPECT_EQ(heard.size(), plain.size());
}
