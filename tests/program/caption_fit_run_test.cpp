// The captions of the real windows fit their controls in both languages, measured in the fonts
// they are shown in: the track grid's headers, the panel's and the main window's buttons (the
// Tracks button among them) and the playlist's buttons; then every caption of the main window and
// its companion windows, with the long ones at a readable size. None is cut and none is under 6
// points.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "companions/notepad/notepad_window.h"
#include "player/mainwindow/main_window.h"
#include "playlist/playlist_window.h"
#include "program_run.h"
#include "support/smf_builder.h"
#include "windows/captions/caption_fit.h"
#include "windows/captions/caption_table.h"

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
  const QString song = qvtest::writeFile(qvtest::tempPath("run/captions.mid"), qvtest::song(1, 480, {t}));
  for (const char* lang : {"EN", "IT"}) {
    SCOPED_TRACE(lang);
    WholeProgram run;
    run.startWithSongInTrackPanel(lang, song);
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

    // The Tracks button: its caption whole, and the button and its lamp clear of their neighbours.
    QAbstractButton* tracks = main.button("tracksButton");
    EXPECT_EQ(tracks->text(), QString(lang) == "IT" ? "TRACCE" : "TRACKS");
    const QRect lamp = main.control("trackModeLamp")->geometry();
    for (const char* n : {"shortcutsButton", "trackModeLamp"})
      EXPECT_FALSE(tracks->geometry().intersects(main.control(n)->geometry())) << n;
    for (const char* n : {"transportFrame", "shortcutsButton"})
      EXPECT_FALSE(lamp.intersects(main.control(n)->geometry())) << n;
    EXPECT_TRUE(lamp.left() >= tracks->x() && lamp.right() <= tracks->geometry().right()) << "the lamp over its button";

    // The playlist's buttons ("AVANTI" and "AGGIUNGI" in Italian).
    PlaylistWindow* pll = run.program->playlistWindowOf();
    ASSERT_NE(pll, nullptr);
    for (QAbstractButton* b : pll->findChildren<QAbstractButton*>())
      if (!b->text().isEmpty()) expectWhole(b, b->text(), 4, b->objectName());
    EXPECT_EQ(pll->nextButton->text(), QString(lang) == "IT" ? "AVANTI" : "NEXT");
    main.stopButtonClicked();
  }
}

namespace {
// One caption of the table as a window shows it, and the size it is shown at.
struct ShownCaption {
  QString where;
  QString text;
  double pt = 0;
};

// Every caption row of the main window and its companion windows whose control is a button or a
// label on show: each line of its text within the control (a button's within its frame, a label's
// within its contents), its lines within the control's height, at 6 points or more.
std::vector<ShownCaption> walkShownCaptions(const QList<QWidget*>& windows) {
  std::vector<ShownCaption> shown;
  for (const char* window : {"MainWindow", "PlaylistWindow", "KeyboardWindow", "LyricsWindow", "NotepadWindow"}) {
    QWidget* win = nullptr;
    for (QWidget* w : windows)
      if (w && w->objectName() == QLatin1String(window)) win = w;
    if (!win) {
      ADD_FAILURE() << "not loaded: " << window;
      continue;
    }
    for (const CaptionRow& row : captionRowsOf(window, CaptionPart::Caption)) {
      auto* w = qobject_cast<QWidget*>(captionControl(win, row.control));
      if (!w || w == win || !w->isVisibleTo(win)) continue;
      auto* button = qobject_cast<QAbstractButton*>(w);
      auto* label = qobject_cast<QLabel*>(w);
      if (!button && !label) continue;
      const QString where = QStringLiteral("%1.%2").arg(window, row.control);
      QString text = button ? button->text() : label->text();
      text.remove(QRegularExpression("&(?!&)"));
      const QStringList lines = text.split(QLatin1Char('\n'));
      const QFontMetrics fm(w->font());
      const int room = button ? w->width() - 4 : label->contentsRect().width();
      const int height = button ? w->height() - 4 : label->contentsRect().height();
      for (const QString& line : lines)
        EXPECT_LE(fm.horizontalAdvance(line), room) << qPrintable(where) << " cut: \"" << qPrintable(line) << "\"";
      if (lines.size() > 1) {
        EXPECT_LE(int(lines.size()) * fm.lineSpacing(), height) << qPrintable(where);
      }
      expectReadable(w->font(), where);
      shown.push_back({where, text, w->font().pointSizeF()});
    }
  }
  return shown;
}
}  // namespace

// In the normal layout with a song in the track panel and every companion window open, in either
// language: no caption cut, none under 6 points, and the longer captions of the track panel and
// the playlist ("- Velocità +", "Trasponi", "TUTTE ATTIVE", "USCITA MIDI", the playlist's Next) at
// 7 points or more, and so is the Tracks button's "TRACKS" or "TRACCE".
TEST(CaptionFitRun, EveryCaptionOfTheMainAndCompanionWindowsIsWholeAndTheLongOnesReadable) {
  qvtest::TrackBytes t;
  t.program(0, 1, 1).on(0, 1, 60).off(480, 1, 60).end();
  const QString song = qvtest::writeFile(qvtest::tempPath("run/caption-walk.mid"), qvtest::song(1, 480, {t}));
  const QStringList readable = {"MainWindow.speedLabel",     "MainWindow.transposeLabel", "MainWindow.playAllButton",
                                "MainWindow.muteAllButton",  "MainWindow.midiOutButton",  "MainWindow.applyButton",
                                "MainWindow.saveButton",     "PlaylistWindow.nextButton", "PlaylistWindow.addButton",
                                "MainWindow.tracksButton"};
  for (const char* lang : {"EN", "IT"}) {
    SCOPED_TRACE(lang);
    WholeProgram run;
    run.startWithSongInTrackPanel(lang, song);
    MainWindow& main = *run.program->mainWindow();
    ASSERT_TRUE(main.trackPanelShown);
    main.button("keyboardButton")->click();
    main.button("lyricsButton")->click();
    run.program->notepad()->open(qvtest::tempPath("run/caption-walk.txt"), false);
    QCoreApplication::processEvents();

    const std::vector<ShownCaption> shown = walkShownCaptions(run.program->loadedWindows());
    EXPECT_GT(shown.size(), 20u);
    double smallest = 100;
    QString smallestWhere;
    for (const ShownCaption& c : shown) {
      if (c.pt < smallest) {
        smallest = c.pt;
        smallestWhere = c.where + " \"" + c.text + "\"";
      }
      if (readable.contains(c.where)) {
        EXPECT_GE(c.pt, 7.0) << qPrintable(c.where) << " \"" << qPrintable(c.text) << "\"";
      }
    }
    for (const QString& r : readable) {
      bool found = false;
      for (const ShownCaption& c : shown) found |= c.where == r;
      EXPECT_TRUE(found) << "not on show: " << qPrintable(r);
    }
    std::printf("[%s] smallest caption: %.2f pt, %s\n", lang, smallest, qPrintable(smallestWhere));
    for (const ShownCaption& c : shown)
      if (c.pt < 7.5) std::printf("[%s]   %.2f pt %s \"%s\"\n", lang, c.pt, qPrintable(c.where), qPrintable(c.text));
    EXPECT_EQ(main.button("tracksButton")->text(), QString(lang) == "IT" ? "TRACCE" : "TRACKS");
    main.stopButtonClicked();
  }
}
