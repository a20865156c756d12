/*
 * Tests the playlist window together with the PlaylistModel behind it. The window is opened
 * through the playlist button's handler and looked up again by its model; closing it stores the
 * list, and the object goes at the next deferred delete. What has to outlast the window, such as
 * the shown, rolled-up and detached flags, is kept in the model and so is still there when a test
 * reopens it. No event loop runs between the steps, so tests that close the window push the
 * pending delete through themselves.
 */
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QToolButton>

#include "app/twips.h"
#include "playlist/playlist_line.h"
#include "playlist/playlist_window.h"
#include "playlist_fixture.h"

class WindowTest : public PlaylistTest {
 protected:
  FakePlaylistHost& wh = host;
  QWidget mainWin;
  void SetUp() override {
    PlaylistTest::SetUp();
    wh.main = &mainWin;
    mainWin.setGeometry(100, 100, twips::toPx(5355), twips::toPx(1800));
    // Not yet loaded, so that opening the window takes up the list kept in the settings.
    model().loaded = false;
  }
  void TearDown() override {
    // A test may have closed the window already, in which case the lookup gives null. One still
    // open is deleted here, while the main window and the model it uses exist.
    if (PlaylistWindow* w = PlaylistWindow::instance(model())) delete w;
  }
  PlaylistWindow* openWindow() {
    playlistButtonClicked(model());
    return PlaylistWindow::instance(model());
  }
};

