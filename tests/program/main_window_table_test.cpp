// The main window in the whole program on fake devices: one row for every item of its pop-up menu
// and submenus and for every button, each worked as the user does in the state where it is
// enabled, with what the user then sees (a dialog or a window shown, a file playing, a setting
// stored, the desktop asked to open a page). Faults met at the joins have their own tests below.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "app/services.h"
#include "companions/keyboard/keyboard_window.h"
#include "companions/lyrics/lyrics_window.h"
#include "companions/notepad/notepad_window.h"
#include "player/mainwindow/main_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_window.h"
#include "fakes/fake_media_player.h"
#include "list_window_table.h"
#include "program_run.h"
#include "support/smf_builder.h"

using qvtable::Row;

using qvtable::copyTone;

namespace {

// The whole program with a wave file and a song to play.
struct MainRun {
  // Declared first, so the program object exists before the files are written and is destroyed
  // after the other members, including the pointer into it.
  FakeDeviceProgram run;
  QString folder = qvtest::tempPath("main-window-table");
  QString wave, song;
  // Set at the end of the constructor and never deleted here; it is to be used only while `run` is
  // alive.
  MainWindow* main = nullptr;

  // The order matters: the folder is emptied, the two files are written, the program starts with
  // an empty command line, the fakes are told that both files play, and last the window is
  // fetched, which can be asked for only after the start.
  MainRun() {
    // The folder name is fixed, so files of an earlier run, such as the extra copies some tests
    // make in it, would otherwise still be there.
    QDir(folder).removeRecursively();
    wave = copyTone(folder + "/tone.wav");
    qvtest::TrackBytes t;
    // The first argument of `on` and `off` is the time since the event before. Program 40 and the
    // note start at tick 0 on channel 1, and the note ends at tick 960, long enough for rows to
    // act while the song plays.
    t.program(0, 1, 40).on(0, 1, 60).off(960, 1, 60).end();
    song = qvtest::writeFile(folder + "/tune.mid", qvtest::song(1, 96, {t}));
    run.start({});
    // The second argument is the length the fake player reports; the zero-length test below passes
    // 0 here.
    run.playable(wave, 30);
    run.playable(song, 30);
    main = run.program->mainWindow();
  }
  PlayerTransport& transport() { return *run.program->transport(); }
  QAbstractButton* button(const char* name) { return main->button(QLatin1String(name)); }
  QAction* item(const char* name) { return main->action(QLatin1String(name)); }
  // `file` opened and playing.
  void playing(const QString& file) {
    // Opening with `ListInRecent` is what fills the recent list that the menu rows and the Clear
    // Recent checks rely on. Play is then clicked explicitly, so the helper works whether
    // immediate play is on or off.
    run.program->openMediaFile(file, OpenRequest::ListInRecent, 0, false);
    main->playButtonClicked();
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // to its own checks even when the file was not opened.
    ASSERT_EQ(transport().currentFile(), file);
  }
  // The default is a null string, so an entry that was never written and one written empty both
  // answer true to `isEmpty()`.
  QString stored(const char* section, const char* k) { return run.services.getSetting(section, k, QString()); }
  // -1 stands for no dialog shown at all. No row expects that value, so a menu item that opens
  // nothing fails its row instead of reading an empty list.
  int lastFilter() { return run.dialogs->shown.empty() ? -1 : run.dialogs->shown.back().selectedFilter; }
  // The visible entries of a menu as names, "-" for a separator.
  static QStringList layout(const QMenu* m) {
    // A submenu is listed by the object name of its QMenu, not by that of the action that opens
    // it. Disabled entries are listed too, since only visibility is asked.
    QStringList out;
    for (const QAction* a : m->actions()) {
      // Hidden entries are left out, but a separator is kept even when hidden, so the "-" places
      // in the expected lists count every separator in the menu.
      if (!a->isVisible() && !a->isSeparator()) continue;
      out << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->objectName());
    }
    return out;
  }
};

}  // namespace

// The layouts are read before anything has been opened. `clearRecentItem` is therefore in the
// expected list while still disabled; the second half of the test follows its enabled state as the
// recent list is filled and emptied.
TEST(MainWindowTable, ThePopupMenuIsLaidOutInItsGroups) {
  MainRun r;
  QMenu* menu = r.main->openMenu();
  EXPECT_EQ(MainRun::layout(menu), (QStringList{"openMidiItem",
                                                "-",
                                                "openMp3Item",
                                                "openWmaItem",
                                                "openWaveItem",
                                                "openMediaItem",
                                                "openCdItem",
                                                "openAddressItem",
                                                "-",
                                                "searchItem",
                                                "-",
                                                "favouritesMenu",
                                                "recentFilesMenu",
                                                "clearRecentItem",
                                                "-",
                                                "optionsMenu",
                                                "-",
                                                "sitesMenu",
                                                "menuhelp",
                                                "-",
                                                "fileclose"}));
  // `findChild` goes by object name and gives null when nothing matches. `layout` uses the pointer
  // at once, so the name here must be exactly the one the menu was given.
  EXPECT_EQ(MainRun::layout(menu->findChild<QMenu*>("optionsMenu")),
            (QStringList{"immediatePlayItem", "alwaysOnTopItem", "keyboardAtStartItem", "-", "soundSettingsItem",
                         "volumeControlItem", "-", "fileTypesItem"}));
  EXPECT_EQ(MainRun::layout(menu->findChild<QMenu*>("menuhelp")),
            (QStringList{"helpTopicsItem", "tooltipsItem", "-", "tipsAtStartItem", "-", "aboutItem"}));
  // Clear Recent follows the recent files and is there only with them.
  EXPECT_FALSE(r.item("clearRecentItem")->isEnabled());
  // Playing one file puts one entry in the recent list. That is enough to enable Clear Recent, and
  // triggering it must take the list back to empty and disable it again.
  r.playing(r.wave);
  EXPECT_TRUE(r.item("clearRecentItem")->isEnabled());
  r.item("clearRecentItem")->trigger();
  EXPECT_FALSE(r.item("clearRecentItem")->isEnabled());
  // A submenu is greyed through its `menuAction()`, the entry that stands for it in the parent
  // menu, so that is the object whose state is checked.
  EXPECT_FALSE(menu->findChild<QMenu*>("recentFilesMenu")->menuAction()->isEnabled());
  // Clearing the list does not concern the file that is playing; it is stopped here so that the
  // program is not torn down in the middle of playback.
  r.main->stopButtonClicked();
}

