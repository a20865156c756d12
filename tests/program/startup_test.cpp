// Start-up for every command-line case, the second instance, and the orderly end.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <deque>
#include <gtest/gtest.h>

#include "engine/song_engine.h"
#include "program/startup.h"
#include "app/services.h"
#include "player/mainwindow/taskbar_stand_in.h"
#include "player/mainwindow/main_window.h"
#include "player/fake_main_window_links.h"
#include "support/test_env.h"

namespace {
// Tests how a command-line text is classified, then runs the real runStartup and runOrderlyEnd
// with every outside step replaced by a recorder. StartRun is both fixture and recorder: start()
// passes itself to runStartup, whose calls back append to the calls list, while a few fields
// answer for the disc, the media player host and the user. The tests then compare that list, the
// ProgramWindows the start-up filled, and the settings left in Services. Settings, fake answers
// and the instance lock must be set before start(), since the start-up takes its decisions during
// that call.
QString touch(const QString& relative) {
  const QString p = qvtest::tempPath(relative);
  QFile f(p);
  f.open(QIODevice::WriteOnly);
  f.write("x");
  return p;
}

// The start-up over recorded steps: each step the start-up asks for is logged.
struct StartRun : StartupSteps {
  Services services;
  MidiPorts ports;
  // Built from services and ports, so it has to stay declared after them: members are constructed
  // in declaration order and destroyed in reverse.
  SongEngine engine{services, ports};
  FakeMessageBoxes* boxes = nullptr;
  FakeProgramEnd* end = nullptr;
  FakeInstanceLock* lock = nullptr;
  MemorySettingsStore* store = nullptr;
  QStringList calls;
  ProgramWindows windows;
  // What loadMediaPlayerHost answers. A test that wants Missing or NoSoundCard sets it before
  // start().
  MediaHostResult host = MediaHostResult::Ready;
  // The player's files, repeat switch and command-line mode, and the playlist's mode, as the
  // start-up leaves them.
  QString current, chosen;
  bool repeat = false, playlistMode = false, autoMode = false;

  FakeMainWindowLinks links;

