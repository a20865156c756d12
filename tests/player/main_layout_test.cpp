// Geometry of the main window's layouts, the drag clamp and the docked windows, in twips.
#include <gtest/gtest.h>

#include "player/mainwindow/main_layout.h"
#include "player/mainwindow/window_drag.h"

namespace {
// At 15 twips to the pixel this is a screen of 1280 by 800 pixels.
const QRect kScreen(0, 0, 19200, 12000);

// One row of a layout table: the name is the key for MainLayout::at, the numbers are the wanted
// place and size in twips.
struct Expect {
  const char* name;
  int left, top, width, height;
};

void expectAll(const MainLayout& m, std::initializer_list<Expect> rows) {
  for (const Expect& e : rows) {
    const ControlGeom& g = m.at(e.name);
    // EXPECT rather than ASSERT, so one wrong control does not hide the others; the name is
    // printed because the rectangles alone would not tell which row failed.
    EXPECT_EQ(g.rect(), QRect(e.left, e.top, e.width, e.height)) << e.name;
  }
}
}  // namespace

TEST(MainLayout, CompactLayoutMatchesItsTable) {
  MainLayout m;
  m.left = 1000;
  m.top = 300;
  // A fresh layout is the normal one, so the first switch leads to the compact strip. With the
  // second argument true the result asks for the keyboard to be docked; the next test passes false
  // and gets no such request.
  const auto r = m.switchLayout(kScreen, true, true);
  EXPECT_TRUE(m.compact);
  EXPECT_TRUE(r.dockKeyboard);
  EXPECT_FALSE(r.prepareTracks);  // the compact layout hides the track panel
  EXPECT_EQ(QSize(m.width, m.height), QSize(11850, 520));
  // The strip is 520 high, and the lowest parts end exactly there: captionRule at 490 + 30 and
  // transportFrame at -120 + 640. The frame also ends at the right edge, 180 + 11670 = 11850.
  expectAll(m, {{"playButton", 90, 310, 360, 230},      {"pauseButton", 473, 310, 360, 230},
                {"stopButton", 856, 310, 360, 230},     {"openButton", 1239, 310, 360, 230},
                {"searchButton", 1623, 310, 360, 230},  {"volumeControlButton", 2007, 310, 360, 230},
                {"repeatButton", 2391, 310, 735, 230},  {"shuffleButton", 3150, 310, 735, 230},
                {"totalTimeLabel", 3970, 310, 735, 230},     {"runningTimeLabel", 4795, 310, 735, 230},
                {"compactPlaylistButton", 5620, 310, 735, 230}, {"compactLyricsButton", 6445, 310, 735, 230},
                {"compactKeyboardButton", 7270, 310, 735, 230},    {"positionSlider", 8095, 340, 3100, 225},
                {"compactTitleLabel", 8095, 130, 3360, 180},  {"compactMinimiseButton", 11116, 150, 158, 150},
                {"compactRollUpButton", 11284, 150, 158, 150}, {"compactCloseButton", 11452, 150, 158, 150},
                {"menuButton", 30, 30, 120, 120},       {"compactIcon", 40, 230, 140, 220},
                {"captionRule", 0, 490, 200, 30},         {"transportFrame", 180, -120, 11670, 640}});
  EXPECT_DOUBLE_EQ(m.at("totalTimeLabel").fontPt, 7);
  EXPECT_DOUBLE_EQ(m.at("runningTimeLabel").fontPt, 7);
  for (const char* shown :
       {"compactRollUpButton", "compactMinimiseButton", "compactCloseButton", "compactTitleLabel", "compactIcon",
        "captionRule", "compactPlaylistButton", "compactLyricsButton", "compactKeyboardButton"})
    EXPECT_TRUE(m.at(shown).visible) << shown;
  for (const char* hidden : {"rollUpButton", "minimiseButton", "closeButton", "titleFrame", "trackPanelFrame"})
    EXPECT_FALSE(m.at(hidden).visible) << hidden;
  // The panel is wider than the window, 12015 against 11850; in the normal layout it is 5410
  // against 5355.
  EXPECT_EQ(m.panelWidth(), 12015);
}

TEST(MainLayout, SwitchBackGivesTheDesignedLayoutWithItsExceptionsAndSliderTopMovesTo350) {
  MainLayout m;
  // Enters the compact layout first, so that the switch under test is the one that leads back.
  m.switchLayout(kScreen, false, false);
  const auto r = m.switchLayout(kScreen, false, true);
  EXPECT_FALSE(m.compact);
  EXPECT_TRUE(r.prepareTracks);
  EXPECT_FALSE(r.dockKeyboard);
  EXPECT_EQ(QSize(m.width, m.height), QSize(5355, 2400));
  EXPECT_EQ(m.panelWidth(), 5410);
  // The two time labels, side by side in the strip, are stacked here: the total time ends at 330 +
  // 290 = 620 and the running time starts at 630.
  expectAll(m, {{"playButton", 90, 330, 360, 290},      {"pauseButton", 473, 330, 360, 290},
                {"openButton", 1239, 330, 360, 290},    {"repeatButton", 2391, 330, 735, 290},
                {"shuffleButton", 3150, 330, 735, 290}, {"totalTimeLabel", 3970, 330, 1050, 290},
                {"runningTimeLabel", 3970, 630, 1050, 290},    {"positionSlider", 90, 690, 3795, 225},
                {"menuButton", 50, 40, 210, 180},       {"transportFrame", 100, 870, 5120, 980},
                {"titleFrame", 100, 270, 5120, 555},    {"closeButton", 5070, 40, 210, 180}});
  EXPECT_DOUBLE_EQ(m.at("totalTimeLabel").fontPt, 8);
  for (const char* hidden : {"compactRollUpButton", "compactTitleLabel", "compactIcon", "captionRule",
                             "compactPlaylistButton", "compactLyricsButton", "compactKeyboardButton"})
    EXPECT_FALSE(m.at(hidden).visible) << hidden;
  // A second entry into the compact layout does not repeat the first exactly: the slider's top is
  // 340 after the first switch and 350 from here on.
  m.switchLayout(kScreen, false, false);
  EXPECT_EQ(m.at("positionSlider").top, 350);
}

