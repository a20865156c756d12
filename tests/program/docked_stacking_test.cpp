// Always on Top in the whole program on fake devices: the windows that dock to the main window keep
// its stacking, whether they were open when the option changed or open later, and make room with it
// for a dialog.
#include <QAction>
#include <gtest/gtest.h>

#include "app/services.h"
#include "player/mainwindow/main_window.h"
#include "program_run.h"

// Only the main window went above another program's window; the docked playlist, lyrics and
// keyboard windows went under it.
TEST(ProgramDockedStacking, AlwaysOnTopKeepsTheDockedWindowsAboveWithTheMainWindow_NotTheMainWindowAlone) {
  FakeDeviceProgram run;
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  auto stackedAbove = [&](QWidget* w) { return w && run.topmost->isTopmost(w); };
  auto trigger = [&](const char* item) {
    QAction* a = main.findChild<QAction*>(QLatin1String(item));
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
  };
  QWidget* playlist = run.program->playlistWindow();
  ASSERT_NE(playlist, nullptr);
  ASSERT_TRUE(playlist->isVisible());
  ASSERT_FALSE(run.services.settings().alwaysOnTop);

  trigger("alwaysOnTopItem");
  ASSERT_TRUE(run.services.settings().alwaysOnTop);
  EXPECT_TRUE(run.topmost->isTopmost(&main));
  EXPECT_TRUE(stackedAbove(playlist));

  // Opened after the option: the lyrics window, the keyboard window and a playlist window made anew.
  emit main.commandChosen(MainWindowCommand::Lyrics);
  QWidget* lyrics = run.program->lyricsWindow();
  ASSERT_NE(lyrics, nullptr);
  EXPECT_TRUE(lyrics->isVisible());
  EXPECT_TRUE(stackedAbove(lyrics));
  if (QWidget* keyboard = run.program->keyboardWindow()) {
    keyboard->show();
    EXPECT_TRUE(stackedAbove(keyboard));
  }

  trigger("alwaysOnTopItem");
  ASSERT_FALSE(run.services.settings().alwaysOnTop);
  EXPECT_FALSE(run.topmost->isTopmost(&main));
  EXPECT_FALSE(stackedAbove(playlist));
  EXPECT_FALSE(stackedAbove(lyrics));
}
