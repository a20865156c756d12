// The virtual keyboard window in the whole program on fake devices: one row for every control of
// the window and for its note keys, each worked as the user does in the state where it is
// enabled, with what the user then sees or hears (a message on the keyboard's port, a label, a
// dialog, the window rolled up or hidden).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QWindow>
#include <array>
#include <gtest/gtest.h>

#include "companions/keyboard/keyboard_window.h"
#include "list_window_table.h"
#include "player/mainwindow/main_window.h"
#include "program_run.h"
#include "windows/tool_window.h"

using qvtable::Row;

TEST(KeyboardWindowTable, EveryControlAndNoteKeyReachesItsEffect) {
  FakeDeviceProgram run;
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  ModalAnswerer answer;
  if (!main.keyboardShown) main.button("keyboardButton")->click();
  KeyboardWindow* k = run.program->keyboardWindowOf();
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(k->isVisible());
  auto sent = [&run](size_t from, int status, int data1) {
    const auto log = run.out->log();
    for (size_t i = from; i < log.size(); ++i)
      if ((log[i].status & 0xF0) == status && (data1 < 0 || log[i].data1 == data1)) return true;
    return false;
  };
  size_t mark = 0;
  auto marked = [&] { mark = run.out->log().size(); };
  QString before;

  const std::vector<Row> rows = {
      {"an instrument chosen goes out as a program change", [&] { return k->instrumentCombo; }, marked,
       [&] {
         k->instrumentCombo->setCurrentIndex(56);
         emit k->instrumentCombo->activated(56);
       },
       [&] { EXPECT_TRUE(sent(mark, 0xC0, 56)); }},
      {"the channel slider moves the channel shown", [&] { return k->channelSlider; },
       [&] { before = k->channelValueLabel->text(); },
       [&] { k->channelSlider->setValue(k->channelSlider->value() == 2 ? 3 : 2); },
       [&] { EXPECT_NE(k->channelValueLabel->text(), before); }},
      {"the octave slider moves the octave shown", [&] { return k->octaveSlider; },
       [&] { before = k->octaveValueLabel->text(); },
       [&] { k->octaveSlider->setValue(k->octaveSlider->value() == 1 ? 2 : 1); },
       [&] { EXPECT_NE(k->octaveValueLabel->text(), before); }},
      {"the volume slider moves the volume shown", [&] { return k->volumeSlider; },
       [&] {
         marked();
         before = k->volumeValueLabel->text();
       },
       [&] { k->volumeSlider->setValue(k->volumeSlider->value() == 60 ? 70 : 60); },
       [&] { EXPECT_NE(k->volumeValueLabel->text(), before); }},
      {"a note key sounds and ends", nullptr, marked,
       [&] {
         k->activateWindow();
         k->octaveSlider->setFocus();
         qvtable::key(k, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
       },
       [&] {
         bool on = false, off = false;
         const auto log = run.out->log();
         for (size_t i = mark; i < log.size(); ++i) {
           on |= (log[i].status & 0xF0) == 0x90 && log[i].data2 > 0;
           off |= ((log[i].status & 0xF0) == 0x90 && log[i].data2 == 0) || (log[i].status & 0xF0) == 0x80;
         }
         EXPECT_TRUE(on);
         EXPECT_TRUE(off);
       }},
      {"the device button asks for the keyboard's devices", [&] { return k->midiSetupButton; }, [&] { answer.seen.clear(); },
       [&] { k->midiSetupButton->click(); }, [&] { EXPECT_TRUE(qvtable::settle([&] { return !answer.seen.isEmpty(); })); }},
      {"the volume button brings the volume control", [&] { return k->volumeControlButton; }, nullptr,
       [&] { k->volumeControlButton->click(); }, [&] { EXPECT_EQ(run.mixer->starts.size(), 1u); }},
      {"the roll button rolls the window up", [&] { return k->frame->rollButton(); }, nullptr,
       [&] { k->frame->rollButton()->click(); }, [&] { EXPECT_TRUE(k->rolledUp()); }},
      {"the roll button rolls it down again", [&] { return k->frame->rollButton(); }, nullptr,
       [&] { k->frame->rollButton()->click(); }, [&] { EXPECT_FALSE(k->rolledUp()); }},
      {"Close, from the icon's pop-up menu, hides it", [&] { return k->findChild<QAction*>("closeItem"); }, nullptr,
       [&] { k->findChild<QAction*>("closeItem")->trigger(); },
       [&] {
         EXPECT_FALSE(k->isVisible());
         EXPECT_FALSE(main.keyboardShown);
       }},
      {"the close button hides it and unlatches the main window's button", [&] { return k->frame->closeButton(); },
       [&] { main.button("keyboardButton")->click(); }, [&] { k->frame->closeButton()->click(); },
       [&] {
         EXPECT_FALSE(k->isVisible());
         EXPECT_FALSE(main.keyboardShown);
       }},
  };
  qvtable::expectEveryControlHasARow(k, rows);
  qvtable::runRows(rows);
}

// A note key held down: the platform repeats it as key events flagged as auto-repeats, in pairs
// (a release and a press on X11; either order is taken here), until the real release. The note
// sounds once from the press to the release, as a note held with the mouse does.
TEST(KeyboardWindowTable, AHeldNoteKeySoundsOneNoteFromItsPressToItsRelease) {
  const std::pair<const char*, std::array<QEvent::Type, 2>> orders[] = {
      {"release, press", {QEvent::KeyRelease, QEvent::KeyPress}},
      {"press, release", {QEvent::KeyPress, QEvent::KeyRelease}}};
  for (const auto& [name, pair] : orders) {
    SCOPED_TRACE(name);
    FakeDeviceProgram run;
    run.start({});
    MainWindow& main = *run.program->mainWindow();
    if (!main.keyboardShown) main.button("keyboardButton")->click();
    KeyboardWindow* k = run.program->keyboardWindowOf();
    ASSERT_NE(k, nullptr);
    k->activateWindow();
    k->octaveSlider->setFocus();
    const size_t before = run.notes().size();
    // As the window system hands them to the window, which gives them to its focused control.
    auto deliver = [&](QEvent::Type type, bool autoRepeat) {
      QKeyEvent e(type, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), autoRepeat);
      QApplication::sendEvent(k->windowHandle(), &e);
    };
    deliver(QEvent::KeyPress, false);
    for (int i = 0; i < 18; ++i)
      for (QEvent::Type type : pair) deliver(type, true);
    EXPECT_TRUE(k->keys().lowered(13));
    deliver(QEvent::KeyRelease, false);
    const auto notes = run.notes();
    const std::vector<std::array<int, 3>> heard(notes.begin() + long(before), notes.end());
    EXPECT_EQ(heard, (std::vector<std::array<int, 3>>{{0x90, 37, 80}, {0x90, 37, 0}}));
    EXPECT_FALSE(k->keys().lowered(13));
  }
}

