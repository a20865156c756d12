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

#include "app/techmod2.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_devices.h"
#include "platform/midi_out.h"
#include "player/mainwindow/techplay.h"
#include "player/media/media_hosts.h"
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

struct Rig {
  Techmod2 tm;
  ScriptedBoxes* boxes = nullptr;
  FakeProgramEnd* end = nullptr;
  std::shared_ptr<FakeMidiOutDevices> devices;
  ManualMidiClock clock;
  std::unique_ptr<MediaHosts> hosts;
  std::unique_ptr<TechPlay> win;
  PlayerTransport* t = nullptr;
  int ended = 0;
  QStringList recent, playlistLoads, log;

  explicit Rig(std::unique_ptr<MediaHosts> h = nullptr) {
    tm.settings = std::make_unique<MemorySettingsStore>();
    boxes = qvtest::installFake<ScriptedBoxes>(tm.messageBoxes);
    end = qvtest::installFake<FakeProgramEnd>(tm.programEnd);
    devices = std::make_shared<FakeMidiOutDevices>(QStringList{QStringLiteral("Fake Synth")}, &clock);
    MidiOutput::Options o;
    o.devices = devices;
    o.clock = &clock;
    o.ownThread = false;
    tm.SongPort = std::make_unique<MidiOutput>(o);
    tm.PlaybackDeviceId = -1;
    tm.KeyboardDeviceId = -1;
    hosts = h ? std::move(h) : std::make_unique<MediaHosts>(MediaHosts::createFakes());
    win = std::make_unique<TechPlay>(tm);
    t = new PlayerTransport(tm, *win, *hosts);
    t->hooks().endProgram = [this] { ++ended; };
    t->hooks().insertRecent = [this](const QString& f) { recent << f; };
    t->hooks().loadPlaylist = [this](const QString& f, const QString&) { playlistLoads << f; };
    t->hooks().openKeyboardPorts = [this] { log << "openKeys"; };
    t->hooks().closeKeyboardPorts = [this] { log << "closeKeys"; };
  }
  ~Rig() { win.reset(); }

  FakeMediaPlayer& mp() { return *static_cast<FakeMediaPlayer*>(hosts->MediaPlayer1.get()); }
  FakeMciControl& mci() { return *static_cast<FakeMciControl*>(hosts->MMCPlay.get()); }
  MidiOutput& port() { return *tm.SongPort; }
  bool enabled(const char* n) { return win->control(n)->isEnabled(); }
  bool latched(const char* n) { return win->button(n)->isChecked(); }
  QString text(const char* n) { return win->label(n)->text(); }
  QColor lamp(const char* n) { return win->lamp(n); }
  // Plays the song port's queue up to `ms` of its clock, handing every report over.
  void runSongTo(double ms, bool ticks = true) {
    while (true) {
      clock.advanceMs(10);
      port().pump();
      port().deliverReports();
      if (ticks && int64_t(clock.nowNs() / 1000000) % 100 == 0 && win->Timer1.isActive()) t->Timer1_Timer();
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