TEST(MainLayout, SwitchesKeepTheStripOnTheScreen) {
  // Right edge beyond a narrow screen: Left becomes screen width - 11850, negative here.
  MainLayout m;
  // 2000 + 11850 = 13850 lies beyond the 9000 wide screen, so Left is pulled back to -2850. The
  // strip's right edge is kept on the screen at the cost of its left part.
  m.left = 2000;
  m.switchLayout(QRect(0, 0, 9000, 9000), false, false);
  EXPECT_EQ(m.left, 9000 - 11850);
  // Normal layout near the bottom: Top becomes screen height - 2400.
  m.top = 8000;
  // This switch leads back to the normal layout, where 8000 + 2400 = 10400 passes the bottom edge
  // and Top becomes 6600.
  m.switchLayout(QRect(0, 0, 9000, 9000), false, false);
  EXPECT_EQ(m.top, 9000 - 2400);
}

TEST(MainLayout, ResizeWidthAndStartPosition) {
  MainLayout m;
  // In the normal layout the medium decides the width: a song needs the wide window, the media
  // player the narrow one.
  EXPECT_EQ(m.resizeWidth(Medium::Song), 11850);
  EXPECT_EQ(m.resizeWidth(Medium::MediaPlayer), 5355);
  m.switchLayout(kScreen, false, false);
  EXPECT_EQ(m.resizeWidth(Medium::MediaPlayer), 11850);  // compact keeps its width

  // Left centres the wide layout even though the window opens narrow: (19200 - 11850) / 2 = 3675.
  // The flag only moves the start down by 300.
  EXPECT_EQ(startPosition(QRect(0, 0, 19200, 12000), false), QPoint(3675, 300));
  EXPECT_EQ(startPosition(QRect(0, 0, 19200, 12000), true), QPoint(3675, 600));
  // A screen narrower than the wide layout: the start stays on the screen.
  EXPECT_EQ(startPosition(QRect(0, 0, 9000, 9000), false), QPoint(0, 300));
}

// The new place is the window's old corner plus the pointer's travel between press and release,
// and only then is it clamped.
TEST(WindowDrag, JumpsAtReleaseByThePointersTravelClampedToTheScreen) {
  const QRect screen(0, 0, 12000, 9000);
  const QSize win(5355, 2400);
  struct Case {
    QPointF up;
    QPoint expected;
  } cases[] = {
      {{1300, 1200}, {1300, 1200}},    // moved by (300, 200) from (1000, 1000)
      {{20000, 1000}, {12000 - 5355, 1000}},  // past the right edge: flush with it
      {{1000, 20000}, {1000, 9000 - 2400}},   // past the bottom edge
      {{-5000, -5000}, {0, 0}},               // past the left and top edges
  };
  for (const Case& c : cases) {
    WindowDrag d;
    // Pointer and window corner start at the same point, so each release point is also the
    // unclamped new corner, which keeps the table easy to read.
    d.begin(QPointF(1000, 1000), QPoint(1000, 1000));
    EXPECT_TRUE(d.dragging());
    const auto place = d.end(c.up, win, screen);
    // end gives an empty optional when there is no drag, so the test must stop here before the
    // value is read.
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, c.expected);
    EXPECT_FALSE(d.dragging());
  }
  // A window wider than the screen ends at Left 0; a release without a press moves nothing.
  EXPECT_EQ(clampToScreen(QPoint(500, 0), QSize(13000, 520), screen).x(), 0);
  WindowDrag idle;
  EXPECT_FALSE(idle.end(QPointF(1, 1), win, screen));
}

TEST(WindowDrag, DockedWindowsFollowOnlyInTheNormalLayoutUntilDetached) {
  const QRect main(1000, 500, 5355, 2400);
  // Both windows go 60 below the main window, 500 + 2400 + 60 = 2960. The lyrics window is aligned
  // to the right end of the wide layout, 1000 + 11850 - 6495 = 6355, although the main window here
  // is only 5355 wide.
  auto d = dockedFollowers(main, false, true, false, true, false, 6495);
  ASSERT_TRUE(d.playlist && d.lyrics);
  EXPECT_EQ(*d.playlist, QPoint(1000, 2960));
  EXPECT_EQ(*d.lyrics, QPoint(1000 + 11850 - 6495, 2960));
  // The first flag is the compact layout, which stops both windows from following even though they
  // are shown and docked.
  d = dockedFollowers(main, true, true, false, true, false, 6495);
  EXPECT_FALSE(d.playlist || d.lyrics);
  // Both windows are shown but detached, so neither gets a new place.
  d = dockedFollowers(main, false, true, true, true, true, 6495);
  EXPECT_FALSE(d.playlist || d.lyrics);
  d = dockedFollowers(main, false, false, false, false, false, 6495);
  EXPECT_FALSE(d.playlist || d.lyrics);
}
