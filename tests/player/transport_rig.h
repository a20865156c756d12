#pragma once
// A main window with its transport on fake back ends: a recording MIDI device on a manual clock,
// the scripted media player and MCI control, scripted message boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <functional>
#include <memory>

#include "app/services.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_devices.h"
#include "platform/midi_out.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "engine/instrument_names.h"
#include "engine/song_engine.h"
#include "engine/song_texts.h"
#include "player/fake_main_window_links.h"
#include "player/transport/player_transport.h"
#include "support/test_env.h"

namespace transporttest {

// Answers each box through a callback (default: the box's default button) and records it.
class ScriptedBoxes : public MessageBoxes {
 public:
  std::vector<MsgBoxRequest> shown;
  std::function<MsgResult(const MsgBoxRequest&)> answer;
  MsgResult show(const MsgBoxRequest& r, QWidget*) override {
    shown.push_back(r);
    return answer ? answer(r) : r.defaultButton;
  }
};

// A playlist that records what the transport asks of it; an unset answer does nothing (count 0).
struct FakePlaylist : TransportPlaylist {
  std::function<int()> countFn;
  std::function<void()> played, cleared;
  std::function<void(const QString&)> added, loaded;
  std::function<void(const QString&, const QString&)> entry;
  bool mode = false;  // playlist mode
  bool repeat = false;
  int count() override { return countFn ? countFn() : 0; }
  bool playlistMode() const override { return mode; }
  void setPlaylistMode(bool on) override { mode = on; }
  void add(const QString& p) override {
    if (added) added(p);
  }
  void addEntry(const QString& p, const QString& len) override {
    if (entry) entry(p, len);
  }
  void load(const QString& f) override {
    if (loaded) loaded(f);
  }
  void clear() override {
    if (cleared) cleared();
  }
  void select(int) override {}
  bool repeatOn() const override { return repeat; }
  void setRepeatOn(bool on) override { repeat = on; }
  void playSelected() override {
    if (played) played();
  }
  void refresh() override { ++refreshes; }
  void setEnabled(bool on) override { enabled = on; }
  int refreshes = 0;
  bool enabled = true;
};

// A track panel that records its row lamps and instrument cells and scans only the song's texts.
struct FakeTracks : TransportTracks {
  SongEngine* engine = nullptr;
  int top = 1;
  std::function<void(int, const QColor&)> lamp;
  std::function<void(int, const QString&)> cell;
  void openPanel() override {}
  void shutPanel() override {}
  bool panelShown() const override { return false; }
  void prepareForSong(bool) override {}
  void clearSelection() override { ++selectionsCleared; }
  int selectionsCleared = 0;
  SongScanResult scanSong(const Midifile& song) override {
    gatherSongTexts(*engine, song);
    SongScanResult r;
    r.texts = deliverSongTexts(*engine);
    return r;
  }
  int topRow() const override { return top; }
  void setRowLamp(int i, const QColor& c) override {
    if (lamp) lamp(i, c);
  }
  void setInstrumentCell(int row, int program) override {
    if (cell) cell(row, instrumentName(program));
  }
  void showSpeedFactor() override {}
  void setSpeedBar(int) override {}
  void resetTransposition() override {}
};

struct Rig {
  Services services;
  ScriptedBoxes* boxes = nullptr;
  FakeProgramEnd* end = nullptr;
  std::shared_ptr<FakeMidiOutDevices> devices;
  ManualMidiClock clock;
  std::unique_ptr<MediaHosts> hosts;
  MidiPorts ports;
  SongEngine engine{services, ports};
  FakePlaylist playlist;
  FakeMainWindowLinks links;
  std::unique_ptr<MainWindow> win;
  PlayerTransport* t = nullptr;
  int ended = 0;
  QStringList recent, playlistLoads, log;

  explicit Rig(std::unique_ptr<MediaHosts> h = nullptr) {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    boxes = qvtest::installFake<ScriptedBoxes>(services, &Services::setMessageBoxes);
    end = qvtest::installFake<FakeProgramEnd>(services, &Services::setProgramEnd);
    devices = std::make_shared<FakeMidiOutDevices>(QStringList{QStringLiteral("Fake Synth")}, &clock);
    putTestPorts(ports, MidiOutput::Options{devices, &clock, false});
    hosts = h ? std::move(h) : std::make_unique<MediaHosts>(fakeMediaHosts());
    win = std::make_unique<MainWindow>(services, engine, links);
    t = new PlayerTransport(services, *hosts, engine, win.get());
    win->attachTransport(*t);
    t->setPlaylist(&playlist);
    QObject::connect(t, &PlayerTransport::endOfProgramWanted, [this] { ++ended; });
    QObject::connect(t, &PlayerTransport::recentFileOpened, [this](const QString& f) { recent << f; });
    playlist.loaded = [this](const QString& f) { playlistLoads << f; };
    QObject::connect(t, &PlayerTransport::keyboardPortsWanted, [this](bool open) { log << (open ? "openKeys" : "closeKeys"); });
  }
  ~Rig() { win.reset(); }

  FakeMediaPlayer& mp() { return *static_cast<FakeMediaPlayer*>(hosts->mediaPlayer.get()); }
  FakeMciControl& mci() { return *static_cast<FakeMciControl*>(hosts->mciPlayer.get()); }
  MidiOutput& port() { return *ports.songPort; }
  bool enabled(const char* n) { return win->control(n)->isEnabled(); }
  bool latched(const char* n) { return win->button(n)->isChecked(); }
  QString text(const char* n) { return win->label(n)->text(); }
  QColor lamp(const char* n) { return win->lamp(n); }
  // A restart of the song (a seek, Apply) goes on in steps from the event loop: true once done.
  bool restartDone() { return qvtest::waitUntil([this] { return !t->busy(); }); }
  // Plays the song port's queue up to `ms` of its clock, handing every report over.
  void runSongTo(double ms, bool ticks = true) {
    while (true) {
      clock.advanceMs(10);
      port().pump();
      port().deliverReports();
      if (ticks && int64_t(clock.nowNs() / 1000000) % 100 == 0 && t->clockRunning()) t->clockTick();
      if (clock.nowNs() / 1e6 >= ms) break;
    }
  }
};

inline QString writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

}  // namespace transporttest
