#pragma once
// The main window's position slider: a slider that also tells when the mouse goes down on it
// (before the press moves the thumb) and when it comes up again (after the release is handled),
// wherever on the slider the press lands.
#include <QMouseEvent>
#include <QSlider>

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
    QSlider::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QSlider::mouseReleaseEvent(e);
    emit mouseUp();
  }
};