// All rows run one after another on a single program, so a row starts from what the rows above
// left behind. Moving or removing one can break later ones: the favourite that plays was added two
// rows earlier, and the recent file must play before Clear Recent empties the list.
TEST(MainWindowTable, EveryMenuItemAndButtonReachesItsEffect) {
  MainRun r;
  // Gathers in `seen` the names of the modal dialogs that come up. Being declared after `r`, it
  // goes away before the program does.
  ModalAnswerer answer;
  MainWindow& main = *r.main;
  // The control is looked up when the returned function is called, not while the table is built,
  // so entries that are added to a menu later can still be found. Only the pointer to the name is
  // captured, which is sound because the names are string literals.
  auto item = [&r](const char* name) { return [&r, name]() -> QObject* { return r.item(name); }; };
  auto button = [&r](const char* name) { return [&r, name]() -> QObject* { return r.button(name); }; };
  auto trigger = [&r](const char* name) { return [&r, name] { r.item(name)->trigger(); }; };
  // `QAbstractButton::click()` does nothing on a disabled button, so a row whose button was left
  // disabled fails in its check rather than acting by accident.
  auto click = [&r](const char* name) { return [&r, name] { r.button(name)->click(); }; };
  // The current file is cleared as well as stopped. The rows that follow expect the wave to be
  // current again, which then shows that the menu entry itself loaded it.
  auto stopped = [&r] {
    r.main->stopButtonClicked();
    r.transport().setCurrentFile(QString());
  };
  // A dialog may come up only after the triggering call has returned, so the check waits for its
  // name to turn up instead of looking once. The name is printed on failure, because several rows
  // share this check.
  auto seen = [&answer](const char* name) {
    return [&answer, name] { EXPECT_TRUE(qvtable::settle([&] { return answer.seen.contains(name); })) << name; };
  };
  // One counter serves the menu item and the button: the first must bring it to 1 and the second
  // to 2, so a request sent twice fails as well as one not sent.
  int searches = 0;
  QObject::connect(r.run.program->transport(), &PlayerTransport::searchWanted, [&] { ++searches; });
  // Filled just before the CD row acts. That row needs only more boxes than before, so messages
  // from earlier rows do not disturb it.
  size_t boxes = 0;
  // Read before any row runs. The three toggle rows compare against these values, so they hold
  // whatever the defaults are: from true the setting must become false, from false it must become
  // true.
  const bool autoPlay = r.run.services.settings().autoPlay, top = r.run.services.settings().alwaysOnTop,
             tips = r.run.services.settings().tooltipsOn;
  bool repeat = false, keyboard = false;
  // The notepad holds a change not saved, and the exit's question is answered Cancel.
  auto unsavedNote = [&r] {
    // The window may be there already from the Notes row or from the first exit row, and then the
    // button is left alone. The text is inserted each time, so the note has an unsaved change in
    // either case.
    if (!r.run.program->notepad()->window()) r.button("notepadButton")->click();
    ASSERT_NE(r.run.program->notepad()->window(), nullptr);
    r.run.program->notepad()->window()->noteEditor->insertPlainText("a change");
    // The answers are replaced, not added to, so that one left over from before cannot be taken
    // for this question. Clearing `shown` lets `keptRunning` expect exactly one box.
    r.run.boxes->answers = {MsgResult::Cancel};
    r.run.boxes->shown.clear();
  };
  // Cancel must have asked once, not have reached the program's end, and not have unloaded the
  // main window; the rows after it still need that window.
  auto keptRunning = [&r] {
    EXPECT_EQ(r.run.boxes->shown.size(), 1u);
    EXPECT_EQ(r.run.end->calls, 0);
    EXPECT_FALSE(r.main->unloaded());
  };

  // The columns are the row's name, the control it covers, an optional step that brings about the
  // needed state, the user's action and the check of its effect. A null third column means that
  // the state left by the row above is already right.
  const std::vector<Row> rows = {
      // --- the pop-up menu ---
      {"MIDI file", item("openMidiItem"), nullptr, trigger("openMidiItem"), [&] { EXPECT_EQ(r.lastFilter(), 2); }},
      {"MP3 file", item("openMp3Item"), nullptr, trigger("openMp3Item"), [&] { EXPECT_EQ(r.lastFilter(), 3); }},
      {"Windows Media file", item("openWmaItem"), nullptr, trigger("openWmaItem"),
       [&] { EXPECT_EQ(r.lastFilter(), 4); }},
      {"wave file", item("openWaveItem"), nullptr, trigger("openWaveItem"), [&] { EXPECT_EQ(r.lastFilter(), 5); }},
      {"other media file", item("openMediaItem"), nullptr, trigger("openMediaItem"),
       [&] { EXPECT_EQ(r.lastFilter(), 7); }},
      {"audio CD, with no disc: a message", item("openCdItem"), [&] { boxes = r.run.boxes->shown.size(); },
       trigger("openCdItem"), [&] { EXPECT_GT(r.run.boxes->shown.size(), boxes); }},
      {"address", item("openAddressItem"), nullptr, trigger("openAddressItem"), seen("AddressDialog")},
      {"search", item("searchItem"), nullptr, trigger("searchItem"), [&] { EXPECT_EQ(searches, 1); }},
      {"Add to Favourites", item("addFavouriteItem"), [&] { r.playing(r.wave); }, trigger("addFavouriteItem"),
       [&] { EXPECT_EQ(r.stored("Favor", "0"), r.wave); }},
      {"Organise Favourites", item("organiseFavouritesItem"), nullptr, trigger("organiseFavouritesItem"),
       seen("FavouritesOrganiserDialog")},
      {"a favourite plays", item("favdummy"), stopped,
       [&] {
         // The first visible entry with this name is taken, since a hidden one may bear it too,
         // and `return` ends the loop after one trigger. If none is visible nothing is triggered,
         // and the check fails because `stopped` emptied the current file.
         for (QAction* x : r.main->openMenu()->findChild<QMenu*>("favouritesMenu")->actions())
           if (x->objectName() == "favdummy" && x->isVisible()) return x->trigger();
       },
       [&] { EXPECT_EQ(r.transport().currentFile(), r.wave); }},
      {"a recent file plays", item("recentFileItem"), stopped,
       [&] {
         // The same search in the recent files menu. Its entry exists because the favourites rows
         // played the wave, so this row depends on them.
         for (QAction* x : r.main->openMenu()->findChild<QMenu*>("recentFilesMenu")->actions())
           if (x->objectName() == "recentFileItem" && x->isVisible()) return x->trigger();
       },
       [&] { EXPECT_EQ(r.transport().currentFile(), r.wave); }},
      {"Clear Recent", item("clearRecentItem"), nullptr, trigger("clearRecentItem"),
       [&] { EXPECT_TRUE(r.stored("Recent", "0").isEmpty()); }},
      {"immediate play", item("immediatePlayItem"), nullptr, trigger("immediatePlayItem"),
       [&] {
         // Two things must agree: the setting has changed from its value at the start, and the
         // tick in the menu shows the new value rather than the old one.
         EXPECT_NE(r.run.services.settings().autoPlay, autoPlay);
         EXPECT_EQ(r.item("immediatePlayItem")->isChecked(), r.run.services.settings().autoPlay);
       }},
      {"always on top", item("alwaysOnTopItem"), nullptr, trigger("alwaysOnTopItem"),
       [&] {
         // Storing the setting is not enough; the request must also reach the window system, here
         // the fake that logs such calls. How many calls it takes is left open.
         EXPECT_NE(r.run.services.settings().alwaysOnTop, top);
         EXPECT_FALSE(r.run.topmost->calls.empty());
       }},
      {"keyboard at start", item("keyboardAtStartItem"), nullptr, trigger("keyboardAtStartItem"),
       [&] { EXPECT_EQ(r.item("keyboardAtStartItem")->isChecked(), r.run.services.settings().keyboardAtStart); }},
      {"multimedia control panel", item("soundSettingsItem"), nullptr, trigger("soundSettingsItem"),
       [&] { EXPECT_EQ(r.run.mixer->starts.size(), 1u); }},
      {"volume control (already running: brought forward)", item("volumeControlItem"), nullptr,
       trigger("volumeControlItem"), [&] { EXPECT_EQ(r.run.mixer->activations, 1); }},
      {"file types", item("fileTypesItem"), nullptr, trigger("fileTypesItem"), seen("FileTypesDialog")},
      {"home page", item("homePageItem"), nullptr, trigger("homePageItem"),
       [&] { EXPECT_EQ(r.run.opener->opened.size(), 1u); }},
      {"downloads page", item("downloadsItem"), nullptr, trigger("downloadsItem"),
       [&] { EXPECT_EQ(r.run.opener->opened.size(), 2u); }},
      {"help topics", item("helpTopicsItem"), nullptr, trigger("helpTopicsItem"),
       [&] { EXPECT_TRUE(qvtable::shown("HelpWindow")); }},
      {"tooltips", item("tooltipsItem"), nullptr, trigger("tooltipsItem"),
       [&] {
         EXPECT_NE(r.run.services.settings().tooltipsOn, tips);
         EXPECT_EQ(r.item("tooltipsItem")->isChecked(), r.run.services.settings().tooltipsOn);
       }},
      {"tip of the day", item("tipsAtStartItem"), nullptr, trigger("tipsAtStartItem"),
       [&] {
         // The tip may come as a modal dialog, which the answerer notes, or as an ordinary window,
         // which `shown` finds. Either one counts.
         EXPECT_TRUE(
             qvtable::settle([&] { return answer.seen.contains("TipOfTheDay") || qvtable::shown("TipOfTheDay"); }));
         // If the tip came as an ordinary window nobody has closed it yet, and it would stay on
         // top of the rows that follow.
         for (QWidget* w : QApplication::topLevelWidgets())
           if (w->objectName() == "TipOfTheDay") w->close();
       }},
      {"about", item("aboutItem"), nullptr, trigger("aboutItem"), seen("AboutBox")},

      // --- the transport ---
      {"Open", button("openButton"),
       [&] {
         // The answer has to be queued before the click, because the file dialog is answered while
         // the click is still being handled: accepted, with the wave as the one chosen file.
         r.run.dialogs->answers.push_back({true, {r.wave}, 0});
       },
       click("openButton"), [&] { EXPECT_EQ(r.transport().currentFile(), r.wave); }},
      {"Play", button("playButton"), [&] { r.main->stopButtonClicked(); }, click("playButton"),
       [&] {
         // The row stops playback first because the file just opened may be playing already.
         // Afterwards both sides are checked: the button the user sees and the clock that really
         // drives playback.
         EXPECT_TRUE(r.button("pauseButton")->isEnabled());
         EXPECT_TRUE(r.transport().clockRunning());
       }},
      {"Pause", button("pauseButton"), nullptr, click("pauseButton"),
       [&] { EXPECT_TRUE(r.button("playButton")->isEnabled()); }},
      {"Stop", button("stopButton"), nullptr, click("stopButton"),
       [&] { EXPECT_FALSE(r.button("stopButton")->isEnabled()); }},
      {"the position slider moves the play position", [&r]() -> QObject* { return r.main->positionSlider(); },
       [&] { r.main->playButtonClicked(); },
       [&] {
         // This imitates a drag. `setSliderDown` gives the pressed and released signals that a
         // plain `setValue` would leave out. Half the maximum is above 0 as long as the maximum is
         // at least 2, and the check needs a position above 0.
         QSlider* s = r.main->positionSlider();
         s->setSliderDown(true);
         s->setValue(s->maximum() / 2);
         s->setSliderDown(false);
       },
       [&] { EXPECT_GT(r.transport().playPosition(), 0); }},
      {"Search", button("searchButton"), nullptr, click("searchButton"), [&] { EXPECT_EQ(searches, 2); }},

      // --- the window-toggle row ---
      {"Repeat", button("repeatButton"), [&] { repeat = r.run.program->repeatOn(); }, click("repeatButton"),
       [&] { EXPECT_NE(r.run.program->repeatOn(), repeat); }},
      {"Shuffle", button("shuffleButton"), nullptr, click("shuffleButton"),
       [&] { EXPECT_EQ(r.main->lamp("shuffleLamp"), QColor(255, 0, 0)); }},
      {"Playlist closes it", button("playlistButton"), nullptr, click("playlistButton"),
       [&] { EXPECT_FALSE(r.run.program->playlist().playlistShown); }},
      {"Lyrics shows them", button("lyricsButton"), nullptr, click("lyricsButton"),
       [&] { EXPECT_TRUE(r.run.program->lyricsWindowOf() && r.run.program->lyricsWindowOf()->isVisible()); }},
      {"Keyboard shows or hides it", button("keyboardButton"),
       [&] { keyboard = r.run.program->keyboardWindowOf()->isVisible(); }, click("keyboardButton"),
       [&] { EXPECT_NE(r.run.program->keyboardWindowOf()->isVisible(), keyboard); }},
      {"Notes", button("notepadButton"), nullptr, click("notepadButton"),
       [&] { EXPECT_NE(r.run.program->notepad()->window(), nullptr); }},
      {"Shortcuts", button("shortcutsButton"), nullptr, click("shortcutsButton"),
       [&] { EXPECT_TRUE(qvtable::shown("HelpWindow")); }},
      {"Volume", button("volumeControlButton"), nullptr, click("volumeControlButton"),
       [&] { EXPECT_EQ(r.run.mixer->activations, 2); }},
      {"Menu pops up the menu", button("menuButton"), nullptr,
       [&] {
         // The handler is set up before the click, since the popup may hold the click until it
         // closes. Returning null picks no entry, so the menu goes away with no side effect on
         // later rows.
         qvtable::onNextPopup([](QMenu*) { return nullptr; });
         r.button("menuButton")->click();
       },
       [&] { EXPECT_TRUE(qvtable::settle([&] { return !r.main->openMenu()->isVisible(); })); }},

      // --- the compact layout and its twins ---
      {"the bar button switches to the compact layout", button("rollUpButton"), nullptr, click("rollUpButton"),
       [&] { EXPECT_TRUE(r.main->compactMode); }},
      {"the small Playlist opens it", button("compactPlaylistButton"), nullptr, click("compactPlaylistButton"),
       [&] { EXPECT_TRUE(r.run.program->playlist().playlistShown); }},
      {"the small Lyrics hides them", button("compactLyricsButton"), nullptr, click("compactLyricsButton"),
       [&] { EXPECT_FALSE(r.run.program->lyricsWindowOf()->isVisible()); }},
      {"the small Keyboard shows or hides it", button("compactKeyboardButton"),
       [&] { keyboard = r.run.program->keyboardWindowOf()->isVisible(); }, click("compactKeyboardButton"),
       [&] { EXPECT_NE(r.run.program->keyboardWindowOf()->isVisible(), keyboard); }},
      {"the small Minimise hides every window", button("compactMinimiseButton"), nullptr,
       click("compactMinimiseButton"),
       [&] {
         // Minimise really hides the main window here. The row shows it again and resets the flag
         // by hand, as the next rows must find the window as a user would.
         EXPECT_TRUE(r.main->hiddenByMinimise);
         EXPECT_FALSE(r.main->isVisible());
         r.main->show();
         r.main->hiddenByMinimise = false;
       }},
      {"the small Exit asks for an unsaved note; Cancel keeps the program", button("compactCloseButton"), unsavedNote,
       click("compactCloseButton"), keptRunning},
      {"the small bar button returns to the normal layout", button("compactRollUpButton"), nullptr,
       click("compactRollUpButton"), [&] { EXPECT_FALSE(r.main->compactMode); }},

      // --- the caption buttons ---
      {"Minimise hides every window", button("minimiseButton"), nullptr, click("minimiseButton"),
       [&] {
         EXPECT_TRUE(r.main->hiddenByMinimise);
         r.main->show();
         r.main->hiddenByMinimise = false;
       }},
      {"Exit asks for an unsaved note; Cancel keeps the program", button("closeButton"), unsavedNote,
       click("closeButton"), keptRunning},
      {"Space pauses; the off-screen focus holder does nothing when pressed", button("hiddenFocusButton"),
       [&] { r.playing(r.wave); },
       [&] {
         // The key is sent to the main window itself while the Play button is given the focus, so
         // what is tried is the window's own handling of Space.
         r.main->activateWindow();
         r.button("playButton")->setFocus();
         qvtable::key(r.main, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
       },
       [&] {
         // Checked before and after the click on the hidden button: the first line proves that
         // Space paused, the second that pressing the hidden button neither resumes nor stops.
         EXPECT_TRUE(r.transport().paused());
         r.button("hiddenFocusButton")->click();
         EXPECT_TRUE(r.transport().paused());
       }},
      {"Tracks switches track mode", button("tracksButton"), [&] { r.playing(r.song); }, click("tracksButton"),
       [&] { EXPECT_TRUE(r.main->trackModeOn); }},
      {"Exit, the note not kept, ends the program and stores the devices by name", item("fileclose"),
       [&] { r.run.boxes->answers = {MsgResult::No}; }, trigger("fileclose"),
       [&] {
         // This row has to be the last, as it is the one that really ends the program. The end is
         // counted by a fake, so the test itself lives on to read what was stored.
         EXPECT_EQ(r.run.end->calls, 1);
         const MidiPorts& p = r.run.program->midiPorts();
         EXPECT_FALSE(r.stored("MidiOut", "DEVQM_B_NAME").isEmpty());
         // The names list is one place ahead of the device ids: id -1 reads entry 0 and id 0 reads
         // entry 1. The check above for a non-empty value is needed because an index out of range
         // gives an empty name, which would match an empty setting.
         EXPECT_EQ(r.stored("MidiOut", "DEVQM_B_NAME"), p.keyboardOutNames.value(p.playbackDeviceId + 1));
         EXPECT_EQ(r.stored("MidiOut", "DEVQM_A_NAME"), p.keyboardOutNames.value(p.keyboardDeviceId + 1));
       }},
  };
  // Runs before the rows, while the window is still as it was at the start; after the last row the
  // program has been told to end. A control added to the window needs a row above.
  qvtable::expectEveryControlHasARow(&main, rows);
  qvtable::runRows(rows);
}

TEST(MainWindowTable, AZeroLengthWaveThatEndsAtOnceLeavesNothingToPause) {
  MainRun r;
  // A copy of its own, so that the length of 0 is tied to this path and `tone.wav` keeps its 30.
  const QString empty = copyTone(r.folder + "/empty.wav");
  r.run.playable(empty, 0);
  // The cast gives null when the player is not the fake, and then nothing is set. The flag has to
  // be set before Play is clicked, as it makes the player report its end during the start itself.
  for (MediaPlayer* p : {r.run.program->mediaHosts()->mediaPlayer.get()})
    if (auto* f = dynamic_cast<FakeMediaPlayer*>(p)) f->endAtOnce = true;
  r.run.program->openMediaFile(empty, OpenRequest::ListInRecent, 0, false);
  r.main->playButtonClicked();
  // The end is handled once the start is over, on the event loop's time.
  for (int i = 0; i < 60 && !r.button("playButton")->isEnabled(); ++i) {
    // A local event loop is run instead of a plain sleep, because a sleep would hold up the very
    // event being waited for. Sixty turns of 50 ms allow about three seconds; the loop leaves as
    // soon as Play is enabled.
    QEventLoop wait;
    QTimer::singleShot(50, &wait, &QEventLoop::quit);
    wait.exec();
  }
  // If the wait ran out, this is the line that fails. Pause is checked as well, since a late start
  // could otherwise leave it enabled for a file that has already ended.
  EXPECT_TRUE(r.button("playButton")->isEnabled());
  EXPECT_FALSE(r.button("pauseButton")->isEnabled());
  r.main->stopButtonClicked();
}

TEST(MainWindowTable, AFileThatFailsToOpenFromTheCommandLineIsNoRecentFile) {
  // The program is started directly and not through `MainRun`, because that fixture starts it with
  // an empty command line and this test is about a file given there.
  FakeDeviceProgram run;
  // Plain text under an mp3 name, and not announced with `playable`, so opening it has to fail.
  const QString damaged = qvtest::writeFile(qvtest::tempPath("main-window-table/damaged.mp3"), "no sound");
  run.start({damaged});
  // The condition is always false, so the whole waiting time is used up. A second message or a
  // late entry in the recent list would have come by then.
  qvtable::settle([] { return false; }, 200);
  EXPECT_TRUE(run.services.getSetting("Recent", "0", "").isEmpty());
  // Together with the next line this asks for exactly one box. They are split so that a failure
  // tells apart a user who was told nothing and one who was told twice.
  EXPECT_GE(run.boxes->shown.size(), 1u);
  EXPECT_LE(run.boxes->shown.size(), 1u) << "the failure is told once";
}

TEST(MainWindowTable, TheFirstRunLanguageDialogClosedWithoutAChoiceLeavesEnglishTips) {
  WholeProgram run;
  // Both settings are written before the start, since the language question and the tip belong to
  // the start itself. The empty language is what brings up the question.
  run.services.saveSetting("UserDef", "Language", "");
  run.services.saveSetting("UserDef", "ShowTips", "-1");
  // The language dialog closed with its close box; the tip of the day that follows is read.
  QString tipText;
  // Set up before `start`, because a modal dialog can keep that call from returning. The handler
  // for the tip is set up inside this one, after the close, so that it waits for the dialog that
  // comes second.
  qvtable::onNextModal([&](QWidget* lan) {
    EXPECT_EQ(lan->objectName(), "LanguageDialog");
    lan->close();
    qvtable::onNextModal([&](QWidget* tip) {
      QStringList texts;
      // The text of every label is joined, so the checks below do not depend on which label holds
      // the tip.
      for (const QLabel* l : tip->findChildren<QLabel*>()) texts << l->text();
      tipText = texts.join('\n');
      tip->close();
    });
  });
  run.start({});
  // Ends as soon as the tip has been read by the handler above or stands open as an ordinary
  // window, which that handler does not deal with.
  qvtable::settle([&] { return !tipText.isEmpty() || qvtable::shown("TipOfTheDay"); });
  // The case of the ordinary window: its text is read here in the same way, and it is closed. When
  // the handler has already closed a modal tip, no visible window matches and `tipText` keeps its
  // value.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "TipOfTheDay" && w->isVisible()) {
      QStringList texts;
      for (const QLabel* l : w->findChildren<QLabel*>()) texts << l->text();
      tipText = texts.join('\n');
      w->close();
    }
  // Needed before the next check, which an empty text would pass without any tip having been
  // shown.
  EXPECT_FALSE(tipText.isEmpty());
  EXPECT_FALSE(tipText.contains("QVTIP_")) << tipText.toStdString();
  // The default "?" would come back if the entry were missing, so an empty result shows that the
  // entry is still there and still empty.
  EXPECT_EQ(run.services.getSetting("UserDef", "Language", "?"), "");  // asked again at the next start
  run.program->mainWindow()->stopButtonClicked();
}

