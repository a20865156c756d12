/*
 * Draws the piano and turns mouse presses and drags into panel numbers. Painting and hit testing
 * share the rectangles of panelRectTw(), so a key is hit where it is seen. Whether a key is down
 * comes from the lowered_ callback at each painting; the widget itself remembers only that a mouse
 * press is in progress.
 */
#include "companions/keyboard/piano_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/twips.h"

namespace {
constexpr int kKeyTop = 90;
constexpr int kWhiteWidth = 255, kWhiteHeight = 855, kWhiteStep = 240, kFirstLeft = 90;
constexpr int kBlackWidth = 165, kBlackHeight = 585, kBlackOffset = 150;
const QColor kLitWhite(0xA8, 0xD0, 0xFF);
const QColor kLitBlack(0x30, 0x60, 0xB0);
const QColor kShadow(0x80, 0x80, 0x80);

int whiteLeft(int panel) {
  // White keys before this one: seven per octave.
  static constexpr int kWhiteBefore[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
  // Panel 14 gives 1 * 7 + 1 = 8 white keys before it, so its left edge is 90 + 240 * 8 = 2010.
  const int k = panel / 12 * 7 + kWhiteBefore[panel % 12];
  // The last white key has a fixed place, 15 twips right of the 8970 the formula gives.
  return panel == 64 ? 8985 : kFirstLeft + kWhiteStep * k;
}
}  // namespace

bool PianoWidget::isBlack(int panel) {
  const int m = panel % 12;
  return m == 1 || m == 3 || m == 6 || m == 8 || m == 10;
}

QRect PianoWidget::panelRectTw(int panel) {
  if (panel < 0 || panel >= kPanels) return {};
  if (!isBlack(panel)) return QRect(whiteLeft(panel), kKeyTop, kWhiteWidth, kWhiteHeight);
  // A black key hangs on the white key before it: panel 13 starts at 1770 + 150 = 1920. Panel 63
  // is fixed at 8910, where the formula gives 8880.
  const int left = panel == 63 ? 8910 : whiteLeft(panel - 1) + kBlackOffset;
  return QRect(left, kKeyTop, kBlackWidth, kBlackHeight);
}

PianoWidget::PianoWidget(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  // Qt no longer clears the background, so paintEvent() must cover the whole widget, which its
  // first fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect PianoWidget::panelRectPx(int panel) const {
  const QRect r = panelRectTw(panel);
  return twips::rectPx(r.x(), r.y(), r.width(), r.height());
}

int PianoWidget::panelAt(QPoint p) const {
  // Black keys are tried first, because they lie over the white ones and must win where both
  // contain the point.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kPanels; ++i) {
      if (isBlack(i) != (pass == 0)) continue;
      if (panelRectPx(i).contains(p)) return i;
    }
  }
  return -1;
}

void PianoWidget::paintPanel(QPainter& p, int panel) {
  const QRect r = panelRectPx(panel).adjusted(0, 0, -1, -1);
  const bool black = isBlack(panel);
  const bool down = lowered_ && lowered_(panel);
  p.fillRect(r, down ? (black ? kLitBlack : kLitWhite) : (black ? Qt::black : Qt::white));
  p.setPen(kShadow);
  p.drawRect(r);
  if (down) return;
  // The raised bevel of a key at rest.
  const QRect in = r.adjusted(1, 1, -1, -1);
  p.setPen(black ? kShadow : QColor(Qt::white));
  p.drawLine(in.topLeft(), in.topRight());
  p.drawLine(in.topLeft(), in.bottomLeft());
  p.setPen(black ? QColor(0x40, 0x40, 0x40) : kShadow);
  p.drawLine(in.bottomLeft(), in.bottomRight());
  p.drawLine(in.topRight(), in.bottomRight());
}

void PianoWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
  p.setPen(kShadow);
  p.drawLine(0, 0, width() - 1, 0);
  p.drawLine(0, 0, 0, height() - 1);
  p.setPen(Qt::white);
  p.drawLine(0, height() - 1, width() - 1, height() - 1);
  p.drawLine(width() - 1, 0, width() - 1, height() - 1);
  // White keys go first, so that the black ones are painted over them.
  for (int i = 0; i < kPanels; ++i)
    if (!isBlack(i)) paintPanel(p, i);
  for (int i = 0; i < kPanels; ++i)
    if (isBlack(i)) paintPanel(p, i);
}

void PianoWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const int panel = panelAt(e->position().toPoint());
  if (panel < 0) return;
  // Set only by a press on a key; moves and releases without one are ignored.
  playing_ = true;
  emit panelPlayed(panel);
}

void PianoWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!playing_) return;
  const int panel = panelAt(e->position().toPoint());
  // Sent at each move, even within one key, so the receiver must cope with repeats. Off the keys
  // nothing is sent, and the last note stays until the release.
  if (panel >= 0) emit panelPlayed(panel);
}

void PianoWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!playing_ || e->button() != Qt::LeftButton) return;
  playing_ = false;
  emit released();
}
