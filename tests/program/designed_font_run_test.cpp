// The design face of the program's own windows reaches every button and label in them, also below
// a style sheet (the main window's panel, the value boxes) and in controls made after the window
// showed (the track panel): with a desktop font of another family, a caption left in it would be
// fitted, and shrunk, in a face the layout was never drawn for.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <gtest/gtest.h>

#include "player/mainwindow/main_window.h"
#include "program_run.h"
#include "support/smf_builder.h"
#include "windows/captions/caption_fit.h"

TEST(DesignedFontRun, EveryButtonAndLabelOfTheOwnWindowsShowsItsWindowsFace) {
  qvtest::TrackBytes t;
  t.program(0, 1, 1).on(0, 1, 60).off(480, 1, 60).end();
  const QString song = qvtest::writeFile(qvtest::tempPath("run/designed-font.mid"), qvtest::song(1, 480, {t}));
  WholeProgram run;
  run.startWithSongInTrackPanel("IT", song);
  MainWindow& main = *run.program->mainWindow();
  ASSERT_TRUE(main.trackPanelShown);
  main.button("keyboardButton")->click();
  main.button("lyricsButton")->click();
  QCoreApplication::processEvents();

  // The fixture only shows the fault where the desktop's family differs from the design's.
  ASSERT_NE(QFontInfo(QApplication::font()).family(), QFontInfo(main.font()).family());
  int seen = 0;
  for (const char* window : {"MainWindow", "PlaylistWindow", "KeyboardWindow", "LyricsWindow"}) {
    QWidget* win = nullptr;
    for (QWidget* w : run.program->loadedWindows())
      if (w && w->objectName() == QLatin1String(window)) win = w;
    if (!win) {
      ADD_FAILURE() << "not loaded: " << window;
      continue;
    }
    const QString face = QFontInfo(win->font()).family();
    const std::optional<QFont> narrow = narrowerFace(win->font());
    const QString narrowFace = narrow ? QFontInfo(*narrow).family() : face;
    for (QWidget* w : win->findChildren<QWidget*>()) {
      auto* button = qobject_cast<QAbstractButton*>(w);
      auto* label = qobject_cast<QLabel*>(w);
      if ((!button && !label) || !w->isVisibleTo(win) || w->isWindow()) continue;
      if ((button ? button->text() : label->text()).isEmpty()) continue;
      const QString where = QStringLiteral("%1.%2").arg(window, w->objectName());
      const QString shown = QFontInfo(w->font()).family();
      EXPECT_TRUE(shown == face || shown == narrowFace) << qPrintable(where) << ": " << qPrintable(shown);
      // A caption the fitting left alone shows at its design size; a fitted one was fitted from
      // the window's face.
      const QVariant designed = w->property("captionDesignedFont");
      if (designed.isValid()) {
        const QFont d = designed.value<QFont>();
        EXPECT_EQ(QFontInfo(d).family(), face) << qPrintable(where) << " fitted from another face";
        if (shown == face) {
          EXPECT_EQ(w->font().pointSizeF(), d.pointSizeF()) << qPrintable(where);
        }
      }
      ++seen;
    }
  }
  EXPECT_GT(seen, 40);
  main.stopButtonClicked();
}
