// The main window: surfaces, drag with docked windows, minimise and restore, load and unload.
#include <algorithm>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QSettings>
#include <QSlider>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <gtest/gtest.h>

#include "app/stored_settings.h"
#include "app/services.h"
#include "app/twips.h"
#include "player/mainwindow/taskbar_stand_in.h"
#include "player/mainwindow/file_info_box.h"
#include "engine/song_engine.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/fake_main_window_links.h"
#include "player/transport_rig.h"
#include "player/transport/player_transport.h"
#include "fakes/fake_media_hosts.h"
#include "support/test_env.h"

namespace {
// Holds what a main window needs to run in memory: settings, message boxes, program end and
// instance lock are fakes. The tests build the window themselves, after the fixture, so it is
// destroyed before the services, engine and links it refers to.
struct Fixture {
  Services services;
  MidiPorts ports;
  SongEngine engine{services, ports};
  FakeProgramEnd* end = nullptr;
  // Empty unless a test creates them; the links then answer with null for that window.
  std::unique_ptr<QWidget> playlist, lyrics;
  MediaHosts hosts = fakeMediaHosts();

  Fixture() {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    services.setMessageBoxes(std::make_unique<FakeMessageBoxes>());
    end = qvtest::installFake<FakeProgramEnd>(services, &Services::setProgramEnd);
    services.setInstanceLock(std::make_unique<FakeInstanceLock>());
  }
  // The main window's links, recording the load and unload steps; each test changes what it needs.
  FakeMainWindowLinks links;
  // A transport for `w` on fake back ends, with the back end of `medium` chosen.
  PlayerTransport& transport(MainWindow& w, Medium medium) {
    // The window is the parent and deletes the transport, so the returned reference is good only
    // as long as the window lives.
    auto* t = new PlayerTransport(services, hosts, engine, &w);
    w.attachTransport(*t);
    t->selectBackend(medium);
    return *t;
  }
  // Takes the window pointers as they are now, so a test must create its playlist and lyrics
  // windows before this call. The result is the fixture's own object, and later changes to f.links
  // still reach the main window. A song counts as loaded from here on.
  FakeMainWindowLinks& hooks() {
    links.playlist = playlist.get();
    links.lyrics = lyrics.get();
    links.loaded = true;
    return links;
  }
};

QPoint pxOf(const QWidget* w) { return w->pos(); }

void mouse(QWidget* w, QEvent::Type type, QPoint at) {
  // Qt leaves the released button out of the held buttons, so a release is sent with none held.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  // The global position is worked out from where the widget is at this moment; a drag that
  // measures on the screen therefore sees the true travel.
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void press(QWidget* w, QPoint at) { mouse(w, QEvent::MouseButtonPress, at); }
void release(QWidget* w, QPoint at) { mouse(w, QEvent::MouseButtonRelease, at); }
// The order Qt uses: press, release, double-click, release. The second press arrives as the
// double-click event. The first pair also passes through the drag code, with no travel.
void doubleClick(QWidget* w, QPoint at) {
  press(w, at);
  release(w, at);
  mouse(w, QEvent::MouseButtonDblClick, at);
  release(w, at);
}
void key(QWidget* w, int k) {
  QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier);
  QApplication::sendEvent(w, &up);
}

// The enter event comes first, as in a real drag. Both events only point at the data, which can
// live on the stack because they are handled before the function returns.
void sendDrop(QWidget* w, const QString& file) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
}
}  // namespace

