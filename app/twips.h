#pragma once
// Geometry is kept in twips (15 per logical pixel) and converted only at the widgets.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace twips {
constexpr int kPerPixel = 15;
inline int toPx(int tw) { return static_cast<int>(std::lround(tw / double(kPerPixel))); }
inline int fromPx(int px) { return px * kPerPixel; }
inline QRect rectPx(int left, int top, int width, int height) {
  return QRect(toPx(left), toPx(top), toPx(width), toPx(height));
}
inline QSize sizePx(int width, int height) { return QSize(toPx(width), toPx(height)); }
inline QPoint pointPx(int left, int top) { return QPoint(toPx(left), toPx(top)); }
}  // namespace twips