TEST_F(WindowTest, OpensBelowTheMainWindowWithItsLayoutAndRestoresTheCopy) {
  services.saveSetting("PLAYLIST", "PLAY0", PlaylistLine::build(1, "/m/a.mp3", " 1'00\"", "/"));
  PlaylistWindow* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(model().playlistShown);
  EXPECT_TRUE(wh.latched && wh.enabled);
  EXPECT_EQ(w->size(), twips::sizePx(5355, 3360));
  // Level with the main window's left edge at 100, and below its top by its height of 1800 twips
  // and a gap of 60.
  EXPECT_EQ(w->pos(), QPoint(100, 100 + twips::toPx(1800) + twips::toPx(60)));
  EXPECT_EQ(w->loadButton->geometry(), twips::rectPx(4457, 2940, 800, 285));
  EXPECT_EQ(w->addButton->text(), "ADD");
  EXPECT_EQ(w->addButton->toolTip(), " Add a File to playlist ");
  EXPECT_EQ(w->playlistView->model()->rowCount(), 1);
  EXPECT_TRUE(w->removeButton->isEnabled());
  EXPECT_FALSE(w->nextButton->isEnabled());
  EXPECT_TRUE(model().playOnSelect);
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(WindowTest, ClosingStoresTheListAndEndsTheWindowButNotTheModel) {
  PlaylistWindow* w = openWindow();
  appendPlaylistLine(model(), "/m/a.mp3", " 1'00\"", "");
  w->closeButtonClicked();
  // Closing leaves the deletion to a posted event, and without this call the lookup would still
  // find the window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(PlaylistWindow::instance(model()), nullptr);
  EXPECT_FALSE(model().playlistShown);
  EXPECT_TRUE(model().playlistSaved);
  EXPECT_FALSE(wh.latched);
  EXPECT_EQ(store->values().value("PLAYLIST/PLAY0"), PlaylistLine::build(1, "/m/a.mp3", " 1'00\"", "/"));
  // The playlist still answers after its window is gone.
  playNextEntry(model());
  EXPECT_EQ(model().count(), 1);
}

TEST_F(WindowTest, RollUpAndDown) {
  PlaylistWindow* w = openWindow();
  w->windowDoubleClicked();
  EXPECT_TRUE(model().playlistRolledUp);
  EXPECT_EQ(w->size(), twips::sizePx(1830, 300));
  // Right-aligned in the rolled-up width of 1830 twips, with 70 twips left free; the button's own
  // width comes in pixels and is converted first.
  EXPECT_EQ(w->closeButton->x(), twips::toPx(1830 - twips::fromPx(w->closeButton->width()) - 70));
  w->closeButtonClicked();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w = openWindow();  // reopens full size, still flagged rolled up
  EXPECT_EQ(w->size(), twips::sizePx(5355, 3360));
  // The flag decides, not the size: the window is already full size, so this double click just
  // clears the flag.
  w->windowDoubleClicked();
  EXPECT_FALSE(model().playlistRolledUp);
  EXPECT_EQ(w->size(), twips::sizePx(5355, 3360));
}

TEST_F(WindowTest, CaptionDragDetachesAndTheMainWindowNoLongerDrags) {
  PlaylistWindow* w = openWindow();
  const QPoint start = w->pos();
  // The handlers take screen points in twips. Grabbed at (10, 5) inside the window and let go at
  // (40, 25), it moves by (30, 20) pixels.
  w->dragStart(QPoint(twips::fromPx(start.x() + 10), twips::fromPx(start.y() + 5)));
  w->dragEnd(QPoint(twips::fromPx(start.x() + 40), twips::fromPx(start.y() + 25)));
  EXPECT_TRUE(model().playlistDetached);
  EXPECT_EQ(w->pos(), start + QPoint(30, 20));
  mainWin.move(0, 0);
  playlistFollowMain(model(), &mainWin, false);
  EXPECT_EQ(w->pos(), start + QPoint(30, 20));
  // Docked again by hand, so the next follow places the window under the main window, now at (0,
  // 0).
  model().playlistDetached = false;
  playlistFollowMain(model(), &mainWin, false);
  EXPECT_EQ(w->pos(), QPoint(0, twips::toPx(1800 + 60)));
}

TEST_F(WindowTest, KeysAndPopup) {
  PlaylistWindow* w = openWindow();
  const QString a = file("k/a.mp3", 1000);
  appendPlaylistLine(model(), a, "", "");
  appendPlaylistLine(model(), "/m/b.mp3", "", "");
  EXPECT_FALSE(w->windowKeyPressed(Qt::Key_Space, Qt::NoModifier));  // nothing loaded: not consumed
  // Alt+P is passed on to the host and not claimed as handled.
  EXPECT_FALSE(w->windowKeyPressed(Qt::Key_P, Qt::AltModifier));
  EXPECT_EQ(wh.altKeys.size(), 1u);
  wh.current = "/playing.mp3";
  EXPECT_TRUE(w->windowKeyPressed(Qt::Key_Space, Qt::NoModifier));
  EXPECT_EQ(wh.pauses, 1);
  w->preparePopup(-1);  // below the entries: only Add, as the default
  EXPECT_FALSE(w->openItem->isEnabled());
  EXPECT_EQ(w->listMenu->defaultAction(), w->addFilesItem);
  selectEntry(model(), 0);
  EXPECT_EQ(w->playlistView->currentIndex().row(), 0);
  EXPECT_TRUE(w->playlistScrollBar->isEnabled());
  w->preparePopup(0);
  EXPECT_EQ(w->listMenu->defaultAction(), w->openItem);
  EXPECT_TRUE(w->windowKeyPressed(Qt::Key_Return, Qt::NoModifier));
  ASSERT_EQ(wh.opened.size(), 1u);
  EXPECT_EQ(wh.opened[0].first, a);
  // Ctrl+R at key release, sent where keys arrive first.
  selectEntry(model(), 0);
  // With no focused child the window itself gets the key. A focused child would be first in line,
  // so the shortcut must work even when the key is sent there.
  QWidget* target = w->focusWidget() ? w->focusWidget() : w;
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_R, Qt::ControlModifier);
  QCoreApplication::sendEvent(target, &release);
  EXPECT_EQ(model().count(), 1);
  // Removing the first entry does not renumber: b.mp3 is now row 0 and still carries number 2.
  EXPECT_EQ(PlaylistLine::numberOf(model().line(0)), "2");
}

TEST_F(WindowTest, UserSelectionRunsTheClickHandlingAndTheBarMoves) {
  PlaylistWindow* w = openWindow();
  for (int i = 0; i < 3; ++i) appendPlaylistLine(model(), QString("/m/%1.mp3").arg(i), "", "");
  wh.current = "/playing.mp3";
  w->playlistView->setCurrentIndex(model().index(2));
  EXPECT_EQ(model().moveIndex, 2);
  EXPECT_EQ(w->playlistScrollBar->value(), 2);
  // Moving the bar moves the entry, not just the highlight: it goes from row 2 to row 1, so the
  // order becomes 0, 2, 1.
  w->playlistScrollBar->setValue(1);
  EXPECT_EQ(model().pathAt(1), "/m/2.mp3");
  EXPECT_EQ(w->playlistView->currentIndex().row(), 1);
}

TEST_F(WindowTest, DropsFromTheFileManager) {
  PlaylistWindow* w = openWindow();
  const QString a = file("dr/a.mp3", 1000);
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(a), QUrl("http://example.org/x.mp3")});
  w->filesDropped(&mime);
  EXPECT_EQ(paths(), QStringList({a}));
}