  StartRun() {
    auto s = std::make_unique<MemorySettingsStore>();
    // The raw pointer is taken before the move, because s is empty afterwards. Services owns the
    // store; this pointer only looks into it, and must not be used once a test has installed
    // another store.
    store = s.get();
    services.setSettingsStore(std::move(s));
    boxes = qvtest::installFake<FakeMessageBoxes>(services, &Services::setMessageBoxes);
    end = qvtest::installFake<FakeProgramEnd>(services, &Services::setProgramEnd);
    lock = qvtest::installFake<FakeInstanceLock>(services, &Services::setInstanceLock);
    services.saveSetting("UserDef", "Language", "EN");
    // This value and ShowTips below are the quiet defaults. The first Main test overwrites both to
    // get the "fileTypes" and "tip" steps.
    services.saveSetting("Linked", "MID", "-1");
    services.saveSetting("UserDef", "ShowTips", "0");
    // Asking the links for the end runs the real runOrderlyEnd on this run's services and windows,
    // so end->calls counts it. The lambda keeps this, so a StartRun must not be copied or moved.
    links.act["endProgram"] = [this] { runOrderlyEnd(services, windows); };
  }
  void rec(const QString& what) { calls << what; }
  SongEngine& songEngine() override { return engine; }
  MediaHostResult loadMediaPlayerHost() override {
    rec("host");
    return host;
  }
  MainWindowLinks& mainWindowLinks() override { return links; }
  void mainWindowMade(MainWindow&) override { rec("mainWindowMade"); }
  // Toggles and logs, while setRepeatOn below sets the switch without logging. A test can
  // therefore tell a press of the button from a direct set, and a second press would turn repeat
  // off again.
  void clickRepeatButton(MainWindow&) override {
    rec("repeat");
    repeat = !repeat;
  }
  void started(const CommandLineItem& item) override {
    rec(item.item.isEmpty() ? QStringLiteral("started") : "started " + item.item);
  }
  void loadKeyboardHidden() override { rec("keyboardHidden"); }
  void openPlaylistWindow(MainWindow&) override { rec("playlistWindow"); }
  void openKeyboardWindow(MainWindow&) override { rec("keyboardWindow"); }
  bool cdAnswers = true;  // the disc's tracks load
  std::deque<bool> retries;  // the user's answers to "Not Ready": true Retry (the disc then answers)
  // The answer stays cdAnswers for the whole run, even after a Retry. In the retry case it is
  // still false, so the disc is played on the strength of askUntilCdReady's true.
  bool loadCdTracks() override {
    rec("cdTracks");
    return cdAnswers;
  }
  // Logs "notReady" once on entry and once more for each false taken from retries; running out of
  // answers returns false. So {true} logs one and returns true, {false} logs two and returns
  // false, and an empty queue logs one and returns false.
  bool askUntilCdReady() override {
    rec("notReady");
    while (!retries.empty()) {
      const bool retry = retries.front();
      retries.pop_front();
      if (retry) return true;
      rec("notReady");
    }
    return false;
  }
  void selectPlaylistEntry(int i) override { rec("select " + QString::number(i)); }
  void loadPlaylistFile(const QString& f) override { rec("loadList " + f + "|"); }
  // The log entry carries the request and, while windows.starting is still set, "|starting", so a
  // test sees that the open came before the start-up was over. Only items beginning with "CD "
  // change opened and current; for a file both stay as they were. then() is run before this
  // returns and must hold a function, as calling an empty std::function throws.
  void openMediaFile(const QString& item, OpenRequest request, double, bool, std::function<void()> then) override {
    const char* recent = request == OpenRequest::KeepRecentOrder ? "|keeping the recent order" : "|listed";
    rec("open " + item + recent + (windows.starting ? "|starting" : ""));
    if (item.startsWith("CD ")) {
      opened = Medium::Cd;
      current = item;
    }
    then();
  }
  void abandonOpen() override { rec("abandonOpen"); }
  Medium opened = Medium::None;
  Medium openedMedium() const override { return opened; }
  QString currentFile() const override { return current; }
  void setChosenFile(const QString& file) override { chosen = file; }
  bool repeatOn() const override { return repeat; }
  void setRepeatOn(bool on) override { repeat = on; }
  void setPlaylistMode(bool on) override { playlistMode = on; }
  void setAutoMode(bool on) override { autoMode = on; }
  void addToPlaylist(const QString& item) override { rec("add " + item); }
  void addPlaylistEntry(const QString& item) override { rec("entry " + item); }
  void showTipOfDay() override { rec("tip"); }
  void showFileTypes() override { rec("fileTypes"); }
  void registerFileType(const QString& e, const QString& d, const QString& i) override {
    rec("register " + e + "|" + d + "|" + i);
  }
  // An empty arg becomes an empty list, the case of no argument at all, and not a list holding one
  // empty string.
  void start(const QString& arg = QString()) { runStartup(services, arg.isEmpty() ? QStringList() : QStringList{arg}, *this, windows); }
  // Valid only once the start-up has made the main window; after NoSoundCard windows.main is null.
  MainWindow& main() { return *windows.main; }
};
}  // namespace

TEST(CommandLine, EachCaseIsRecognised) {
  Services services;
  // The upper-case M3U and PLL check that the extension is matched whatever its case. These files
  // are really created, since a media path that does not exist is expected to be Bad.
  const QString mid = touch("songs/a.mid"), m3u = touch("lists/x.M3U"), pls = touch("lists/y.pls"),
                pll = touch("lists/z.PLL"), noExt = touch("songs/README");
  QDir().mkpath(qvtest::tempPath("folder"));
  // The .cda rows name files this test never creates, so the track comes from the digits in the
  // name: Track05 gives "CD 5", without the zero, and "xx.cda", with no digits, is Bad.
  struct Case {
    QString text;
    CommandLineItem::Kind kind;
    QString item;
  } cases[] = {
      {"", CommandLineItem::None, ""},
      {mid, CommandLineItem::MediaFile, mid},
      {m3u, CommandLineItem::Playlist, m3u},
      {pls, CommandLineItem::Playlist, pls},
      {pll, CommandLineItem::Playlist, pll},
      {"file://" + mid, CommandLineItem::MediaFile, mid},
      {"D:\\", CommandLineItem::CdDrive, "D:\\"},
      {"cdda://", CommandLineItem::CdDrive, "cdda://"},
      {"cdda://7", CommandLineItem::CdTrack, "CD 7"},
      {"/media/cd/Track05.cda", CommandLineItem::CdTrack, "CD 5"},
      {"TRACK12.CDA", CommandLineItem::CdTrack, "CD 12"},
      {"xx.cda", CommandLineItem::Bad, ""},
      {qvtest::tempPath("songs/missing.mid"), CommandLineItem::Bad, ""},
      {qvtest::tempPath("folder"), CommandLineItem::Bad, ""},
      {noExt, CommandLineItem::Bad, ""},
      {"/dev/null", CommandLineItem::Bad, ""},
  };
  for (const Case& c : cases) {
    const CommandLineItem r = classifyCommandLine(services, c.text);
    EXPECT_EQ(r.kind, c.kind) << c.text.toStdString();
    // The item of a Bad row is not compared, so its empty string in the table is only a filler;
    // such a row must bring a message instead.
    if (c.kind != CommandLineItem::Bad) EXPECT_EQ(r.item, c.item) << c.text.toStdString();
    else EXPECT_FALSE(r.message.isEmpty()) << c.text.toStdString();
  }
  // A relative path is made absolute.
  QDir::setCurrent(qvtest::tempPath("songs"));
  EXPECT_EQ(classifyCommandLine(services, "a.mid").item, mid);
  EXPECT_TRUE(classifyCommandLine(services, qvtest::tempPath("folder")).message.contains("folder"));
  EXPECT_TRUE(classifyCommandLine(services, "/dev/null").message.contains("not an audio CD"));
}