TEST(MainWindow, DoubleClickSwitchesOnlyOnTheListedSurfaces) {
  Fixture f;
  MainWindow w(f.services, f.engine, f.hooks());
  w.setScreenTw(QRect(0, 0, 19200, 12000));
  w.loadWindow();
  w.show();
  struct Case {
    const char* surface;
    bool switches;
  } cases[] = {{"captionLabel", true},    {"captionIcon", true},       {"titleFrame", true},
               {"transportFrame", true},  {"mainPanel", true},         {"totalTimeLabel", false},
               {"songTitleLabel", false}, {"runningTimeLabel", false}, {"playLamp", false}};
  for (const Case& c : cases) {
    // Compared with the state before the click, so a surface that should not switch is checked
    // with the same line as one that should.
    const bool before = w.compactMode;
    doubleClick(w.control(c.surface), QPoint(1, 1));
    EXPECT_EQ(w.compactMode != before, c.switches) << c.surface;
    // Returns to the normal layout, so that each surface is tried from the same starting point.
    if (w.compactMode) w.windowDoubleClicked();
  }
  // In the compact layout the small title switches back.
  w.windowDoubleClicked();
  // Without this stop the last check would pass even if the title did nothing, since the window
  // would already be in the normal layout.
  ASSERT_TRUE(w.compactMode);
  doubleClick(w.control("compactTitleLabel"), QPoint(1, 1));
  EXPECT_FALSE(w.compactMode);
}

TEST(MainWindow, DropsReachTheOpenCommandOnlyFromTheListedSurfaces) {
  Fixture f;
  MainWindow w(f.services, f.engine, f.hooks());
  for (const char* s : {"captionLabel", "titleFrame", "transportFrame", "trackPanelFrame", "songTitleLabel",
                        "totalTimeLabel", "runningTimeLabel"}) {
    // The fake keeps the last dropped list, so an old one would make a dead surface look like a
    // working one.
    f.links.dropped.clear();
    // loadWindow is not called in this test: the surfaces accept drops as soon as the window is
    // built.
    sendDrop(w.control(s), "/music/a.mid");
    EXPECT_EQ(f.links.dropped, QStringList{"/music/a.mid"}) << s;
  }
  for (const char* s :
       {"captionIcon", "mainPanel", "playButton", "compactIcon", "compactTitleLabel", "positionSlider"}) {
    f.links.dropped.clear();
    sendDrop(w.control(s), "/music/a.mid");
    EXPECT_TRUE(f.links.dropped.isEmpty()) << s;
  }
}

TEST(MainWindow, DragMovesTheWindowAndItsDockedWindowsInTheNormalLayoutOnly) {
  Fixture f;
  f.playlist = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  f.lyrics = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  // The width matters because the lyrics window is placed by its right edge; the sum below uses
  // the same 6495.
  f.lyrics->resize(twips::sizePx(6495, 3360));
  MainWindow w(f.services, f.engine, f.hooks());
  // The two flags live in different places: the playlist's state is asked through the links, the
  // lyrics window's is a field of the main window.
  f.links.playlistIsShown = w.lyricsWindowShown = true;
  w.setScreenTw(QRect(0, 0, 19200, 12000));
  w.loadWindow();
  w.moveTw(QPoint(1500, 1500));
  w.show();
  QWidget* cap = w.control("captionLabel");
  press(cap, QPoint(10, 10));
  EXPECT_TRUE(w.dragging());
  EXPECT_EQ(w.geometryTw().topLeft(), QPoint(1500, 1500));  // stays while held
  // The pointer travels (20, 10) pixels, which is (300, 150) twips, so the window goes from (1500,
  // 1500) to (1800, 1650).
  release(cap, QPoint(30, 20));
  EXPECT_EQ(w.geometryTw().topLeft(), QPoint(1800, 1650));
  EXPECT_EQ(pxOf(f.playlist.get()), twips::pointPx(1800, 1650 + 2400 + 60));
  // Left is 1800 + 11850 - 6495 = 7155 and Top is 1650 + 2400 + 60 = 4110, both turned into pixels
  // for the comparison.
  EXPECT_EQ(pxOf(f.lyrics.get()), twips::pointPx(1800 + 11850 - 6495, 1650 + 2400 + 60));

  // Dragged to the screen's bottom, the docked windows follow below its edge: pulled back onto
  // the screen they would lie over the main window's controls.
  f.playlist->resize(twips::sizePx(5355, 3360));
  // dragStart and dragEnd take twips directly, with no mouse event. A travel of 12000 down is cut
  // so that the window ends flush with the screen, at Top 12000 - 2400 = 9600.
  w.dragStart(0, 0);
  w.dragEnd(0, 12000);
  // QRect::bottom gives top + height - 1, so 1 is added to get the real edge.
  EXPECT_EQ(w.geometryTw().bottom() + 1, 12000);
  EXPECT_EQ(pxOf(f.playlist.get()).y(), twips::toPx(12000 + 60));
  EXPECT_EQ(pxOf(f.lyrics.get()).y(), twips::toPx(12000 + 60));
  EXPECT_FALSE(f.playlist->frameGeometry().intersects(w.frameGeometry()));
  EXPECT_FALSE(f.lyrics->frameGeometry().intersects(w.frameGeometry()));
  // Back to a place with room on every side, so that the moves below are not clamped.
  w.moveTw(QPoint(1800, 1650));

  // The transport frame's background starts no drag in the normal layout.
  press(w.control("transportFrame"), QPoint(5, 5));
  EXPECT_FALSE(w.dragging());
  release(w.control("transportFrame"), QPoint(5, 5));

  // Compact: the frame drags, the docked windows stay.
  w.windowDoubleClicked();
  const QPoint playlistBefore = f.playlist->pos();
  QWidget* fra = w.control("transportFrame");
  // Read after the switch, because changing the layout may itself move the window.
  const QPoint from = w.geometryTw().topLeft();
  press(fra, QPoint(400, 15));
  release(fra, QPoint(410, 17));
  // (10, 2) pixels of travel are (150, 30) twips.
  EXPECT_EQ(w.geometryTw().topLeft(), from + QPoint(150, 30));
  EXPECT_EQ(f.playlist->pos(), playlistBefore);

  // A detached playlist stays where the user put it.
  w.windowDoubleClicked();
  // Set after the window was built: the state is asked at each drag, not remembered from the
  // start.
  f.links.playlistIsDetached = true;
  const QPoint kept = f.playlist->pos();
  w.dragStart(0, 0);
  w.dragEnd(600, 600);
  EXPECT_EQ(f.playlist->pos(), kept);
}

