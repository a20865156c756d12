/*
 * Drives the track panel widget by hand and checks both ends of each action. A fixture scans a
 * song built in memory into a grid model, and the widget built on the fixture's panel mirrors that
 * model, so each test scans before it makes the widget. Clicks, keys, wheel turns and bar moves go
 * in through Qt; the results are read from the widget's cells, labels and lamps, from the MIDI
 * messages the port recorded, and from the engine's channel settings. The model counts rows from 1
 * and the Qt table from 0, hence the offsets of one.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>

#include "app/twips.h"
#include "engine/instrument_names.h"
#include "player/tracks/track_panel_widget.h"
#include "engine/panel_fixture.h"
#include "support/test_env.h"
#include "support/widget_input.h"

using qvtest::PanelFixture;
using qvtest::Sent;
using qvtest::TrackBytes;

namespace {
// A program change on every channel but the drum channel: fifteen rows, more than the grid shows.
TrackBytes fifteenChannels() {
  TrackBytes t;
  for (int ch = 1; ch <= 16; ++ch)
    if (ch != 10) t.program(0, ch, ch);
  t.end();
  return t;
}

// Gives three rows, for channels 1, 2 and 10. The tab in the track name is deliberate: the grid
// has to show it as a space, since tabs separate the fields of a row's text. Channel 1 alone sets
// a volume.
TrackBytes song() {
  TrackBytes t;
  t.meta(0, 3, "Tab\there").program(0, 1, 5).volume(0, 1, 90).program(0, 2, 10).program(0, 10, 0).end();
  return t;
}
}  // namespace

TEST(TrackPanelWidget, MirrorsTheScannedGridAndForwardsClicks) {
  PanelFixture f({song()});
  f.scan();
  TrackPanelWidget w(f.panel);
  w.setCaptions(f.services);
  w.refresh();
  EXPECT_EQ(w.size(), twips::sizePx(6465, 2280));
  QTableWidget* g = w.grid();
  ASSERT_EQ(g->rowCount(), 3);
  EXPECT_EQ(g->columnWidth(1), twips::toPx(1500));
  EXPECT_EQ(g->horizontalHeaderItem(1)->text(), " Track");
  EXPECT_EQ(g->item(0, 1)->text(), "1. Tab here");
  EXPECT_EQ(g->item(2, 3)->text(), "Percussive");
  EXPECT_FALSE(w.lampFrame()->isHidden());
  // Three rows use lamps 0 to 2, so 3 to 6 have to be hidden.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(w.lamp(i)->isHidden(), i >= 3) << i;
  EXPECT_EQ(w.playAllButton()->text(), "PLAY ALL");

  // Emptied before the click, so that the comparison below sees only what the click sends.
  f.port.sent.clear();
  // The column decides what a click does: column 0 switches the channel off or on, column 1
  // selects the row for the slider and bars.
  emit g->cellClicked(0, 0);  // channel 1 off
  EXPECT_EQ(f.port.sent, (std::vector<Sent>{{0xB0, 7, 0}}));
  EXPECT_EQ(g->item(0, 0)->text(), "");
  EXPECT_FALSE(w.volumeSlider()->isEnabled());

  emit g->cellClicked(1, 1);  // channel 2 selected: slider bound to it
  f.port.sent.clear();
  w.volumeSlider()->setValue(60);  // as the user would
  // The low half of the status byte is the channel less one, so 0xB1 is a controller message on
  // channel 2; controller 7 is the volume.
  EXPECT_EQ(f.port.sent, (std::vector<Sent>{{0xB1, 7, 60}}));
  EXPECT_EQ(w.volumeLabel()->text(), "Vol  60");
  // The selected row reads as pending until the bar gives it a value; the -4 below then replaces
  // the dashes.
  EXPECT_EQ(g->item(1, 4)->text(), "---");
  w.transposeBar()->setSemitones(-4);
  EXPECT_EQ(g->item(1, 4)->text(), "-4");
  EXPECT_EQ(f.cs.channel(2).transposeSemitones, -4);
  EXPECT_TRUE(w.applyButton()->isEnabled());

  // The bar holds an offset, not the factor itself: 100 has to read as speed 2.0, while the engine
  // keeps the raw 100.
  w.speedBar()->setValue(100);
  EXPECT_EQ(w.speedLabel()->text(), TrackPanel::speedText(2.0));
  EXPECT_EQ(f.engine.speedValue(), 100);
}

TEST(TrackPanelWidget, SpaceDoesNotPressApplyOrMuteAll) {
  PanelFixture f({song()});
  f.scan();
  TrackPanelWidget w(f.panel);
  int applied = 0;
  QObject::connect(&w, &TrackPanelWidget::applyClicked, [&] { ++applied; });
  f.port.sent.clear();
  for (QPushButton* b : {w.applyButton(), w.muteAllButton()}) {
    // A disabled button ignores keys, and the test would then pass without proving anything.
    b->setEnabled(true);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // A Qt button goes down on the press of Space and clicks on its release, so both events are
    // needed.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(b, &press);
    QCoreApplication::sendEvent(b, &release);
  }
  EXPECT_EQ(applied, 0);
  EXPECT_TRUE(f.port.sent.empty());
}

TEST(TrackPanelWidget, AFunctionKeyScrollsTheChosenRowIntoView) {
  PanelFixture f({fifteenChannels()});
  f.scan();
  TrackPanelWidget w(f.panel);
  w.show();
  QCoreApplication::processEvents();
  selectPanelRow(&f.panel, 3, 1, false);    // row 15, as Shift+F3 chooses it
  EXPECT_EQ(w.grid()->item(14, 0)->text(), "");
  // The table scrolls by rows, so the bar's value is the 0-based index of the top row, one less
  // than topRow.
  EXPECT_EQ(w.grid()->verticalScrollBar()->value(), f.grid.topRow - 1);  // the first row shown
  EXPECT_GT(f.grid.topRow, 1);
  // The other direction: moving the table's bar has to write the new top row back into the model.
  w.grid()->verticalScrollBar()->setValue(0);  // the user scrolls back up
  EXPECT_EQ(f.grid.topRow, 1);
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(w.lamp(i)->isHidden());
}

using qvtest::clickAt;
using qvtest::sliderPart;

TEST(TrackPanelWidget, TheTranspositionBarGoesUpWithItsUpperArrowItsKeysAndTheWheel) {
  PanelFixture f({song()});
  f.scan();
  TrackPanelWidget w(f.panel);
  w.show();
  QCoreApplication::processEvents();
  emit w.grid()->cellClicked(0, 1);  // channel 1 selected: the bar is enabled
  QScrollBar* bar = w.transposeBar();
  ASSERT_TRUE(bar->isEnabled());
  const int transposed = f.engine.channels().channel(1).transposeSemitones;
  ASSERT_EQ(transposed, 0);

  // SubLine is the arrow that lowers the value of an ordinary scroll bar. Here it has to raise the
  // transposition, as the bar has its high end at the top.
  const QRect up = sliderPart(bar, QStyle::SC_ScrollBarSubLine);
  const QRect down = sliderPart(bar, QStyle::SC_ScrollBarAddLine);
  ASSERT_LT(up.center().y(), down.center().y());  // the arrow drawn at the top
  for (int i = 0; i < 3; ++i) clickAt(bar, up.center());
  EXPECT_EQ(f.engine.channels().channel(1).transposeSemitones, 3);
  EXPECT_EQ(w.transposeLabel()->text(), "3");
  EXPECT_EQ(w.grid()->item(0, 4)->text(), "3");
  clickAt(bar, down.center());
  EXPECT_EQ(f.engine.channels().channel(1).transposeSemitones, 2);

  struct Step { int key; const char* name; int change; };
  for (const Step& s : {Step{Qt::Key_Up, "Up", 1}, Step{Qt::Key_Down, "Down", -1}, Step{Qt::Key_PageUp, "Page Up", 12},
                        Step{Qt::Key_PageDown, "Page Down", -12}}) {
    // Read afresh on each pass, since the steps build on one another: from 2 the value goes to 3,
    // 2, 14 and back to 2.
    const int before = f.engine.channels().channel(1).transposeSemitones;
    QKeyEvent key(QEvent::KeyPress, s.key, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &key);
    EXPECT_EQ(f.engine.channels().channel(1).transposeSemitones, before + s.change) << s.name;
  }
  const int before = f.engine.channels().channel(1).transposeSemitones;
  const QPointF mid = QPointF(bar->rect().center());
  QWheelEvent wheel(mid, bar->mapToGlobal(mid), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(bar, &wheel);
  // Only the direction is checked, because the number of lines a notch scrolls is a setting.
  EXPECT_GT(f.engine.channels().channel(1).transposeSemitones, before);  // the wheel turned away from the user

  // Home is the top end: +96, the thumb against the upper arrow.
  QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
  QCoreApplication::sendEvent(bar, &home);
  EXPECT_EQ(f.engine.channels().channel(1).transposeSemitones, 96);
  EXPECT_EQ(w.transposeLabel()->text(), "96");
  EXPECT_EQ(sliderPart(bar, QStyle::SC_ScrollBarSlider).top(), sliderPart(bar, QStyle::SC_ScrollBarGroove).top());
}

namespace {
// The grid shows whole rows from its top, and lamp i stands beside the i-th row shown.
void expectWholeRowsWithTheirLamps(TrackPanelWidget& w, const TrackGrid& g, const char* after) {
  QTableWidget* grid = w.grid();
  const int top = grid->rowAt(0);
  // rowAt gives -1 when no row lies there. A failed ASSERT leaves only this helper, and the
  // calling test runs on.
  ASSERT_GE(top, 0) << after;
  EXPECT_EQ(grid->rowViewportPosition(top), 0) << after << ": row " << top + 1 << " is cut at the top";
  EXPECT_EQ(g.topRow, top + 1) << after;
  for (int i = 0; i < TrackGrid::kVisibleRows && top + i < grid->rowCount(); ++i) {
    // Lamps and rows are both mapped into the widget's coordinates, as positions within different
    // parents can't be compared.
    const QPoint lamp = w.lamp(i)->mapTo(&w, w.lamp(i)->rect().center());
    const int rowTop = grid->viewport()->mapTo(&w, QPoint(0, grid->rowViewportPosition(top + i))).y();
    EXPECT_TRUE(lamp.y() > rowTop && lamp.y() < rowTop + grid->rowHeight(top + i))
        << after << ": lamp " << i << " at " << lamp.y() << ", its row from " << rowTop;
    EXPECT_FALSE(w.lamp(i)->isHidden()) << after;
  }
}
}  // namespace

TEST(TrackPanelWidget, TheGridScrollsByWholeRowsWithTheWheelTheKeysAndItsBarAndTheLampsFollow) {
  PanelFixture f({fifteenChannels()});
  f.scan();
  TrackPanelWidget w(f.panel);
  w.show();
  QCoreApplication::processEvents();
  QTableWidget* grid = w.grid();
  ASSERT_EQ(grid->rowCount(), 15);
  QScrollBar* bar = grid->verticalScrollBar();

  // The wheel, one notch at a time, down to the end and back.
  for (int dir : {-120, 120}) {
    // With seven of 15 rows in view there are 8 to scroll. At Qt's usual three lines a notch, six
    // notches pass the end, so stopping there is covered too.
    for (int notch = 0; notch < 6; ++notch) {
      const QPointF at(grid->viewport()->rect().center());
      QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, dir), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(grid->viewport(), &wheel);
      expectWholeRowsWithTheirLamps(w, f.grid, dir < 0 ? "wheel down" : "wheel up");
    }
  }
  EXPECT_EQ(bar->value(), 0);

  // The keys: the current row moved down to the last.
  grid->setFocus();
  grid->setCurrentCell(0, 1);
  // Fourteen presses lead from row 0 to row 14; the lamps are checked after each, as scrolling
  // starts only when the current row leaves the view.
  for (int r = 1; r < 15; ++r) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &down);
    expectWholeRowsWithTheirLamps(w, f.grid, "key down");
  }
  EXPECT_EQ(bar->value(), bar->maximum());

  // The bar itself, step by step and to either end.
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  expectWholeRowsWithTheirLamps(w, f.grid, "bar to the top");
  // One step more than the range holds, so the last one presses the arrow with the bar already at
  // its end.
  for (int i = 0; i <= bar->maximum(); ++i) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    expectWholeRowsWithTheirLamps(w, f.grid, "bar arrow");
  }
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  expectWholeRowsWithTheirLamps(w, f.grid, "bar to the end");
  // At the end the last row is shown, and the first seven are scrolled away.
  EXPECT_EQ(f.grid.topRow + TrackGrid::kVisibleRows - 1, 15);
}

// The transposition column as the grid words it: a row given 0 shows it, a blank row nothing.
TEST(TrackPanelWidget, TheTranspositionColumnWordsEachKindOfValue) {
  const struct {
    RowTransposition value;
    const char* text;
  } cases[] = {{RowTransposition::blank(), ""},
               {RowTransposition::pending(), "---"},
               {RowTransposition::of(0), "0"},
               {RowTransposition::of(-4), "-4"},
               {RowTransposition::of(12), "12"}};
  for (const auto& c : cases) {
    TrackGrid grid;
    grid.addRow(QStringLiteral("Lead"), 1, instrumentName(0), 0);
    grid.row(1).transpose = c.value;
    // The cell and the field at index 4 of the tab-separated row text have to word the value
    // alike.
    EXPECT_EQ(trackGridCellText(grid, 1, 4), c.text);
    EXPECT_EQ(trackGridRowText(grid, 1).split('\t').value(4), c.text);
  }
}

// The row text as the panel has it: eight fields, a row that plays marked "V", and no track name
// nor file that breaks it into more.
TEST(TrackPanelWidget, TheRowTextHoldsEightFieldsAndMarksARowThatPlays) {
  {
    PanelFixture f({qvtest::programs({3, 1, 10}, "Solo")});
    f.scan();
    // The two tabs in a row enclose the blank transposition, which still keeps its place as a
    // field.
    EXPECT_EQ(trackGridRowText(f.grid, 1), "V\t1. Solo\t1\t" + instrumentName(10) + "\t\t10\t100\t-1");
  }
  {
    PanelFixture f(qvtest::tracksWithAwkwardNames());
    f.scan();
    ASSERT_EQ(f.grid.rows(), 4);
    // Seven tabs make eight fields; a tab left in a name would raise the count.
    EXPECT_EQ(trackGridRowText(f.grid, 1).count('\t'), 7);
  }
  const QDir dir(qvtest::fixture("midi"));
  const QStringList files = dir.entryList({"*.mid"}, QDir::Files);
  // Without this an empty or unfound folder would pass, as the loop would never run.
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    PanelFixture f({});
    if (!f.song.load(dir.filePath(name))) continue;  // refused: nothing to scan
    f.scan();
    for (int row = 1; row < f.grid.rows(); ++row)
      EXPECT_EQ(trackGridRowText(f.grid, row).count('\t'), 7) << name.toStdString();
  }
}
