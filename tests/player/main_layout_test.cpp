// Geometry of the main window's layouts, the drag clamp and the docked windows, in twips.
#include <gtest/gtest.h>

#include "player/mainwindow/main_layout.h"
#include "player/mainwindow/window_drag.h"

namespace {
const QRect kScreen(0, 0, 19200, 12000);

struct Expect {
  const char* name;
  int left, top, width, height;
};

void expectAll(const MainLayout& m, std::initializer_list<Expect> rows) {
  for (const Expect& e : rows) {
    const ControlGeom& g = m.at(e.name);
    EXPECT_EQ(g.rect(), QRect(e.left, e.top, e.width, e.height)) << e.name;
  }
}
}  // namespace

TEST(MainLayout, CompactLayoutMatchesItsTable) {
  MainLayout m;
  m.left = 1000;
  m.top = 300;
  const auto r = m.switchLayout(kScreen, true, true);
  EXPECT_TRUE(m.compact);
  EXPECT_TRUE(r.dockKeyboard);
  EXPECT_FALSE(r.prepareTracks);  // the compact layout hides the track panel
  EXPECT_EQ(QSize(m.width, m.height), QSize(11850, 520));
  expectAll(m, {{"cmdPlay", 90, 310, 360, 230},      {"CmdPause", 473, 310, 360, 230},
                {"cmdStop", 856, 310, 360, 230},     {"cmdApri", 1239, 310, 360, 230},
                {"cmdSearch", 1623, 310, 360, 230},  {"cmdVol", 2007, 310, 360, 230},
                {"cmdRepeat", 2391, 310, 735, 230},  {"cmdShuffle", 3150, 310, 735, 230},
                {"LabTot", 3970, 310, 735, 230},     {"LabRun", 4795, 310, 735, 230},
                {"cmdPlayList2", 5620, 310, 735, 230}, {"cmdInfo2", 6445, 310, 735, 230},
                {"cmdKey2", 7270, 310, 735, 230},    {"Slider1", 8095, 340, 3100, 225},
                {"labMinim", 8095, 130, 3360, 180},  {"cmdMinimSmall", 11116, 150, 158, 150},
                {"cmdBarSmall", 11284, 150, 158, 150}, {"cmdExitSmall", 11452, 150, 158, 150},
                {"cmdMenu", 30, 30, 120, 120},       {"ImgQV", 40, 230, 140, 220},
                {"FraCaz", 0, 490, 200, 30},         {"FraButtons", 180, -120, 11670, 640}});
  EXPECT_DOUBLE_EQ(m.at("LabTot").fontPt, 7);
  EXPECT_DOUBLE_EQ(m.at("LabRun").fontPt, 7);
  for (const char* shown : {"cmdBarSmall", "cmdMinimSmall", "cmdExitSmall", "labMinim", "ImgQV", "FraCaz",
                            "cmdPlayList2", "cmdInfo2", "cmdKey2"})
    EXPECT_TRUE(m.at(shown).visible) << shown;
  for (const char* hidden : {"cmdBar", "cmdMinim", "cmdExit", "FraFile", "Picture1"})
    EXPECT_FALSE(m.at(hidden).visible) << hidden;
  EXPECT_EQ(m.panelWidth(), 12015);
}

