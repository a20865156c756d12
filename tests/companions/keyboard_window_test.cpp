// The keyboard window: keys and mouse play, keys light, nothing is left sounding, the shortcut
// keys go to the main window, rolling up, placing and following, and the MIDI input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

#include "app/twips.h"
#include "companions/keyboard/keyboard_window.h"
#include "companions/keyboard/piano_widget.h"
#include "keyboard_rig.h"
#include "platform/midi_in.h"
#include "windows/tool_window.h"

using kbtest::FakeKeyboardHost;
using kbtest::RecordingPort;
using kbtest::Sent;

namespace {

// The window keeps using the port and the host, so both are declared before it: they are built
// first and destroyed last.
struct Window {
  RecordingPort port;
  FakeKeyboardHost host;
  KeyboardWindow w{port, host};
  Window() {
    w.loadWindow(KeyboardValues{});
    w.move(0, 0);
    w.show();
    // Loading and showing the window may already send or ask something. Clearing here makes each
    // test's lists start with its own first action.
    port.clear();
    host.calls.clear();
  }
  // Keys go to the control that has the focus, as they would from a real keyboard, and to the
  // window itself when none has it.
  QWidget* keyTarget() { return w.focusWidget() ? w.focusWidget() : &w; }
  void key(QEvent::Type type, int k, Qt::KeyboardModifiers m = Qt::NoModifier, bool repeat = false) {
    // An event built this way carries no native scan code, so the Qt key alone says which key was
    // pressed.
    QKeyEvent e(type, k, m, QString(), repeat);
    QApplication::sendEvent(keyTarget(), &e);
  }
  void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier, bool repeat = false) { key(QEvent::KeyPress, k, m, repeat); }
  void release(int k, Qt::KeyboardModifiers m = Qt::NoModifier, bool repeat = false) {
    key(QEvent::KeyRelease, k, m, repeat);
  }
  void mouse(QEvent::Type type, QPoint at) {
    // Qt reports the buttons still down after the event, so a release carries none while a press
    // or a move carries the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w.pianoKeys->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w.pianoKeys, &e);
  }
  // A point on key i where no other key lies over it.
  QPoint on(int i) const {
    const QRect r = w.pianoKeys->panelRectPx(i);
    // Black keys lie over the upper part of the white ones, so a white key is hit 3 pixels above
    // its bottom edge, and a black key at its centre.
    return PianoWidget::isBlack(i) ? r.center() : QPoint(r.center().x(), r.bottom() - 3);
  }
};

TEST(KeyboardWindowPlaying, AHeldKeySoundsOnceLightsAndEndsAtItsRelease) {
  Window t;
  t.press(Qt::Key_A);
  for (int i = 0; i < 3; ++i) {
    t.release(Qt::Key_A, Qt::NoModifier, true);  // auto-repeat comes as pairs on X11
    t.press(Qt::Key_A, Qt::NoModifier, true);
  }
  EXPECT_TRUE(t.w.keys().lowered(13));
  t.release(Qt::Key_A);
  // At octave 2 piano key 0 is note 24, so A, which plays key 13, gives 37. The velocity is the
  // volume, 80, and the note ends as a note on with velocity 0. The three repeat pairs add
  // nothing.
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{{0x90, 37, 80}, {0x90, 37, 0}}));
  EXPECT_FALSE(t.w.keys().lowered(13));
}

TEST(KeyboardWindowPlaying, NoteKeysGoNoFurtherOtherKeysReachTheFocusedControl) {
  Window t;
  t.w.instrumentCombo->setFocus();
  EXPECT_TRUE(t.w.windowKeyPressed(Qt::Key_B, 0, Qt::NoModifier));  // a note: the list must not jump to "B..."
  EXPECT_FALSE(t.w.windowKeyPressed(Qt::Key_D, 0, Qt::NoModifier));
  EXPECT_FALSE(t.w.windowKeyPressed(Qt::Key_Down, 0, Qt::NoModifier));
  // The release pairs with the press of B above; without it the note would still be held and the
  // count below would be 1.
  t.w.windowKeyReleased(Qt::Key_B, 0, Qt::NoModifier);
  EXPECT_EQ(t.w.instrumentCombo->currentIndex(), 0);
  EXPECT_EQ(t.w.keys().heldCount(), 0);
}

