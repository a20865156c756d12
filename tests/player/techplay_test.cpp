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
#include "app/techmod2.h"
#include "app/twips.h"
#include "player/mainwindow/frm_dummy.h"
#include "player/mainwindow/frm_message.h"
#include "engine/song_engine.h"
#include "player/mainwindow/techplay.h"
#include "player/media/media_hosts.h"
#include "player/fake_main_window_links.h"
#include "player/transport/player_transport.h"
#include "fakes/fake_media_hosts.h"
#include "support/test_env.h"

namespace {
// Holds what a TechPlay window borrows: settings, ports, engine, fake media hosts and the
// recording links. Tests declare it before the window, so it is destroyed after it and those
// references stay valid. Within it, `tm` and `ports` come before `engine`, which is built from
// them.
struct Fixture {
  Techmod2 tm;
  MidiPorts ports;
  SongEngine engine{tm, ports};
  FakeProgramEnd* end = nullptr;
  std::unique_ptr<QWidget> playlist, lyrics;
  MediaHosts hosts = FakeMediaHosts();

  Fixture() {
    // Settings live in memory unless a test swaps in another store, so one test's saved values
    // cannot reach the next.
    tm.settings = std::make_unique<MemorySettingsStore>();
    tm.messageBoxes = std::make_unique<FakeMessageBoxes>();
    end = qvtest::installFake<FakeProgramEnd>(tm.programEnd);
    tm.instanceLock = std::make_unique<FakeInstanceLock>();
  }
  // The main window's links, recording the load and unload steps; each test changes what it needs.
  FakeMainWindowLinks links;
  // A transport for `w` on fake back ends, with the back end of `medium` chosen.
  PlayerTransport& transport(TechPlay& w, Medium medium) {
    // The window is the Qt parent and deletes the transport, while `hosts` and `engine` belong to
    // the fixture and outlive both.
    auto* t = new PlayerTransport(tm, hosts, engine, &w);
    w.attachTransport(*t);
    t->selectBackend(medium);
    return *t;
  }
  // Copies the side windows' raw pointers as they are at this moment, so a test creates `playlist`
  // and `lyrics` before calling it; the fixture keeps ownership. Tests go on changing `links`
  // afterwards to steer the window that was built with it.
  FakeMainWindowLinks& hooks() {
    links.playlist = playlist.get();
    links.lyrics = lyrics.get();
    links.loaded = true;
    return links;
  }
};

QPoint pxOf(const QWidget* w) { return w->pos(); }

// Delivers the event straight to `w`, without hit testing, so hidden or covered controls can be
// reached too. On a release the held buttons are empty, because Qt's buttons() no longer includes
// the button just let go.
void mouse(QWidget* w, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void press(QWidget* w, QPoint at) { mouse(w, QEvent::MouseButtonPress, at); }
void release(QWidget* w, QPoint at) { mouse(w, QEvent::MouseButtonRelease, at); }
// Repeats the sequence Qt produces for a real double click: press, release, double click, release.
// The first press and release therefore also run through a surface's drag handling before the
// layout may switch.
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

// Sends the drop whether or not the enter event was accepted, so a surface that refuses drags is
// still put to the test. `data` may live on the stack because sendEvent returns only after the
// event is handled.
void sendDrop(QWidget* w, const QString& file) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
}
}  // namespace

