// The main window's keys: the Alt commands over its buttons and track panel, and its key preview
// in the window itself.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/services.h"
#include "engine/song_engine.h"
#include "player/tracks/track_panel_widget.h"
#include "player/mainwindow/main_window.h"
#include "player/shortcuts/main_window_functions.h"
#include "player/tracks/main_track_panel.h"
#include "player/shortcuts/main_window_keys.h"
#include "support/test_env.h"
#include "transport_rig.h"
#include "player/fake_main_window_links.h"

namespace {

// Stands in for the window's buttons and bars so the key table can be tested without a widget.
// Calls are noted as text holding the enum's number, and nothing is carried out: setSpeed leaves
// speed.value as it was, so each key is judged from the state the test gave.
struct FakeMain : MainWindowFunctions {
  bool panel = false, keyboard = false;
  std::set<MainCommand> disabled;
  // The order is value, lowest, highest, enabled. A range of 600 makes one speed step 600 / 40 =
  // 15.
  BarState speed{0, -300, 300, true};
  BarState transpose{0, -96, 96, true};
  QStringList calls;

  bool trackPanelShown() const override { return panel; }
  bool keyboardShown() const override { return keyboard; }
  // Commands count as enabled unless the test lists them, so most rows can leave the set empty.
  bool enabled(MainCommand c) const override { return !disabled.count(c); }
  void run(MainCommand c) override { calls << QStringLiteral("run %1").arg(int(c)); }
  void focusWindow(CompanionWindow w) override { calls << QStringLiteral("focus %1").arg(int(w)); }
  BarState speedBar() const override { return speed; }
  BarState transposeBar() const override { return transpose; }
  void setSpeed(int v) override { calls << QStringLiteral("speed %1").arg(v); }
  void setTransposition(int v) override { calls << QStringLiteral("transpose %1").arg(v); }
};

// Must build the same text as FakeMain::run, or the comparisons with the recorded calls fail.
QString runOf(MainCommand c) { return QStringLiteral("run %1").arg(int(c)); }
QString focusOf(CompanionWindow w) { return QStringLiteral("focus %1").arg(int(w)); }

}  // namespace

