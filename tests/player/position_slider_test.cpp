// A click in the position slider's groove: the thumb goes to the click and the medium plays on
// from there, as after a drag of the thumb. The slider repaints only when its thumb moves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>

#include "player/mainwindow/position_slider.h"
#include "support/smf_builder.h"
#include "support/widget_input.h"
#include "transport_rig.h"
#include "windows/own_look.h"

using namespace transporttest;

using qvtest::clickAt;
using qvtest::sliderPart;

TEST(PositionSlider, AClickInTheGrooveMovesTheThumbThereAndSeeksToTheClickedFraction) {
  for (bool trackMode : {true, false}) {
    SCOPED_TRACE(trackMode ? "song engine" : "media player");
    Rig r;
    r.win->trackModeOn = trackMode;
    qvtest::TrackBytes t;
    t.program(0, 1, 0);
    for (int i = 0; i < 8; ++i) t.on(0, 1, 60 + i).off(480, 1, 60 + i);
    t.end();
    const QString song = writeBytes(qvtest::tempPath("groove.mid"), qvtest::song(1, 480, {t}));
    r.mp().durations[song] = 4.0;
    ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false));
    QSlider* s = r.win->positionSlider();
    const double lengthMs = r.t->lengthMs();
    ASSERT_GT(lengthMs, 3000);

    for (double fraction : {0.7, 0.25}) {
      const QRect groove = sliderPart(s, QStyle::SC_SliderGroove);
      const int handle = sliderPart(s, QStyle::SC_SliderHandle).width();
      // The click's place along the thumb's travel.
      const int x = groove.left() + handle / 2 + int(fraction * (groove.width() - handle));
      clickAt(s, QPoint(x, groove.center().y()));
      ASSERT_TRUE(r.restartDone());  // a song's restart goes on in steps
      EXPECT_NEAR(sliderPart(s, QStyle::SC_SliderHandle).center().x(), x, 1) << fraction;
      EXPECT_NEAR(double(s->value()) / s->maximum(), fraction, 0.01) << fraction;
      // The song engine takes the slider as a fraction of the song, the media player as steps.
      if (trackMode)
        EXPECT_NEAR(r.engine.startPointMs() / lengthMs, fraction, 0.01) << fraction;
      else
        EXPECT_NEAR(r.mp().currentPosition() * 1000.0, s->value() * r.t->sliderStepMs(), 1) << fraction;
      EXPECT_TRUE(trackMode ? r.port().state() == MidiOutput::Playing : r.mp().playState() == MediaPlayer::Playing);
      EXPECT_FALSE(r.t->sliderHeld());
    }
    r.t->stop();
  }
}

namespace {
// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};
}  // namespace

// The clock sets the value ten times a second; most of those leave the thumb on its pixel, and
// such a value repaints nothing, while one that moves the thumb (or the slider's range) repaints it.
// Swept value by value over many pixels, in the window's own look and the plain one, either way up.
TEST(PositionSlider, OnlyAValueThatMovesTheThumbRepaintsTheSlider) {
  struct Case {
    const char* name;
    bool ownLook;
    bool inverted;
  };
  for (const Case& c : {Case{"own look", true, false}, Case{"plain", false, false}, Case{"inverted", true, true}}) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(300, 40);
    auto* s = new PositionSlider(Qt::Horizontal, &window);
    if (c.ownLook) s->setStyleSheet(ownSliderStyleSheet());
    s->setInvertedAppearance(c.inverted);
    s->setGeometry(10, 10, 253, 20);
    s->setRange(0, 27000);
    window.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    s->installEventFilter(&counter);
    const auto paintsAfter = [&](const std::function<void()>& change) {
      counter.paints = 0;
      change();
      QCoreApplication::processEvents();
      return counter.paints;
    };
    const auto thumbPlace = [&] { return sliderPart(s, QStyle::SC_SliderHandle).x(); };

    int painted = thumbPlace(), moves = 0;
    for (int v = 0; v <= 3000; v += 9) {
      const int paints = paintsAfter([&] { s->setValue(v); });
      ASSERT_EQ(s->value(), v);
      const int place = thumbPlace();
      ASSERT_EQ(paints > 0, place != painted) << v;
      moves += place != painted;
      painted = place;
    }
    EXPECT_GT(moves, 10);
    EXPECT_GT(paintsAfter([&] { s->setValue(27000); }), 0);
    EXPECT_GT(paintsAfter([&] { s->setValue(0); }), 0);
    // A new range moves the thumb though the value stays.
    EXPECT_EQ(paintsAfter([&] { s->setValue(20); }), 0);
    EXPECT_GT(paintsAfter([&] { s->setRange(0, 40); }), 0);
    EXPECT_EQ(s->value(), 20);
  }
}
