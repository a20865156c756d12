// One song after another in the whole program, heard through the real built-in synth: the second
// song, rendered after the first (and after what the user did to the first), against the same song
// rendered in a program just started. Nothing of the first song may be heard in the second: not a
// switched-off channel, not a pan, a volume, an effect.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>
#include <QTableWidget>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/song_engine.h"
#include "fakes/fake_midi_devices.h"
#include "list_window_table.h"
#include "platform/media_player.h"
#include "platform/midi_synth.h"
#include "platform/synth_engine.h"
#include "player/mainwindow/main_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "program_run.h"
#include "support/audio_measure.h"
#include "support/smf_builder.h"
#include "support/timed_track.h"

using qvtest::TimedTrack;

namespace {

// A message as it reached the synth: the frame of its block and the synth's own channel.
struct Reached {
  int64_t frame;
  int channel;
  uint8_t status, data1, data2;
};

// The whole program, its songs played on a built-in synth that the test renders itself, as fast
// as it can: what a listener hears, sample by sample, in the synth's own time. In track mode the
// song engine plays them; otherwise the media player does, on the synth's channels of its own.
struct SynthProgram : FakeDeviceProgram {
  std::shared_ptr<SynthEngine> synth;
  RenderedAudio audio;
  std::mutex mu;
  std::vector<Reached> reached;
  int channelBase = 0;  // the synth's channel of song channel 1

  explicit SynthProgram(bool trackMode = true) {
    SynthEngineOptions o;
    o.driver = "manual";
    o.channelTap = [this](int64_t frame, int ch, uint8_t s, uint8_t d1, uint8_t d2) {
      const std::lock_guard<std::mutex> lock(mu);
      reached.push_back({frame, ch, s, d1, d2});
    };
    synth = std::make_shared<SynthEngine>(o);
    EXPECT_TRUE(synth->waitUntilLoaded(30000)) << synth->errorText().toStdString();
    audio.sampleRate = synth->sampleRate();
    ports().songPort = std::make_unique<MidiOutput>(MidiOutput::Options{synthEngineDevices(synth), nullptr, true});
    ports().keyboardPort = std::make_unique<MidiOutput>(
        MidiOutput::Options{synthEngineDevices(synth, SynthEngine::kKeyboardChannels), nullptr, true});
    if (!trackMode) {
      MediaOutputConfig c = MediaOutputConfig::fromStored(QString(), QString());
      c.midiDevices = synthEngineDevices(synth, SynthEngine::kMediaPlayerChannels);
      auto player = std::make_unique<GstMediaPlayer>(c);
      player->setAutoStart(false);
      program->mediaHosts()->mediaPlayer = std::move(player);
      channelBase = SynthEngine::kMediaPlayerChannels;
    }
    services.saveSetting("UserDef", "SWEDIT", trackMode ? "-1" : "0");
    services.saveSetting("UserDef", "SWPLAY", "-1");
    start({});
  }
  MainWindow& window() { return *program->mainWindow(); }
  TrackPanelWidget& panel() { return *window().trackPanel()->widget(); }
  double nowMs() const { return audio.durationMs(); }

