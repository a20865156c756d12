// Where the keyboard window goes: below the other windows, its strip, and following the main window.
#include <gtest/gtest.h>

#include "companions/keyboard/keyboard_docking.h"
#include "windows/tool_window.h"

namespace {

TEST(KeyboardDocking, BelowTheLowestShownWindowNeverUpAndAboveTheScreensBottom) {
  const QRect main(0, 300, 11850, 2000);  // ends at 2300
  const QRect screen(0, 0, 19200, 12000);
  struct Case {
    const char* what;
    std::optional<QRect> playlist, lyrics;
    bool lyricsMaximised;
    QRect keyboard;
    QRect screen;
    std::optional<int> top;
  } cases[] = {
      {"alone", {}, {}, false, QRect(500, 0, 9405, 1485), screen, 2540},
      {"playlist shown", QRect(0, 2360, 5355, 2640), {}, false, QRect(500, 0, 9405, 1485), screen, 5140},
      {"both shown", QRect(0, 2360, 5355, 2640), QRect(5355, 2360, 6495, 3140), false, QRect(500, 0, 9405, 1485),
       screen, 5640},
      {"already lower", {}, {}, false, QRect(500, 4000, 9405, 1485), screen, 4000},
      {"off the bottom", QRect(0, 2360, 5355, 5500), {}, false, QRect(500, 0, 9405, 1485), QRect(0, 0, 19200, 9000),
       7415},
      {"off the bottom, lyrics maximised", QRect(0, 2360, 5355, 5500), {}, true, QRect(500, 200, 9405, 1485),
       QRect(0, 0, 19200, 9000), 200},
      {"nowhere to go", QRect(0, 2360, 5355, 5500), {}, false, QRect(500, 0, 9405, 1485), QRect(0, 0, 19200, 1500),
       std::nullopt},
  };
  for (const Case& c : cases) {
    KeyboardDockScene s;
    s.main = main;
    s.playlist = c.playlist;
    s.lyrics = c.lyrics;
    s.lyricsMaximised = c.lyricsMaximised;
    s.keyboard = c.keyboard;
    s.screen = c.screen;
    EXPECT_EQ(dockKeyboardTop(s), c.top) << c.what;
  }
}

TEST(KeyboardDocking, UnrollComesBackOnTheScreen) {
  const QRect screen(0, 0, 19200, 12000);
  // Rolled up near the right and bottom edges: the whole keyboard comes back on the screen (the
  // tool windows' rule).
  EXPECT_EQ(unrollPosition(QPoint(17000, 11500), keyboard_geometry::kExpanded, screen),
            QPoint(19200 - 9405, 12000 - 1485));
  EXPECT_EQ(unrollPosition(QPoint(300, 400), keyboard_geometry::kExpanded, screen), QPoint(300, 400));
}

}  // namespace
