#pragma once
// Input as the user gives it to a widget, and where a style draws the parts of a slider or
// scroll bar.
#include <QAbstractSlider>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace qvtest {

// Where the style puts one part (groove, thumb, arrow) of a slider or a scroll bar.
inline QRect sliderPart(QAbstractSlider* s, QStyle::SubControl part) {
  QStyleOptionSlider opt;
  opt.initFrom(s);
  opt.subControls = QStyle::SC_All;
  opt.orientation = s->orientation();
  if (s->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  opt.minimum = s->minimum();
  opt.maximum = s->maximum();
  opt.sliderPosition = s->sliderPosition();
  opt.sliderValue = s->value();
  opt.singleStep = s->singleStep();
  opt.pageStep = s->pageStep();
  opt.upsideDown = s->invertedAppearance();
  const bool scrollBar = s->inherits("QScrollBar");
  return s->style()->subControlRect(scrollBar ? QStyle::CC_ScrollBar : QStyle::CC_Slider, &opt, part, s);
}

// A left click (press and release) at `at`.
inline void clickAt(QWidget* w, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QCoreApplication::sendEvent(w, &release);
}

}  // namespace qvtest