TEST(Main, WithoutArgumentBringsUpTheWindowsInOrderAndOffersTipsAndFileTypes) {
  StartRun r;
  r.store->write("Linked", "MID", "");
  r.services.saveSetting("UserDef", "ShowTips", "1");
  r.services.saveSetting("UserDef", "SWPLAY", "0");
  r.start();
  // The whole list is compared, so an extra, missing or reordered step fails here. The playlist
  // type is registered last, after "started".
  EXPECT_EQ(r.calls, (QStringList{"host", "mainWindowMade", "keyboardHidden", "playlistWindow", "keyboardWindow", "tip",
                                  "fileTypes", "started", "register PLL|Quavermoor PlayList|QVIcons.icl,7"}));
  EXPECT_FALSE(r.windows.starting);
  EXPECT_FALSE(r.autoMode);
  EXPECT_FALSE(r.services.settings().autoPlay);
  EXPECT_TRUE(r.services.paths().appDir.endsWith('/'));
  EXPECT_EQ(r.services.messageSection(), "msgEN");
  EXPECT_EQ(r.services.paths().musicURL, r.services.paths().homeURL + "/music.htm");
  ASSERT_TRUE(r.windows.dummy && r.windows.main);
  EXPECT_TRUE(r.windows.dummy->isMinimized());
  EXPECT_TRUE(r.main().isVisible());
  EXPECT_FALSE(r.main().control("keyboardButton")->isEnabled());  // the keyboard window's button enables it
  EXPECT_TRUE(r.boxes->shown.empty());
}

TEST(Main, MediaFileArgumentOpensItForThisRunOnly) {
  StartRun r;
  const QString mid = touch("songs/a.mid");
  r.services.saveSetting("UserDef", "SWEDIT", "-1");
  r.services.saveSetting("UserDef", "SWPLAY", "0");
  r.services.saveSetting("UserDef", "SWKEY", "0");
  r.services.saveSetting("UserDef", "SWShowInfo", "0");
  r.start(mid);
  // With SWKEY at 0 there is no "keyboardWindow" step, though "keyboardHidden" is still asked for.
  EXPECT_EQ(r.calls, (QStringList{"host", "mainWindowMade", "keyboardHidden", "playlistWindow",
                                  "open " + mid + "|keeping the recent order|starting", "add " + mid, "select 0",
                                  "started " + mid, "register PLL|Quavermoor PlayList|QVIcons.icl,7"}));
  EXPECT_TRUE(r.autoMode);
  // True although SWPLAY is stored as 0: the file on the command line plays at once in this run,
  // and the check after the close shows that the stored 0 survives.
  EXPECT_TRUE(r.services.settings().autoPlay);
  // SWEDIT was stored as -1, yet the track panel is off after a start with a file. Unlike SWPLAY,
  // this change is written back at the end, as "0".
  EXPECT_FALSE(r.main().trackModeOn);
  EXPECT_FALSE(r.main().lyricsWindowShown);
  EXPECT_EQ(r.chosen, mid);
  EXPECT_TRUE(r.main().control("keyboardButton")->isEnabled());  // keyboard not wanted at start: button enabled
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Shutdown: the track-panel switch is stored as changed, immediate play as the user had it.
  r.windows.dummy->close();
  EXPECT_EQ(r.end->calls, 1);
  EXPECT_EQ(r.services.getSetting("UserDef", "SWEDIT", "?"), "0");
  EXPECT_EQ(r.services.getSetting("UserDef", "SWPLAY", "?"), "0");
}

