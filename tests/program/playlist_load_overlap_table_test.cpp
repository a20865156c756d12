// A playlist file's load while other things happen in the whole program on fake devices: one row
// for each thing that may come while the file is still being read (another load, the song's end,
// the program's end, the program's object going), each checked for the list and what plays once
// every read has landed. What comes meanwhile is queued before the load is asked, so it runs the
// first time the event loop runs after the command.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include "fakes/fake_media_player.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_window.h"
#include "program_run.h"
#include "list_window_table.h"

namespace {
struct LoadRun {
  FakeDeviceProgram run;
  QString folder = qvtest::tempPath("playlist-load-overlap");
  QString a, b, c, d, e, first, second;

  LoadRun() {
    QDir(folder).removeRecursively();
    a = qvtable::copyTone(folder + "/a.wav");
    b = qvtable::copyTone(folder + "/b.wav");
    c = qvtable::copyTone(folder + "/c.wav");
    d = qvtable::copyTone(folder + "/d.wav");
    e = qvtable::copyTone(folder + "/e.wav");
    first = qvtest::writeFile(folder + "/first.m3u", (a + "\r\n" + b + "\r\n").toUtf8());
    second = qvtest::writeFile(folder + "/second.m3u", (c + "\r\n" + d + "\r\n").toUtf8());
    run.start({});
    for (const QString& f : {a, b, c, d, e}) run.playable(f, 30);
  }
  PlaylistModel& list() { return run.program->playlist(); }
  PlayerTransport& transport() { return *run.program->transport(); }
  MainWindow& main() { return *run.program->mainWindow(); }
  FakeMediaPlayer& player() { return *static_cast<FakeMediaPlayer*>(run.program->mediaHosts()->mediaPlayer.get()); }
  PlaylistWindow& window() {
    if (!list().playlistShown) main().button("playlistButton")->click();
    return *run.program->playlistWindowOf();
  }
  QStringList paths() {
    QStringList out;
    for (int i = 0; i < list().count(); ++i) out << list().pathAt(i);
    return out;
  }
  bool playing(const QString& f) { return transport().currentFile() == f && transport().clockRunning(); }
  // `meanwhile` runs the first time the event loop runs after `command`.
  void whileRead(const std::function<void()>& meanwhile, const std::function<void()>& command) {
    QMetaObject::invokeMethod(qApp, meanwhile, Qt::QueuedConnection);
    command();
  }
  // Every read under way has landed, and what followed it has run.
  void landed() {
    qvtable::settle([&] { return !list().reading; });
    qvtest::spin(300);
  }
};
}  // namespace

TEST(PlaylistLoadOverlapTable, WhatComesWhileAPlaylistFileIsReadActsAtOnceAndTheRightListStands) {
  struct Case {
    const char* what;
    std::function<void(LoadRun&)> run;
  };
  const std::vector<Case> cases = {
      {"the Load button while the Add dialog's playlist file is read: the loaded list stands, nothing "
       "of the add follows it",
       [](LoadRun& p) {
         PlaylistWindow& w = p.window();
         p.run.dialogs->answers.push_back({true, {p.first, p.e}, 0});
         p.run.dialogs->answers.push_back({true, {p.second}, 0});
         p.whileRead([&] { p.window().loadButton->click(); }, [&] { w.addButton->click(); });
         p.landed();
         EXPECT_EQ(p.paths(), (QStringList{p.c, p.d}));
         EXPECT_EQ(p.transport().currentFile(), p.c);
         EXPECT_TRUE(p.list().buttons.add);
         EXPECT_TRUE(p.window().addButton->isEnabled());
       }},
      {"a second playlist file dropped while the first is read: the second one's list stands",
       [](LoadRun& p) {
         p.whileRead([&] { p.run.program->load(p.second); }, [&] { p.run.program->load(p.first); });
         p.landed();
         EXPECT_EQ(p.paths(), (QStringList{p.c, p.d}));
         EXPECT_EQ(p.transport().currentFile(), p.c);
       }},
      {"the song ends while a playlist file is read: the list moves on, the new list stands, and "
       "nothing of either is skipped",
       [](LoadRun& p) {
         p.run.program->dropFiles({p.first});
         ASSERT_TRUE(qvtest::waitUntil([&] { return p.playing(p.a) && !p.list().lengths().busy(); }));
         p.whileRead([&] { p.player().finishPlaying(); }, [&] { p.run.program->load(p.second); });
         p.landed();
         EXPECT_EQ(p.paths(), (QStringList{p.c, p.d}));
         // Whichever the event loop takes first: the end moves the old list on and its second entry
         // plays on over the new list, or the new list is in by then and the end plays its first.
         const QString playing = p.transport().currentFile();
         EXPECT_TRUE(playing == p.b || playing == p.c) << qPrintable(playing);
         EXPECT_TRUE(p.run.boxes->shown.empty());
       }},
      {"the program is told to end while a playlist file is read: it ends at once, nothing of the "
       "file is added or played afterwards",
       [](LoadRun& p) {
         p.whileRead([&] { p.main().closeButtonClicked(); }, [&] { p.run.program->load(p.first); });
         qvtable::settle([&] { return p.run.end->calls > 0; });
         EXPECT_TRUE(p.run.program->programEnding());
         EXPECT_EQ(p.run.end->calls, 1);
         p.landed();
         EXPECT_EQ(p.list().count(), 0);
         EXPECT_TRUE(p.transport().currentFile().isEmpty());
         EXPECT_TRUE(p.run.boxes->shown.empty());
       }},
      {"the Add dialog's playlist file read when the program ends: nothing more of the add follows",
       [](LoadRun& p) {
         PlaylistWindow& w = p.window();
         p.run.dialogs->answers.push_back({true, {p.first, p.e}, 0});
         p.whileRead([&] { p.main().closeButtonClicked(); }, [&] { w.addButton->click(); });
         qvtable::settle([&] { return p.run.end->calls > 0; });
         p.landed();
         EXPECT_FALSE(p.paths().contains(p.e));
         EXPECT_FALSE(p.paths().contains(p.a));
         EXPECT_TRUE(p.transport().currentFile().isEmpty());
       }},
      {"the program's object goes while a playlist file is read: nothing reaches it afterwards",
       [](LoadRun& p) {
         p.whileRead([&] { p.run.program.reset(); }, [&] { p.run.program->load(p.first); });
         qvtest::spin(300);
         EXPECT_FALSE(p.run.program);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadRun p;
    c.run(p);
  }
}