// Form_DblClick toggles between the layouts, so the test uses it both to undo a switch and to
// enter the compact layout at the end.
TEST(TechPlay, DoubleClickSwitchesOnlyOnTheListedSurfaces) {
  Fixture f;
  TechPlay w(f.tm, f.engine, f.hooks());
  w.setScreenTw(QRect(0, 0, 19200, 12000));
  w.Form_Load();
  w.show();
  struct Case {
    const char* surface;
    bool switches;
  } cases[] = {{"labCaption", true}, {"ImgCaption", true}, {"FraFile", true},  {"FraButtons", true},
               {"SSPanel1", true},   {"LabTot", false},    {"LabMIDI", false}, {"LabRun", false},
               {"shpPlay", false}};
  for (const Case& c : cases) {
    const bool before = w.CompactMode;
    doubleClick(w.control(c.surface), QPoint(1, 1));
    EXPECT_EQ(w.CompactMode != before, c.switches) << c.surface;
    // Back to the normal layout before the next surface, so that each case starts from the same
    // state.
    if (w.CompactMode) w.Form_DblClick();
  }
  // In the compact layout the small title switches back.
  w.Form_DblClick();
  ASSERT_TRUE(w.CompactMode);
  doubleClick(w.control("labMinim"), QPoint(1, 1));
  EXPECT_FALSE(w.CompactMode);
}

// Both loops empty `dropped` before each drop, so a path left by the previous surface can neither
// satisfy the first loop nor fail the second.
TEST(TechPlay, DropsReachTheOpenCommandOnlyFromTheListedSurfaces) {
  Fixture f;
  TechPlay w(f.tm, f.engine, f.hooks());
  for (const char* s : {"labCaption", "FraFile", "FraButtons", "Picture1", "LabMIDI", "LabTot", "LabRun"}) {
    f.links.dropped.clear();
    sendDrop(w.control(s), "/music/a.mid");
    EXPECT_EQ(f.links.dropped, QStringList{"/music/a.mid"}) << s;
  }
  for (const char* s : {"ImgCaption", "SSPanel1", "cmdPlay", "ImgQV", "labMinim", "Slider1"}) {
    f.links.dropped.clear();
    sendDrop(w.control(s), "/music/a.mid");
    EXPECT_TRUE(f.links.dropped.isEmpty()) << s;
  }
}

// Coordinates are twips at 15 to the pixel, while mouse positions are pixels. The docked windows
// are never shown here; the links' flag and InfoShown mark them as open.
TEST(TechPlay, DragMovesTheWindowAndItsDockedWindowsInTheNormalLayoutOnly) {
  Fixture f;
  // Frameless, so that pos() and frameGeometry() hold no window decoration that would shift the
  // expected coordinates.
  f.playlist = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  f.lyrics = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  f.lyrics->resize(twips::sizePx(6495, 3360));
  TechPlay w(f.tm, f.engine, f.hooks());
  f.links.playlistIsShown = w.InfoShown = true;
  w.setScreenTw(QRect(0, 0, 19200, 12000));
  w.Form_Load();
  w.moveTw(QPoint(1500, 1500));
  w.show();
  QWidget* cap = w.control("labCaption");
  press(cap, QPoint(10, 10));
  EXPECT_TRUE(w.dragging());
  EXPECT_EQ(w.geometryTw().topLeft(), QPoint(1500, 1500));  // stays while held
  release(cap, QPoint(30, 20));
  // The thumb of the drag went 20 px right and 10 px down, which is 300 and 150 twips: 1500 + 300
  // = 1800 and 1500 + 150 = 1650.
  EXPECT_EQ(w.geometryTw().topLeft(), QPoint(1800, 1650));
  // The playlist's left edge follows the main window's, 60 twips below its 2400 height: 4110
  // twips, or 274 px.
  EXPECT_EQ(pxOf(f.playlist.get()), twips::pointPx(1800, 1650 + 2400 + 60));
  // The lyrics window ends where an 11850-wide main window would: its left edge is 1800 + 11850 -
  // 6495 = 7155 twips, which is 5355 right of the playlist's left edge.
  EXPECT_EQ(pxOf(f.lyrics.get()), twips::pointPx(1800 + 11850 - 6495, 1650 + 2400 + 60));

  // Dragged to the screen's bottom, the docked windows follow below its edge: pulled back onto
  // the screen they would lie over the main window's controls.
  f.playlist->resize(twips::sizePx(5355, 3360));
  // From a top of 1650 only 7950 twips are left below the 2400-high window, so a move of 12000 has
  // to be cut short.
  w.Punto_Inizio(0, 0);
  w.Punto_Fine(0, 12000);
  // QRect::bottom() is top + height - 1, hence the + 1. The window's top ends at 9600.
  EXPECT_EQ(w.geometryTw().bottom() + 1, 12000);
  // 12060 twips is 804 px, 4 px beyond the bottom of the 800 px screen.
  EXPECT_EQ(pxOf(f.playlist.get()).y(), twips::toPx(12000 + 60));
  EXPECT_EQ(pxOf(f.lyrics.get()).y(), twips::toPx(12000 + 60));
  EXPECT_FALSE(f.playlist->frameGeometry().intersects(w.frameGeometry()));
  EXPECT_FALSE(f.lyrics->frameGeometry().intersects(w.frameGeometry()));
  w.moveTw(QPoint(1800, 1650));

  // The transport frame's background starts no drag in the normal layout.
  press(w.control("FraButtons"), QPoint(5, 5));
  EXPECT_FALSE(w.dragging());
  release(w.control("FraButtons"), QPoint(5, 5));

  // Compact: the frame drags, the docked windows stay.
  w.Form_DblClick();
  const QPoint playlistBefore = f.playlist->pos();
  QWidget* fra = w.control("FraButtons");
  const QPoint from = w.geometryTw().topLeft();
  press(fra, QPoint(400, 15));
  release(fra, QPoint(410, 17));
  // 10 px and 2 px of mouse travel make 150 and 30 twips.
  EXPECT_EQ(w.geometryTw().topLeft(), from + QPoint(150, 30));
  EXPECT_EQ(f.playlist->pos(), playlistBefore);

  // A detached playlist stays where the user put it.
  w.Form_DblClick();
  f.links.playlistIsDetached = true;
  const QPoint kept = f.playlist->pos();
  w.Punto_Inizio(0, 0);
  w.Punto_Fine(600, 600);
  EXPECT_EQ(f.playlist->pos(), kept);
}