// The whole list of calls is compared, so a key that runs its command and something else as well
// fails too. An empty list states that the key must do nothing.
TEST(RunMainWindowKey, EachAltKeyRunsItsCommandWhenItsConditionHolds) {
  using C = MainCommand;
  struct Case {
    const char* what;
    int key;
    bool panel, keyboard;
    std::set<MainCommand> disabled;
    int speed, transpose;
    bool transposeEnabled;
    QStringList calls;
  };
  // Steps are cut at the bar's ends: Left at -290 would give -305 and sets -300, PgUp at 90 would
  // give 102 and sets 96. A bar already at its end gets no call at all. For the companion windows
  // a disabled button means focus instead of a run, while a disabled Open or MuteAll does nothing.
  const Case cases[] = {
      {"M", Qt::Key_M, false, false, {}, 0, 0, true, {runOf(C::Menu)}},
      {"F", Qt::Key_F, false, false, {}, 0, 0, true, {runOf(C::Open)}},
      {"F, button disabled", Qt::Key_F, false, false, {C::Open}, 0, 0, true, {}},
      {"R", Qt::Key_R, false, false, {}, 0, 0, true, {runOf(C::Repeat)}},
      {"U", Qt::Key_U, false, false, {}, 0, 0, true, {runOf(C::Shuffle)}},
      {"P", Qt::Key_P, false, false, {}, 0, 0, true, {runOf(C::Playlist)}},
      {"P, button disabled", Qt::Key_P, false, false, {C::Playlist}, 0, 0, true, {focusOf(CompanionWindow::Playlist)}},
      {"L, button disabled", Qt::Key_L, false, false, {C::Lyrics}, 0, 0, true, {focusOf(CompanionWindow::Lyrics)}},
      {"K", Qt::Key_K, false, false, {}, 0, 0, true, {runOf(C::Keyboard)}},
      {"N, button disabled", Qt::Key_N, false, false, {C::Notepad}, 0, 0, true, {focusOf(CompanionWindow::Notepad)}},
      {"I", Qt::Key_I, false, false, {}, 0, 0, true, {runOf(C::ShortcutHelp)}},
      {"S, panel shut", Qt::Key_S, false, false, {}, 0, 0, true, {runOf(C::AddFavourite)}},
      {"S, panel open", Qt::Key_S, true, false, {}, 0, 0, true, {runOf(C::AddFavourite)}},
      {"Z, keyboard hidden", Qt::Key_Z, false, false, {}, 0, 0, true, {}},
      {"Z, keyboard shown", Qt::Key_Z, false, true, {}, 0, 0, true, {runOf(C::KeyboardDevices)}},
      // The speed bar, by a fortieth of its range, up to its ends.
      {"Left at -290", Qt::Key_Left, true, false, {}, -290, 0, true, {"speed -300"}},
      {"Left at -300", Qt::Key_Left, true, false, {}, -300, 0, true, {}},
      {"Right at 290", Qt::Key_Right, true, false, {}, 290, 0, true, {"speed 300"}},
      {"Right at 0", Qt::Key_Right, true, false, {}, 0, 0, true, {"speed 15"}},
      {"Right, panel shut", Qt::Key_Right, false, false, {}, 0, 0, true, {}},
      // The transposition bar, only while a row is selected (the bar enabled).
      {"Up at 0", Qt::Key_Up, true, false, {}, 0, 0, true, {"transpose 1"}},
      {"Down at -96", Qt::Key_Down, true, false, {}, 0, -96, true, {}},
      {"PgUp at 90", Qt::Key_PageUp, true, false, {}, 0, 90, true, {"transpose 96"}},
      {"PgDn at 0", Qt::Key_PageDown, true, false, {}, 0, 0, true, {"transpose -12"}},
      {"Up, no row selected", Qt::Key_Up, true, false, {}, 0, 0, false, {}},
      // The track panel's buttons.
      {"Home", Qt::Key_Home, true, false, {}, 0, 0, true, {runOf(C::Reset)}},
      {"0 (also the keypad's)", Qt::Key_0, true, false, {}, 0, 0, true, {runOf(C::Reset)}},
      {"0, panel shut", Qt::Key_0, false, false, {}, 0, 0, true, {}},
      {"V", Qt::Key_V, true, false, {}, 0, 0, true, {runOf(C::PlayAll)}},
      {"V, panel shut", Qt::Key_V, false, false, {}, 0, 0, true, {}},
      {"X, button disabled", Qt::Key_X, true, false, {C::MuteAll}, 0, 0, true, {}},
      {"A", Qt::Key_A, true, false, {}, 0, 0, true, {runOf(C::Apply)}},
      {"O", Qt::Key_O, true, false, {}, 0, 0, true, {runOf(C::SongDevice)}},
      {"Q: no row", Qt::Key_Q, true, true, {}, 0, 0, true, {}},
      {"F1: no row", Qt::Key_F1, true, true, {}, 0, 0, true, {}},
  };
  for (const Case& c : cases) {
    // A new fake for each row, so no calls or disabled commands carry over.
    FakeMain m;
    m.panel = c.panel;
    m.keyboard = c.keyboard;
    m.disabled = c.disabled;
    // Only the value is replaced; the bounds stay as the fake declares them, and the clamping rows
    // rely on that.
    m.speed.value = c.speed;
    m.transpose.value = c.transpose;
    m.transpose.enabled = c.transposeEnabled;
    // Only the key code is handed over, so whether Alt is held has to be settled before this call.
    runMainWindowKey(c.key, m);
    EXPECT_EQ(m.calls, c.calls) << c.what;
  }
}

