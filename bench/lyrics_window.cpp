// A song with 20,000 lyric events: opening it until it is ready to play, without the lyrics window
// and with it shown until its whole text is in the window and painted (the difference is what
// the window costs); and building the printed text of those lyrics. Real back ends: the built-in synth (no audio driver), GStreamer with a
// fake sink, a real song file.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>

#include "app/shared_procs.h"
#include "app/services.h"
#include "companions/lyrics/lyrics_host.h"
#include "companions/lyrics/lyrics_text_box.h"
#include "companions/lyrics/lyrics_wiring.h"
#include "companions/lyrics/lyrics_window.h"
#include "companions/text_printing.h"
#include "engine/midi_device_choice.h"
#include "engine/song_engine.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/media/media_info.h"
#include "player/tracks/main_track_panel.h"
#include "player/transport/player_transport.h"
#include "qt_benchmark_main.h"
#include "tests/support/smf_builder.h"
#include "fakes/fakes.h"
#include "player/fake_main_window_links.h"

namespace {
constexpr int kLyricEvents = 20000;

// A syllable per note, a line every `perLine` syllables, some accented words.
QByteArray wordySong(int perLine) {
  qvtest::TrackBytes words, tempo;
  tempo.tempo(0, 500000).end();
  words.meta(0, 2, "(c) 2024 Quavermoor").program(0, 1, 0);
  const char* syllables[] = {"Per", "ch\xc3\xa9 ", "ti ", "a", "mo ", "cit", "t\xc3\xa0 ", "mia "};
  for (int i = 0; i < kLyricEvents; ++i) {
    std::string s = syllables[i % 8];
    if (i % perLine == perLine - 1) s += "|";
    words.meta(0, 5, s).on(0, 1, 60 + i % 12).off(48, 1, 60 + i % 12);
  }
  words.end();
  return qvtest::song(1, 96, {tempo, words});
}

class BenchLyricsHost : public LyricsHost {
 public:
  explicit BenchLyricsHost(Services& services) : services_(services), printing_(services) {}
  LyricsSurroundings surroundings() const override {
    LyricsSurroundings s;
    s.screen = QRect(0, 0, 12000, 9000);
    s.mainWindow = QRect(0, 0, 11850, 2400);
    return s;
  }
  QString msg(int n, const QString& english) const override { return services_.msg(n, english); }
  CaptionContext captionContext() const override {
    return captionContextOf([this](int n, const QString& english) { return msg(n, english); });
  }
  QString storedFontSize() const override { return {}; }
  // No song loaded in the player.
  QString songTitle() const override { return {}; }
  QString songPath() const override { return {}; }
  PrintChooser& printing() override { return printing_; }
  void showLyricsButtons(bool, bool) override {}
  // The benchmark times the texts only: nothing maximises the window or presses its keys, so the
  // other windows and the main window's commands are never reached.
  void setMainCompact(bool) override {}
  void moveMainWindow(QPoint) override {}
  void movePeer(PeerWindow, QPoint) override {}
  void showPeer(PeerWindow, bool) override {}
  void rollPlaylist() override {}
  void dockKeyboard() override {}
  void focusMainWindow() override {}
  void focusPlaylist() override {}
  bool focusKeyboard() override { return false; }
  bool busy() const override { return false; }
  void play() override {}
  void pause() override {}
  void stop() override {}
  void focusHiddenButton() override {}
  void openCommand() override {}
  void altKey(int) override {}
  void selectTrackRow(int, bool) override {}
  void showHelp(int) override {}
  void showVolumeControl() override {}
  void chooseLanguage() override {}
  void refreshMainTooltips() override {}

 private:
  Services& services_;
  CommonDialogPrintChooser printing_;
};

struct Player {
  QTemporaryDir dir;
  QString song;
  Services services;
  std::unique_ptr<MediaHosts> hosts;
  MidiPorts ports;
  SongEngine engine{services, ports};
  FakeMainWindowLinks links;  // the main window alone: no companion windows, no program end
  std::unique_ptr<MainWindow> win;
  PlayerTransport* t = nullptr;
  BenchLyricsHost lyricsHost{services};
  std::unique_ptr<LyricsWindowSlot> lyrics;

  Player(bool withWindow, int perLine) {
    song = dir.filePath("words.mid");
    QFile f(song);
    f.open(QIODevice::WriteOnly);
    f.write(wordySong(perLine));
    f.close();
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    services.setMessageBoxes(std::make_unique<FakeMessageBoxes>());
    services.setProgramEnd(std::make_unique<FakeProgramEnd>());
    createMidiPorts(services, ports);
    services.settings().autoPlay = false;
    hosts = std::make_unique<MediaHosts>(MediaHosts::create(services));
    win = std::make_unique<MainWindow>(services, engine, links);
    win->trackModeOn = true;
    t = new PlayerTransport(services, *hosts, engine, win.get());
    win->attachTransport(*t);
    t->setTracks(win->trackPanel());
    if (withWindow) {
      MediaHosts* h = hosts.get();
      lyrics = std::make_unique<LyricsWindowSlot>(lyricsHost, [this](bool shown, bool detached) {
        win->lyricsWindowShown = shown;
        win->lyricsDetached = detached;
      });
      joinLyricsWindow(*t, *lyrics, [h] {
        MediaInfoReaders r;
        r.tags = h->id3Reader.get();
        r.clipInfo = h->mediaProbe.get();
        return r;
      });
      lyrics->ensure().showWindow();
    }
  }
  ~Player() {
    lyrics.reset();
    win.reset();
  }

  void open(benchmark::State& state) {
    if (!t->openMediaFile(song, OpenRequest::ListInRecent, 0, false) || !engine.songReady())
      state.SkipWithError("the song did not open");
  }
};

void OpenWordySongWithoutTheWindow(benchmark::State& state) {
  Player p(false, int(state.range(0)));
  for (auto _ : state) p.open(state);
}

void OpenWordySongUntilItsWordsAreShown(benchmark::State& state) {
  Player p(true, int(state.range(0)));
  LyricsWindow* w = p.lyrics->window();
  for (auto _ : state) {
    p.open(state);
    while (w->lyricsView->arriving()) QCoreApplication::processEvents();
    w->lyricsView->viewport()->repaint();
    if (w->lyricsView->document()->blockCount() < kLyricEvents / int(state.range(0)))
      state.SkipWithError("the words are not all shown");
  }
  state.counters["lines"] = double(w->lyricsView->document()->blockCount());
}

void PrintTextOfTheWordySong(benchmark::State& state) {
  Player p(true, 8);
  p.open(state);
  const LyricsContent& c = p.lyrics->window()->content();
  qsizetype size = 0;
  for (auto _ : state) {
    const QString text = c.printText(p.lyricsHost.songTitle(), p.lyricsHost.songPath());
    size = text.size();
    benchmark::DoNotOptimize(text.constData());
  }
  state.counters["characters"] = double(size);
}
}  // namespace

// The argument: syllables per line (8: a sung text; 1: every event a line of its own).
BENCHMARK(OpenWordySongWithoutTheWindow)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(OpenWordySongUntilItsWordsAreShown)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PrintTextOfTheWordySong)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QUAVERMOOR_AUDIO_SINK")) qputenv("QUAVERMOOR_AUDIO_SINK", "fakesink");
  if (qEnvironmentVariableIsEmpty("QUAVERMOOR_SYNTH_DRIVER")) qputenv("QUAVERMOOR_SYNTH_DRIVER", "null");
  return runQtBenchmarks<QApplication>(argc, argv);
}