TEST(KeyboardWindowPlaying, AMouseGlissandoSoundsEachKeyItEntersUntilTheButtonComesUp) {
  Window t;
  t.mouse(QEvent::MouseButtonPress, t.on(0));
  // One pixel further is still key 0, so this move must not sound it a second time.
  t.mouse(QEvent::MouseMove, t.on(0) + QPoint(1, 0));
  t.mouse(QEvent::MouseMove, t.on(1));
  t.mouse(QEvent::MouseMove, t.on(0));
  EXPECT_TRUE(t.w.keys().lowered(0));
  EXPECT_TRUE(t.w.keys().lowered(1));
  t.mouse(QEvent::MouseButtonRelease, t.on(0));
  // Each entry sounds, even into a key already down: 24, 25, then 24 again. The release sends one
  // end for each start, in the order they began, so note 24 is ended twice.
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{{0x90, 24, 80},
                                            {0x90, 25, 80},
                                            {0x90, 24, 80},
                                            {0x90, 24, 0},
                                            {0x90, 25, 0},
                                            {0x90, 24, 0}}));
  EXPECT_FALSE(t.w.keys().lowered(0) || t.w.keys().lowered(1));

  // The button let go outside the keys, or outside the window, ends the notes all the same.
  t.port.clear();
  t.mouse(QEvent::MouseButtonPress, t.on(40));
  // This point lies on no key, so the move starts no note, and key 40 (24 + 40 = 64) keeps
  // sounding until the release.
  t.mouse(QEvent::MouseMove, QPoint(-50, -200));
  t.mouse(QEvent::MouseButtonRelease, QPoint(-50, -200));
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{{0x90, 64, 80}, {0x90, 64, 0}}));
}

TEST(KeyboardWindowPlaying, HidingRollingUpAndLosingTheFocusEndTheHeldNotes) {
  Window t;
  t.press(Qt::Key_Q);
  t.w.hide();
  t.w.show();
  t.press(Qt::Key_W);
  t.w.windowDoubleClicked();  // rolled up
  t.w.windowDoubleClicked();
  t.press(Qt::Key_E);
  // The event is sent straight to the window, so the test doesn't depend on a window manager
  // moving the focus.
  QEvent deactivated(QEvent::ActivationChange);
  QApplication::sendEvent(&t.w, &deactivated);
  // Only notes are compared, because other messages don't matter here. Every start is followed by
  // its own end before the next start, which shows that each of the three actions ended the note
  // held at that moment.
  EXPECT_EQ(t.port.notes(), (std::vector<Sent>{{0x90, 53, 80},
                                               {0x90, 53, 0},
                                               {0x90, 55, 80},
                                               {0x90, 55, 0},
                                               {0x90, 57, 80},
                                               {0x90, 57, 0}}));
}

TEST(KeyboardWindowControls, TheControlsShowTheValuesAndTheUsersChangesApplyThem) {
  Window t;
  EXPECT_EQ(t.w.octaveSlider->value(), 2);
  EXPECT_EQ(t.w.volumeSlider->value(), 80);
  EXPECT_EQ(t.w.volumeValueLabel->text(), " 80");
  EXPECT_EQ(t.w.channelValueLabel->text(), "Ch 1");
  EXPECT_EQ(t.w.instrumentCombo->count(), 128);
  EXPECT_EQ(t.w.instrumentCombo->currentText(), "Acoustic Grand Piano");

  t.w.channelSlider->setValue(5);       // as the user's arrow key does
  EXPECT_EQ(t.w.channelValueLabel->text(), "Ch 6");
  EXPECT_EQ(t.w.instrumentCombo->currentText(), "Chorus Piano");
  // The slider counts channels from 0 and the label from 1, so 5 reads Ch 6. The status byte is
  // 0xC0 + 5, and the program sent is 5, the one the channel already had.
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{{0xC5, 5, 0}}));

  // A drag of the thumb that ends where it began still applies the value at the release.
  t.w.channelSlider->setSliderDown(true);
  t.w.channelSlider->setSliderPosition(2);
  // While the thumb is held the label shows the bare number, position 2 plus 1; the "Ch" comes
  // back at the release.
  EXPECT_EQ(t.w.channelValueLabel->text(), " 3");
  t.w.channelSlider->setSliderPosition(5);
  t.w.channelSlider->setSliderDown(false);
  EXPECT_EQ(t.w.channelValueLabel->text(), "Ch 6");
  EXPECT_EQ(t.w.keyboardValues().channel, 5);

  // Qt emits activated only for a choice by the user, not for a change of index from code, so the
  // test emits it itself. The message goes out on channel 5, which shows that the drag left the
  // channel as it was.
  emit t.w.instrumentCombo->activated(56);
  EXPECT_EQ(t.port.sent.back(), (Sent{0xC5, 56, 0}));
}

