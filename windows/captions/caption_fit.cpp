#include "windows/captions/caption_fit.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>
#include <QFontMetrics>
#include <QHash>
#include <QRect>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr double kStepPt = 0.25;
// The widget properties that remember a control's designed face and place across fittings.
constexpr const char* kDesignedFont = "captionDesignedFont";
constexpr const char* kFittedFont = "captionFittedFont";
constexpr const char* kDesignedRect = "captionDesignedRect";
constexpr const char* kFittedRect = "captionFittedRect";

QString withoutAccessKeys(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// "Nimbus Sans [urw]" names the family "Nimbus Sans" of one foundry.
QString familyOf(const QFontInfo& info) {
  static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
  return info.family().remove(foundry);
}

bool isNarrowStyle(const QString& style) {
  return style.contains(QLatin1String("Condensed"), Qt::CaseInsensitive) ||
         style.contains(QLatin1String("Narrow"), Qt::CaseInsensitive);
}

int widthOf(const QFont& f, const QString& text) { return QFontMetrics(f).horizontalAdvance(text); }

// How to make the narrower face of a family: "" none, "*" the family's own condensed style,
// otherwise the companion family's name. Looked up once per family, weight and slant.
QString narrowerFaceOf(const QFont& f) {
  static QHash<QString, QString> known;
  const QFontInfo info(f);
  const QString family = familyOf(info);
  const QString key = family + QLatin1Char('/') + QString::number(info.weight()) + QLatin1Char('/') +
                      QString::number(int(info.italic()));
  const auto it = known.constFind(key);
  if (it != known.constEnd()) return *it;

  const QString probe = QStringLiteral("The quick brown fox JUMPS OVER 0123456789");
  QFont plain = f;
  plain.setStretch(QFont::Unstretched);
  const int plainWidth = widthOf(plain, probe);
  QString found;
  QFont own = plain;
  own.setStretch(QFont::Condensed);
  const QFontInfo ownInfo(own);
  if (familyOf(ownInfo).compare(family, Qt::CaseInsensitive) == 0 && isNarrowStyle(ownInfo.styleName()) &&
      widthOf(own, probe) < plainWidth) {
    found = QStringLiteral("*");
  } else {
    for (const char* suffix : {" Narrow", " Condensed"}) {
      QFont companion = plain;
      companion.setFamily(family + QLatin1String(suffix));
      if (familyOf(QFontInfo(companion)).compare(companion.family(), Qt::CaseInsensitive) == 0 &&
          widthOf(companion, probe) < plainWidth) {
        found = companion.family();
        break;
      }
    }
  }
  known.insert(key, found);
  return found;
}

// Two fonts alike but for their size.
bool sameFace(QFont a, const QFont& b) {
  a.setPointSizeF(b.pointSizeF());
  return a == b;
}
}  // namespace

std::optional<QFont> narrowerFace(const QFont& f) {
  const QString how = narrowerFaceOf(f);
  if (how.isEmpty()) return std::nullopt;
  QFont narrow = f;
  if (how == QLatin1String("*")) {
    narrow.setStretch(QFont::Condensed);
  } else {
    narrow.setStretch(QFont::Unstretched);
    narrow.setFamily(how);
  }
  return narrow;
}

namespace {
// The largest step of the narrower face that shows `caption` on one line within `room`.
CaptionFont fitOneLine(const QFont& designed, const QString& caption, double pt, int room);

// The caption broken in two lines at the blank that makes the wider line narrowest, as shown in
// `f`, when both lines lie within `room` x `roomHeight`.
std::optional<CaptionFont> twoLines(const QFont& f, const QString& caption, int room, int roomHeight) {
  const QFontMetrics fm(f);
  if (2 * fm.lineSpacing() > roomHeight) return std::nullopt;
  std::optional<CaptionFont> best;
  for (qsizetype at = caption.indexOf(QLatin1Char(' ')); at > 0; at = caption.indexOf(QLatin1Char(' '), at + 1)) {
    const QString first = caption.left(at).trimmed();
    const QString second = caption.mid(at + 1).trimmed();
    if (first.isEmpty() || second.isEmpty()) continue;
    const int w = std::max(widthOf(f, withoutAccessKeys(first)), widthOf(f, withoutAccessKeys(second)));
    if (w > room || (best && best->textWidth <= w)) continue;
    best = CaptionFont{f, first + QLatin1Char('\n') + second, w, true};
  }
  return best;
}
}  // namespace

