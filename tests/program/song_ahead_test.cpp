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
#include <QThread>
#include <functional>
#include <mutex>

#include "formats/midi_constants.h"
#include "platform/media_stream.h"
#include "platform/midi_synth.h"
#include "platform/synth_engine.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/transport/player_transport.h"
#include "program_run.h"
#include "start/process_start.h"
#include "tests/fakes/fake_instance_lock.h"
#include "tests/fakes/fake_midi_ports.h"

namespace {

// Four seconds at 480 ticks a quarter and 120 bpm (96 ticks are 100 ms): a piano note every
// 100 ms, held 70 ms, with a controller after it, and a violin's between them, held 40 ms, on
// channels `firstChannel` and the one after it (counted from 0).
QByteArray fourSeconds(int firstChannel = 0) {
  const char c = char(firstChannel), d = char(firstChannel + 1);
  QByteArray a, b;
  a.append(char(0)).append(char(0xC0 | c)).append(char(0));
  b.append(char(0)).append(char(0xC0 | d)).append(char(0x28));
  for (int i = 0; i < 40; ++i) {
    a.append(char(i ? 16 : 0)).append(char(0x90 | c)).append(char(60 + i % 12)).append(char(100));
    a.append(char(67)).append(char(0x80 | c)).append(char(60 + i % 12)).append(char(0));
    a.append(char(13)).append(char(0xB0 | c)).append(char(1)).append(char(i));
    b.append(char(i ? 56 : 48)).append(char(0x90 | d)).append(char(48 + i % 12)).append(char(80));
    b.append(char(40)).append(char(0x80 | d)).append(char(48 + i % 12)).append(char(0));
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
  qvtest::writeFile(path, fourSeconds());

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

// Where the start-up does not start the song played ahead from its beginning, the song stops and
// leaves nothing sounding on its channels: every one of them silenced and reset after its last
// message, and nothing of it after that (another song may play on other channels).
TEST(CommandLineSongAhead, WhereTheStartTakesAnotherRoadNothingOfTheSongPlaysOn) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("song.mid"), other = dir.filePath("other.mid");
  qvtest::writeFile(path, fourSeconds());
  qvtest::writeFile(other, fourSeconds(4));
  struct Road {
    const char* what;
    QString commandLine;
    bool anotherInstance;
    bool playsToItsEnd;  // the program ends by the end of the command line's song
  };
  const Road roads[] = {
      {"another instance came up meanwhile", path, true, false},
      {"the command line names another song", other, false, true},
      {"the command line names no file", dir.filePath("gone.mid"), false, false},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    HandEngine synth;
    ReadStart start(path);
    useProcessStart(&start);
    playSongAheadOfPlayer(synth.engine, path, QByteArray::fromStdString(start.song()->bytes));
    QElapsedTimer t;
    t.start();
    while (synth.taken().empty() && t.elapsed() < 20000) synth.render(1);
    ASSERT_FALSE(synth.taken().empty());
    synth.render(100);
    {
      ProgramOn run(synth);
      if (road.anotherInstance)
        qvtest::installFake<FakeInstanceLock>(run.services, &Services::setInstanceLock)->other = true;
      run.start({road.commandLine});
      if (road.playsToItsEnd) {
        ASSERT_TRUE(run.playToTheEnd(synth));
      } else {
        // Past the song's own end, had it played on.
        for (int i = 0; i < 800; ++i) {
          synth.render(8);
          QCoreApplication::processEvents();
        }
      }
    }
    useProcessStart(nullptr);
    giveUpSongAheadOfPlayer();

    const int media = SynthEngine::kMediaPlayerChannels;
    const std::vector<Reached> heard = synth.taken();
    for (int ch = media; ch < media + 2; ++ch) {
      SCOPED_TRACE(ch - media);
      // The song's channel: its last note and where every channel was reset after it.
      size_t lastNote = 0, reset = SIZE_MAX;
      for (size_t i = 0; i < heard.size(); ++i) {
        const Reached& m = heard[i];
        if (m.synthChannel != ch) continue;
        if ((m.status & 0xF0) == 0x90 && m.data2 > 0) lastNote = i;
        if ((m.status & 0xF0) == 0xB0 && m.data1 == midi::kResetControllers && reset == SIZE_MAX) reset = i;
      }
      if (reset == SIZE_MAX) {
        ADD_FAILURE() << "nothing reset the channel";
        continue;
      }
      EXPECT_GT(reset, lastNote);
      bool soundOff = false;
      for (size_t i = lastNote; i < heard.size(); ++i) {
        const Reached& m = heard[i];
        if (m.synthChannel != ch) continue;
        if ((m.status & 0xF0) == 0xB0 && m.data1 == midi::kAllSoundOff) soundOff = true;
        if (i > reset) {
          EXPECT_TRUE((m.status & 0xF0) == 0xB0 && (m.data1 == midi::kAllNotesOff || m.data1 == midi::kAllSoundOff ||
                                                    m.data1 == midi::kResetControllers))
              << "after the reset: " << ::testing::PrintToString(m);
        }
      }
      EXPECT_TRUE(soundOff);
      // Well before the song's last note: it stopped where the start turned away.
      EXPECT_LT(std::count_if(heard.begin(), heard.begin() + long(lastNote) + 1,
                              [&](const Reached& m) { return m.synthChannel == ch && (m.status & 0xF0) == 0x90; }),
                40);
    }
    if (road.playsToItsEnd) {
      const long others = std::count_if(heard.begin(), heard.end(), [&](const Reached& m) {
        return m.synthChannel == media + 4 && (m.status & 0xF0) == 0x90 && m.data2 > 0;
      });
      EXPECT_EQ(others, 40) << "the other song plays whole";
    }
  }
}

// The start-up waits for the song played ahead to start before it builds the windows: it counts
// as started once its clock runs on the synth (its first messages reach the synth in that very
// block, none before), and at once where it never will: a song that cannot be played, a give-up.
TEST(CommandLineSongAhead, TheSongCountsAsStartedOnceItsClockRunsOrWhereItNeverWill) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("song.mid"), damaged = dir.filePath("damaged.mid");
  qvtest::writeFile(path, fourSeconds());
  qvtest::writeFile(damaged, QByteArray("MThd\0\0\0\x06\0\x01\0\x01\x01\xE0MTrk\0\0\0\x40\x00\x90", 24));
  auto waitFor = [](const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000) QThread::msleep(1);
    return done();
  };
  {
    SCOPED_TRACE("a song that plays");
    HandEngine synth;
    playSongAheadOfPlayer(synth.engine, path, QByteArray());
    EXPECT_FALSE(songAheadStarted());
    QElapsedTimer t;
    t.start();
    while (!songAheadStarted() && t.elapsed() < 20000) {
      EXPECT_TRUE(synth.taken().empty()) << "a message reached the synth before the song counted as started";
      synth.render(1);
    }
    EXPECT_TRUE(songAheadStarted());
    EXPECT_FALSE(synth.taken().empty()) << "started, and nothing reached the synth in that block";
    giveUpSongAheadOfPlayer();
    EXPECT_TRUE(songAheadStarted());
  }
  {
    SCOPED_TRACE("a song that cannot be played");
    HandEngine synth;
    playSongAheadOfPlayer(synth.engine, damaged, QByteArray());
    EXPECT_TRUE(waitFor([] { return songAheadStarted(); }));
    EXPECT_TRUE(synth.taken().empty());
    giveUpSongAheadOfPlayer();
  }
  {
    SCOPED_TRACE("a give-up before the song was read");
    HandEngine synth;
    playSongAheadOfPlayer(synth.engine, path, QByteArray());
    giveUpSongAheadOfPlayer();
    EXPECT_TRUE(songAheadStarted());
  }
}
