// The main window's file-menu commands: the Recent list, favourites, the option switches and their
// check marks, and the mixer.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

#include "engine/song_engine.h"
#include "app/stored_settings.h"
#include "app/services.h"
#include "player/mainwindow/main_window.h"
#include "player/menus/file_menu_commands.h"
#include "player/menus/option_commands.h"
#include "support/test_env.h"
#include "transport_rig.h"
#include "player/fake_main_window_links.h"

namespace {

// Member order matters here: the engine is built from services and ports, and the window from all
// of these and links, so each must be declared before what uses it. The window comes last and is
// therefore destroyed first, while everything it refers to still exists. The raw pointers let a
// test look into the fakes installed in services.
struct Rig {
  Services services;
  MidiPorts ports;
  SongEngine engine{services, ports};
  MemorySettingsStore* store = nullptr;
  FakeMessageBoxes* boxes = nullptr;
  FakeWindowTopmost* top = nullptr;
  FakeMixerLauncher* mixer = nullptr;
  FakeMainWindowLinks links;
  std::unique_ptr<MainWindow> w;
  Rig() {
    store = qvtest::installFake<MemorySettingsStore>(services, &Services::setSettingsStore);
    boxes = qvtest::installFake<FakeMessageBoxes>(services, &Services::setMessageBoxes);
    top = qvtest::installFake<FakeWindowTopmost>(services, &Services::setTopmost);
    mixer = qvtest::installFake<FakeMixerLauncher>(services, &Services::setMixer);
    services.setProgramEnd(std::make_unique<FakeProgramEnd>());
    // The fakes are installed before the window is built, so its constructor already finds them in
    // services. Only then is there a window to register.
    w = std::make_unique<MainWindow>(services, engine, links);
    services.setMainWindow(w.get());
  }
  QMenu& recent() { return *w->openMenu()->findChild<QMenu*>("recentFilesMenu"); }
  QMenu& favourites() { return *w->openMenu()->findChild<QMenu*>("favouritesMenu"); }
  // Reads slots 0 to 19 whatever they hold. An empty or missing slot gives an empty string, so the
  // result has 20 entries and callers cut it or compare it with 20 blanks.
  QStringList keys(const char* section) {
    QStringList out;
    for (int i = 0; i < 20; ++i) out << store->read(section, QString::number(i), QString());
    return out;
  }
  void fill(const char* section, const QStringList& values) {
    // QStringList::value gives an empty string past the end, so two values fill slots 0 and 1 and
    // blank slots 2 to 19.
    for (int i = 0; i < 20; ++i) store->write(section, QString::number(i), values.value(i));
  }
  // Collects the stored data, not the captions, of the visible actions with this object name, in
  // menu order. Hidden entries are left out, so the result is what a user could click.
  QStringList shown(QMenu& m, const char* item) {
    QStringList out;
    for (QAction* a : m.actions())
      if (a->objectName() == item && a->isVisible()) out << a->data().toString();
    return out;
  }
};

// numbered(3) gives /m/0.mid, /m/1.mid and /m/2.mid.
QStringList numbered(int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << QStringLiteral("/m/%1.mid").arg(i);
  return out;
}

// Records what openListedEntry asks of the player. Clear, open and single go into one list so that
// their order can be compared; the chosen file and the auto mode are kept apart and checked on
// their own.
struct Player : ListedFileOpening {
  QStringList calls;
  QString chosen;
  void clearPlaylist() override { calls << "clear"; }
  void setChosenFile(const QString& entry) override { chosen = entry; }
  void openMediaFile(const QString& path, OpenRequest request) override {
    calls << "open " + path + (request == OpenRequest::KeepRecentOrder ? " keeping the recent order" : " listed");
  }
  void setPlaylistSingle(const QString& entry) override { calls << "single " + entry; }
  QString autoMode = "AUTO";  // started with a command-line medium
  void endAutoMode() override { autoMode.clear(); }
};

}  // namespace