CaptionFont fitCaptionFont(const QFont& designed, const QString& textIn, double basePt, int room, int roomHeight) {
  QString caption = textIn;
  caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const double pt = basePt > 0 ? basePt : 8.25;
  CaptionFont one = fitOneLine(designed, caption, pt, room);
  one.text = caption;
  if ((one.fits && one.font.pointSizeF() >= pt) || roomHeight <= 0) return one;
  // Two lines at the designed size, in the designed face, then in the narrower one; then smaller
  // sizes of the narrower face, while still larger than the caption fits on one line.
  QFont plain = designed;
  plain.setPointSizeF(pt);
  if (auto two = twoLines(plain, caption, room, roomHeight)) return *two;
  QFont face = plain;
  if (const std::optional<QFont> narrow = narrowerFace(plain)) face = *narrow;
  const double floor = one.fits ? one.font.pointSizeF() + kStepPt : kSmallestCaptionPt;
  for (double size = pt; size >= floor - 1e-9; size -= kStepPt) {
    face.setPointSizeF(size);
    if (auto two = twoLines(face, caption, room, roomHeight)) return *two;
  }
  return one;
}

namespace {
CaptionFont fitOneLine(const QFont& designed, const QString& caption, double pt, int room) {
  const QString text = withoutAccessKeys(caption);
  CaptionFont r;
  r.font = designed;
  r.font.setPointSizeF(pt);
  r.textWidth = widthOf(r.font, text);
  r.fits = r.textWidth <= room;
  if (r.fits) return r;
  QFont face = r.font;
  if (const std::optional<QFont> narrow = narrowerFace(r.font)) face = *narrow;
  // The narrower face at the designed size first, then smaller sizes of it, a step at a time: the
  // largest step that fits. Each size measured is a face the font system must make, so the search
  // starts at the size the width at the designed size points to (a caption's width grows with its
  // size) and walks from there to the first size that fits.
  int last = 0;
  while (pt - (last + 1) * kStepPt >= kSmallestCaptionPt - 1e-9) ++last;
  auto sizeAt = [&](int step) { return std::max(pt - step * kStepPt, kSmallestCaptionPt); };
  std::vector<std::optional<CaptionFont>> tried(size_t(last) + 1);
  auto at = [&](int step) -> const CaptionFont& {
    std::optional<CaptionFont>& t = tried[size_t(step)];
    if (!t) {
      CaptionFont c;
      c.font = face;
      c.font.setPointSizeF(sizeAt(step));
      c.textWidth = widthOf(c.font, text);
      c.fits = c.textWidth <= room;
      t = c;
    }
    return *t;
  };
  const int width = at(0).textWidth;
  int step = 0;
  if (width > room && width > 0) {
    const double guess = pt * room / width;
    step = std::clamp(int(std::ceil((pt - guess) / kStepPt - 1e-9)), 0, last);
  }
  if (at(step).fits) {
    while (step > 0 && at(step - 1).fits) --step;
  } else {
    while (step < last && !at(step).fits) ++step;
  }
  return at(step);
}
}  // namespace

void fitCaption(QWidget* w, const QString& text, double basePt, int margin) {
  // The face and place the window gave the control, unless they are what an earlier fitting set
  // (a layout may have set another size of the fitted face since).
  QFont designedFont = w->font();
  const QVariant fittedFont = w->property(kFittedFont);
  if (fittedFont.isValid() && sameFace(w->font(), fittedFont.value<QFont>()))
    designedFont = w->property(kDesignedFont).value<QFont>();
  QRect designedRect = w->geometry();
  const QVariant fittedRect = w->property(kFittedRect);
  if (fittedRect.isValid() && fittedRect.toRect() == designedRect) designedRect = w->property(kDesignedRect).toRect();

  const CaptionFont fit =
      fitCaptionFont(designedFont, text, basePt, designedRect.width() - margin, designedRect.height() - margin);
  QRect r = designedRect;
  if (!fit.fits) {
    // Wider by what the caption still needs, on both sides alike, and kept within the window.
    const int need = fit.textWidth + margin;
    r.setLeft(designedRect.left() - (need - designedRect.width()) / 2);
    r.setWidth(need);
    if (QWidget* parent = w->parentWidget()) {
      if (r.right() > parent->width() - 1) r.moveRight(parent->width() - 1);
      if (r.left() < 0) r.moveLeft(0);
    }
  }
  if (fit.font != w->font()) w->setFont(fit.font);
  if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->text() != fit.text) b->setText(fit.text);
  if (auto* l = qobject_cast<QLabel*>(w); l && l->text() != fit.text) l->setText(fit.text);
  if (r != w->geometry()) w->setGeometry(r);
  w->setProperty(kDesignedFont, designedFont);
  w->setProperty(kFittedFont, fit.font);
  w->setProperty(kDesignedRect, designedRect);
  w->setProperty(kFittedRect, r);
}