  // Renders `ms` more of the synth's sound, the program's event loop running between blocks.
  void render(double ms) {
    const size_t until = audio.left.size() + size_t(ms * audio.sampleRate / 1000);
    constexpr int kBlock = 441;
    float l[kBlock], r[kBlock];
    while (audio.left.size() < until) {
      // The synth loads an instrument while a song plays on in real time; rendered faster than
      // that, the song would wait for it and shift.
      while (synth->instrumentsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      synth->renderManual(kBlock, l, r);
      audio.left.insert(audio.left.end(), l, l + kBlock);
      audio.right.insert(audio.right.end(), r, r + kBlock);
      QCoreApplication::processEvents();
    }
  }
  // Opens `song` as a key or the menu does; it plays by itself.
  void open(const QString& song, double seconds) {
    playable(song, seconds);
    program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
    ASSERT_TRUE(qvtest::waitUntil([&] { return program->transport()->currentFile() == song; }));
  }
  // Song channel `ch` as the synth holds it: its program, then controllers 0 to 119.
  std::vector<int> channelState(int ch) const {
    std::vector<int> v{synth->programOf(channelBase + ch - 1)};
    for (int n = 0; n < 120; ++n) v.push_back(synth->controllerOf(channelBase + ch - 1, n));
    return v;
  }
  size_t reachedCount() {
    const std::lock_guard<std::mutex> lock(mu);
    return reached.size();
  }
  // How many program changes song channel `ch` was given, from the `from`th message that reached
  // the synth to the channel's first note-on.
  int programChangesBeforeFirstNote(int ch, size_t from) {
    const std::lock_guard<std::mutex> lock(mu);
    int n = 0;
    for (size_t i = from; i < reached.size(); ++i) {
      const Reached& m = reached[i];
      if (m.channel != channelBase + ch - 1) continue;
      if ((m.status & 0xF0) == 0x90 && m.data2 > 0) break;
      if ((m.status & 0xF0) == 0xC0) ++n;
    }
    return n;
  }
  // When the note-ons of song channel `ch` reached the synth, in ms of the rendered sound, from `fromMs`.
  std::vector<double> noteOns(int ch, double fromMs) {
    const std::lock_guard<std::mutex> lock(mu);
    std::vector<double> at;
    for (const Reached& m : reached)
      if (m.channel == channelBase + ch - 1 && (m.status & 0xF0) == 0x90 && m.data2 > 0) {
        const double ms = m.frame * 1000.0 / audio.sampleRate;
        if (ms >= fromMs) at.push_back(ms);
      }
    return at;
  }
};

// What is measured of the second song: over a window after each of its notes, a level in dB.
struct Levels {
  double left = 0, right = 0, side = 0;
};

double db(double rms) { return 20.0 * std::log10(std::max(rms, 1e-5)); }

// The levels of channel `ch`'s notes from the `skip`th on, each from 20 to 220 ms after it began.
Levels levelsOf(SynthProgram& p, int ch, double songFromMs, size_t skip) {
  const std::vector<double> on = p.noteOns(ch, songFromMs);
  EXPECT_GT(on.size(), skip + 4) << "notes heard";
  double l = 0, r = 0, s = 0;
  size_t n = 0;
  for (size_t i = skip; i < on.size(); ++i) {
    const size_t from = size_t((on[i] + 20) * p.audio.sampleRate / 1000),
                 to = size_t((on[i] + 220) * p.audio.sampleRate / 1000);
    if (to > p.audio.left.size()) break;
    for (size_t k = from; k < to; ++k) {
      const double a = p.audio.left[k], b = p.audio.right[k];
      l += a * a;
      r += b * b;
      s += (a - b) * (a - b) / 4;
    }
    n += to - from;
  }
  if (n == 0) return {};
  return {db(std::sqrt(l / double(n))), db(std::sqrt(r / double(n))), db(std::sqrt(s / double(n)))};
}

// The second song: a piano on channel 2 alone, a note every quarter second for five seconds; it
// sets no volume, pan, reverb or chorus.
QByteArray plainSecondSong() {
  TimedTrack t;
  t.at(0).program(2, 0);
  for (int i = 0; i < 20; ++i) t.note(2, 60 + (i % 5) * 2, 250.0 * i, 250.0 * i + 150);
  t.at(5000).bytes.end();
  return qvtest::song(1, 1000, {qvtest::conductorTrack(), t.bytes});
}

// The first song: channels 1 and 2 play two seconds of notes; `extra` adds what the song sets.
QByteArray firstSong(const std::function<void(TimedTrack&)>& extra) {
  TimedTrack t;
  t.at(0).program(1, 0).program(2, 0);
  if (extra) extra(t);
  for (int i = 0; i < 8; ++i) t.at(250.0 * i).on(1, 64).on(2, 67).at(250.0 * i + 150).off(1, 64).off(2, 67);
  t.at(3000).bytes.end();
  return qvtest::song(1, 1000, {qvtest::conductorTrack(), t.bytes});
}

struct SongChangeCase {
  const char* what;
  std::function<void(TimedTrack&)> firstSets;
  // What the user does while the first song plays.
  std::function<void(SynthProgram&)> userDoes;
};

}  // namespace

// The second song sounds as in a program just started, on either side and in its stereo width
// (reverb and chorus make a centred piano wide), whatever the first song or the user left on the
// synth's channels.
TEST(SongChangeSound, NothingTheEarlierSongOrTheUserLeftOnTheSynthIsHeardInTheNext) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  const QString second = qvtest::writeFile(qvtest::tempPath("song-change/second.mid"), plainSecondSong());