// The states are set on the full-size buttons alone and after Form_Load, which sets some of them
// itself; the twins must have picked them up by the time the switch returns.
TEST(TechPlay, TwinButtonsFollowTheirFullSizeButtonsInTheCompactLayout) {
  Fixture f;
  TechPlay w(f.tm, f.engine, f.hooks());
  w.Form_Load();
  w.control("cmdPlayList")->setEnabled(false);
  w.control("cmdInfo")->setEnabled(true);
  w.control("cmdKey")->setEnabled(false);
  w.Form_DblClick();
  EXPECT_FALSE(w.control("cmdPlayList2")->isEnabled());
  EXPECT_TRUE(w.control("cmdInfo2")->isEnabled());
  EXPECT_FALSE(w.control("cmdKey2")->isEnabled());
}

// Restoring goes by flags, not by what was visible: the lyrics window is on screen but InfoShown
// is false, and the notepad is not among the links, so both stay hidden. The taskbar window is
// enabled only between minimise and restore.
TEST(TechPlay, MinimiseHidesEveryWindowAndTheTaskbarEntryRestoresTheFlaggedOnes) {
  Fixture f;
  f.playlist = std::make_unique<QWidget>();
  f.lyrics = std::make_unique<QWidget>();
  auto notepad = std::make_unique<QWidget>();
  frmDummy dummy(f.tm);
  // Declared before the window, so that it outlives the transport, which the window deletes.
  MediaHosts hosts = FakeMediaHosts();
  TechPlay w(f.tm, f.engine, f.hooks());
  auto* transport = new PlayerTransport(f.tm, hosts, f.engine, &w);  // the window's child
  w.attachTransport(*transport);
  w.taskbarWindow = &dummy;
  dummy.mainWindow = &w;
  w.Form_Load();
  for (QWidget* x : {static_cast<QWidget*>(&w), f.playlist.get(), f.lyrics.get(), notepad.get()}) x->show();
  f.links.playlistIsShown = true;
  w.InfoShown = false;
  f.links.isStarting = true;
  dummy.Form_Resize();  // a restore during start-up does nothing
  EXPECT_FALSE(dummy.isEnabled());

  // Minimising also ends the start-up state, without which the next Form_Resize would again do
  // nothing.
  w.cmdMinim_Click();
  EXPECT_TRUE(w.HiddenByMinimise);
  EXPECT_FALSE(f.links.isStarting);
  EXPECT_TRUE(dummy.isEnabled());
  for (QWidget* x : {static_cast<QWidget*>(&w), f.playlist.get(), f.lyrics.get(), notepad.get()})
    EXPECT_FALSE(x->isVisible());

  dummy.Form_Resize();
  EXPECT_FALSE(w.HiddenByMinimise);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(f.playlist->isVisible());
  EXPECT_FALSE(f.lyrics->isVisible());
  EXPECT_FALSE(notepad->isVisible());
  EXPECT_FALSE(dummy.isEnabled());
  EXPECT_EQ(dummy.windowTitle(), " Quavermoor");  // no file loaded

  // A file loaded: the restore names it as the main window's title does.
  const QString song = qvtest::tempPath("m/a.mid");
  QFile(song).open(QIODevice::WriteOnly);
  // The file is empty, so the fake player is told its length of 2 s.
  static_cast<FakeMediaPlayer*>(hosts.MediaPlayer1.get())->durations[song] = 2;
  ASSERT_TRUE(transport->Open_Media_File(song, "NOPLAY", 0, false));
  ASSERT_EQ(transport->title(), " a.mid");
  // Blanked so that the earlier title cannot be mistaken for a new one.
  dummy.setWindowTitle(QString());
  w.cmdMinim_Click();
  dummy.Form_Resize();
  // The transport's title brings its own leading space, so the result has two after the dash: "
  // Quavermoor -  a.mid ".
  EXPECT_EQ(dummy.windowTitle(), " Quavermoor - " + transport->title() + " ");
}

