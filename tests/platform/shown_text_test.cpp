// Texts from outside input are cut before a window lays them out; the real message box shows the
// cut text, as plain text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/message_box.h"
#include "platform/shown_text.h"

// Each case pins cutForDisplay's exact output, so changing a limit means recounting the literal
// lengths here.
TEST(ShownText, LongLinesAreElidedInTheMiddleAndLongTextsEnd) {
  const QChar dots(0x2026);
  // Takes two UTF-16 units in a QString. In its case they start at index 148, so a head of 149
  // would split the pair: the head shrinks to 148 and the tail keeps 149.
  const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
  const QString huge = "/home/u/" + QString(1 << 20, 'd') + "/song.mid";
  struct Case {
    const char* what;
    QString in, out;
  } cases[] = {
      {"empty", "", ""},
      {"short lines and their ends", "ERROR\r\n\r\n/a/b.mid\n", "ERROR\r\n\r\n/a/b.mid\n"},
      {"a line of the longest shown", QString(kShownLineMax, 'x'), QString(kShownLineMax, 'x')},
      {"one more", QString(kShownLineMax + 1, 'x'), QString(149, 'x') + dots + QString(149, 'x')},
      {"a path of a megabyte keeps its start and its file",
       "Not Found\r\n\r\n" + huge, "Not Found\r\n\r\n/home/u/" + QString(141, 'd') + dots + QString(140, 'd') + "/song.mid"},
      {"never between the halves of a character", QString(148, 'x') + clef + QString(200, 'y'),
       QString(148, 'x') + dots + QString(149, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cutForDisplay(c.in), c.out);
  }
  const QString many = QString("line\n").repeated(int(kShownLinesMax) + 10);
  EXPECT_EQ(cutForDisplay(many), QString("line\n").repeated(int(kShownLinesMax)) + dots);
  // Neither line length nor line count exceeds its limit here, so only the limit on the whole text
  // cuts, and the dots count towards kShownTextMax.
  const QString wide = QString(QString(kShownLineMax, 'w') + "\n").repeated(int(kShownLinesMax));
  EXPECT_EQ(cutForDisplay(wide).size(), kShownTextMax);
  EXPECT_TRUE(cutForDisplay(wide).endsWith(dots));
}

TEST(ShownText, TheRealBoxShowsThreeMegabytePathsAtOnceAsPlainText) {
  const QString path = "/music/<b>" + QString(1 << 20, 'p') + ".mid";
  MsgBoxRequest r;
  r.text = "Not Found\r\n\r\n" + path + "\r\n" + path + "\r\n" + path;
  QString shown;
  // Starts as a value the last check refuses, so a callback that found no box cannot pass.
  Qt::TextFormat format = Qt::AutoText;
  // Queued before show(), which blocks until the box closes; the timer fires in the box's own
  // event loop.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shown = box->text();
    format = box->textFormat();
    box->done(QMessageBox::Ok);
  });
  QtMessageBoxes boxes;
  EXPECT_EQ(boxes.show(r), MsgResult::Ok);
  EXPECT_EQ(shown, cutForDisplay(r.text));
  // Three cut paths, with the heading and line ends fitting in the fourth share.
  EXPECT_LT(shown.size(), 4 * kShownLineMax);
  EXPECT_EQ(format, Qt::PlainText);
}