TEST(RecentFiles, EveryOpeningPutsItsFileOnTopAndTheMenuFollows) {
  const QStringList twenty = numbered(20);
  struct Case {
    const char* what;
    QStringList before;
    QString file;
    QStringList after;
  };
  // For the 21st entry, /new.mid takes slot 0, /m/0.mid to /m/18.mid move down one and /m/19.mid
  // falls out. Moving /m/7.mid up shifts only /m/0.mid to /m/6.mid; /m/8.mid and later keep their
  // slots.
  const Case cases[] = {
      {"a moves to the top", {"/b.mid", "/a.mid", "/c.mid"}, "/a.mid", {"/a.mid", "/b.mid", "/c.mid"}},
      {"names compare exactly", {"/b.mid", "/A.mid", "/c.mid"}, "/a.mid", {"/a.mid", "/b.mid", "/A.mid", "/c.mid"}},
      {"a CD track by its name", {"/b.mid"}, "CD Track 5", {"CD Track 5", "/b.mid"}},
      {"a 21st drops the oldest", twenty, "/new.mid", QStringList{"/new.mid"} + twenty.mid(0, 19)},
      {"one already there moves up, the older ones stay", twenty, twenty[7],
       QStringList{twenty[7]} + twenty.mid(0, 7) + twenty.mid(8)},
  };
  for (const Case& c : cases) {
    // A rig per case keeps one case's list out of the next.
    Rig r;
    r.fill("Recent", c.before);
    addRecentFile(*r.store, r.recent(), c.file, nullptr);
    // keys() returns 20 slots, so they are cut to the expected length. The menu check below
    // compares the whole visible list, which also catches surplus entries.
    EXPECT_EQ(r.keys("Recent").mid(0, c.after.size()), c.after) << c.what;
    EXPECT_EQ(r.shown(r.recent(), "recentFileItem"), c.after) << c.what;
    EXPECT_TRUE(r.recent().menuAction()->isEnabled()) << c.what;
  }
}

TEST(RecentFiles, ClearRecentBlanksTheListUntilTheNextOpeningAddsOne) {
  Rig r;
  r.fill("Recent", {"/a.mid", "/b.mid"});
  // fill() wrote to the store only, so the menu is built from it here to give the clearing
  // something to remove.
  fillRecentMenu(r.recent(), *r.store, nullptr);
  clearRecentItemClicked(*r.store, r.recent());
  EXPECT_EQ(r.keys("Recent"), QStringList(20, QString()));
  EXPECT_FALSE(r.recent().menuAction()->isEnabled());
  EXPECT_FALSE(r.w->action("clearRecentItem")->isEnabled());
  addRecentFile(*r.store, r.recent(), "/c.mid", nullptr);
  EXPECT_EQ(r.shown(r.recent(), "recentFileItem"), QStringList{"/c.mid"});
  EXPECT_TRUE(r.w->action("clearRecentItem")->isEnabled());
}

