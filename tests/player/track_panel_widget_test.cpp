#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>

#include "app/twips.h"
#include "player/tracks/track_panel_widget.h"
#include "engine/panel_fixture.h"

using qvtest::PanelFixture;
using qvtest::Sent;
using qvtest::TrackBytes;

namespace {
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
  w.setCaptions(f.tm);
  w.refresh();
  EXPECT_EQ(w.size(), twips::sizePx(6465, 2280));
  QTableWidget* g = w.grid();
  ASSERT_EQ(g->rowCount(), 3);
  EXPECT_EQ(g->columnWidth(1), twips::toPx(1500));
  EXPECT_EQ(g->horizontalHeaderItem(1)->text(), " Track");
  EXPECT_EQ(g->item(0, 1)->text(), "1. Tab here");
  EXPECT_EQ(g->item(2, 3)->text(), "Percussive");
  EXPECT_FALSE(w.lampFrame()->isHidden());
  for (int i = 0; i < 7; ++i) EXPECT_EQ(w.lamp(i)->isHidden(), i >= 3) << i;
  EXPECT_EQ(w.playAllButton()->text(), "PLAY ALL");

  f.port.sent.clear();
  emit g->cellClicked(0, 0);  // channel 1 off
  EXPECT_EQ(f.port.sent, (std::vector<Sent>{{0xB0, 7, 0}}));
  EXPECT_EQ(g->item(0, 0)->text(), "");
  EXPECT_FALSE(w.volumeSlider()->isEnabled());

  emit g->cellClicked(1, 1);  // channel 2 selected: slider bound to it
  f.port.sent.clear();
  w.volumeSlider()->setValue(60);  // as the user would
  EXPECT_EQ(f.port.sent, (std::vector<Sent>{{0xB1, 7, 60}}));
  EXPECT_EQ(w.volumeLabel()->text(), "Vol  60");
  EXPECT_EQ(g->item(1, 4)->text(), "---");
  w.transposeBar()->setValue(-4);
  EXPECT_EQ(g->item(1, 4)->text(), "-4");
  EXPECT_EQ(f.tm.ChannelState.ChannelTranspose[2], -4);
  EXPECT_TRUE(w.applyButton()->isEnabled());

  w.speedBar()->setValue(100);
  EXPECT_EQ(w.speedLabel()->text(), TrackPanel::SpeedFactorText(2.0));
  EXPECT_EQ(f.host.speeds.back(), 100);
}

TEST(TrackPanelWidget, SpaceDoesNotPressApplyOrMuteAll) {
  PanelFixture f({song()});
  f.scan();
  TrackPanelWidget w(f.panel);
  int applied = 0;
  QObject::connect(&w, &TrackPanelWidget::applyClicked, [&] { ++applied; });
  f.port.sent.clear();
  for (QPushButton* b : {w.applyButton(), w.muteAllButton()}) {
    b->setEnabled(true);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(b, &press);
    QCoreApplication::sendEvent(b, &release);
  }
  EXPECT_EQ(applied, 0);
  EXPECT_TRUE(f.port.sent.empty());
}

TEST(TrackPanelWidget, AFunctionKeyScrollsTheChosenRowIntoView) {
  TrackBytes t;
  for (int ch = 1; ch <= 16; ++ch)
    if (ch != 10) t.program(0, ch, ch);
  t.end();
  PanelFixture f({t});
  f.scan();
  TrackPanelWidget w(f.panel);
  w.show();
  QCoreApplication::processEvents();
  f.tm.TrackPanelShown = true;
  Select_Track_Row(&f.panel, 3, 1, false);  // row 15, as Shift+F3 chooses it
  EXPECT_EQ(w.grid()->item(14, 0)->text(), "");
  EXPECT_EQ(w.grid()->verticalScrollBar()->value(), f.grid.TopRow - 1);  // the first row shown
  EXPECT_GT(f.grid.TopRow, 1);
  w.grid()->verticalScrollBar()->setValue(0);  // the user scrolls back up
  EXPECT_EQ(f.grid.TopRow, 1);
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(w.lamp(i)->isHidden());
}