  Levels fresh;
  std::vector<int> freshChannel;
  {
    SynthProgram p;
    p.open(second, 5);
    p.render(5600);
    fresh = levelsOf(p, 2, 0, 8);
    freshChannel = p.channelState(2);
  }
  const SongChangeCase cases[] = {
      {"channel 2 switched off with F2", nullptr, [](SynthProgram& p) { qvtable::key(&p.window(), Qt::Key_F2); }},
      {"channel 2's row selected and its volume slider moved to 50", nullptr,
       [](SynthProgram& p) {
         QTableWidget& grid = *p.panel().grid();
         emit grid.cellClicked(1, 1);
         for (QWidget* t : QApplication::topLevelWidgets())
           if (t->objectName() == QLatin1String("InstrumentPickerWindow")) t->hide();
         p.panel().volumeSlider()->setValue(50);
       }},
      {"the first song panned channel 2 hard left", [](TimedTrack& t) { t.cc(2, 10, 0); }, nullptr},
      {"the first song set full reverb and chorus",
       [](TimedTrack& t) { t.cc(1, 91, 127).cc(2, 91, 127).cc(2, 93, 127); }, nullptr},
      {"the first song left bank 8 chosen on channel 2", [](TimedTrack& t) { t.cc(2, 0, 8); }, nullptr},
  };
  for (const SongChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    SynthProgram p;
    p.open(qvtest::writeFile(qvtest::tempPath("song-change/first.mid"), firstSong(c.firstSets)), 3);
    p.render(800);
    if (c.userDoes) c.userDoes(p);
    p.render(700);
    const double secondFrom = p.nowMs();
    p.open(second, 5);
    p.render(5600);
    const Levels after = levelsOf(p, 2, secondFrom, 8);
    EXPECT_NEAR(after.left, fresh.left, 0.5);
    EXPECT_NEAR(after.right, fresh.right, 0.5);
    EXPECT_NEAR(after.side, fresh.side, 0.5);
    EXPECT_EQ(p.channelState(2), freshChannel);
    std::printf("%s: left %.1f / %.1f dB, right %.1f / %.1f dB, side %.1f / %.1f dB (after / fresh)\n", c.what,
                after.left, fresh.left, after.right, fresh.right, after.side, fresh.side);
  }
}