TEST(ListedFiles, AGoneFileGivesTheNotFoundBoxAndTheOthersOpenWithoutReorderingTheList) {
  const QString dir = qvtest::tempPath("listed");
  QDir().mkpath(dir);
  const QString song = dir + "/song.mid";
  // The file only has to exist: Player records the opening and never parses the content.
  QFile f(song);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("MThd");
  f.close();

  Rig r;
  Player p;
  openListedEntry(r.services, dir + "/gone.mid", ListedFrom::Favourites, p);
  EXPECT_EQ(p.calls, QStringList{"clear"});  // the playlist is empty by then
  ASSERT_EQ(r.boxes->shown.size(), 1u);
  EXPECT_EQ(r.boxes->shown[0].text, "FILE :\r\n\r\n" + dir + "/gone.mid\r\n\r\nNot Found !");
  EXPECT_EQ(r.boxes->shown[0].icon, MsgIcon::Critical);
  EXPECT_EQ(p.autoMode, "AUTO");  // a favourite leaves it

  p.calls.clear();
  openListedEntry(r.services, song, ListedFrom::Recent, p);
  // The playlist is emptied first and gets its single entry after the opening. Keeping the recent
  // order means that choosing an entry from the Recent list does not move it to the top.
  EXPECT_EQ(p.calls, (QStringList{"clear", "open " + song + " keeping the recent order", "single " + song}));
  EXPECT_EQ(p.chosen, song);
  EXPECT_TRUE(p.autoMode.isEmpty());

  // A CD track's name opens that track of the disc.
  for (const auto& [name, ref] : {std::pair{"CD Track 5", "CD 5"}, std::pair{"CD Track 12", "CD 12"}}) {
    // The listed name and the reference that is opened differ: "CD Track 12" is opened as "CD 12",
    // while the playlist keeps the listed name. The two-digit track shows that the whole number is
    // carried over.
    p.calls.clear();
    openListedEntry(r.services, name, ListedFrom::Favourites, p);
    EXPECT_EQ(p.calls, (QStringList{"clear", QStringLiteral("open %1 keeping the recent order").arg(ref),
                                    QStringLiteral("single ") + name}));
  }
  // The count is still the one from the missing song, so the CD names, which are no files on disk,
  // raised no box.
  EXPECT_EQ(r.boxes->shown.size(), 1u);
}

TEST(ListedFiles, AddToFavouritesTakesTheChosenFileElseTheCurrentOne) {
  EXPECT_EQ(favouriteToAdd("/a.mid", "/b.mid"), "/a.mid");
  // A chosen CD reference gives way to the track's name, the form that openListedEntry turns back
  // into a reference.
  EXPECT_EQ(favouriteToAdd("CD 5", "CD Track 5"), "CD Track 5");
  EXPECT_EQ(favouriteToAdd("", "/b.mid"), "/b.mid");
  EXPECT_EQ(favouriteToAdd("", ""), "");

  Rig r;
  addFavouriteItemClicked(r.services, "", "", r.favourites(), nullptr);  // nothing loaded: nothing added
  EXPECT_EQ(r.keys("Favor")[0], "");
  addFavouriteItemClicked(r.services, "CD 3", "CD Track 3", r.favourites(), nullptr);
  EXPECT_EQ(r.keys("Favor")[0], "CD Track 3");
  EXPECT_EQ(r.shown(r.favourites(), "favdummy"), QStringList{"CD Track 3"});
}

TEST(OptionItems, EachItemFlipsItsSwitchItsMarkFollowsAndTheShutdownStoresIt) {
  Rig r;
  r.w->loadWindow();
  QAction* play = r.w->action("immediatePlayItem");
  QAction* onTop = r.w->action("alwaysOnTopItem");
  QAction* keyboard = r.w->action("keyboardAtStartItem");
  ASSERT_TRUE(play->isChecked());

  // A checkable item turns its own mark at the click; the handler sets it from the switch.
  play->toggle();
  immediatePlayItemClicked(r.services, play);
  EXPECT_FALSE(r.services.settings().autoPlay);
  EXPECT_FALSE(play->isChecked());
  keyboard->toggle();
  keyboardAtStartItemClicked(r.services, keyboard);
  EXPECT_FALSE(r.services.settings().keyboardAtStart);
  EXPECT_FALSE(keyboard->isChecked());

  // Always on Top twice: the window and the switch are as they were.
  alwaysOnTopItemClicked(r.services, r.w.get(), onTop);
  EXPECT_TRUE(r.services.settings().alwaysOnTop);
  EXPECT_TRUE(onTop->isChecked());
  EXPECT_TRUE(r.top->isTopmost(r.w.get()));
  alwaysOnTopItemClicked(r.services, r.w.get(), onTop);
  EXPECT_FALSE(r.services.settings().alwaysOnTop);
  EXPECT_FALSE(onTop->isChecked());
  ASSERT_EQ(r.top->calls.size(), 2u);
  EXPECT_FALSE(r.top->isTopmost(r.w.get()));

  // Show Tooltips off: the main window's tooltips go, and its mark.
  ASSERT_FALSE(r.w->control("playButton")->toolTip().isEmpty());
  tooltipsItemClicked(r.services, *r.w);
  EXPECT_FALSE(r.services.settings().tooltipsOn);
  EXPECT_TRUE(r.w->control("playButton")->toolTip().isEmpty());
  EXPECT_FALSE(r.w->action("tooltipsItem")->isChecked());

  // The switches reach the store together here. The empty default tells a stored "0" from a key
  // that was never written. Always on Top was switched on and off again, so it is stored as "0"
  // too.
  storeSwitches(r.services, r.w->trackModeOn, r.w->lyricsWindowShown);
  EXPECT_EQ(r.store->read("UserDef", "SWPLAY", ""), "0");
  EXPECT_EQ(r.store->read("UserDef", "SWKEY", ""), "0");
  EXPECT_EQ(r.store->read("UserDef", "SWTOP", ""), "0");
  EXPECT_EQ(r.store->read("UserDef", "SWTIPS", ""), "0");
}