TEST(KeyboardWindowControls, ShiftBrowsesTheListAndAFocusedSliderIsMarked) {
  Window t;
  // A control has the keyboard focus only in the active window, so without this the hasFocus
  // checks below would fail.
  QApplication::setActiveWindow(&t.w);
  t.w.focusOctave();
  EXPECT_TRUE(t.w.octaveFocusMark->property("lit").toBool());
  EXPECT_FALSE(t.w.volumeFocusMark->property("lit").toBool());
  t.press(Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_TRUE(t.w.instrumentCombo->hasFocus());
  EXPECT_FALSE(t.w.octaveFocusMark->property("lit").toBool());
  for (int i = 0; i < 3; ++i) t.press(Qt::Key_Down, Qt::ShiftModifier);  // each entry sounds at once
  // The list starts at program 0, so three steps down send 1, 2 and 3 on channel 0, one message
  // for each step.
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{{0xC0, 1, 0}, {0xC0, 2, 0}, {0xC0, 3, 0}}));
  EXPECT_TRUE(t.w.instrumentCombo->hasFocus());
  // Letting Shift go ends the browsing and hands the focus back to the slider that had it before.
  t.release(Qt::Key_Shift);
  EXPECT_TRUE(t.w.octaveSlider->hasFocus());
}

TEST(KeyboardWindowShortcuts, KeysGoToTheMainWindowInTheTablesOrder) {
  Window t;
  // Each row gives the key, the state of the program, the commands expected in order, and whether
  // the window keeps the key. The last two are independent: F5 selects a row and is still passed
  // on, while Escape with a stopped song is kept though it commands nothing.
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    bool loaded, playing, trackPanel, playlist;
    QStringList calls;
    bool consumed;
  } cases[] = {
      {Qt::Key_F5, Qt::NoModifier, false, false, true, false, {"row 5"}, false},
      {Qt::Key_F5, Qt::ShiftModifier, false, false, true, false, {"row 5+12"}, false},
      {Qt::Key_F1, Qt::ShiftModifier, false, false, true, false, {}, false},
      {Qt::Key_F12, Qt::NoModifier, false, false, true, false, {"row 12"}, true},
      {Qt::Key_F2, Qt::NoModifier, false, false, false, false, {"language", "main tooltips"}, true},
      {Qt::Key_Escape, Qt::NoModifier, false, false, false, false, {}, false},
      {Qt::Key_Escape, Qt::NoModifier, true, false, false, false, {}, true},
      {Qt::Key_Escape, Qt::NoModifier, true, true, false, false, {"stop"}, true},
      {Qt::Key_Space, Qt::NoModifier, true, false, false, false, {"play"}, true},
      {Qt::Key_Space, Qt::NoModifier, false, false, false, false, {}, false},
      {Qt::Key_F1, Qt::AltModifier, false, false, true, false, {"help 104"}, true},
      {Qt::Key_K, Qt::AltModifier, false, false, false, false, {QStringLiteral("alt %1").arg(Qt::Key_K)}, true},
      {Qt::Key_X, Qt::ShiftModifier | Qt::AltModifier, false, false, false, false, {"open"}, true},
      {Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier, false, false, false, false, {"volume control"}, true},
      {Qt::Key_Control, Qt::ControlModifier, false, false, false, true, {"focus playlist"}, true},
  };
  for (const Case& c : cases) {
    // One window serves all the rows, so the log is emptied and every flag is set anew; otherwise
    // a row would see the state of the one before.
    t.host.calls.clear();
    t.host.loaded = c.loaded;
    t.host.playing = c.playing;
    t.host.trackPanel = c.trackPanel;
    t.host.playlist = c.playlist;
    EXPECT_EQ(t.w.windowKeyPressed(c.key, 0, c.mods), c.consumed) << c.key;
    EXPECT_EQ(t.host.calls, c.calls) << c.key;
  }
  // Alt+F4 closes the keyboard only; the main window's buttons go back to normal.
  t.host.calls.clear();
  // Opening through openKeyboard tells the host that the keyboard is shown, which gives the check
  // after Alt+F4 a change to see.
  t.w.openKeyboard();
  EXPECT_TRUE(t.host.shownNow);
  EXPECT_TRUE(t.w.windowKeyPressed(Qt::Key_F4, 0, Qt::AltModifier));
  EXPECT_FALSE(t.w.isVisible());
  EXPECT_FALSE(t.host.shownNow);
}