// The shortcut keys, pressed where the main window's focus is, each with what the user then sees.
// The Alt keys that step the track panel's bars from other controls have their rows in the track
// panel's table.
TEST(MainWindowTable, EveryShortcutKeyReachesItsEffect) {
  // As in the menu test, the rows share one program and build on one another. They go from the
  // track panel shut, with a wave, to the panel open, with the song made here.
  MainRun r;
  // A song on all sixteen channels, so that every function key has a track row.
  qvtest::TrackBytes t;
  // All sixteen programs and notes start at tick 0, since each of these events has a delta of 0.
  for (int ch = 1; ch <= 16; ++ch) t.program(0, ch, 0).on(0, ch, 60);
  // Only channel 1 carries the delta of 960; the other fifteen follow it with 0, so all the notes
  // end together at tick 960 rather than one after another.
  for (int ch = 1; ch <= 16; ++ch) t.off(ch == 1 ? 960 : 0, ch, 60);
  t.end();
  const QString sixteen = qvtest::writeFile(r.folder + "/sixteen.mid", qvtest::song(1, 96, {t}));
  r.run.playable(sixteen, 30);
  qvtable::SeenModal modal;
  // Alt is the default because most of the keys need it; rows for bare keys pass `Qt::NoModifier`.
  auto press = [&r](int k, Qt::KeyboardModifiers mods = Qt::AltModifier) {
    return [&r, k, mods] {
      // As a user sees it: the key comes once the restart the row before began has played on.
      qvtable::settle([&r] { return !r.run.program->transport()->busy(); });
      // Rows before may have left the focus in another window or control. Putting it back on the
      // Play button gives the keys the same starting point, and the event itself goes to the main
      // window.
      r.button("playButton")->setFocus(Qt::OtherFocusReason);
      qvtable::key(r.main, k, mods);
    };
  };
  // Used as the preparing step of rows that expect a modal dialog, so that a name noted for an
  // earlier row is not taken for this one.
  auto watch = [&modal] { modal.watch(); };
  auto seen = [&modal](const char* name) {
    return [&modal, name] { EXPECT_TRUE(qvtable::settle([&] { return modal.name == name; })) << name; };
  };
  // Asked for anew at each call. The panel is opened only by a row halfway down the table, so no
  // reference to it may be taken while the table is being built.
  auto panel = [&r]() -> TrackPanelWidget& { return *r.main->trackPanel()->widget(); };
  // The switch of track row `n` (1 on top) shows the channel on.
  auto rowOn = [&panel](int n) { return !panel().grid()->item(n - 1, 0)->text().isEmpty(); };
  // Holds the state just before a toggle key, filled in the preparing step and compared in the
  // check. Several rows reuse it, which works because rows run one at a time.
  bool was = false;
  size_t dialogs = 0;
  int mixer = 0;
  // Length of the MIDI output log before Alt+A, so that the check looks only at messages sent
  // afterwards.
  size_t mark = 0;
  // The volume control is either started or, when already running, brought forward. Adding the two
  // counts lets the row expect one more call in either case.
  auto mixerCalls = [&r] { return r.run.mixer->activations + int(r.run.mixer->starts.size()); };

  // Not const, unlike the table of the first test, because the function keys are appended below.
  // The second column is null throughout, as a key has no control of its own.
  std::vector<Row> rows = {
      // --- the track panel shut, a wave playing ---
      {"Alt+R switches repeat", nullptr, [&] { r.playing(r.wave); was = r.run.program->repeatOn(); },
       press(Qt::Key_R), [&] { EXPECT_NE(r.run.program->repeatOn(), was); }},
      {"Alt+U switches shuffle on", nullptr, nullptr, press(Qt::Key_U),
       [&] { EXPECT_EQ(r.main->lamp("shuffleLamp"), QColor(255, 0, 0)); }},
      {"Alt+P shows or closes the playlist", nullptr, [&] { was = r.run.program->playlist().playlistShown; },
       press(Qt::Key_P), [&] { EXPECT_NE(r.run.program->playlist().playlistShown, was); }},
      {"Alt+K shows or hides the keyboard", nullptr, [&] { was = r.run.program->keyboardWindowOf()->isVisible(); },
       press(Qt::Key_K), [&] { EXPECT_NE(r.run.program->keyboardWindowOf()->isVisible(), was); }},
      {"Alt+N opens the notepad", nullptr, nullptr, press(Qt::Key_N),
       [&] { EXPECT_TRUE(qvtable::shown("NotepadWindow")); }},
      {"Alt+I shows the shortcuts help", nullptr, nullptr, press(Qt::Key_I),
       [&] { EXPECT_TRUE(qvtable::shown("HelpWindow")); }},
      {"Alt+S adds the file to the favourites", nullptr, nullptr, press(Qt::Key_S),
       [&] { EXPECT_EQ(r.stored("Favor", "0"), r.wave); }},
      {"Alt+F asks for a file to open", nullptr, [&] { dialogs = r.run.dialogs->shown.size(); }, press(Qt::Key_F),
       [&] { EXPECT_EQ(r.run.dialogs->shown.size(), dialogs + 1); }},
      {"Shift+Alt with a key asks for a file to open", nullptr, [&] { dialogs = r.run.dialogs->shown.size(); },
       press(Qt::Key_O, Qt::ShiftModifier | Qt::AltModifier),
       [&] { EXPECT_EQ(r.run.dialogs->shown.size(), dialogs + 1); }},
      {"Shift+Alt alone opens nothing", nullptr, [&] { dialogs = r.run.dialogs->shown.size(); },
       press(Qt::Key_Alt, Qt::ShiftModifier | Qt::AltModifier),
       [&] { EXPECT_EQ(r.run.dialogs->shown.size(), dialogs); }},
      {"Alt+M pops up the menu", nullptr, nullptr, press(Qt::Key_M), [&] {
         // The main window's own menu is the one up, then it goes as the user's Esc takes it away.
         EXPECT_TRUE(qvtable::settle([&] { return QApplication::activePopupWidget() == r.main->openMenu(); }));
         // The row closes the menu itself and waits until it has gone: an open popup takes the
         // keyboard, and the next row's key would go to it.
         EXPECT_TRUE(r.main->openMenu()->isVisible());
         r.main->openMenu()->close();
         EXPECT_TRUE(qvtable::settle([&] { return !r.main->openMenu()->isVisible(); }));
       }},
      {"Alt+Z with the keyboard shown asks for its devices", nullptr,
       [&] {
         // Whether the keyboard is shown depends on the Alt+K row above, so it is clicked on only
         // when hidden. The watch starts after that, so that the dialog noted is the one Alt+Z
         // brings up.
         if (!r.run.program->keyboardWindowOf()->isVisible()) r.button("keyboardButton")->click();
         ASSERT_TRUE(r.main->keyboardShown);
         modal.watch();
       },
       press(Qt::Key_Z), [&] { EXPECT_TRUE(qvtable::settle([&] { return !modal.name.isEmpty(); })); }},
      {"Shift pressed with Ctrl held opens the volume control", nullptr, [&] { mixer = mixerCalls(); },
       press(Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier), [&] { EXPECT_EQ(mixerCalls(), mixer + 1); }},
      {"F2 with the track panel shut asks for the language", nullptr, watch, press(Qt::Key_F2, Qt::NoModifier),
       [&] {
         // `seen` returns a function, called here at once so that the wait for the dialog is over
         // before the stored language is read.
         seen("LanguageDialog")();
         EXPECT_EQ(r.run.services.getSetting("UserDef", "Language", "?"), "EN");
       }},
      {"F1 with the track panel shut shows the help", nullptr, [&] { qvtable::closeNamed("HelpWindow"); },
       press(Qt::Key_F1, Qt::NoModifier), [&] { EXPECT_TRUE(qvtable::shown("HelpWindow")); }},
      {"Ctrl with the playlist shown moves the focus to its list", nullptr,
       [&] {
         // The Alt+P row may have closed the playlist, and this key needs it shown.
         if (!r.run.program->playlist().playlistShown) r.button("playlistButton")->click();
         ASSERT_TRUE(r.run.program->playlist().playlistShown);
         // The focus is taken off the list, and the assertion confirms it, so that finding it
         // there afterwards can only come from the key.
         r.run.program->playlistWindowOf()->playlistView->clearFocus();
         ASSERT_NE(r.run.program->playlistWindowOf()->focusWidget(), r.run.program->playlistWindowOf()->playlistView);
       },
       press(Qt::Key_Control, Qt::ControlModifier),
       [&] {
         // `focusWidget()` of the window tells which child has its focus even when that window is
         // not the active one, so the check does not hang on the desktop really activating it.
         PlaylistWindow* list = r.run.program->playlistWindowOf();
         EXPECT_EQ(list->focusWidget(), static_cast<QWidget*>(list->playlistView));
       }},
      {"Alt+F4 is Exit: asked for an unsaved note, Cancel keeps the program", nullptr,
       [&] {
         // The same preparation as in the first test: the window from the Alt+N row is reused, the
         // note gets an unsaved change, Cancel is the one answer, and the count of boxes starts
         // from zero.
         if (!r.run.program->notepad()->window()) r.button("notepadButton")->click();
         ASSERT_NE(r.run.program->notepad()->window(), nullptr);
         r.run.program->notepad()->window()->noteEditor->insertPlainText("a change");
         r.run.boxes->answers = {MsgResult::Cancel};
         r.run.boxes->shown.clear();
       },
       press(Qt::Key_F4),
       [&] {
         EXPECT_EQ(r.run.boxes->shown.size(), 1u);
         EXPECT_EQ(r.run.end->calls, 0);
       }},
      {"Esc stops", nullptr, nullptr, press(Qt::Key_Escape, Qt::NoModifier),
       [&] {
         // The clock shows that playback has really ended; the button shows that the window knows
         // it.
         EXPECT_FALSE(r.transport().clockRunning());
         EXPECT_FALSE(r.button("stopButton")->isEnabled());
       }},

      // --- the track panel open on a song of sixteen channels ---
      {"Alt+Right: faster by a step", nullptr,
       [&] {
         // From here on the rows need this song and the open panel. The button is a toggle, so it
         // is clicked only when the panel is shut. One speed step is 15: this row goes from 0 to
         // 15 and the next from 15 back to 0.
         r.playing(sixteen);
         if (!r.main->trackPanelShown) r.button("tracksButton")->click();
         ASSERT_TRUE(r.main->trackPanelShown);
         // The function key rows at the end read grid rows up to index 15, so a shorter grid has
         // to be noticed here.
         ASSERT_EQ(panel().grid()->rowCount(), 16);
       },
       press(Qt::Key_Right), [&] { EXPECT_EQ(panel().speedBar()->value(), 15); }},
      {"Alt+Left: slower by a step", nullptr, nullptr, press(Qt::Key_Left),
       [&] { EXPECT_EQ(panel().speedBar()->value(), 0); }},
      {"Alt+Home: speed back to 0", nullptr, [&] { panel().speedBar()->setValue(60); }, press(Qt::Key_Home),
       [&] { EXPECT_EQ(panel().speedBar()->value(), 0); }},
      {"Alt+0: speed back to 0", nullptr, [&] { panel().speedBar()->setValue(-60); }, press(Qt::Key_0),
       [&] { EXPECT_EQ(panel().speedBar()->value(), 0); }},
      {"Alt+L shows or hides the lyrics", nullptr,
       [&] {
         qvtable::settle([] { return false; }, 300);  // the song's own showing of them is over
         // There may be no lyrics window yet; then `was` is false, the same as for a hidden one.
         was = r.run.program->lyricsWindowOf() && r.run.program->lyricsWindowOf()->isVisible();
       },
       press(Qt::Key_L),
       [&] { EXPECT_NE(r.run.program->lyricsWindowOf() && r.run.program->lyricsWindowOf()->isVisible(), was); }},
      {"Alt+Up on a selected row: a semitone up", nullptr,
       [&] {
         // Transposing needs a selected row. A click in the middle of the second cell of the top
         // row selects it, and the instrument picker that such a click can open is closed again
         // before the key is pressed.
         QTableWidget* g = panel().grid();
         qvtable::mouse(g->viewport(), g->visualRect(g->model()->index(0, 1)).center());
         qvtable::closeNamed("InstrumentPickerWindow");
         // The next rows add up on this one selection: up one gives 1, twelve up gives 13, twelve
         // down gives 1 again, and after Alt+A one down gives 0.
         ASSERT_TRUE(panel().transposeBar()->isEnabled());
       },
       press(Qt::Key_Up), [&] { EXPECT_EQ(panel().transposeBar()->semitones(), 1); }},
      {"Alt+PgUp: twelve up", nullptr, nullptr, press(Qt::Key_PageUp),
       [&] { EXPECT_EQ(panel().transposeBar()->semitones(), 13); }},
      {"Alt+PgDn: twelve down", nullptr, nullptr, press(Qt::Key_PageDown),
       [&] { EXPECT_EQ(panel().transposeBar()->semitones(), 1); }},
      {"Alt+A applies the change: the song starts again with it", nullptr,
       [&] {
         // The transposition left by the rows above is the change waiting to be applied; with
         // nothing changed there would be nothing for Alt+A to do.
         ASSERT_TRUE(panel().applyButton()->isEnabled());
         mark = r.run.out->log().size();
       },
       press(Qt::Key_A),
       [&] {
         EXPECT_TRUE(qvtable::settle([&] {
           // A fresh copy of the log is taken at each turn of the wait, since messages go on
           // arriving. The high half of the status byte gives the kind of message and the low half
           // the channel: 0xC5 masked with 0xF0 is 0xC0, a program change. The song has these only
           // at tick 0, so a new one means that it began again.
           const auto log = r.run.out->log();
           for (size_t i = mark; i < log.size(); ++i)
             if ((log[i].status & 0xF0) == 0xC0) return true;
           return false;
         }));
       }},
      {"Alt+Down: a semitone down", nullptr, nullptr, press(Qt::Key_Down),
       [&] { EXPECT_EQ(panel().transposeBar()->semitones(), 0); }},
      {"Alt+X mutes every channel", nullptr, nullptr, press(Qt::Key_X),
       [&] {
         // Checked on all sixteen rows, so a channel left out at either end of the range is found,
         // and its row number is printed.
         for (int n = 1; n <= 16; ++n) EXPECT_FALSE(rowOn(n)) << n;
       }},
      {"Alt+V plays every channel", nullptr, nullptr, press(Qt::Key_V),
       [&] {
         // This also sets the stage for the function keys further down, each of which must find
         // its row switched on.
         for (int n = 1; n <= 16; ++n) EXPECT_TRUE(rowOn(n)) << n;
       }},
      {"Alt+O asks for the song's device", nullptr, watch, press(Qt::Key_O),
       [&] { EXPECT_TRUE(qvtable::settle([&] { return !modal.name.isEmpty(); })); }},
      {"Alt+F1 with the track panel open shows the help", nullptr, [&] { qvtable::closeNamed("HelpWindow"); },
       press(Qt::Key_F1), [&] { EXPECT_TRUE(qvtable::shown("HelpWindow")); }},
  };
  // F1 to F16 switch their row's channel off; with Shift, F2 to F4 switch rows 14 to 16 on again.
  static const char* const names[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
                                      "F9", "F10", "F11", "F12", "F13", "F14", "F15", "F16"};
  // Qt numbers its function keys consecutively, so n = 1 gives F1 and n = 16 gives F16. `n` is
  // captured by value because the check runs long after the loop has ended.
  for (int n = 1; n <= 16; ++n)
    rows.push_back({names[n - 1], nullptr, nullptr, press(Qt::Key_F1 + n - 1, Qt::NoModifier),
                    [&rowOn, n] { EXPECT_FALSE(rowOn(n)); }});
  static const char* const shifted[] = {"Shift+F2: row 14", "Shift+F3: row 15", "Shift+F4: row 16"};
  // With Shift the key is 13 below its row: n = 14 gives F2 and n = 16 gives F4. These rows rely
  // on F14 to F16 having just switched the same channels off.
  for (int n = 14; n <= 16; ++n)
    rows.push_back({shifted[n - 14], nullptr, nullptr, press(Qt::Key_F1 + n - 13, Qt::ShiftModifier),
                    [&rowOn, n] { EXPECT_TRUE(rowOn(n)); }});
  // By the same count Shift+F1 would be row 13. That row was switched off by F13 above, so it must
  // still be off here; were the key taken as a row key, it would come on.
  rows.push_back({"Shift+F1 is no row key: row 13 stays off", nullptr, nullptr,
                  press(Qt::Key_F1, Qt::ShiftModifier), [&rowOn] { EXPECT_FALSE(rowOn(13)); }});
  // Run only now that the appended rows are in the table as well; they come last because they need
  // the panel and the song of the rows above.
  qvtable::runRows(rows);
  r.main->stopButtonClicked();
}