TEST(Main, SecondInstanceDoesNotPlayByItselfAndOpensLower) {
  StartRun r;
  r.lock->other = true;
  const QString mid = touch("songs/a.mid");
  r.start(mid);
  // The second instance keeps autoMode but loses immediate play, the reverse of the stored setting
  // checked below.
  EXPECT_FALSE(r.services.settings().autoPlay);
  EXPECT_TRUE(r.autoMode);
  EXPECT_TRUE(r.calls.contains("open " + mid + "|keeping the recent order|starting"));
  EXPECT_EQ(r.main().geometryTw().top(), 600);
  r.main().unloadWindow();
  // The constructor stores no SWPLAY, so the "?" default would show up here if the unload had
  // written nothing.
  EXPECT_EQ(r.services.getSetting("UserDef", "SWPLAY", "?"), "-1");  // the stored choice stays
}

TEST(Main, DriveRootPlaysTheCdInPlaylistModeWithRepeat) {
  StartRun r;
  r.services.saveSetting("UserDef", "SWTOP", "-1");
  r.start("E:\\");
  EXPECT_TRUE(r.main().action("alwaysOnTopItem")->isChecked());  // always on top after every start
  // Only the first four steps are compared: the disc's tracks must be loaded before entry 0 can be
  // selected.
  EXPECT_EQ(r.calls.mid(0, 4), (QStringList{"host", "mainWindowMade", "cdTracks", "select 0"}));
  EXPECT_TRUE(r.calls.contains("open CD 1|keeping the recent order|starting"));
  EXPECT_FALSE(r.calls.contains("add CD 1"));
  EXPECT_TRUE(r.playlistMode);
  EXPECT_TRUE(r.repeat);
  EXPECT_EQ(r.calls.count("repeat"), 1);  // through the repeat button
  EXPECT_TRUE(r.autoMode);
}

// No drive (or no disc) behind the command line's CD: the CD command's "Not Ready" once the
// windows are up; cancelled, nothing opens, no playlist mode, no repeat, and the program does not
// end with a medium that never played; Retry that finds the disc plays it as usual.
TEST(Main, ACdWithNoDriveSaysNotReadyAndCancelledOpensNothing) {
  struct Case {
    const char* what;
    std::deque<bool> answers;
    bool plays;
  };
  // Both cases start with a disc that does not answer, and differ only in the queued answer. One
  // flag, plays, then decides the open, the playlist mode, repeat and autoMode together.
  for (const Case& c : {Case{"cancel", {false}, false}, Case{"retry, then the disc answers", {true}, true}}) {
    StartRun r;
    r.cdAnswers = false;
    r.retries = c.answers;
    r.start("cdda://");
    // Asserted first because indexOf gives -1 for a missing step, which would make the order check
    // below meaningless.
    ASSERT_TRUE(r.calls.contains("notReady")) << c.what;
    EXPECT_GT(r.calls.indexOf("notReady"), r.calls.indexOf("mainWindowMade")) << c.what;
    EXPECT_EQ(r.calls.contains("open CD 1|keeping the recent order|starting"), c.plays) << c.what;
    EXPECT_EQ(r.playlistMode, c.plays) << c.what;
    EXPECT_EQ(r.repeat, c.plays) << c.what;
    EXPECT_EQ(r.autoMode, c.plays) << c.what;
    EXPECT_FALSE(r.windows.cursorBusy) << c.what;
  }
}

TEST(Main, CdTrackFileOpensItsTrackAndListsIt) {
  StartRun r;
  r.start("/media/cdrom/Track05.cda");
  EXPECT_TRUE(r.calls.contains("open CD 5|keeping the recent order|starting"));
  // A single track goes in through addPlaylistEntry ("entry"), where a media file goes through
  // addToPlaylist ("add"). Repeat stays off, unlike for a whole disc.
  EXPECT_TRUE(r.calls.contains("entry CD 5"));
  EXPECT_FALSE(r.repeat);
}