// The fault: a repeat that Qt did not mark ended and restarted the held note. The X server repeats
// a held key as a release and a press; Qt marks the pair only when the press has reached it with
// the release, and when it has not (a busy machine) both come unmarked, the key still down in the
// window system. Such a pair neither ends nor restarts the note; a key let go and struck again,
// however quickly, is two notes.
TEST(KeyboardWindowTable, ARepeatQtDidNotMarkNeitherEndsNorRestartsTheHeldNote) {
  constexpr uint32_t kScanOfA = 38;
  // One key event: its type, whether Qt marks it as a repeat, whether the key is down meanwhile.
  struct Key {
    QEvent::Type type;
    bool marked;
    bool down;
  };
  const Key press{QEvent::KeyPress, false, true}, letGo{QEvent::KeyRelease, false, false};
  const Key unmarkedRelease{QEvent::KeyRelease, false, true}, unmarkedPress{QEvent::KeyPress, false, true};
  const Key markedRelease{QEvent::KeyRelease, true, true}, markedPress{QEvent::KeyPress, true, true};
  auto held = [&](std::vector<std::pair<Key, Key>> repeats) {
    std::vector<Key> keys{press};
    for (const auto& [release, again] : repeats) keys.insert(keys.end(), {release, again});
    keys.push_back(letGo);
    return keys;
  };
  const std::vector<std::array<int, 3>> oneNote{{0x90, 37, 80}, {0x90, 37, 0}};
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<std::array<int, 3>> heard;
  };
  const Case cases[] = {
      {"every repeat unmarked", held(std::vector(18, std::pair{unmarkedRelease, unmarkedPress})), oneNote},
      {"unmarked among marked repeats",
       held({{markedRelease, markedPress},
             {unmarkedRelease, unmarkedPress},
             {markedRelease, markedPress},
             {unmarkedRelease, unmarkedPress}}),
       oneNote},
      {"let go and struck again", {press, letGo, press, letGo}, {oneNote[0], oneNote[1], oneNote[0], oneNote[1]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDeviceProgram run;
    run.start({});
    MainWindow& main = *run.program->mainWindow();
    if (!main.keyboardShown) main.button("keyboardButton")->click();
    KeyboardWindow* k = run.program->keyboardWindowOf();
    ASSERT_NE(k, nullptr);
    k->activateWindow();
    k->octaveSlider->setFocus();
    const size_t before = run.notes().size();
    for (const Key& key : c.keys) {
      if (key.down)
        run.keyStates->down.insert(kScanOfA);
      else
        run.keyStates->down.erase(kScanOfA);
      QKeyEvent e(key.type, Qt::Key_A, Qt::NoModifier, kScanOfA, 0, 0, QStringLiteral("a"), key.marked);
      QApplication::sendEvent(k->windowHandle(), &e);
    }
    const auto notes = run.notes();
    const std::vector<std::array<int, 3>> heard(notes.begin() + long(before), notes.end());
    EXPECT_EQ(heard, c.heard);
    EXPECT_FALSE(k->keys().lowered(13));
  }
}
