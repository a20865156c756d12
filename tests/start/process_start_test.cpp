// What the process start does before the toolkit loads: the command line's song read with the rules
// of every input (only a regular file, no open that blocks), the synth begun for a MIDI song and
// given once to whoever asks with the same recipe, and the synth engine taking it instead of making
// its own, with the recipe the launcher uses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/start_song.h"
#include "platform/synth_engine.h"
#include "start/fluid_synth_making.h"
#include "start/process_start.h"

namespace {

std::string nativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// A format-0 song with one note, `padding` bytes of meta text in front of it.
QByteArray oneNoteSong(int padding = 0) {
  QByteArray track;
  if (padding > 0) {
    track.append("\x00\xFF\x01", 3);
    // The text's length as a variable-length quantity.
    QByteArray length;
    uint32_t n = uint32_t(padding);
    length.prepend(char(n & 0x7F));
    while (n >>= 7) length.prepend(char(0x80 | (n & 0x7F)));
    track.append(length).append(QByteArray(padding, 'x'));
  }
  track.append("\x00\x90\x3C\x64\x60\x80\x3C\x00\x00\xFF\x2F\x00", 12);
  QByteArray song("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk", 18);
  const uint32_t n = uint32_t(track.size());
  song.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
  return song + track;
}

// The program's start as a test gives it: a synth made beforehand, or none, and a song read.
class GivenStart final : public ProcessStart {
 public:
  explicit GivenStart(MadeFluidSynth made, StartSong song = {}) : made_(made), song_(std::move(song)) {}
  ~GivenStart() { deleteFluidSynth(made_); }
  const StartSong* song() const override { return song_.midi ? &song_ : nullptr; }
  MadeFluidSynth takeSynth(const FluidSynthRecipe& recipe) override {
    asked.push_back(recipe);
    MadeFluidSynth out = made_;
    made_ = MadeFluidSynth{};
    return out;
  }
  EndRequests* endRequests() const override { return nullptr; }
  std::vector<FluidSynthRecipe> asked;

 private:
  MadeFluidSynth made_;
  StartSong song_;
};

float peakOfNote(SynthEngine& engine) {
  engine.send(0x90, 0x3C, 0x64);
  // The note waits for its channel's instrument, which the rendering here does not wait for.
  for (int i = 0; i < 20000 && engine.instrumentsLoading(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::vector<float> l(64), r(64);
  float peak = 0;
  for (int i = 0; i < 400; ++i) {
    engine.renderManual(64, l.data(), r.data());
    for (float v : l) peak = std::max(peak, std::fabs(v));
  }
  return peak;
}

}  // namespace

TEST(ProcessStartSong, IsReadOnlyFromARegularFileAndWholeOnlyWhenSmall) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray small = oneNoteSong();
  const QByteArray large = oneNoteSong(int(kSongReadAtProcessStartBytes));
  QByteArray rmid("RIFF\x10\0\0\0RMIDdata", 16);
  writeBytes(dir.filePath("small.mid"), small);
  writeBytes(dir.filePath("large.mid"), large);
  writeBytes(dir.filePath("song.rmi"), rmid);
  writeBytes(dir.filePath("sound.wav"), QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16));
  writeBytes(dir.filePath("named.mid"), "not a song");
  writeBytes(dir.filePath("tiny.mid"), "MT");
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.mid")).constData(), 0600), 0);
  QDir(dir.path()).mkdir("folder.mid");

  struct Case {
    const char* file;
    bool midi;
    QByteArray whole;
  } cases[] = {
      {"small.mid", true, small},   {"large.mid", true, {}},   {"song.rmi", true, rmid},
      {"sound.wav", false, {}},     {"named.mid", false, {}},  {"tiny.mid", false, {}},
      {"fifo.mid", false, {}},      {"folder.mid", false, {}}, {"missing.mid", false, {}},
  };
  for (const Case& c : cases) {
    const StartSong song = readStartSong(nativePath(dir.filePath(c.file)));
    EXPECT_EQ(song.midi, c.midi) << c.file;
    EXPECT_EQ(QByteArray::fromStdString(song.bytes), c.whole) << c.file;
  }
}