namespace {
// A real main window on fake services, shown so that its controls can take the focus. The window
// is declared after the services, engine and links it refers to, so it is destroyed before them.
struct Window {
  Services services;
  MidiPorts ports;
  SongEngine engine{services, ports};
  FakeMixerLauncher* mixer = nullptr;
  FakeMainWindowLinks links;
  std::unique_ptr<MainWindow> w;
  Window() {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    services.setMessageBoxes(std::make_unique<FakeMessageBoxes>());
    services.setProgramEnd(std::make_unique<FakeProgramEnd>());
    // The services take the fake over; the returned pointer is only for reading the recorded
    // starts.
    mixer = qvtest::installFake<FakeMixerLauncher>(services, &Services::setMixer);
    w = std::make_unique<MainWindow>(services, engine, links);
    // The screen must be set before loadWindow, which works out the start position from it.
    w->setScreenTw(QRect(0, 0, 19200, 12000));
    w->loadWindow();
    w->show();
  }
  // Keys go to the focused control, as Qt delivers them, or to the window itself when nothing has
  // the focus.
  QWidget* target() const { return w->focusWidget() ? w->focusWidget() : w.get(); }
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
    // sendEvent returns after the event has been handled, so a test can check the result at once.
    // The release is sent as well because a Qt button clicks when Space is released, and the
    // target is looked up again since the press may have moved the focus.
    QKeyEvent down(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(target(), &down);
    QKeyEvent up(QEvent::KeyRelease, k, m, text);
    QApplication::sendEvent(target(), &up);
  }
  // Returns an index into counters. Each count has its own heap allocation, so the address held by
  // the lambda stays valid when the vector grows.
  int clicks(const char* button) {
    auto* n = new int(0);
    counters.emplace_back(n);
    QObject::connect(w->button(button), &QAbstractButton::clicked, [n] { ++*n; });
    return int(counters.size() - 1);
  }
  int count(int counter) const { return *counters[size_t(counter)]; }
  std::vector<std::unique_ptr<int>> counters;
};
}  // namespace

// Qt gives a key to the focused control first. The test puts the focus on a button each time and
// checks that the window's own handling still comes before that control's.
TEST(MainWindowKeys, TheWindowSeesItsKeysBeforeItsControlsAlsoThoseMadeLater) {
  Window t;
  const int repeat = t.clicks("repeatButton");
  const int stop = t.clicks("stopButton");
  // Space never presses the focused Stop button, with or without a file.
  t.w->button("stopButton")->setEnabled(true);
  // The button was enabled just before because a disabled widget cannot take the focus, and the
  // check would then prove nothing.
  t.w->button("stopButton")->setFocus();
  t.key(Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_EQ(t.count(stop), 0);
  // Alt+R through the Alt commands to the repeat button, from a control made after the window.
  auto* late = new QPushButton(t.w->control("transportFrame"));
  late->show();
  // The focus must be on the new button, or the key would take the path of the controls that
  // existed when the window was built.
  late->setFocus();
  t.key(Qt::Key_R, Qt::AltModifier);
  EXPECT_EQ(t.count(repeat), 1);
  // The press and the release together must start the mixer once, not twice.
  t.key(Qt::Key_Shift, Qt::ControlModifier);
  EXPECT_EQ(t.mixer->starts.size(), 1u);
}

TEST(MainWindowKeys, AltArrowsStepTheTrackPanelsSpeedBarWhileThePanelIsOpen) {
  Window t;
  QScrollBar* speed = t.w->trackPanel()->widget()->speedBar();
  // With the panel shut the key must leave the bar alone; this is checked before the flag is set.
  t.key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(speed->value(), 0);
  t.w->trackPanelShown = true;
  t.key(Qt::Key_Right, Qt::AltModifier);
  t.key(Qt::Key_Right, Qt::AltModifier);
  t.key(Qt::Key_Left, Qt::AltModifier);
  // Two steps right and one left: 15 + 15 - 15 = 15.
  EXPECT_EQ(speed->value(), 15);
  // The engine must hold the same number, so moving the bar by key also changes the song's speed.
  EXPECT_EQ(t.engine.speedValue(), 15);
}

TEST(MainWindowKeys, AKeyPressedWhileAFileOpensIsDroppedWhole) {
  transporttest::Rig r;
  int repeats = 0;
  QObject::connect(r.win->button("repeatButton"), &QAbstractButton::clicked, [&] { ++repeats; });
  // The key handler is found as a child object of the window, which lets the test call it directly
  // and see its answer.
  MainWindowKeys* keys = r.win->findChild<MainWindowKeys*>();
  ASSERT_NE(keys, nullptr);
  const QKeyEvent altR(QEvent::KeyPress, Qt::Key_R, Qt::AltModifier, "r");
  r.t->setOpenInProgress(true);
  // The answer is true both while a file opens and afterwards, so only the click count tells a
  // dropped key from one that ran.
  EXPECT_TRUE(keys->windowKeyPressed(altR, r.win.get()));  // consumed, and nothing ran
  EXPECT_EQ(repeats, 0);
  r.t->setOpenInProgress(false);
  EXPECT_TRUE(keys->windowKeyPressed(altR, r.win.get()));
  // One and not two: the earlier key was thrown away, not kept until the file had opened.
  EXPECT_EQ(repeats, 1);
}