TEST(OptionItems, TheMixerItemsStartTheMixerCommandOrSayWhyNot) {
  Rig r;
  soundSettingsItemClicked(r.services);
  ASSERT_EQ(r.mixer->starts.size(), 1u);
  EXPECT_EQ(r.mixer->starts[0].program, "pavucontrol");
  volumeControlItemClicked(r.services);  // still running: brought forward, not started again
  EXPECT_EQ(r.mixer->starts.size(), 1u);
  EXPECT_EQ(r.mixer->activations, 1);
  // An empty running list stands for a mixer that has been closed, so the next click tries a new
  // start, and the fail flag makes that start fail.
  r.mixer->running.clear();
  r.mixer->fail = true;
  volumeControlButtonClicked(r.services, *r.w);
  ASSERT_EQ(r.boxes->shown.size(), 1u);
  EXPECT_TRUE(r.boxes->shown[0].text.contains("pavucontrol"));
}

TEST(OpenItems, MidiAndWaveOpenTheirDialogInTheirFolderAndForgetOneThatIsGone) {
  transporttest::Rig r;
  FakeFileDialogs* dialogs = qvtest::installFake<FakeFileDialogs>(r.services, &Services::setFileDialogs);
  const QString waves = qvtest::tempPath("waves");
  QDir().mkpath(waves);
  // This folder is never created here, while the wave folder above is, so the two openings take
  // different ways.
  r.services.settings().setFolderForRun(setting::MidFolder, qvtest::tempPath("gone-midi"));
  r.services.settings().setFolderForRun(setting::WavFolder, waves);
  // Auto mode is switched on so that the check after the opening can show that the menu item ended
  // it.
  r.t->setAutoMode(true);
  openMidiItemClicked(r.services, *r.t);
  // The setting is emptied rather than replaced, which is why the first dialog below has no
  // directory.
  EXPECT_TRUE(r.services.settings().folder(setting::MidFolder).isEmpty());
  EXPECT_FALSE(r.t->autoMode());
  openWaveItemClicked(r.services, *r.t);
  EXPECT_EQ(r.services.settings().folder(setting::WavFolder), waves);
  ASSERT_EQ(dialogs->shown.size(), 2u);
  EXPECT_EQ(dialogs->shown[0].selectedFilter, 2);  // MIDI, in no folder
  EXPECT_TRUE(dialogs->shown[0].directory.isEmpty());
  EXPECT_EQ(dialogs->shown[1].selectedFilter, 5);  // Wave, in its folder
  EXPECT_EQ(dialogs->shown[1].directory, waves);
}
