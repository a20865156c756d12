// The end of a medium in the whole program, while the user is busy elsewhere: a dialog or a box of
// the playlist open, the playlist window closed or opened. The list moves on as it would have, each
// length stays on the row of the file it was measured for, and the stored copy keeps them so.
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include "fakes/fake_media_player.h"
#include "player/mainwindow/main_window.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "playlist/playlist_window.h"
#include "program_run.h"
#include "support/generated_media.h"

namespace {

// A file dialog that, while it is open, lets `whileOpen` happen (the user still looking at it).
class OpenWhileDialogs : public FakeFileDialogs {
 public:
  std::function<void()> whileOpen;
  FileDialogResult getOpen(const FileDialogRequest& request) override {
    if (whileOpen) std::exchange(whileOpen, nullptr)();
    return FakeFileDialogs::getOpen(request);
  }
};

// A message box that, while it is open, lets `whileOpen` happen.
class OpenWhileBoxes : public FakeMessageBoxes {
 public:
  std::function<void()> whileOpen;
  MsgResult show(const MsgBoxRequest& request, QWidget* parent) override {
    if (whileOpen) std::exchange(whileOpen, nullptr)();
    return FakeMessageBoxes::show(request, parent);
  }
};

// Two WAV files of different lengths in a PLL, dropped from the file manager on the main window:
// the first plays.
struct EndRun {
  FakeDeviceProgram run;
  QString folder = qvtest::tempPath("medium-end");
  QString first, second, third, list;
  OpenWhileDialogs* dialogs = nullptr;
  OpenWhileBoxes* boxes = nullptr;

  explicit EndRun(bool three = false) {
    QDir(folder).removeRecursively();
    first = qvtest::writeFile(folder + "/first.wav", qvtest::wavBytes(8000, 1, 8, 8000 * 16));
    second = qvtest::writeFile(folder + "/second.wav", qvtest::wavBytes(8000, 1, 8, 8000 * 64));
    third = qvtest::writeFile(folder + "/third.wav", qvtest::wavBytes(8000, 1, 8, 8000 * 5));
    QByteArray lines = (first + "\r\n" + second + "\r\n").toUtf8();
    if (three) lines += (third + "\r\n").toUtf8();
    list = qvtest::writeFile(folder + "/songs.pll", lines);
    dialogs = qvtest::installFake<OpenWhileDialogs>(run.services, &Services::setFileDialogs);
    boxes = qvtest::installFake<OpenWhileBoxes>(run.services, &Services::setMessageBoxes);
    run.playable(first, 16);
    run.playable(second, 64);
    run.playable(third, 5);
    run.start({});
    run.program->dropFiles({list});
    EXPECT_TRUE(qvtest::waitUntil([&] { return playing(first) && !playlist().lengths().busy(); }));
  }
  PlaylistModel& playlist() { return run.program->playlist(); }
  PlayerTransport& transport() { return *run.program->transport(); }
  FakeMediaPlayer& player() { return *static_cast<FakeMediaPlayer*>(run.program->mediaHosts()->mediaPlayer.get()); }
  PlaylistWindow* window() { return run.program->playlistWindowOf(); }
  bool playing(const QString& file) { return transport().currentFile() == file && transport().clockRunning(); }
  // The playing medium ends; then the list has moved on to `next` (or nothing plays).
  void endAndWaitFor(const QString& next) {
    player().finishPlaying();
    EXPECT_TRUE(qvtest::waitUntil([&] { return next.isEmpty() ? !transport().clockRunning() : playing(next); }));
  }
  QString stored(int i) { return run.services.getSetting("PLAYLIST", "PLAY" + QString::number(i), QString()); }
};

}  // namespace

