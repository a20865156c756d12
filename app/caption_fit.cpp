#include "app/caption_fit.h"

#include <QFontMetrics>
#include <QWidget>

void Fit_Caption(QWidget* w, const QString& text, double basePt, int margin) {
  QFont f = w->font();
  double pt = basePt > 0 ? basePt : 8.25;  // a font sized in pixels has no point size
  f.setPointSizeF(pt);
  const int room = w->width() - margin;
  while (pt > 5.0 && QFontMetrics(f).horizontalAdvance(text) > room) {
    pt -= 0.25;
    f.setPointSizeF(pt);
  }
  if (f != w->font()) w->setFont(f);
}
