// The captions of the real windows fit their controls in both languages, measured in the fonts
// they are shown in: the track grid's headers, the panel's and the main window's buttons (the
// Tracks button among them) and the playlist's buttons. None is cut and none is under 6 points.
#include <QAbstractButton>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "app/captions/caption_fit.h"
#include "player/mainwindow/main_window.h"
#include "playlist/playlist_window.h"
#include "program_run.h"
#include "support/smf_builder.h"

namespace {
int shownWidth(const QFont& f, QString text) {
  text.remove(QRegularExpression("&(?!&)"));
  return QFontMetrics(f).horizontalAdvance(text);
}

// A face the system has, at 6 points or more: no squeezed copy of a face, no letters pushed
// together.
void expectReadable(const QFont& f, const QString& where) {
  EXPECT_GE(f.pointSizeF(), kSmallestCaptionPt) << qPrintable(where);
  const bool evenlySpaced = f.letterSpacingType() == QFont::PercentageSpacing
                                ? f.letterSpacing() == 0 || f.letterSpacing() == 100  // 0: as the face has it
                                : f.letterSpacing() >= 0;
  EXPECT_TRUE(evenlySpaced) << qPrintable(where);
  if (f.stretch() != QFont::Unstretched && f.stretch() != QFont::AnyStretch) {
    EXPECT_TRUE(QFontInfo(f).styleName().contains("Condensed") || QFontInfo(f).styleName().contains("Narrow"))
        << qPrintable(where) << ": squeezed " << qPrintable(QFontInfo(f).family());
  }
}

// A button's caption lies within its frame; a label's within the label.
void expectWhole(QWidget* w, const QString& text, int frame, const QString& where) {
  EXPECT_LE(shownWidth(w->font(), text), w->width() - frame) << qPrintable(where) << " \"" << qPrintable(text) << "\"";
  expectReadable(w->font(), where);
}
}  // namespace

TEST(CaptionFitRun, EveryCaptionNamedShowsWholeAndReadableInTheRealWindowsInBothLanguages) {
  qvtest::TrackBytes t;
  for (int ch = 1; ch <= 3; ++ch) t.program(0, ch, ch);
  t.on(0, 1, 60).off(480, 1, 60).end();
  const QString song = qvtest::tempPath("run/captions.mid");
  {
    QFile f(song);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(qvtest::song(1, 480, {t}));
  }
  for (const char* lang : {"EN", "IT"}) {
    SCOPED_TRACE(lang);
    WholeProgram run;
    run.services.saveSetting("UserDef", "Language", lang);
    run.services.saveSetting("UserDef", "SWEDIT", "-1");
    run.services.saveSetting("UserDef", "SWPLAY", "0");
    run.start({});
    run.program->openMediaFile(song, QString(), 0, false);
    MainWindow& main = *run.program->mainWindow();
    ASSERT_TRUE(run.program->mainWindow()->trackPanelShown);

    // The grid's headers, each in its own section ("Can" in Italian).
    QTableWidget* grid = main.trackGrid();
    for (int c = 0; c < grid->columnCount(); ++c) {
      const QTableWidgetItem* h = grid->horizontalHeaderItem(c);
      ASSERT_NE(h, nullptr);
      EXPECT_LE(shownWidth(h->font(), h->text()), grid->columnWidth(c) - 2) << "header \"" << qPrintable(h->text()) << "\"";
      expectReadable(h->font(), "header " + h->text());
    }
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QString(lang) == "IT" ? "Can" : "Ch");

    // Every button of the main window and its track panel, and the panel's caption labels.
    for (QAbstractButton* b : main.findChildren<QAbstractButton*>())
      if (b->isVisibleTo(&main) && !b->text().isEmpty()) expectWhole(b, b->text(), 4, b->objectName());
    for (const char* n : {"transposeLabel", "speedLabel", "trackVolumeLabel"})
      if (auto* l = main.findChild<QLabel*>(n)) expectWhole(l, l->text(), 0, n);

    // The Tracks button: its caption whole, and the button still clear of its neighbours.
    QAbstractButton* tracks = main.button("tracksButton");
    EXPECT_EQ(tracks->text(), QString(lang) == "IT" ? "TRACCE" : "TRACKS");
    for (const char* n : {"shortcutsButton", "trackModeLamp"})
      EXPECT_FALSE(tracks->geometry().intersects(main.control(n)->geometry())) << n;

    // The playlist's buttons ("SUCCESSIVO" and "AGGIUNGI" in Italian).
    PlaylistWindow* pll = run.program->playlistWindowOf();
    ASSERT_NE(pll, nullptr);
    for (QAbstractButton* b : pll->findChildren<QAbstractButton*>())
      if (!b->text().isEmpty()) expectWhole(b, b->text(), 4, b->objectName());
    EXPECT_EQ(pll->nextButton->text(), QString(lang) == "IT" ? "SUCCESSIVO" : "NEXT");
    main.stopButtonClicked();
  }
}
