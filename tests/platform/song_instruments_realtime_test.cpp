// A song's first play on a synth that has loaded none of its instruments yet, in real time on the
// real SoundFont read from disk: the song port gets the song as the song engine gives it (the first
// seconds, the rest appended once it plays) and the song's instrument selections before its start.
// Whatever loads, it loads before the song's clock starts: no message reaches the synth while an
// instrument's samples are being read (FluidSynth holds the synth's lock meanwhile, so a note
// would wait for the whole read, late in real time), and every message, the first notes
// included, goes out in the block it is due in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

#include "formats/midi_constants.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "platform/synth_engine.h"

namespace {

constexpr int kBlockFrames = 64;  // FluidSynth takes messages and renders in blocks of 64 frames

struct Dispatched {
  int64_t frame;
  int64_t wallNs;
  uint8_t status, data1, data2;
  bool whileLoading;  // instruments were still loading as it reached the synth
};

int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The SoundFont's samples as on a first play after a boot: out of the page cache, read from disk.
void evictFromPageCache(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return;
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

MidiQueuedMessage msg(int64_t ms, uint8_t s, uint8_t d1, uint8_t d2) { return MidiQueuedMessage{ms, 0, s, d1, d2, 0}; }

// Channel 1 plays a note every 5 ms from the start; the fifteen other channels (the drum channel
// with kits) take instruments spread over the SoundFont at 3 s, and others at 3.5 s, and play
// from there: some thirty instruments to load, all selected only after the song's first seconds.
struct TwoSliceSong {
  std::vector<MidiQueuedMessage> first, rest, selections;
  TwoSliceSong() {
    first.push_back(msg(0, 0xC0, 0, 0));
    for (int t = 0; t < 3000; t += 5) {
      first.push_back(msg(t, 0x90, uint8_t(48 + t / 5 % 24), 80));
      first.push_back(msg(t + 4, 0x80, uint8_t(48 + t / 5 % 24), 0));
    }
    // Pianos, organs, guitars, strings and voices: the instruments with the most samples.
    static constexpr uint8_t kLater[] = {1,  2,  3,  4,  5,  6,  7,  16, 17, 18, 19, 24, 25, 26,
                                         27, 40, 41, 42, 43, 44, 45, 46, 48, 49, 50, 51, 52, 53};
    size_t next = 0;
    for (int ch = 2; ch <= midi::kChannels; ++ch) {
      const bool drums = ch == midi::kDrumChannel;
      rest.push_back(msg(3000, midi::statusFor(midi::kProgramChange, ch), drums ? 25 : kLater[next++], 0));
      rest.push_back(msg(3500, midi::statusFor(midi::kProgramChange, ch), drums ? 40 : kLater[next++], 0));
    }
    for (int t = 3000; t < 4000; t += 50)
      for (int ch = 2; ch <= midi::kChannels; ++ch) {
        rest.push_back(msg(t + 1, midi::statusFor(midi::kNoteOn, ch), uint8_t(40 + ch), 70));
        rest.push_back(msg(t + 40, midi::statusFor(midi::kNoteOff, ch), uint8_t(40 + ch), 0));
      }
    for (auto* part : {&first, &rest}) {
      for (size_t i = 0; i < part->size(); ++i) (*part)[i].seq = uint32_t(i);
      midiSortQueue(*part);
      for (const MidiQueuedMessage& m : *part)
        if (midi::kindOf(m.status) == midi::kProgramChange) selections.push_back(m);
    }
  }
  size_t size() const { return first.size() + rest.size(); }
};

}  // namespace

TEST(SongInstruments, TheFirstNotesOfASongWhoseInstrumentsAreNotLoadedGoOutInTheirBlockAndOnTime) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  std::mutex mu;
  std::vector<Dispatched> out;
  SynthEngineOptions o;
  o.driver = "null";  // rendered in real time, as a sound card takes it
  SynthEngine* tapped = nullptr;
  o.dispatchTap = [&](int64_t f, uint8_t s, uint8_t d1, uint8_t d2) {
    const int64_t now = steadyNs();
    const bool loading = tapped->instrumentsLoading();
    std::lock_guard<std::mutex> lock(mu);
    out.push_back({f, now, s, d1, d2, loading});
  };
  auto engine = std::make_shared<SynthEngine>(o);
  tapped = engine.get();
  ASSERT_TRUE(engine->waitUntilLoaded(30000)) << engine->errorText().toStdString();
  MidiOutput::Options po;
  po.devices = synthEngineDevices(engine);
  MidiOutput port(po);
  ASSERT_TRUE(port.open()) << port.lastError().toStdString();

  TwoSliceSong song;
  evictFromPageCache(midiSoundFontPath());
  port.prepareInstruments(song.selections);
  std::vector<MidiQueuedMessage> slice = song.first;
  port.appendInOrder(slice, true);
  port.start();
  // The rest follows once the song sounds, as the event loop gets to it.
  auto waitFor = [&](size_t n) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
      {
        std::lock_guard<std::mutex> lock(mu);
        if (out.size() >= n) return;
      }
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
  };
  waitFor(1);
  slice = song.rest;
  port.appendInOrder(slice, false);
  waitFor(song.size());
  port.stop();
  std::lock_guard<std::mutex> lock(mu);
  ASSERT_EQ(out.size(), song.size());

  // The queue's clock starts at the block of its first message (at 0 ms); every message is due a
  // whole number of milliseconds later.
  const int rate = engine->sampleRate();
  const int64_t anchor = out.front().frame;
  std::vector<MidiQueuedMessage> all = song.first;
  all.insert(all.end(), song.rest.begin(), song.rest.end());
  // Each block goes out at a moment of real time (its wall time less its frames' time): the
  // earliest is the render loop on time; a message that waited behind a load went out later.
  int64_t onTime = INT64_MAX;
  for (const Dispatched& d : out) onTime = std::min(onTime, d.wallNs - d.frame * 1000000000 / rate);
  int64_t worstLateNs = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const Dispatched& d = out[i];
    SCOPED_TRACE(testing::Message() << "message " << i << " due at " << all[i].timeMs << " ms");
    ASSERT_EQ(d.status, all[i].status);
    const int64_t dueFrame = anchor + all[i].timeMs * rate / 1000;
    EXPECT_GT(d.frame + kBlockFrames, dueFrame);
    EXPECT_LE(d.frame, dueFrame);
    EXPECT_FALSE(d.whileLoading);
    worstLateNs = std::max(worstLateNs, d.wallNs - d.frame * 1000000000 / rate - onTime);
  }
  // A read of the instruments from disk takes hundreds of milliseconds; the scheduling of a busy
  // machine shifts a block by a few, now and then by some tens.
  EXPECT_LE(worstLateNs, 50000000) << "a message went out " << worstLateNs / 1e6 << " ms late";
}