// EditMode and the repeat state are set before Form_Load, which has to carry them over to the
// TRACKS button and the repeat lamp.
TEST(TechPlay, LoadSetsCaptionsTooltipsAndDisablesTransport) {
  Fixture f;
  MediaHosts hosts = FakeMediaHosts();
  TechPlay w(f.tm, f.engine, f.hooks());
  w.EditMode = true;
  auto* transport = new PlayerTransport(f.tm, hosts, f.engine, &w);  // the window's child
  w.attachTransport(*transport);
  transport->setRepeatOn(true);
  w.setScreenTw(QRect(0, 0, 19200, 12000));
  w.Form_Load();
  // The left edge is (19200 - 11850) / 2 = 3675: the place where the wide layout would be centred,
  // although the window opens 5355 wide.
  EXPECT_EQ(w.geometryTw(), QRect(3675, 300, 5355, 2400));
  const char* const caps[][2] = {{"cmdPlayList", "PLAYLIST"}, {"cmdRepeat", "REPEAT"}, {"cmdShuffle", "SHUFFLE"},
                                 {"cmdKey", "KEYBOARD"},      {"cmdInfo", "LYRICS"},   {"cmdShort", "KEYS"},
                                 {"cmdTracks", "TRACKS"},     {"CmdNote", "NOTEPAD"},  {"cmdPlayList2", "PLAYLIST"},
                                 {"cmdKey2", "KEYBOARD"},     {"cmdInfo2", "LYRICS"}};
  for (const auto& c : caps) EXPECT_EQ(w.button(c[0])->text(), c[1]) << c[0];
  EXPECT_EQ(w.action("fileclose")->text(), "Exit                     (Alt+f4)");
  EXPECT_EQ(w.control("cmdPlay")->toolTip(), " Play ");
  EXPECT_EQ(w.control("cmdMenu")->toolTip(), "Quavermoor Menu ");
  EXPECT_EQ(w.control("cmdExitSmall")->toolTip(), " Close ");
  EXPECT_TRUE(w.action("Helptool")->isChecked());
  for (const char* n : {"cmdKey", "cmdKey2", "CmdNote", "cmdPlay", "Slider1", "CmdPause", "cmdStop"})
    EXPECT_FALSE(w.control(n)->isEnabled()) << n;
  EXPECT_TRUE(w.isEnabled());
  EXPECT_EQ(w.lamp("shpRep"), QColor(0xFF, 0, 0));
  EXPECT_TRUE(w.button("cmdTracks")->isChecked());
  // The comparison covers order as well as content, so a step added to or moved within the load
  // changes this list.
  EXPECT_EQ(f.links.log,
            (std::vector<QString>{"favouritesMenu", "recentMenu", "mediaSettings", "scan", "openKeyboard"}));
  EXPECT_TRUE(f.ports.LyricsMode);

  w.Set_Tooltips(false);
  for (const char* n : {"cmdPlay", "cmdShort", "cmdMenu", "cmdExitSmall", "cmdKey2", "LabMIDI"})
    EXPECT_TRUE(w.control(n)->toolTip().isEmpty()) << n;
  EXPECT_FALSE(w.action("Helptool")->isChecked());
  w.Set_Tooltips(true);
  EXPECT_EQ(w.control("cmdShort")->toolTip(), " Show Shortcuts ");
}