// The file is read while the window stays usable; closing the window then cancels the read, and
// the list it had is what is stored.
TEST_F(WindowTest, ClosingTheWindowDuringALoadStopsTheLoadSafely) {
  QByteArray body;
  for (int i = 0; i < 20; ++i) body += "/m/" + QByteArray::number(i) + ".mp3\n";
  const QString pll = file("cl/list.pll", -1, body);
  auto dialogs = std::make_unique<FakeFileDialogs>();
  dialogs->answers.push_back({true, {pll}, 0});
  services.setFileDialogs(std::move(dialogs));
  PlaylistWindow* w = openWindow();
  appendPlaylistLine(model(), "/m/before.mp3", " 1'00\"", "");
  w->loadButton->click();
  // The read must still be under way here, or closing would have nothing to cancel and the test
  // would prove nothing.
  ASSERT_TRUE(model().reading);
  w->closeButtonClicked();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The condition is never met, so this runs the event loop for the full 300 ms.
  qvtest::waitUntil([] { return false; }, 300);  // the read lands meanwhile
  EXPECT_EQ(PlaylistWindow::instance(model()), nullptr);
  // The model holds nothing afterwards, but before.mp3 is in the settings, and no line of the list
  // file got in beside it.
  EXPECT_EQ(model().count(), 0);
  EXPECT_FALSE(model().reading);
  EXPECT_TRUE(model().playlistSaved);
  EXPECT_EQ(PlaylistLine::pathOf(store->values().value("PLAYLIST/PLAY0")), "/m/before.mp3");
  EXPECT_EQ(store->values().value("PLAYLIST/PLAY1"), "");
}

// First use: Save asks in a save box of its own (a Save button, its own title in the language's
// words), while Load keeps the open box titled "Open Playlist File".
TEST_F(WindowTest, SaveAsksInASaveBoxWithItsOwnTitle) {
  auto* dialogs = qvtest::installFake<FakeFileDialogs>(services, &Services::setFileDialogs);
  PlaylistWindow* w = openWindow();
  appendPlaylistLine(model(), "/m/a.mp3", " 1'00\"", "");
  const QString target = qvtest::tempPath("savebox/list.m3u");
  QDir().mkpath(qvtest::tempPath("savebox"));
  // One answer for two dialogs: Save takes it and Load, finding none, counts as cancelled.
  dialogs->answers.push_back({true, {target}, 0});
  w->saveButton->click();
  w->loadButton->click();  // cancelled
  ASSERT_EQ(dialogs->shown.size(), 2u);
  EXPECT_TRUE(dialogs->shown[0].saveBox);
  EXPECT_EQ(dialogs->shown[0].mode, FileDialogMode::AnyFile);
  EXPECT_EQ(dialogs->shown[0].title, " Save Playlist File");
  EXPECT_FALSE(dialogs->shown[1].saveBox);
  EXPECT_EQ(dialogs->shown[1].title, " Open Playlist File");
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), "/m/a.mp3\n");
  // In Italian the title is the catalogue's.
  ProgramPaths paths = services.paths();
  paths.msgFile = QStringLiteral(QV_DATA_DIR) + "QVMSG";
  services.setPaths(paths);
  services.setLanguage("IT");
  w->saveButton->click();
  EXPECT_EQ(dialogs->shown.back().title, " Salva file di playlist");
}

// First use: the list has no horizontal scroll bar that would bring the path column into view;
// a row shows number, title and length only, however long the path.
TEST_F(WindowTest, NoScrollBarShowsThePathColumn) {
  PlaylistWindow* w = openWindow();
  w->show();
  const QString deep = "/m/" + QString("very long folder name/").repeated(12) + "song.mp3";
  for (int i = 0; i < 30; ++i) appendPlaylistLine(model(), deep, " 3'05\"", "");
  QApplication::processEvents();
  EXPECT_EQ(w->playlistView->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(w->playlistView->horizontalScrollBar()->isVisible());
  const QString shown = model().data(model().index(0), Qt::DisplayRole).toString();
  // The row text is the first 46 characters of the line. The path, 275 characters here, comes
  // after them, where pathAt still finds it whole.
  EXPECT_EQ(shown, model().line(0).left(46));
  EXPECT_FALSE(shown.contains("/m/"));
  EXPECT_EQ(model().pathAt(0), deep);
  // The view never scrolls sideways to a row either.
  w->playlistView->scrollTo(model().index(29));
  EXPECT_EQ(w->playlistView->horizontalScrollBar()->value(), 0);
}
