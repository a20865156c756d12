#pragma once
// The main window's position slider: a slider that also tells when the mouse goes down on it
// (before the press moves the thumb) and when it comes up again (after the release is handled),
// wherever on the slider the press lands. A press in the groove takes the thumb there at once and
// holds it, as a press on the thumb itself does: the release seeks to the thumb's place by the
// same rule as a drag.
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

class PositionSlider : public QSlider {
  Q_OBJECT
 public:
  using QSlider::QSlider;

 signals:
  void mouseDown();
  void mouseUp();

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (isEnabled()) emit mouseDown();
    if (isEnabled() && e->button() == Qt::LeftButton && maximum() > minimum()) {
      QStyleOptionSlider opt;
      initStyleOption(&opt);
      const QPoint at = e->position().toPoint();
      const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
      if (!handle.contains(at)) {
        // The thumb comes under the pointer, so that the press below takes hold of it.
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
        const bool across = orientation() == Qt::Horizontal;
        const int length = across ? handle.width() : handle.height();
        const int start = across ? groove.left() : groove.top();
        const int span = (across ? groove.width() : groove.height()) - length;
        const int pos = (across ? at.x() : at.y()) - start - length / 2;
        setSliderPosition(QStyle::sliderValueFromPosition(minimum(), maximum(), pos, span, opt.upsideDown));
      }
    }
    QSlider::mousePressEvent(e);
    if (isSliderDown()) emit sliderMoved(sliderPosition());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QSlider::mouseReleaseEvent(e);
    emit mouseUp();
  }
};
