// What the user sets is in the settings store within about a second, while the program runs: a
// switch, a playlist edit and a keyboard value set with a key, waited for on the wall clock (with
// a generous limit, for a loaded machine), without an end of the program. And while nothing
// changes, the program does nothing for the settings: no timer fires on its thread, the store is
// not saved.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QSlider>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

#include "app/services.h"
#include "companions/keyboard/keyboard_window.h"
#include "platform/midi_synth.h"
#include "platform/smf_fixture.h"
#include "player/mainwindow/main_window.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_line.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "program/settings_keeper.h"
#include "program_run.h"

namespace {
// Runs the event loop until `done` holds or a minute has passed.
bool waitFor(const std::function<bool()>& done) {
  QDeadlineTimer limit(60000);
  while (!done()) {
    if (limit.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return true;
}

// Counts the timer events the program's thread delivers while it lives.
class TimerCount : public QObject {
 public:
  TimerCount() { qApp->installEventFilter(this); }
  ~TimerCount() override { qApp->removeEventFilter(this); }
  int fired = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer) ++fired;
    return QObject::eventFilter(watched, event);
  }
};

// The store of a WholeProgram, counting its saves.
class CountingStore : public MemorySettingsStore {
 public:
  int saves = 0;
  SettingsSaveResult flush() override {
    ++saves;
    return MemorySettingsStore::flush();
  }
};

CountingStore& countSaves(WholeProgram& run) {
  auto store = std::make_unique<CountingStore>();
  const auto& was = static_cast<MemorySettingsStore&>(run.services.settingsStore()).values();
  for (auto it = was.cbegin(); it != was.cend(); ++it) {
    const qsizetype slash = it.key().indexOf(u'/');
    store->write(it.key().left(slash), it.key().mid(slash + 1), it.value());
  }
  CountingStore& kept = *store;
  run.services.setSettingsStore(std::move(store));
  return kept;
}
}  // namespace

TEST(SettingsKeeper, ASwitchAndAPlaylistEditAreStoredWhileTheProgramRuns) {
  WholeProgram run;
  run.services.saveSetting("UserDef", "SWPLAY", "-1");
  run.start({});
  ASSERT_FALSE(run.program->programEnding());
  run.program->mainWindow()->action("immediatePlayItem")->trigger();  // immediate play off
  EXPECT_TRUE(waitFor([&] { return run.services.getSetting("UserDef", "SWPLAY", QString()) == "0"; }));

  appendPlaylistLine(run.program->playlist(), "/m/added.mp3", " 4'00\"", QString());
  EXPECT_TRUE(waitFor([&] {
    return PlaylistLine::pathOf(run.services.getSetting("PLAYLIST", "PLAY0", QString())) == "/m/added.mp3";
  }));
  EXPECT_EQ(run.end->calls, 0);
  run.program->mainWindow()->closeButtonClicked();
}

// A value that changes by the user's hand in a window, with no signal of its own: the keyboard's
// octave, moved with a key on its slider.
TEST(SettingsKeeper, AKeyboardValueSetWithAKeyIsStoredWhileTheProgramRuns) {
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "Octave", "1");
  run.start({});
  ASSERT_FALSE(run.program->programEnding());
  KeyboardWindow* k = run.program->keyboardWindowOf();
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(waitFor([&] { return !run.program->settingsKeeper().passPending(); }));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(k->octaveSlider, &press);
  ASSERT_EQ(k->keyboardValues().octave, 2);
  EXPECT_TRUE(waitFor([&] { return run.services.getSetting("UserDef", "Octave", QString()) == "2"; }));
  run.program->mainWindow()->closeButtonClicked();
}

// Idle: once the start's values are stored, and again once a change is, the program's thread
// fires no timer and the settings are not saved, over more than twice the time a keeper on a
// clock would have taken between its looks.
TEST(SettingsKeeper, TheIdleProgramFiresNoTimerAndSavesNothing) {
  WholeProgram run;
  CountingStore& store = countSaves(run);
  run.services.saveSetting("UserDef", "SWPLAY", "-1");
  run.start({});
  ASSERT_FALSE(run.program->programEnding());
  SettingsKeeper& keeper = run.program->settingsKeeper();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(waitFor([&] { return !keeper.passPending(); }));
    qvtest::spin(100);  // what the last pass set off settles
    const int saves = store.saves;
    TimerCount timers;
    qvtest::spin(2500);
    EXPECT_EQ(timers.fired, 0) << "round " << round;
    EXPECT_EQ(store.saves, saves) << "round " << round;
    run.program->mainWindow()->action("immediatePlayItem")->trigger();
    EXPECT_TRUE(keeper.passPending());
  }
  EXPECT_TRUE(waitFor([&] { return run.services.getSetting("UserDef", "SWPLAY", QString()) == "-1"; }));
  run.program->mainWindow()->closeButtonClicked();
}

// The same after a song has played to its end in track mode, on the real back ends: the position
// clock, the song's queue and the synth's output have all stopped.
TEST(SettingsKeeper, AfterASongTheIdleProgramFiresNoTimerAndSavesNothing) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  using namespace mediatest;
  std::vector<Ev> notes{{0, QByteArray("\xC0\x00", 2)}};
  for (int i = 0; i < 2; ++i) {
    notes.push_back({0, QByteArray("\x90", 1) + char(60 + i) + char(100)});
    notes.push_back({96, QByteArray("\x80", 1) + char(60 + i) + char(0)});
  }
  notes.push_back({0, endOfTrack()});
  const QString song = mediatest::writeFile(qvtest::tempPath("idle/song.mid"),
                                            smf(1, 96, {track({{0, tempo(500000)}, {0, endOfTrack()}}), track(notes)}));
  WholeProgram run;
  CountingStore& store = countSaves(run);
  run.start({});
  ASSERT_FALSE(run.program->programEnding());
  PlayerTransport* t = run.program->transport();
  ASSERT_NE(t, nullptr);
  run.program->mainWindow()->trackModeOn = true;
  ASSERT_TRUE(t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
  t->play();
  ASSERT_TRUE(waitFor([&] { return t->state() == TransportState::Playing; }));
  ASSERT_TRUE(waitFor([&] { return t->state() == TransportState::Stopped; }));
  // The synth lets its output go after a second of silence, and the keeper's pass follows the stop.
  qvtest::spin(2000);
  ASSERT_TRUE(waitFor([&] { return !run.program->settingsKeeper().passPending(); }));
  const int saves = store.saves;
  TimerCount timers;
  qvtest::spin(2500);
  EXPECT_EQ(timers.fired, 0);
  EXPECT_EQ(store.saves, saves);
  run.program->mainWindow()->closeButtonClicked();
}
