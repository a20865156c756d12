// What a listener hears when the keyboard is played: what the window sends, rendered through the
// built-in synth, sounds the keys' notes at their pitches, on the chosen channel and instrument.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>

#include "companions/keyboard/keyboard_window.h"
#include "companions/keyboard/piano_widget.h"
#include "keyboard_rig.h"
#include "platform/midi_render.h"
#include "platform/midi_synth.h"
#include "support/audio_measure.h"

using kbtest::FakeKeyboardHost;
using kbtest::RecordingPort;
using kbtest::Sent;
using qvtest::pitchHz;

namespace {

struct Played {
  ManualMidiClock clock;
  RecordingPort port{&clock};
  FakeKeyboardHost host;
  KeyboardWindow w{port, host};

  explicit Played(int program) {
    KeyboardValues v;
    v.channel = 2;  // shown as Ch 3
    v.octave = 2;
    v.volume = 110;
    v.patch = program;
    w.loadWindow(v);
    port.clear();
    w.openKeyboard();   // sends the program on the keyboard's channel
  }
  void at(double ms) { clock.setMs(ms); }
  void key(QEvent::Type type, int k) {
    QKeyEvent e(type, k, Qt::NoModifier);
    QApplication::sendEvent(w.focusWidget() ? w.focusWidget() : &w, &e);
  }
  void mouse(QEvent::Type type, int panel) {
    const QPoint p = w.pianoKeys->panelRectPx(panel).center() + QPoint(0, 20);
    QMouseEvent e(type, QPointF(p), w.pianoKeys->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.pianoKeys, &e);
  }
  // C4 and A4 from the computer keys, A5 after the octave went up, A4 again from the mouse.
  void play() {
    at(100);
    key(QEvent::KeyPress, Qt::Key_T);
    at(600);
    key(QEvent::KeyRelease, Qt::Key_T);
    at(700);
    key(QEvent::KeyPress, Qt::Key_P);
    at(1200);
    key(QEvent::KeyRelease, Qt::Key_P);
    at(1250);
    w.octaveSlider->setValue(3);
    at(1300);
    key(QEvent::KeyPress, Qt::Key_P);
    at(1800);
    key(QEvent::KeyRelease, Qt::Key_P);
    at(1900);
    mouse(QEvent::MouseButtonPress, 33);
    at(2400);
    mouse(QEvent::MouseButtonRelease, 33);
  }
  RenderedAudio render() {
    MidiOfflineRender r;
    for (const Sent& s : port.sent) r.queue(int64_t(s.atMs), s.s, s.d1, s.d2, 0);
    RenderedAudio a;
    MidiRenderOptions o;
    o.sampleRate = a.sampleRate = 22050;
    QString error;
    EXPECT_TRUE(r.render(a, o, &error)) << error.toStdString();
    return a;
  }
};

// How much of a note's level is left near its end: a held lead keeps it, a struck bar loses it.
double sustain(const RenderedAudio& a, double fromMs) { return a.rms(fromMs + 380, fromMs + 480) / a.rms(fromMs + 30, fromMs + 130); }

TEST(KeyboardSound, TheKeysSoundTheirNotesOnTheChosenChannelAndInstrument) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  Played lead(80);  // Lead 1 (square)
  lead.play();
  for (const Sent& s : lead.port.sent) EXPECT_EQ(s.s & 0x0F, 2) << int(s.s);
  EXPECT_EQ(lead.port.sent.front(), (Sent{0xC2, 80, 0}));
  const RenderedAudio a = lead.render();

  const struct {
    double fromMs, hz;
  } notes[] = {{100, 261.6}, {700, 440.0}, {1300, 880.0}, {1900, 440.0}};
  for (const auto& n : notes) {
    EXPECT_GT(a.rms(n.fromMs + 30, n.fromMs + 400), 0.01) << n.fromMs;
    EXPECT_NEAR(pitchHz(a, n.fromMs + 50, n.fromMs + 400), n.hz, n.hz * 0.03) << n.fromMs;
    // Gone again soon after each release (the key comes up at fromMs + 500).
    EXPECT_LT(a.rms(n.fromMs + 560, n.fromMs + 595), 0.2 * a.rms(n.fromMs + 50, n.fromMs + 400)) << n.fromMs;
  }

  // The instrument is the one chosen: the same playing on a marimba dies away where the lead holds.
  Played marimba(12);
  marimba.play();
  const RenderedAudio b = marimba.render();
  for (const auto& n : notes) {
    EXPECT_GT(sustain(a, n.fromMs), 0.7) << n.fromMs;
    EXPECT_LT(sustain(b, n.fromMs), 0.3) << n.fromMs;
  }
}

}  // namespace