TEST(Main, PlaylistArgumentLoadsTheListAndOpensNothing) {
  StartRun r;
  const QString list = touch("lists/mix.m3u");
  r.start(list);
  EXPECT_TRUE(r.calls.contains("loadList " + list + "|"));
  for (const QString& c : r.calls) EXPECT_FALSE(c.startsWith("open ")) << c.toStdString();
  EXPECT_TRUE(r.playlistMode);
  EXPECT_TRUE(r.repeat);
}

TEST(Main, BadArgumentGivesAClearMessageAndAnOrdinaryStart) {
  // The folder has to exist, so that it is refused for being a folder and not for being missing,
  // which is the case of nothere.mp3.
  QDir().mkpath(qvtest::tempPath("folder"));
  for (const QString& bad : {qvtest::tempPath("nothere.mp3"), qvtest::tempPath("folder"), touch("noext"),
                             QString("/dev/null"), QString("abc.cda")}) {
    StartRun r;
    r.start(bad);
    // Stops the test unless exactly one message was shown, since the lines below index shown[0].
    ASSERT_EQ(r.boxes->shown.size(), 1u) << bad.toStdString();
    EXPECT_EQ(r.boxes->shown[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(r.boxes->shown[0].text.contains(bad)) << r.boxes->shown[0].text.toStdString();
    EXPECT_FALSE(r.autoMode);
    EXPECT_TRUE(r.main().isVisible());
    for (const QString& c : r.calls) EXPECT_FALSE(c.startsWith("open ")) << c.toStdString();
    EXPECT_FALSE(r.windows.starting);
  }
}

TEST(Main, MissingMediaPlayerIsReportedAndNoSoundCardEndsBeforeAnyWindow) {
  {
    StartRun r;
    r.host = MediaHostResult::Missing;
    r.start();
    ASSERT_TRUE(r.windows.main);
    EXPECT_TRUE(r.main().noMediaPlayer);
    ASSERT_EQ(r.boxes->shown.size(), 1u);
    EXPECT_TRUE(r.boxes->shown[0].text.startsWith("Attention !"));
  }
  {
    StartRun r;
    r.host = MediaHostResult::NoSoundCard;
    r.start();
    EXPECT_TRUE(r.windows.ending);
    EXPECT_EQ(r.end->calls, 1);
    EXPECT_FALSE(r.windows.main);
    // The constructor never stores SWPLAY, so its absence shows that this early end did not save
    // the settings.
    EXPECT_FALSE(r.store->values().contains("UserDef/SWPLAY"));
  }
}

TEST(EndProgram, ExitStoresTheSettingsDeletesTheHelpIndexAndEndsOnce) {
  StartRun r;
  const QString file = qvtest::tempPath("cfg/Quavermoor.conf");
  // Replaces the memory store before start(). What the constructor saved stays behind in the old
  // store, which is why the language is saved again on the next line.
  r.services.setSettingsStore(std::make_unique<IniSettingsStore>(file));
  r.services.saveSetting("UserDef", "Language", "EN");
  r.start();
  // Changed after start(), because the start-up fills in the paths itself, and handed back with
  // setPaths before the close, so that the end finds this help index to delete.
  ProgramPaths paths = r.services.paths();
  paths.helpIndex = touch("cache/QV_EN.gid");
  r.services.setPaths(paths);
  r.main().closeButtonClicked();
  EXPECT_EQ(r.end->calls, 1);
  EXPECT_FALSE(QFile::exists(r.services.paths().helpIndex));
  EXPECT_FALSE(r.main().isVisible());
  EXPECT_FALSE(r.windows.dummy->isVisible());
  // Looks at the file through a QSettings of its own rather than through the services. Only the
  // presence of each key is checked, not its value.
  QSettings s(file, QSettings::IniFormat);
  for (const char* k : {"MidiOut/DEVQM_A", "MidiOut/DEVQM_B", "UserDef/SWTIPS", "UserDef/SWPLAY", "UserDef/SWTOP",
                        "UserDef/SWKEY", "UserDef/SWEDIT", "UserDef/SWShowInfo", "FontLirycs/Size", "UserDef/Volume",
                        "UserDef/Octave", "UserDef/Channel", "UserDef/Patch"})
    EXPECT_TRUE(s.contains(k)) << k;
  runOrderlyEnd(r.services, r.windows);  // a missing help index and a second call are no error
  EXPECT_EQ(r.end->calls, 1);
}