TEST(TechPlay, SecondInstanceOpensLowerAndNoMidiDeviceShowsInfo) {
  Fixture f;
  static_cast<FakeInstanceLock*>(f.tm.instanceLock.get())->other = true;
  FakeMainWindowLinks& h = f.hooks();
  // The flag turns true only during the load's scan step, so INFO on the buttons shows that their
  // caption is settled after the scan.
  h.act["scan"] = [&] { f.ports.NoMidiDevice = true; };
  TechPlay w(f.tm, f.engine, h);
  w.setScreenTw(QRect(0, 0, 19200, 12000));
  w.Form_Load();
  EXPECT_EQ(w.geometryTw().topLeft(), QPoint(3675, 600));
  EXPECT_EQ(w.button("cmdInfo")->text(), "INFO");
  EXPECT_EQ(w.button("cmdInfo2")->text(), "INFO");
  w.Set_Captions();  // a later language change keeps it
  EXPECT_EQ(w.button("cmdInfo")->text(), "INFO");
  EXPECT_FALSE(f.ports.LyricsMode);
}

TEST(TechPlay, UnloadStoresEverySettingAndClosesEveryBackEnd) {
  Fixture f;
  const QString file = qvtest::tempPath("cfg/Quavermoor.conf");
  // Replaces the memory store with one on a real file, which the test reads back through QSettings
  // under "section/key" names.
  f.tm.settings = std::make_unique<IniSettingsStore>(file);
  f.tm.SaveSetting("PLAYLIST", "PLAY0", "1. a");
  f.ports.KeyboardDeviceId = 3;
  f.ports.PlaybackDeviceId = -1;
  f.tm.config.TooltipsOn = false;
  f.tm.config.AlwaysOnTop = true;
  FakeMainWindowLinks& h = f.hooks();
  h.running = true;
  h.fontSize = 9.75;
  // In the order volume, octave, channel, patch, as the expected values below show.
  h.keyboardSettings = KeyboardValues{100, 3, 9, 41};
  // With no lines the unload has no savePlaylist step, and the PLAY0 entry stored above must
  // survive.
  h.lines = 0;
  TechPlay w(f.tm, f.engine, h);
  w.EditMode = true;
  w.Form_Load();
  // Drops the load's steps, so that the list below holds the unload's alone.
  f.links.log.clear();
  w.close();
  EXPECT_TRUE(w.unloaded());
  EXPECT_EQ(f.links.log, (std::vector<QString>{"silence", "closeSong", "releaseMidi", "closeKeyboard", "releasePlayer",
                                               "closeMci", "endProgram"}));
  QSettings s(file, QSettings::IniFormat);
  // Switches are stored as -1 for on and 0 for off; the -1 of DEVQM_B is a device number, stored
  // as it is.
  const char* const expected[][2] = {
      {"MidiOut/DEVQM_A", "3"},   {"MidiOut/DEVQM_B", "-1"},  {"UserDef/SWTIPS", "0"},
      {"UserDef/SWPLAY", "-1"},   {"UserDef/SWTOP", "-1"},    {"UserDef/SWKEY", "-1"},
      {"UserDef/SWEDIT", "-1"},   {"UserDef/SWShowInfo", "0"}, {"FontLirycs/Size", "9.75"},
      {"UserDef/Volume", "100"},  {"UserDef/Octave", "3"},    {"UserDef/Channel", "9"},
      {"UserDef/Patch", "41"},    {"PLAYLIST/PLAY0", "1. a"}};
  for (const auto& e : expected) EXPECT_EQ(s.value(e[0]).toString(), e[1]) << e[0];
  w.close();  // only once
  EXPECT_EQ(std::count(f.links.log.begin(), f.links.log.end(), "endProgram"), 1);
}