TEST(MainWindow, TwinButtonsFollowTheirFullSizeButtonsInTheCompactLayout) {
  Fixture f;
  MainWindow w(f.services, f.engine, f.hooks());
  w.loadWindow();
  // The three buttons get mixed states, so a twin that copied the wrong partner would show. They
  // are set before the switch, when the twins must take them over.
  w.control("playlistButton")->setEnabled(false);
  w.control("lyricsButton")->setEnabled(true);
  w.control("keyboardButton")->setEnabled(false);
  w.windowDoubleClicked();
  EXPECT_FALSE(w.control("compactPlaylistButton")->isEnabled());
  EXPECT_TRUE(w.control("compactLyricsButton")->isEnabled());
  EXPECT_FALSE(w.control("compactKeyboardButton")->isEnabled());
}

TEST(MainWindow, MinimiseHidesEveryWindowAndTheTaskbarEntryRestoresTheFlaggedOnes) {
  Fixture f;
  f.playlist = std::make_unique<QWidget>();
  f.lyrics = std::make_unique<QWidget>();
  // The notepad is not handed to the links. That it disappears as well shows that minimising
  // reaches windows the links do not name.
  auto notepad = std::make_unique<QWidget>();
  TaskbarStandIn dummy(f.services);
  // Declared before the window, so it is still there when the window deletes the transport that
  // uses it.
  MediaHosts hosts = fakeMediaHosts();
  MainWindow w(f.services, f.engine, f.hooks());
  auto* transport = new PlayerTransport(f.services, hosts, f.engine, &w);  // the window's child
  w.attachTransport(*transport);
  w.taskbarWindow = &dummy;
  dummy.mainWindow = &w;
  w.loadWindow();
  for (QWidget* x : {static_cast<QWidget*>(&w), f.playlist.get(), f.lyrics.get(), notepad.get()}) x->show();
  f.links.playlistIsShown = true;
  // The lyrics window is visible but its flag says it is not. The restore has to go by the flag,
  // so it must stay hidden afterwards.
  w.lyricsWindowShown = false;
  f.links.isStarting = true;
  // windowResized is what a restore from the taskbar entry calls.
  dummy.windowResized();  // a restore during start-up does nothing
  EXPECT_FALSE(dummy.isEnabled());

  w.minimiseButtonClicked();
  EXPECT_TRUE(w.hiddenByMinimise);
  // Only startIsOver clears this flag in the fake, so minimising must have ended the start-up.
  EXPECT_FALSE(f.links.isStarting);
  EXPECT_TRUE(dummy.isEnabled());
  for (QWidget* x : {static_cast<QWidget*>(&w), f.playlist.get(), f.lyrics.get(), notepad.get()})
    EXPECT_FALSE(x->isVisible());

  dummy.windowResized();
  EXPECT_FALSE(w.hiddenByMinimise);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(f.playlist->isVisible());
  EXPECT_FALSE(f.lyrics->isVisible());
  EXPECT_FALSE(notepad->isVisible());
  EXPECT_FALSE(dummy.isEnabled());
  EXPECT_EQ(dummy.windowTitle(), " Quavermoor");  // no file loaded

  // A file loaded: the restore names it as the main window's title does.
  const QString song = qvtest::tempPath("m/a.mid");
  // An empty file is enough, because the fake player takes the duration from its own table, filled
  // on the next line under the same path.
  QFile(song).open(QIODevice::WriteOnly);
  static_cast<FakeMediaPlayer*>(hosts.mediaPlayer.get())->durations[song] = 2;
  ASSERT_TRUE(transport->openMediaFile(song, OpenRequest::KeepRecentOrderAndWait, 0, false));
  ASSERT_EQ(transport->title(), " a.mid");
  // Cleared first, so the final check passes only if the restore writes the title again.
  dummy.setWindowTitle(QString());
  w.minimiseButtonClicked();
  dummy.windowResized();
  // The transport's title begins with a space of its own, so two spaces follow the dash: "
  // Quavermoor -  a.mid ".
  EXPECT_EQ(dummy.windowTitle(), " Quavermoor - " + transport->title() + " ");
}