// With the track panel off, as a new user plays: the media player plays each song from the song's
// own state alone, so what the first song set (and a song's own later values, before a seek back)
// stayed on the synth's channels. The second song sounds as in a program just started.
TEST(SongChangeSound, WithTheTrackPanelOffNothingTheEarlierSongLeftIsHeardInTheNext) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  const QString second = qvtest::writeFile(qvtest::tempPath("song-change/media-second.mid"), plainSecondSong());

  Levels fresh;
  std::vector<int> freshChannel;
  {
    SynthProgram p(false);
    p.open(second, 5);
    p.render(5600);
    fresh = levelsOf(p, 2, 0, 8);
    freshChannel = p.channelState(2);
  }
  const SongChangeCase cases[] = {
      {"the first song set channel 2's volume to 20", [](TimedTrack& t) { t.cc(2, 7, 20); }, nullptr},
      {"the first song left bank 8 chosen on channel 2", [](TimedTrack& t) { t.cc(2, 0, 8); }, nullptr},
      {"the first song panned channel 2 hard left", [](TimedTrack& t) { t.cc(2, 10, 0); }, nullptr},
      {"the first song set full reverb and chorus",
       [](TimedTrack& t) { t.cc(1, 91, 127).cc(2, 91, 127).cc(2, 93, 127); }, nullptr},
      {"the first song held channel 2's pedal down and bent it a tone up",
       [](TimedTrack& t) { t.cc(2, 64, 127).bend(2, 12288); }, nullptr},
      {"the first song set channel 2's pitch-bend range to an octave",
       [](TimedTrack& t) { t.cc(2, 101, 0).cc(2, 100, 0).cc(2, 6, 12); }, nullptr},
  };
  for (const SongChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    SynthProgram p(false);
    p.open(qvtest::writeFile(qvtest::tempPath("song-change/media-first.mid"), firstSong(c.firstSets)), 3);
    p.render(1500);
    const double secondFrom = p.nowMs();
    const size_t secondFirst = p.reachedCount();
    p.open(second, 5);
    p.render(5600);
    const Levels after = levelsOf(p, 2, secondFrom, 8);
    EXPECT_NEAR(after.left, fresh.left, 0.5);
    EXPECT_NEAR(after.right, fresh.right, 0.5);
    EXPECT_NEAR(after.side, fresh.side, 0.5);
    // The instrument the second song chooses at its start is not put back to the reset one first,
    // which the synth would load for nothing before the song could start.
    EXPECT_EQ(p.programChangesBeforeFirstNote(2, secondFirst), 1);
    // Beside what is heard: the bank, which the second song's program change alone selects from,
    // and every controller's value as the synth reports it.
    EXPECT_EQ(p.channelState(2), freshChannel);
    std::printf("%s: left %.1f / %.1f dB, right %.1f / %.1f dB, side %.1f / %.1f dB (after / fresh)\n", c.what,
                after.left, fresh.left, after.right, fresh.right, after.side, fresh.side);
  }
}

// With the track panel off, a seek back to before a song's own pan: the notes from there sound
// centred, as on the song's first run, not with the pan heard later.
TEST(MediaPlayerSeekSound, ASeekBackBeforeTheSongsOwnPanSoundsAsTheFirstRunThere) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  TimedTrack track;
  track.at(0).program(2, 0);
  for (int i = 0; i < 16; ++i) {
    if (i == 8) track.at(2000).cc(2, 10, 0);
    track.note(2, 60 + (i % 5) * 2, 250.0 * i, 250.0 * i + 150);
  }
  track.at(4000).bytes.end();
  const QString song = qvtest::writeFile(qvtest::tempPath("song-change/panned-later.mid"),
                                         qvtest::song(1, 1000, {qvtest::conductorTrack(), track.bytes}));
  Levels firstRun;
  {
    SynthProgram p(false);
    p.open(song, 4);
    p.render(1900);
    firstRun = levelsOf(p, 2, 0, 2);
  }
  SynthProgram p(false);
  p.open(song, 4);
  p.render(3000);
  const double seekFrom = p.nowMs();
  PlayerTransport& t = *p.program->transport();
  t.sliderPressed(t.sliderMaximum() * 3 / 4);
  t.sliderReleased(0);
  p.render(1900);
  const Levels after = levelsOf(p, 2, seekFrom, 2);
  EXPECT_NEAR(after.left, firstRun.left, 0.5);
  EXPECT_NEAR(after.right, firstRun.right, 0.5);
  std::printf("after the seek back: left %.1f / %.1f dB, right %.1f / %.1f dB (after / first run)\n", after.left,
              firstRun.left, after.right, firstRun.right);
}