TEST(KeyboardWindowPlacement, RollsUpToAStripAndBackOnTheScreen) {
  Window t;
  t.w.windowDoubleClicked();
  EXPECT_TRUE(t.w.rolledUp());
  // Sizes and places are given in twips and converted by the same helpers on both sides, so the
  // checks hold at any screen resolution.
  EXPECT_EQ(t.w.size(), twips::sizePx(1830, 300));
  EXPECT_EQ(t.w.frame->closeButton()->x(), twips::toPx(1550));
  EXPECT_EQ(t.w.frame->rollButton()->x(), twips::toPx(1335));
  EXPECT_TRUE(t.w.frame->caption()->isVisibleTo(&t.w));
  EXPECT_EQ(t.w.frame->caption()->text(), "KEYBOARD");
  EXPECT_FALSE(t.w.instrumentCombo->isVisibleTo(&t.w));
  // Rolled down near the screen's right edge, the window is pulled back onto it.
  const QRect screen = t.w.screen()->availableGeometry();
  // Only about 50 pixels remain to the right of this point: enough to reach the strip, far too
  // little for the full width.
  t.w.move(screen.right() - 50, screen.top() + 10);
  t.w.windowDoubleClicked();
  EXPECT_FALSE(t.w.rolledUp());
  EXPECT_EQ(t.w.size(), twips::sizePx(9405, 1485));
  // QRect::right() is the last pixel inside, one less than the true edge. The 2 therefore allows
  // the edge itself and one pixel of rounding.
  EXPECT_LE(t.w.x() + t.w.width(), screen.right() + 2);
  EXPECT_EQ(t.w.frame->closeButton()->x(), twips::toPx(9125));
}

TEST(KeyboardWindowPlacement, OpensBelowTheMainWindowAndStaysWhereItIsDraggedTo) {
  Window t;
  t.w.hide();
  // The main window ends at 300 + 2000 = 2300 twips. The keyboard goes 240 below that, at 2540,
  // and keeps its own left edge at 600.
  t.host.around.main = QRect(0, 300, 11850, 2000);
  t.w.move(twips::toPx(600), 0);
  t.w.openKeyboard();
  EXPECT_EQ(t.w.y(), twips::toPx(2540));
  EXPECT_EQ(t.w.x(), twips::toPx(600));
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{{0xC0, 0, 0}}));  // its program again

  const QPoint before = t.w.pos();

  // The user drags the keyboard itself by its background: from then on it stays put.
  auto mouse = [&](QEvent::Type type, QPoint global) {
    // The local point is worked out from the global one at each event, so it stays right if the
    // window has moved in between.
    QMouseEvent e(type, QPointF(t.w.backPanel->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.w.backPanel, &e);
  };
  const QPoint grab = t.w.mapToGlobal(QPoint(300, 5));
  mouse(QEvent::MouseButtonPress, grab);
  // No move event comes between press and release, so the release must itself carry the window the
  // last 40 and 30 pixels.
  mouse(QEvent::MouseButtonRelease, grab + QPoint(40, 30));
  EXPECT_EQ(t.w.pos(), before + QPoint(40, 30));
  EXPECT_TRUE(t.w.detached());
  // Opening it again docks it again.
  t.w.closeButtonClicked();
  t.w.openKeyboard();
  EXPECT_FALSE(t.w.detached());
}

TEST(KeyboardWindowMidiIn, TheInputPlaysThroughLightsKeysAndReportsItsErrors) {
  Window t;
  auto devices = std::make_shared<FakeMidiInDevices>(QStringList{"Keys In"});
  MidiInput in(devices);
  ASSERT_TRUE(in.open());
  in.start();
  t.w.attachInput(&in);
  int arrivals = 0;
  // The counter is connected after the window, and it counts signals, not messages.
  QObject::connect(&in, &MidiInput::MessageArrived, [&] { ++arrivals; });
  devices->inject(0x90, 60, 100);
  devices->inject(0xC0, 5, 0);
  devices->inject(0xB0, 7, 110);
  // The arrival is delivered by the event loop. All three messages are waiting by then, so a
  // single signal has to empty the queue.
  QApplication::processEvents();
  EXPECT_EQ(arrivals, 1);  // one arrival drains all three, in order
  EXPECT_EQ(in.messageCount(), 0);
  // The note and the program change are passed on as they came. Controller 7 is not: it sets the
  // keyboard's volume to 110, as the label below shows.
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{{0x90, 60, 100}, {0xC0, 5, 0}}));
  // Incoming notes light keys by the same octave shift as played ones: 60 - 24 = 36.
  EXPECT_TRUE(t.w.keys().lowered(36));
  EXPECT_EQ(t.w.instrumentCombo->currentText(), "Chorus Piano");
  EXPECT_EQ(t.w.volumeValueLabel->text(), " 110");

  // A failure with code 2 is not shown to the user, so the host gets no call; the lost device
  // below is reported with its text.
  t.w.midiInputFailed(2, "quiet");
  EXPECT_TRUE(t.host.calls.isEmpty());
  devices->disconnect("gone");
  QApplication::processEvents();
  EXPECT_EQ(t.host.calls, QStringList{"error gone"});
}

}  // namespace