TEST(MainWindow, LoadSetsCaptionsTooltipsAndDisablesTransport) {
  Fixture f;
  MediaHosts hosts = fakeMediaHosts();
  MainWindow w(f.services, f.engine, f.hooks());
  // Set before the load, which passes it on to the tracks button's checked state.
  w.trackModeOn = true;
  auto* transport = new PlayerTransport(f.services, hosts, f.engine, &w);  // the window's child
  w.attachTransport(*transport);
  transporttest::FakePlaylist playlist;  // the repeat switch is the playlist's
  // The playlist must be attached before the repeat switch is set, because the switch's value is
  // kept there.
  transport->setPlaylist(&playlist);
  transport->setRepeatOn(true);
  w.setScreenTw(QRect(0, 0, 19200, 12000));
  w.loadWindow();
  // Left is (19200 - 11850) / 2 = 3675, centred for the wide layout although the window opens 5355
  // wide.
  EXPECT_EQ(w.geometryTw(), QRect(3675, 300, 5355, 2400));
  const char* const caps[][2] = {{"playlistButton", "PLAYLIST"},
                                 {"repeatButton", "REPEAT"},
                                 {"shuffleButton", "SHUFFLE"},
                                 {"keyboardButton", "KEYBOARD"},
                                 {"lyricsButton", "LYRICS"},
                                 {"shortcutsButton", "KEYS"},
                                 {"tracksButton", "TRACKS"},
                                 {"notepadButton", "NOTEPAD"},
                                 {"compactPlaylistButton", "PLAYLIST"},
                                 {"compactKeyboardButton", "KEYBOARD"},
                                 {"compactLyricsButton", "LYRICS"}};
  for (const auto& c : caps) EXPECT_EQ(w.button(c[0])->text(), c[1]) << c[0];
  EXPECT_EQ(w.action("fileclose")->text(), "Exit                     (Alt+f4)");
  EXPECT_EQ(w.control("playButton")->toolTip(), " Play ");
  EXPECT_EQ(w.control("menuButton")->toolTip(), "Quavermoor Menu ");
  EXPECT_EQ(w.control("compactCloseButton")->toolTip(), " Close ");
  EXPECT_TRUE(w.action("tooltipsItem")->isChecked());
  // No file is open yet, so there is nothing to play, pause, stop or seek in.
  for (const char* n : {"keyboardButton", "compactKeyboardButton", "notepadButton", "playButton", "positionSlider",
                        "pauseButton", "stopButton"})
    EXPECT_FALSE(w.control(n)->isEnabled()) << n;
  EXPECT_TRUE(w.isEnabled());
  // Repeat was switched on before the load, so the load must read its state and light the lamp
  // red.
  EXPECT_EQ(w.lamp("repeatLamp"), QColor(0xFF, 0, 0));
  EXPECT_TRUE(w.button("tracksButton")->isChecked());
  // The order is part of the check: the devices are scanned before the keyboard's ports are
  // opened.
  EXPECT_EQ(f.links.log,
            (std::vector<QString>{"favouritesMenu", "recentMenu", "mediaSettings", "scan", "openKeyboard"}));
  // The scan reported no missing device, so the lyrics button keeps its own caption and mode; the
  // next test shows the other case.
  EXPECT_TRUE(f.ports.lyricsMode);

  w.applyTooltips(false);
  for (const char* n :
       {"playButton", "shortcutsButton", "menuButton", "compactCloseButton", "compactKeyboardButton", "songTitleLabel"})
    EXPECT_TRUE(w.control(n)->toolTip().isEmpty()) << n;
  EXPECT_FALSE(w.action("tooltipsItem")->isChecked());
  // The tooltip texts were emptied, so switching them on has to write them again and not just set
  // the menu's tick.
  w.applyTooltips(true);
  EXPECT_EQ(w.control("shortcutsButton")->toolTip(), " Show Shortcuts ");
}

