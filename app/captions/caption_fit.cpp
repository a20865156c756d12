/*
 * Shrinks a control's font in steps until its caption fits: condensed face, then quarter points,
 * then tighter letters.
 */
#include "app/captions/caption_fit.h"

#include <QFontMetrics>
#include <QWidget>

namespace {
constexpr double kSmallestPt = 6.0;

QString withoutAccessKeys(QString text) {
  // Doubled markers are parked as \x01 while single ones go, so "A && &B" is measured as "A & B".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}
}  // namespace

void Fit_Caption(QWidget* w, const QString& textIn, double basePt, int margin) {
  const QString text = withoutAccessKeys(textIn);
  const int room = w->width() - margin;
  QFont f = w->font();
  f.setPointSizeF(basePt > 0 ? basePt : 8.25);
  // Starting from normal stretch and spacing keeps a refit from building on an earlier narrowing.
  f.setStretch(QFont::Unstretched);
  f.setLetterSpacing(QFont::PercentageSpacing, 100);
  auto fits = [&] { return QFontMetrics(f).horizontalAdvance(text) <= room; };
  if (!fits()) {
    f.setStretch(QFont::Condensed);
    for (double pt = f.pointSizeF(); !fits() && pt - 0.25 >= kSmallestPt;) {
      pt -= 0.25;
      f.setPointSizeF(pt);
    }
    // At the smallest size the letters may still stand a little closer.
    for (int spacing = 98; !fits() && spacing >= 84; spacing -= 2) f.setLetterSpacing(QFont::PercentageSpacing, spacing);
  }
  if (f != w->font()) w->setFont(f);
}
