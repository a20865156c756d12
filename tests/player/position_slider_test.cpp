// A click in the position slider's groove: the thumb goes to the click and the medium plays on
// from there, as after a drag of the thumb.
#include <gtest/gtest.h>

#include "player/mainwindow/position_slider.h"
#include "support/smf_builder.h"
#include "support/widget_input.h"
#include "transport_rig.h"

using namespace transporttest;

using qvtest::clickAt;
using qvtest::sliderPart;

TEST(PositionSlider, AClickInTheGrooveMovesTheThumbThereAndSeeksToTheClickedFraction) {
  for (bool trackMode : {true, false}) {
    SCOPED_TRACE(trackMode ? "song engine" : "media player");
    Rig r;
    r.win->EditMode = trackMode;
    qvtest::TrackBytes t;
    t.program(0, 1, 0);
    for (int i = 0; i < 8; ++i) t.on(0, 1, 60 + i).off(480, 1, 60 + i);
    t.end();
    const QString song = writeBytes(qvtest::tempPath("groove.mid"), qvtest::song(1, 480, {t}));
    r.mp().durations[song] = 4.0;
    ASSERT_TRUE(r.t->Open_Media_File(song, "", 0, false));
    QSlider* s = r.win->Slider1();
    const double lengthMs = r.t->MediaLengthMs;
    ASSERT_GT(lengthMs, 3000);

    for (double fraction : {0.7, 0.25}) {
      const QRect groove = sliderPart(s, QStyle::SC_SliderGroove);
      const int handle = sliderPart(s, QStyle::SC_SliderHandle).width();
      // The click's place along the thumb's travel.
      const int x = groove.left() + handle / 2 + int(fraction * (groove.width() - handle));
      clickAt(s, QPoint(x, groove.center().y()));
      EXPECT_NEAR(sliderPart(s, QStyle::SC_SliderHandle).center().x(), x, 1) << fraction;
      EXPECT_NEAR(double(s->value()) / s->maximum(), fraction, 0.01) << fraction;
      // The song engine takes the slider as a fraction of the song, the media player as steps.
      if (trackMode)
        EXPECT_NEAR(r.engine.startPointMs() / lengthMs, fraction, 0.01) << fraction;
      else
        EXPECT_NEAR(r.mp().CurrentPosition() * 1000.0, s->value() * r.t->SliderStepMs, 1) << fraction;
      EXPECT_TRUE(trackMode ? r.port().state() == MidiOutput::Playing : r.mp().PlayState() == MediaPlayer::Playing);
      EXPECT_FALSE(r.t->SliderHeld);
    }
    r.t->cmdStop_Click();
  }
}