TEST(MainWindow, SecondInstanceOpensLowerAndNoMidiDeviceShowsInfo) {
  Fixture f;
  // Makes the lock report another running instance, which moves the start from Top 300 to 600 so
  // that the second window does not cover the first.
  static_cast<FakeInstanceLock*>(&f.services.instanceLock())->other = true;
  FakeMainWindowLinks& h = f.hooks();
  // The flag is set from inside the scan, since that is the moment during loadWindow when a
  // missing device becomes known.
  h.act["scan"] = [&] { f.ports.noMidiDevice = true; };
  MainWindow w(f.services, f.engine, h);
  w.setScreenTw(QRect(0, 0, 19200, 12000));
  w.loadWindow();
  EXPECT_EQ(w.geometryTw().topLeft(), QPoint(3675, 600));
  EXPECT_EQ(w.button("lyricsButton")->text(), "INFO");
  EXPECT_EQ(w.button("compactLyricsButton")->text(), "INFO");
  // Writing the captions again must not turn INFO back into LYRICS.
  w.applyCaptions();  // a later language change keeps it
  EXPECT_EQ(w.button("lyricsButton")->text(), "INFO");
  EXPECT_FALSE(f.ports.lyricsMode);
}

TEST(MainWindow, UnloadStoresEverySettingAndClosesEveryBackEnd) {
  Fixture f;
  const QString file = qvtest::tempPath("cfg/Quavermoor.conf");
  // Replaces the fixture's memory store with a real ini file, so that what reaches the disk can be
  // checked.
  f.services.setSettingsStore(std::make_unique<IniSettingsStore>(file));
  // With no playlist lines at unload the playlist is not saved, so this earlier entry must
  // survive.
  f.services.saveSetting("PLAYLIST", "PLAY0", "1. a");
  f.ports.keyboardDeviceId = 3;
  f.ports.playbackDeviceId = -1;
  f.services.settings().tooltipsOn = false;
  f.services.settings().alwaysOnTop = true;
  FakeMainWindowLinks& h = f.hooks();
  // A running output brings "silence" into the unload steps; the next test leaves it off and does
  // not get that step.
  h.running = true;
  h.fontSize = 9.75;
  h.keyboardSettings = KeyboardValues{100, 3, 9, 41};
  h.lines = 0;
  MainWindow w(f.services, f.engine, h);
  w.trackModeOn = true;
  w.loadWindow();
  // Drops the load steps, so the log below holds only what closing adds.
  f.links.log.clear();
  w.close();
  EXPECT_TRUE(w.unloaded());
  // The output is silenced before its port is closed, and the program's end comes last, when
  // nothing is left to release.
  EXPECT_EQ(f.links.log, (std::vector<QString>{"silence", "closeSong", "releaseMidi", "closeKeyboard", "releasePlayer",
                                               "closeMci", "endProgram"}));
  // A second reader on the same file, so the values come from what was written and not from the
  // program's own store. Switches are stored as -1 for on and 0 for off: SWTOP is -1 because
  // alwaysOnTop is true, SWTIPS is 0 because tooltipsOn is false.
  QSettings s(file, QSettings::IniFormat);
  const char* const expected[][2] = {
      {"MidiOut/DEVQM_A", "3"},   {"MidiOut/DEVQM_B", "-1"},  {"UserDef/SWTIPS", "0"},
      {"UserDef/SWPLAY", "-1"},   {"UserDef/SWTOP", "-1"},    {"UserDef/SWKEY", "-1"},
      {"UserDef/SWEDIT", "-1"},   {"UserDef/SWShowInfo", "0"}, {"FontLirycs/Size", "9.75"},
      {"UserDef/Volume", "100"},  {"UserDef/Octave", "3"},    {"UserDef/Channel", "9"},
      {"UserDef/Patch", "41"},    {"PLAYLIST/PLAY0", "1. a"}};
  for (const auto& e : expected) EXPECT_EQ(s.value(e[0]).toString(), e[1]) << e[0];
  // A further close must not run the steps again, or the ports would be closed and the program
  // ended twice.
  w.close();  // only once
  EXPECT_EQ(std::count(f.links.log.begin(), f.links.log.end(), "endProgram"), 1);
}