// Calls Form_Unload directly, with a CD as the medium, no MIDI device and no keyboard values. The
// silence, releaseMidi and closeKeyboard steps drop out, and the MCI control is closed before the
// player is released.
TEST(TechPlay, UnloadAfterStopStillClosesTheSongPortAndSkipsWhatIsMissing) {
  Fixture f;
  f.tm.SaveSetting("UserDef", "Volume", "64");
  FakeMainWindowLinks& h = f.hooks();
  h.act["scan"] = [&] { f.ports.NoMidiDevice = true; };
  int saved = 0;
  h.lines = 2;
  // The fake both logs a step and runs its action, so the save shows up in the log and in the
  // counter.
  h.act["savePlaylist"] = [&] { ++saved; };
  TechPlay w(f.tm, f.engine, h);
  f.transport(w, Medium::Cd);
  w.Form_Load();
  f.links.log.clear();
  w.Form_Unload();
  EXPECT_EQ(f.links.log, (std::vector<QString>{"closeSong", "closeMci", "releasePlayer", "savePlaylist", "endProgram"}));
  EXPECT_EQ(saved, 1);
  auto* store = static_cast<MemorySettingsStore*>(f.tm.settings.get());
  // With no font size given, the key is absent rather than stored empty.
  EXPECT_FALSE(store->values().contains("FontLirycs/Size"));
  EXPECT_EQ(store->values().value("UserDef/Volume"), "64");  // no keyboard window: its stored values stay
  // Nothing was stored for the octave beforehand, and the unload still leaves a 2.
  EXPECT_EQ(store->values().value("UserDef/Octave"), "2");
}

// A run-time override leaves the stored choice alone, while Set_AutoPlay_Choice changes it. The
// "?" fallback makes a value that was never written show up as such.
TEST(TechPlay, AutoPlayOverriddenForTheRunIsNotStored) {
  struct Case {
    bool stored, runValue;
    const char* expected;
  } cases[] = {{false, true, "0"}, {true, false, "-1"}};
  for (const Case& c : cases) {
    // A fresh fixture for each case, so that one override cannot carry over to the next.
    Fixture f;
    f.tm.config.AutoPlayChoice = c.stored;
    Override_AutoPlay_For_Run(f.tm, c.runValue);
    TechPlay w(f.tm, f.engine, f.hooks());
    w.Form_Unload();
    EXPECT_EQ(f.tm.GetSetting("UserDef", "SWPLAY", "?"), c.expected);
  }
  Fixture f;
  f.tm.config.AutoPlayChoice = false;
  Set_AutoPlay_Choice(f.tm, true);  // the user switched it on during the run
  TechPlay w(f.tm, f.engine, f.hooks());
  w.Form_Unload();
  EXPECT_EQ(f.tm.GetSetting("UserDef", "SWPLAY", "?"), "-1");
}