TEST(MainLayout, SwitchBackGivesTheDesignedLayoutWithItsExceptionsAndSliderTopMovesTo350) {
  MainLayout m;
  m.switchLayout(kScreen, false, false);
  const auto r = m.switchLayout(kScreen, false, true);
  EXPECT_FALSE(m.compact);
  EXPECT_TRUE(r.prepareTracks);
  EXPECT_FALSE(r.dockKeyboard);
  EXPECT_EQ(QSize(m.width, m.height), QSize(5355, 2400));
  EXPECT_EQ(m.panelWidth(), 5410);
  expectAll(m, {{"cmdPlay", 90, 330, 360, 290},      {"CmdPause", 473, 330, 360, 290},
                {"cmdApri", 1239, 330, 360, 290},    {"cmdRepeat", 2391, 330, 735, 290},
                {"cmdShuffle", 3150, 330, 735, 290}, {"LabTot", 3970, 330, 1050, 290},
                {"LabRun", 3970, 630, 1050, 290},    {"Slider1", 90, 690, 3795, 225},
                {"cmdMenu", 50, 40, 210, 180},       {"FraButtons", 100, 870, 5120, 980},
                {"FraFile", 100, 270, 5120, 555},    {"cmdExit", 5070, 40, 210, 180}});
  EXPECT_DOUBLE_EQ(m.at("LabTot").fontPt, 8);
  for (const char* hidden : {"cmdBarSmall", "labMinim", "ImgQV", "FraCaz", "cmdPlayList2", "cmdInfo2", "cmdKey2"})
    EXPECT_FALSE(m.at(hidden).visible) << hidden;
  m.switchLayout(kScreen, false, false);
  EXPECT_EQ(m.at("Slider1").top, 350);
}

TEST(MainLayout, SwitchesKeepTheStripOnTheScreen) {
  // Right edge beyond a narrow screen: Left becomes screen width - 11850, negative here.
  MainLayout m;
  m.left = 2000;
  m.switchLayout(QRect(0, 0, 9000, 9000), false, false);
  EXPECT_EQ(m.left, 9000 - 11850);
  // Normal layout near the bottom: Top becomes screen height - 2400.
  m.top = 8000;
  m.switchLayout(QRect(0, 0, 9000, 9000), false, false);
  EXPECT_EQ(m.top, 9000 - 2400);
}

TEST(MainLayout, ResizeWidthAndStartPosition) {
  MainLayout m;
  EXPECT_EQ(m.resizeWidth(Medium::Song), 11850);
  EXPECT_EQ(m.resizeWidth(Medium::MediaPlayer), 5355);
  m.switchLayout(kScreen, false, false);
  EXPECT_EQ(m.resizeWidth(Medium::MediaPlayer), 11850);  // compact keeps its width

  EXPECT_EQ(Start_Position(QRect(0, 0, 19200, 12000), false), QPoint(3675, 300));
  EXPECT_EQ(Start_Position(QRect(0, 0, 19200, 12000), true), QPoint(3675, 600));
  // A screen narrower than the wide layout: the start stays on the screen.
  EXPECT_EQ(Start_Position(QRect(0, 0, 9000, 9000), false), QPoint(0, 300));
}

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
    d.begin(QPointF(1000, 1000), QPoint(1000, 1000));
    EXPECT_TRUE(d.dragging());
    const auto place = d.end(c.up, win, screen);
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, c.expected);
    EXPECT_FALSE(d.dragging());
  }
  // A window wider than the screen ends at Left 0; a release without a press moves nothing.
  EXPECT_EQ(Clamp_To_Screen(QPoint(500, 0), QSize(13000, 520), screen).x(), 0);
  WindowDrag idle;
  EXPECT_FALSE(idle.end(QPointF(1, 1), win, screen));
}

TEST(WindowDrag, DockedWindowsFollowOnlyInTheNormalLayoutUntilDetached) {
  const QRect main(1000, 500, 5355, 2400);
  auto d = Docked_Followers(main, false, true, false, true, false, 6495);
  ASSERT_TRUE(d.playlist && d.lyrics);
  EXPECT_EQ(*d.playlist, QPoint(1000, 2960));
  EXPECT_EQ(*d.lyrics, QPoint(1000 + 11850 - 6495, 2960));
  d = Docked_Followers(main, true, true, false, true, false, 6495);
  EXPECT_FALSE(d.playlist || d.lyrics);
  d = Docked_Followers(main, false, true, true, true, true, 6495);
  EXPECT_FALSE(d.playlist || d.lyrics);
  d = Docked_Followers(main, false, false, false, false, false, 6495);
  EXPECT_FALSE(d.playlist || d.lyrics);
}