TEST(MainWindow, UnloadAfterStopStillClosesTheSongPortAndSkipsWhatIsMissing) {
  Fixture f;
  // Stored beforehand to show that unloading leaves it alone when there are no keyboard values to
  // write.
  f.services.saveSetting("UserDef", "Volume", "64");
  FakeMainWindowLinks& h = f.hooks();
  h.act["scan"] = [&] { f.ports.noMidiDevice = true; };
  int saved = 0;
  // Two lines in the playlist make the unload save it; with 0 lines in the test above that step is
  // missing.
  h.lines = 2;
  h.act["savePlaylist"] = [&] { ++saved; };
  MainWindow w(f.services, f.engine, h);
  f.transport(w, Medium::Cd);
  w.loadWindow();
  f.links.log.clear();
  w.unloadWindow();
  // With no output running and no MIDI device, the steps for silence, the MIDI file and the
  // keyboard ports drop out, but the song port is still closed. With the CD chosen, closeMci comes
  // before releasePlayer, the reverse of the order in the test above.
  EXPECT_EQ(f.links.log, (std::vector<QString>{"closeSong", "closeMci", "releasePlayer", "savePlaylist", "endProgram"}));
  EXPECT_EQ(saved, 1);
  auto* store = static_cast<MemorySettingsStore*>(&f.services.settingsStore());
  // The links gave no font size, so no key is written at all, not even an empty one.
  EXPECT_FALSE(store->values().contains("FontLirycs/Size"));
  EXPECT_EQ(store->values().value("UserDef/Volume"), "64");  // no keyboard window: its stored values stay
  // This test stores no octave, so 2 is written for it, while the stored volume above is kept.
  EXPECT_EQ(store->values().value("UserDef/Octave"), "2");
}

TEST(MainWindow, AutoPlayOverriddenForTheRunIsNotStored) {
  struct Case {
    // Each case gives the run the opposite of the stored choice, so saving the wrong one of the
    // two would show.
    bool stored, runValue;
    const char* expected;
  } cases[] = {{false, true, "0"}, {true, false, "-1"}};
  for (const Case& c : cases) {
    Fixture f;
    // The user's choice has to be in place before the override, which changes the value for this
    // run only.
    f.services.settings().autoPlayChoice = c.stored;
    overrideAutoPlayForRun(f.services, c.runValue);
    MainWindow w(f.services, f.engine, f.hooks());
    w.unloadWindow();
    // The fallback "?" matches neither result, so a setting that was never written fails the test.
    EXPECT_EQ(f.services.getSetting("UserDef", "SWPLAY", "?"), c.expected);
  }
  Fixture f;
  f.services.settings().autoPlayChoice = false;
  // Unlike the override, a choice made by the user during the run is the one stored at unload.
  setAutoPlayChoice(f.services, true);  // the user switched it on during the run
  MainWindow w(f.services, f.engine, f.hooks());
  w.unloadWindow();
  EXPECT_EQ(f.services.getSetting("UserDef", "SWPLAY", "?"), "-1");
}

