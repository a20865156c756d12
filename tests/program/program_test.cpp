// The program object over its real parts: a close during the start, the stored playlist after a
// command-line start, and where the focus is at start.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/services.h"
#include "platform/instance_lock.h"
#include "player/mainwindow/main_window.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_line.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "playlist/playlist_window.h"
#include "program_run.h"
#include "support/test_env.h"

namespace {
// Closes the main window while the playlist window restores its stored copy: the moment a close
// found the window half-built.
class ClosingStore : public MemorySettingsStore {
 public:
  Program* program = nullptr;
  mutable bool armed = true;
  QString read(const QString& section, const QString& key, const QString& def) const override {
    if (armed && section == "PLAYLIST" && key == "PLAY0" && program && program->mainWindow()) {
      armed = false;
      QTimer::singleShot(0, program->mainWindow(), [w = program->mainWindow()] { w->close(); });
    }
    return MemorySettingsStore::read(section, key, def);
  }
};

QStringList storedCopy(Services& services) {
  QStringList lines;
  for (int i = 0; i < 20; ++i) {
    const QString v = services.getSetting("PLAYLIST", "PLAY" + QString::number(i), QString());
    if (v.isEmpty()) break;
    lines << v;
  }
  return lines;
}
}  // namespace

TEST(Program, AClosingDuringTheStartEndsTheProgramOnceTheStartIsDone) {
  WholeProgram run;
  auto store = std::make_unique<ClosingStore>();
  ClosingStore* s = store.get();
  s->write("UserDef", "Language", "EN");
  s->write("Linked", "MID", "-1");
  s->write("UserDef", "ShowTips", "0");
  s->write("PLAYLIST", "PLAY0", PlaylistLine::build(1, "/m/a.mp3", " 1'00\"", "/"));
  s->program = run.program.get();
  run.services.setSettingsStore(std::move(store));
  run.start({});
  EXPECT_FALSE(s->armed);  // the close came while the list was restored
  // The end itself runs from the event loop, once the start's command has returned.
  EXPECT_TRUE(qvtest::waitUntil([&] { return run.end->calls > 0; }));
  EXPECT_EQ(run.end->calls, 1);
  EXPECT_TRUE(run.program->programEnding());
  EXPECT_FALSE(run.program->mainWindow()->isVisible());
  EXPECT_EQ(storedCopy(run.services).size(), 1);
}

TEST(Program, ACommandLineFileLeavesTheStoredPlaylistAsItWasUnlessTheUserEditsIt) {
  const QString song = qvtest::fixture("media/tone.wav");
  const QStringList stored{PlaylistLine::build(1, "/m/a.mp3", " 1'00\"", "/"),
                           PlaylistLine::build(2, "/m/b.mp3", " 2'00\"", "/"),
                           PlaylistLine::build(3, "/m/c.mp3", " 3'00\"", "/")};
  for (const bool edit : {false, true}) {
    WholeProgram run;
    for (int i = 0; i < stored.size(); ++i)
      run.services.saveSetting("PLAYLIST", "PLAY" + QString::number(i), stored[i]);
    run.services.saveSetting("UserDef", "SWPLAY", "0");
    run.start({song});
    ASSERT_FALSE(run.program->programEnding());
    ASSERT_EQ(run.program->playlist().count(), 1);  // the run shows the file alone
    if (edit) appendPlaylistLine(run.program->playlist(), "/m/d.mp3", " 4'00\"", QString());
    run.program->mainWindow()->closeButtonClicked();
    EXPECT_EQ(run.end->calls, 1);
    const QStringList now = storedCopy(run.services);
    if (!edit) {
      EXPECT_EQ(now, stored);
    } else {
      ASSERT_EQ(now.size(), 2);
      EXPECT_EQ(PlaylistLine::pathOf(now[0]), song);
      EXPECT_EQ(PlaylistLine::pathOf(now[1]), "/m/d.mp3");
    }
  }
}

TEST(Program, TheMainWindowHasTheFocusAtStart) {
  WholeProgram run;
  run.start({});
  ASSERT_NE(PlaylistWindow::instance(run.program->playlist()), nullptr);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), run.program->mainWindow());
}

// The whole program from its parts on scripted back ends: a command-line file plays on the fake
// media player, and its end closes the program.
TEST(Program, TheWholeProgramRunsOnFakeBackEnds) {
  WholeProgram run;
  auto hosts = std::make_unique<MediaHosts>(fakeMediaHosts());
  auto* player = static_cast<FakeMediaPlayer*>(hosts->mediaPlayer.get());
  const QString song = qvtest::tempPath("fake/a.mp3");
  {
    QFile f(song);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID3");
  }
  player->durations[song] = 2.0;
  run.program->setMediaHosts(std::move(hosts));
  run.start({song});
  ASSERT_NE(run.program->transport(), nullptr);
  EXPECT_EQ(run.program->transport()->currentFile(), song);
  EXPECT_EQ(player->playState(), MediaPlayer::Playing);
  EXPECT_EQ(run.program->transport()->totalTimeText(), run.program->mainWindow()->label("totalTimeLabel")->text());
  // Past its measure the clock only grows the shown length; the media player's own end ends the
  // medium, and with it the program.
  player->advanceTo(2.2);
  run.program->transport()->clockTick();
  EXPECT_EQ(run.end->calls, 0);
  player->finishPlaying();
  QApplication::processEvents();
  EXPECT_EQ(run.end->calls, 1);
  EXPECT_TRUE(run.program->programEnding());
}

// A lock file left empty, cut short or unreadable in the runtime folder (a power cut while it was
// written) made every later start believe another instance ran: a file named on the command line
// opened without playing, until the file was deleted by hand. A lock is stale unless it names a
// live process of this program; one held by a live instance still makes this one the second.
TEST(Program, ALockFileThatNamesNoLiveInstanceDoesNotStopACommandLineFilePlaying) {
  const QString lockPath = qvtest::tempPath("instance-lock/quavermoor.lock");
  struct Case {
    const char* what;
    QByteArray content;
    bool unreadable = false;
    bool liveInstance = false;
  };
  const std::vector<Case> cases = {
      {"left empty", ""},
      {"cut short inside its first line", "12"},
      {"bytes that are no lock", QByteArray("\x00\xff\xfe lock?", 10)},
      {"unreadable (mode 000; to root, the empty row again)", "", true},
      {"of a process that has ended", "4194302\nquavermoor\n\n"},
      {"held by a live instance", "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(lockPath);
    QLockFile live(lockPath);
    if (c.liveInstance) {
      ASSERT_TRUE(live.tryLock(0));
    } else {
      QFile f(lockPath);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
      f.close();
      // Left there before this start, as by a power cut an hour ago.
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
      f.close();
      if (c.unreadable) QFile::setPermissions(lockPath, {});
    }
    WholeProgram run;
    run.services.setInstanceLock(std::make_unique<FileInstanceLock>(lockPath));
    auto hosts = std::make_unique<MediaHosts>(fakeMediaHosts());
    auto* player = static_cast<FakeMediaPlayer*>(hosts->mediaPlayer.get());
    const QString song = qvtest::tempPath("instance-lock/a.mp3");
    qvtest::writeFile(song, "ID3");
    player->durations[song] = 2.0;
    run.program->setMediaHosts(std::move(hosts));
    run.start({song});
    ASSERT_NE(run.program->transport(), nullptr);
    EXPECT_EQ(run.program->transport()->currentFile(), song);
    EXPECT_EQ(player->playState() == MediaPlayer::Playing, !c.liveInstance);
    run.program->mainWindow()->closeButtonClicked();
  }
  QFile::remove(lockPath);
}
