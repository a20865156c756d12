// What the user sets is in the settings store within about a second, while the program runs: a
// switch and a playlist edit, waited for on the wall clock (with a generous limit, for a loaded
// machine), without an end of the program.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

#include "app/services.h"
#include "player/mainwindow/main_window.h"
#include "playlist/playlist_line.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "program_run.h"

namespace {
// Runs the event loop until `done` holds or a minute has passed.
bool waitFor(const std::function<bool()>& done) {
  QDeadlineTimer limit(60000);
  while (!done()) {
    if (limit.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return true;
}
}  // namespace

TEST(SettingsKeeper, ASwitchAndAPlaylistEditAreStoredWhileTheProgramRuns) {
  WholeProgram run;
  run.services.saveSetting("UserDef", "SWPLAY", "-1");
  run.start({});
  ASSERT_FALSE(run.program->programEnding());
  run.program->mainWindow()->action("immediatePlayItem")->trigger();  // immediate play off
  EXPECT_TRUE(waitFor([&] { return run.services.getSetting("UserDef", "SWPLAY", QString()) == "0"; }));

  appendPlaylistLine(run.program->playlist(), "/m/added.mp3", " 4'00\"", QString());
  EXPECT_TRUE(waitFor([&] {
    return PlaylistLine::pathOf(run.services.getSetting("PLAYLIST", "PLAY0", QString())) == "/m/added.mp3";
  }));
  EXPECT_EQ(run.end->calls, 0);
  run.program->mainWindow()->closeButtonClicked();
}
