// The caption fitting rule on a plain control: the designed face when it fits, the family's
// narrower face before smaller sizes, never under 6 points, and a control that widens, centred,
// rather than cut a caption; a new caption starts from the designed face and place again.
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <gtest/gtest.h>

#include "windows/captions/caption_fit.h"

namespace {
int widthIn(const QWidget& w, const QString& text) { return QFontMetrics(w.font()).horizontalAdvance(text); }
}  // namespace

TEST(CaptionFit, NarrowerFaceFirstThenSmallerThenAWiderControlNeverACutCaption) {
  QWidget window;
  window.resize(400, 100);
  QPushButton b(&window);
  const QRect designed(100, 10, 60, 20);
  b.setGeometry(designed);
  b.setFont(QFont(QStringLiteral("Arial"), 8));
  const QFont face = b.font();
  constexpr int kMargin = 6;

  // Fits as designed: nothing changes.
  fitCaption(&b, QStringLiteral("&OK"), 8, kMargin);
  EXPECT_EQ(b.font(), face);
  EXPECT_EQ(b.geometry(), designed);

  // A little too wide: the family's narrower face at the designed size, where the system has one.
  const std::optional<QFont> narrow = narrowerFace(face);
  const QString longer = QStringLiteral("KEYBOARD");
  ASSERT_GT(QFontMetrics(face).horizontalAdvance(longer), 60 - kMargin);
  fitCaption(&b, longer, 8, kMargin);
  EXPECT_LE(widthIn(b, longer), 60 - kMargin);
  EXPECT_EQ(b.geometry(), designed);
  if (narrow) {
    EXPECT_EQ(QFontInfo(b.font()).family(), QFontInfo(*narrow).family());
    EXPECT_LT(QFontMetrics(*narrow).horizontalAdvance(longer), QFontMetrics(face).horizontalAdvance(longer));
  }

  // Too wide even at 6 points: the control widens about its middle, the caption whole.
  const QString longest = QStringLiteral("A CAPTION FAR TOO LONG FOR ITS BUTTON");
  fitCaption(&b, longest, 8, kMargin);
  EXPECT_DOUBLE_EQ(b.font().pointSizeF(), kSmallestCaptionPt);
  EXPECT_EQ(b.width(), widthIn(b, longest) + kMargin);
  EXPECT_NEAR(b.geometry().center().x(), designed.center().x(), 1);
  EXPECT_EQ(b.y(), designed.y());

  // The next caption (another language) is fitted to the designed face and place again.
  fitCaption(&b, QStringLiteral("OK"), 8, kMargin);
  EXPECT_EQ(b.geometry(), designed);
  EXPECT_EQ(QFontInfo(b.font()).family(), QFontInfo(face).family());
  EXPECT_DOUBLE_EQ(b.font().pointSizeF(), 8);

  // Near the window's edge the control widens inwards, never out of the window.
  b.setGeometry(360, 10, 40, 20);
  fitCaption(&b, longest, 8, kMargin);
  EXPECT_EQ(b.geometry().right(), window.width() - 1);
  EXPECT_EQ(b.width(), widthIn(b, longest) + kMargin);
}

// The fitted size is the largest step of 0.25 points that fits, as a walk down every size finds
// it, for every room from nothing to more than enough, at designed sizes on the steps and off them.
TEST(CaptionFit, TheLargestSizeThatFitsAsAWalkThroughEverySizeFindsIt) {
  const QFont designed(QStringLiteral("Arial"), 8);
  const QString text = QStringLiteral("PLAYLIST");
  for (const double pt : {8.25, 7.1, 6.0}) {
    QFont face = designed;
    face.setPointSizeF(pt);
    const int full = QFontMetrics(face).horizontalAdvance(text);
    if (const std::optional<QFont> narrow = narrowerFace(face)) face = *narrow;
    for (int room = 0; room <= full + 2; ++room) {
      const CaptionFont fit = fitCaptionFont(designed, text, pt, room);
      if (full <= room) {
        EXPECT_TRUE(fit.fits);
        EXPECT_DOUBLE_EQ(fit.font.pointSizeF(), pt);
        continue;
      }
      QFont walked = face;
      bool fits = false;
      for (double size = pt; size >= kSmallestCaptionPt - 1e-9 && !fits; size -= 0.25) {
        walked.setPointSizeF(std::max(size, kSmallestCaptionPt));
        fits = QFontMetrics(walked).horizontalAdvance(text) <= room;
      }
      SCOPED_TRACE(QStringLiteral("%1 pt in %2 px").arg(pt).arg(room).toStdString());
      EXPECT_EQ(fit.fits, fits);
      EXPECT_DOUBLE_EQ(fit.font.pointSizeF(), walked.pointSizeF());
      EXPECT_EQ(fit.textWidth, QFontMetrics(fit.font).horizontalAdvance(text));
    }
  }
}

// A control tall enough for two lines breaks a caption of several words between two of them
// before any smaller size: at the designed size and face where the words fit so; a control of
// one line's height, and a caption of one word, shrink as before; a later fitting with room
// enough shows the caption on one line again.
TEST(CaptionFit, TwoLinesBeforeSmallerSizesWhereTheControlIsTallEnough) {
  QWidget window;
  window.resize(400, 200);
  const QFont face(QStringLiteral("Arial"), 8);
  const QFontMetrics fm(face);
  constexpr int kMargin = 6;
  const QString caption = QStringLiteral("MUTE ALL");
  const int wordRoom = std::max(fm.horizontalAdvance("MUTE"), fm.horizontalAdvance("ALL")) + 1;
  ASSERT_GT(fm.horizontalAdvance(caption) * 3 / 4, wordRoom);  // too wide on one line, narrower face or not
  const int twoLinesHigh = 2 * fm.lineSpacing() + kMargin;

  struct Case {
    const char* what;
    QString text;
    int room;
    int height;
    bool twoLines;
  };
  const QString word = QStringLiteral("SUCCESSIVO");
  const Case cases[] = {
      {"tall enough", caption, wordRoom, twoLinesHigh, true},
      {"one line high", caption, fm.horizontalAdvance(caption) * 3 / 4, fm.lineSpacing() + kMargin, false},
      {"one word", word, fm.horizontalAdvance(word) * 3 / 4, twoLinesHigh * 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPushButton b(&window);
    b.setFont(face);
    const QRect designed(10, 10, c.room + kMargin, c.height);
    b.setGeometry(designed);
    fitCaption(&b, c.text, 8, kMargin);
    EXPECT_EQ(b.geometry(), designed);  // room enough: it keeps its place
    const QFontMetrics shown(b.font());
    for (const QString& line : b.text().split('\n')) EXPECT_LE(shown.horizontalAdvance(line), c.room) << qPrintable(line);
    if (c.twoLines) {
      EXPECT_EQ(b.text(), QStringLiteral("MUTE\nALL"));
      EXPECT_EQ(QFontInfo(b.font()).family(), QFontInfo(face).family());
      EXPECT_DOUBLE_EQ(b.font().pointSizeF(), 8);
    } else {
      EXPECT_EQ(b.text(), c.text);
      EXPECT_LT(b.font().pointSizeF(), 8);
      EXPECT_GE(b.font().pointSizeF(), kSmallestCaptionPt);
    }
    // Room enough later (another layout): one line at the designed size again.
    b.setGeometry(10, 10, 300, c.height);
    fitCaption(&b, b.text(), 8, kMargin);
    EXPECT_EQ(b.text(), c.text);
    EXPECT_DOUBLE_EQ(b.font().pointSizeF(), 8);
  }
}