TEST(FileInfo, TextAndRounding) {
  EXPECT_EQ(kilobytesHalfEven(0), 0);
  // 512 bytes are exactly half a kilobyte and go to the even 0; 1536 are 1.5 and go to 2; 2560 are
  // 2.5 and go to 2 again. 1535 is just under a half and goes down to 1.
  EXPECT_EQ(kilobytesHalfEven(512), 0);      // half to even
  EXPECT_EQ(kilobytesHalfEven(1536), 2);
  EXPECT_EQ(kilobytesHalfEven(1535), 1);
  EXPECT_EQ(kilobytesHalfEven(2560), 2);
  // A size beyond 32 bits, hence the LL. The 600 extra bytes are about 0.59 of a kilobyte and
  // round up to 1.
  EXPECT_EQ(kilobytesHalfEven(5LL * 1024 * 1024 * 1024 + 600), 5LL * 1024 * 1024 + 1);
  const QString p = qvtest::tempPath("a.mid");
  QFile file(p);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(3000, 'x'));
  // Closed first, so that all bytes are written before the size is asked; 3000 / 1024 is about
  // 2.93 and gives "3 K".
  file.close();
  const QStringList lines = fileInfoText(p).split('\n');
  // Stops here on a wrong count, because the lines below are read by index.
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], p);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "3 K");
  EXPECT_FALSE(lines[4].isEmpty());
}

TEST(FileInfo, BoxClosesWithEnterEscAndOk) {
  Services services;
  // One way of closing per round, each on a new box, since a box that is already closed would
  // pass.
  for (int how = 0; how < 3; ++how) {
    FileInfoBox box(services);
    EXPECT_EQ(box.titleLabel->text(), "File Info");
    box.show();
    if (how == 0) key(&box, Qt::Key_Return);
    if (how == 1) key(&box, Qt::Key_Escape);
    if (how == 2) box.findChild<QAbstractButton*>("okButton")->click();
    EXPECT_FALSE(box.isVisible()) << how;
  }
}

TEST(MainWindow, SwitchBackWhileASongPlaysKeepsTheWideWindowAndReopensTheTrackPanel) {
  Fixture f;
  int docked = 0, mediaSettings = 0;
  FakeMainWindowLinks& h = f.hooks();
  h.act["dock"] = [&] { ++docked; };
  h.act["mediaSettings"] = [&] { ++mediaSettings; };
  MainWindow w(f.services, f.engine, h);
  // Set before the load, which would otherwise call mediaPlayerSettings; the count of 0 below
  // proves it was skipped.
  w.noMediaPlayer = true;  // its settings at load are skipped
  w.setScreenTw(QRect(0, 0, 19200, 12000));
  w.loadWindow();
  EXPECT_EQ(mediaSettings, 0);
  // With a song as the medium the normal layout takes the wide width on the way back, 11850 and
  // not 5355.
  f.transport(w, Medium::Song);
  w.trackPanelShown = true;
  w.keyboardShown = true;
  w.windowDoubleClicked();
  EXPECT_EQ(w.geometryTw().size(), QSize(11850, 520));
  w.windowDoubleClicked();
  EXPECT_EQ(w.geometryTw().size(), QSize(11850, 2400));
  // The real widget must follow the layout's numbers: 790 by 160 pixels.
  EXPECT_EQ(w.size(), twips::sizePx(11850, 2400));
  EXPECT_TRUE(w.trackPanelShown);  // the panel reopened with the normal layout
  // The keyboard is shown, so it is docked again at each of the two switches.
  EXPECT_EQ(docked, 2);
  // The panel's width belongs to the wide window, 12015 twips or 801 pixels, not the 5410 of the
  // narrow one.
  EXPECT_EQ(w.control("mainPanel")->width(), twips::toPx(12015));
}