TEST(ProcessStartSong, IsGivenOnceToTheNextReaderOfTheSameUnchangedFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray bytes = oneNoteSong();
  const QString path = writeBytes(dir.filePath("song.mid"), bytes);
  const QString other = writeBytes(dir.filePath("other.mid"), bytes);
  const QString link = dir.filePath("link.mid");
  ASSERT_TRUE(QFile::link(path, link));
  QByteArray got;
  {
    GivenStart start(MadeFluidSynth{}, readStartSong(nativePath(path)));
    useProcessStart(&start);
    // Another file with the same bytes is not the song; the same file by another name is.
    EXPECT_FALSE(takeSongReadAtStart(other, &got));
    EXPECT_TRUE(takeSongReadAtStart(link, &got));
    EXPECT_EQ(got, bytes);
    EXPECT_FALSE(takeSongReadAtStart(path, &got));
    useProcessStart(nullptr);
  }
  {
    // Written again since the start read it: the reader reads it anew.
    GivenStart start(MadeFluidSynth{}, readStartSong(nativePath(other)));
    useProcessStart(&start);
    writeBytes(other, oneNoteSong(10));
    EXPECT_FALSE(takeSongReadAtStart(other, &got));
    useProcessStart(nullptr);
  }
}

TEST(ProcessStartSong, TheLineIsTrimmedAndAnAddressIsLeftToTheProgram) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = writeBytes(dir.filePath("a song.mid"), oneNoteSong());
  {
    BegunProcessStart start("  " + nativePath(path) + " ");
    ASSERT_NE(start.song(), nullptr);
    EXPECT_TRUE(start.song()->midi);
  }
  for (const std::string& line : {std::string(), std::string("   "), "file://" + nativePath(path)}) {
    BegunProcessStart start(line);
    EXPECT_EQ(start.song(), nullptr) << line;
    EXPECT_FALSE(start.takeSynth(FluidSynthRecipe{findGeneralMidiSoundFont()})) << line;
  }
  {
    BegunProcessStart start(nativePath(writeBytes(dir.filePath("t.txt"), "text")));
    ASSERT_NE(start.song(), nullptr);
    EXPECT_FALSE(start.song()->midi);
    EXPECT_FALSE(start.takeSynth(FluidSynthRecipe{findGeneralMidiSoundFont()}));
  }
}

TEST(ProcessStartSynth, IsGivenOnceAndOnlyForItsOwnRecipe) {
  if (findGeneralMidiSoundFont().empty()) GTEST_SKIP() << "no SoundFont";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string song = nativePath(writeBytes(dir.filePath("song.mid"), oneNoteSong()));
  const FluidSynthRecipe recipe{findGeneralMidiSoundFont()};
  {
    BegunProcessStart start(song);
    start.waitUntilSynthIsSetUp();
    MadeFluidSynth made = start.takeSynth(recipe);
    ASSERT_TRUE(made);
    EXPECT_NE(made.soundFontId, FLUID_FAILED);
    EXPECT_FALSE(start.takeSynth(recipe));
    deleteFluidSynth(made);
  }
  {
    // Made for another rate: let go rather than given to an engine it does not suit.
    BegunProcessStart start(song);
    FluidSynthRecipe other = recipe;
    other.sampleRate = 48000;
    EXPECT_FALSE(start.takeSynth(other));
    EXPECT_FALSE(start.takeSynth(recipe));
  }
  {
    // Never asked for: deleted with the start, which waits for it.
    BegunProcessStart start(song);
  }
}

TEST(ProcessStartSynth, TheEngineTakesTheSynthBegunWithTheLaunchersRecipeAndPlaysOnIt) {
  if (findGeneralMidiSoundFont().empty()) GTEST_SKIP() << "no SoundFont";
  const FluidSynthRecipe launchers{findGeneralMidiSoundFont()};
  SynthEngineOptions options;
  options.driver = "manual";
  for (bool begun : {true, false}) {
    GivenStart start(begun ? makeFluidSynth(launchers) : MadeFluidSynth{});
    useProcessStart(&start);
    auto engine = std::make_shared<SynthEngine>(options);
    ASSERT_TRUE(engine->waitUntilLoaded(20000)) << engine->errorText().toStdString();
    useProcessStart(nullptr);
    ASSERT_EQ(start.asked.size(), 1u);
    EXPECT_TRUE(start.asked.front() == launchers) << "the engine asks with a recipe the launcher does not make";
    EXPECT_GT(peakOfNote(*engine), 0.01f) << (begun ? "on the synth begun" : "on its own synth");
  }
}
