#pragma once
// The main window's position slider: a slider that also tells when the mouse goes down on it
// (before the press moves the thumb) and when it comes up again (after the release is handled),
// wherever on the slider the press lands. A press in the groove takes the thumb there at once and
// holds it, as a press on the thumb itself does: the release seeks to the thumb's place by the
// same rule as a drag.
//
// The position clock sets the value ten times a second, and a medium of minutes moves the thumb by
// a pixel only every few of those: a value that leaves the thumb where it was last painted repaints
// nothing (the picture depends on the value only through the thumb's place).
#include <QMouseEvent>
#include <QPaintEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cstdlib>

class PositionSlider : public QSlider {
  Q_OBJECT
 public:
  using QSlider::QSlider;

 signals:
  void mouseDown();
  void mouseUp();

 protected:
  void sliderChange(SliderChange change) override {
    if (change == SliderValueChange && thumbPainted_) {
      if (travel_.fits(*this) ? travel_.placeOf(sliderPosition()) == paintedPlace_ : thumbRect() == paintedThumb_)
        return;
    }
    QSlider::sliderChange(change);
  }
  void paintEvent(QPaintEvent* e) override {
    paintedThumb_ = thumbRect();
    if (!travel_.sameShape(*this)) travel_.measure(*this);
    paintedPlace_ = travel_.placeIn(*this, paintedThumb_);
    // A style that places the thumb by another rule is asked for the whole thumb each time.
    if (paintedPlace_ != travel_.placeOf(sliderPosition())) travel_.exact = false;
    thumbPainted_ = true;
    QSlider::paintEvent(e);
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::StyleChange) travel_ = {};
    QSlider::changeEvent(e);
  }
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

 private:
  QRect thumbRect() const { return thumbRectAt(sliderPosition()); }
  QRect thumbRectAt(int position) const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.sliderPosition = position;
    return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
  }

  // The thumb's travel for one size and range, measured at its two ends: asking the style (a style
  // sheet's above all) for the thumb costs more than the clock's whole tick, while every style
  // places it by sliderPositionFromValue over its travel.
  struct Travel {
    QSize size;
    int minimum = 0, maximum = -1;
    Qt::Orientation orientation = Qt::Horizontal;
    bool upsideDown = false;
    int origin = 0, span = 0;
    bool measured = false;
    bool exact = false;  // the places it gives are the style's own

    bool sameShape(const PositionSlider& s) const {
      return measured && size == s.size() && minimum == s.minimum() && maximum == s.maximum() &&
             orientation == s.orientation() && upsideDown == s.upsideDown();
    }
    bool fits(const PositionSlider& s) const { return exact && sameShape(s); }
    int placeIn(const PositionSlider& s, const QRect& thumb) const {
      return s.orientation() == Qt::Horizontal ? thumb.x() : thumb.y();
    }
    int placeOf(int position) const {
      return origin + QStyle::sliderPositionFromValue(minimum, maximum, position, span, upsideDown);
    }
    void measure(const PositionSlider& s) {
      size = s.size();
      minimum = s.minimum();
      maximum = s.maximum();
      orientation = s.orientation();
      upsideDown = s.upsideDown();
      const int atMinimum = placeIn(s, s.thumbRectAt(minimum)), atMaximum = placeIn(s, s.thumbRectAt(maximum));
      origin = std::min(atMinimum, atMaximum);
      span = std::abs(atMaximum - atMinimum);
      measured = exact = true;
    }
  };
  // As the style option has it.
  bool upsideDown() const {
    return orientation() == Qt::Horizontal ? invertedAppearance() != (layoutDirection() == Qt::RightToLeft)
                                           : !invertedAppearance();
  }

  QRect paintedThumb_;
  int paintedPlace_ = 0;
  bool thumbPainted_ = false;
  Travel travel_;
};