TEST(MediumEndRun, TheListMovesOnUnderTheSaveDialogAndEachLengthStaysOnItsOwnRow) {
  EndRun r;
  ASSERT_EQ(r.playlist().count(), 2);
  const QString firstLength = r.playlist().lengthAt(0), secondLength = r.playlist().lengthAt(1);
  EXPECT_EQ(firstLength.trimmed(), "0'16\"");
  EXPECT_EQ(secondLength.trimmed(), "1'04\"");
  ASSERT_NE(r.window(), nullptr);
  r.dialogs->whileOpen = [&] { r.endAndWaitFor(r.second); };
  r.window()->saveButton->click();
  EXPECT_TRUE(r.playing(r.second));
  EXPECT_EQ(r.playlist().selected(), 1);
  EXPECT_EQ(r.playlist().lengthAt(0), firstLength);
  EXPECT_EQ(r.playlist().lengthAt(1), secondLength);
  qvtest::spin(300);  // whatever the end still had to say has been said
  EXPECT_EQ(r.playlist().lengthAt(0), firstLength);
  EXPECT_EQ(r.playlist().lengthAt(1), secondLength);
  // The same list opened from the file manager again, twice, while the second plays: the loaded
  // file's length is the only one taken from the main window, and only for its own row.
  for (int i = 0; i < 2; ++i) {
    r.run.program->dropFiles({r.list});
    ASSERT_TRUE(qvtest::waitUntil([&] { return r.playlist().count() == 2 && !r.playlist().lengths().busy(); }));
    EXPECT_EQ(r.playlist().lengthAt(0).trimmed(), "0'16\"") << i;
    EXPECT_EQ(r.playlist().lengthAt(1).trimmed(), "1'04\"") << i;
  }
  EXPECT_TRUE(r.playing(r.second));
  // The copy kept for the next run holds the same lengths.
  r.run.program->end();
  EXPECT_TRUE(r.stored(0).contains("0'16\"")) << r.stored(0).toStdString();
  EXPECT_TRUE(r.stored(1).contains("1'04\"")) << r.stored(1).toStdString();
}

TEST(MediumEndRun, UnderEveryDialogAndBoxOfThePlaylistTheListMovesOnAndNothingIsLost) {
  // The dialog or box open when the first song ends, answered Cancel once the second plays.
  struct Case { const char* what; std::function<void(EndRun&)> open; };
  const Case cases[] = {
      {"the Save dialog", [](EndRun& r) { r.window()->saveButton->click(); }},
      {"the Open Playlist dialog", [](EndRun& r) { r.window()->loadButton->click(); }},
      {"the Add dialog", [](EndRun& r) { r.window()->addButton->click(); }},
      {"the Clear question", [](EndRun& r) { r.window()->clearAllButton->click(); }},
  };
  for (const Case& c : cases) {
    EndRun r;
    ASSERT_NE(r.window(), nullptr) << c.what;
    auto whileOpen = [&] { r.endAndWaitFor(r.second); };
    r.dialogs->whileOpen = whileOpen;
    r.boxes->whileOpen = whileOpen;
    r.boxes->answers.push_back(MsgResult::Cancel);
    c.open(r);
    EXPECT_TRUE(r.playing(r.second)) << c.what;
    ASSERT_EQ(r.playlist().count(), 2) << c.what;
    EXPECT_EQ(r.playlist().pathAt(0), r.first) << c.what;
    EXPECT_EQ(r.playlist().pathAt(1), r.second) << c.what;
    EXPECT_EQ(r.playlist().selected(), 1) << c.what;
    EXPECT_TRUE(r.playlist().repeatOn) << c.what;
    // And it goes on: the second's end plays the first again.
    r.endAndWaitFor(r.first);
  }
}

TEST(MediumEndRun, RepeatAndShuffleGoOnWhileThePlaylistWindowIsClosedAndOpenedAgain) {
  EndRun r(true);
  ASSERT_EQ(r.playlist().count(), 3);
  MainWindow* main = r.run.program->mainWindow();
  main->button("shuffleButton")->click();
  r.playlist().random = [] { return 0.9f; };  // always the last entry, unless it is the one in play
  ASSERT_TRUE(r.playlist().shuffleOn && r.playlist().repeatOn);
  // The window goes while the first plays: its end brings the list back and plays the draw.
  main->button("playlistButton")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(r.window(), nullptr);
  r.endAndWaitFor(r.third);
  EXPECT_EQ(r.playlist().count(), 3);
  // Shown again while the third plays: its end draws the third, which is in play, so the one after
  // it (the first, the list wrapping round) plays.
  main->button("playlistButton")->click();
  ASSERT_NE(r.window(), nullptr);
  r.endAndWaitFor(r.first);
  EXPECT_EQ(r.playlist().selected(), 0);
  // Shuffle off, repeat on: the list plays in its order.
  main->button("shuffleButton")->click();
  r.endAndWaitFor(r.second);
  EXPECT_EQ(r.playlist().selected(), 1);
  // Repeat off: the end stops.
  main->button("repeatButton")->click();
  EXPECT_FALSE(r.playlist().repeatOn);
  r.endAndWaitFor(QString());
  EXPECT_EQ(r.transport().currentFile(), r.second);
  EXPECT_EQ(r.transport().state(), TransportState::Stopped);
}