TEST(FileInfo, TextAndRounding) {
  EXPECT_EQ(Kilobytes_Half_Even(0), 0);
  EXPECT_EQ(Kilobytes_Half_Even(512), 0);    // half to even
  // 1536 / 1024 = 1.5 lies halfway and goes up to the even 2, just as 2.5 goes down to 2 below;
  // 1535 is just under halfway and gives 1.
  EXPECT_EQ(Kilobytes_Half_Even(1536), 2);
  EXPECT_EQ(Kilobytes_Half_Even(1535), 1);
  EXPECT_EQ(Kilobytes_Half_Even(2560), 2);
  // Above the 32-bit range: 5 GiB is 5242880 K, and the extra 600 bytes, 0.59 K, round up to one
  // more.
  EXPECT_EQ(Kilobytes_Half_Even(5LL * 1024 * 1024 * 1024 + 600), 5LL * 1024 * 1024 + 1);
  const QString p = qvtest::tempPath("a.mid");
  QFile file(p);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(3000, 'x'));
  // Closing writes out the buffered bytes before the size is read: 3000 / 1024 = 2.93, shown as 3
  // K.
  file.close();
  const QStringList lines = FileInfoText(p).split('\n');
  // Stops here on a wrong count, since the indexing below needs five lines.
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], p);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "3 K");
  EXPECT_FALSE(lines[4].isEmpty());
}

// Each way of closing gets its own box, so one that is already closed cannot hide a key or button
// that does nothing.
TEST(FileInfo, BoxClosesWithEnterEscAndOk) {
  Techmod2 tm;
  for (int how = 0; how < 3; ++how) {
    frmMessage box(tm);
    EXPECT_EQ(box.LabTit->text(), "File Info");
    box.show();
    if (how == 0) key(&box, Qt::Key_Return);
    if (how == 1) key(&box, Qt::Key_Escape);
    if (how == 2) box.findChild<QAbstractButton*>("CmdOk")->click();
    EXPECT_FALSE(box.isVisible()) << how;
  }
}

TEST(TechPlay, SwitchBackWhileASongPlaysKeepsTheWideWindowAndReopensTheTrackPanel) {
  Fixture f;
  int docked = 0, mediaSettings = 0;
  FakeMainWindowLinks& h = f.hooks();
  h.act["dock"] = [&] { ++docked; };
  h.act["mediaSettings"] = [&] { ++mediaSettings; };
  TechPlay w(f.tm, f.engine, h);
  w.NoMediaPlayer = true;  // its settings at load are skipped
  w.setScreenTw(QRect(0, 0, 19200, 12000));
  w.Form_Load();
  EXPECT_EQ(mediaSettings, 0);
  // The song medium and the panel and keyboard flags are set after the load, so the switch sees
  // them as it would during playback.
  f.transport(w, Medium::Song);
  w.TrackPanelShown = true;
  w.KeyboardShown = true;
  w.Form_DblClick();
  // 520 twips is 34.67 px, so geometryTw() cannot be recalculated from the pixel size; the exact
  // twips have to be kept.
  EXPECT_EQ(w.geometryTw().size(), QSize(11850, 520));
  w.Form_DblClick();
  EXPECT_EQ(w.geometryTw().size(), QSize(11850, 2400));
  EXPECT_EQ(w.size(), twips::sizePx(11850, 2400));
  EXPECT_TRUE(w.TrackPanelShown);  // the panel reopened with the normal layout
  // One docking for each of the two switches.
  EXPECT_EQ(docked, 2);
  // 12015 twips is 801 px, 11 more than the window's 790.
  EXPECT_EQ(w.control("SSPanel1")->width(), twips::toPx(12015));
}
