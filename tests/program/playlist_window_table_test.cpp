// The playlist window in the whole program on fake devices: one row for every button, pop-up item,
// key and drop of the window, each worked as the user does in the state where it is enabled, with
// what the user then sees (an entry playing, a list changed, a file written, a box or a window
// shown, a setting stored).
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/twips.h"
#include "engine/track_panel.h"
#include "player/mainwindow/main_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "playlist/playlist_window.h"
#include "program_run.h"
#include "support/smf_builder.h"
#include "list_window_table.h"

using qvtable::key;
using qvtable::mouse;
using qvtable::Row;
using qvtest::writeFile;

using qvtable::copyTone;

namespace {

// The whole program with its playlist window open and three short files to play.
struct PlaylistRun {
  FakeDeviceProgram run;
  QString folder = qvtest::tempPath("playlist-table");
  QString a, b, c, longName, song;
  // Borrowed from the program, not owned, and null until the constructor has started it.
  MainWindow* main = nullptr;

  PlaylistRun() {
    // What an earlier run left in the folder goes first, so a file found there later was written
    // by this run.
    QDir(folder).removeRecursively();
    a = copyTone(folder + "/a.wav");
    b = copyTone(folder + "/b.wav");
    c = copyTone(folder + "/c.wav");
    // 45 characters with its extension; the tooltip row hovers over this entry.
    longName = copyTone(folder + "/a name longer than thirty-five characters.wav");
    qvtest::TrackBytes t;
    t.program(0, 1, 40).on(0, 1, 60).off(96, 1, 60).end();
    song = writeFile(folder + "/tune.mid", qvtest::song(1, 96, {t}));
    // Stored before start, so the setting is already there when the program comes up. The F1 row
    // depends on it: it asserts that the track panel is shown once the song is open.
    run.services.saveSetting("UserDef", "SWEDIT", "-1");  // MIDI songs on the track panel
    run.start({});
    for (const QString& f : {a, b, c, longName, song}) run.playable(f, 30);
    main = run.program->mainWindow();
  }
  PlaylistModel& list() { return run.program->playlist(); }
  PlayerTransport& transport() { return *run.program->transport(); }
  // Null while the window is closed, and another object after it is opened again. The rows
  // therefore ask for it each time instead of keeping a pointer.
  PlaylistWindow* w() { return run.program->playlistWindowOf(); }
  // The window shown (opened by the main window's playlist button when it is closed).
  PlaylistWindow& open() {
    // A null receiver means every object's pending deletion is carried out now, without waiting
    // for the event loop. Otherwise w() could still give the window that the row before has
    // closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // a window closed is gone
    if (!list().playlistShown) main->button("playlistButton")->click();
    EXPECT_NE(w(), nullptr);
    // The row before may have left the window rolled up, and the rows need the list and buttons
    // within reach.
    if (list().playlistRolledUp) w()->rollUpButton->click();
    return *w();
  }
  QStringList paths() {
    QStringList out;
    for (int i = 0; i < list().count(); ++i) out << list().pathAt(i);
    return out;
  }
  // The list holds `files`, the first of them playing and selected.
  void playing(const QStringList& files) {
    // Needs at least one file, since files.first() is read below. The list is emptied before the
    // files are added, so a row that compares paths() sees its own entries and none from the row
    // before.
    open();
    run.program->clear();
    addEntries(list(), files);
    // The lengths of the new entries are read in the background; waiting until that is over keeps
    // it from running into the row's own action.
    qvtable::settle([&] { return !list().lengths().busy(); });
    selectEntry(list(), 0);
    // The list's double-click handler is called directly, with no mouse event, so this preparation
    // does not depend on the mouse handling that the rows themselves check.
    playlistViewDoubleClicked(list());
    // A failed ASSERT leaves only this method; the row that called it goes on, with the failure
    // recorded.
    ASSERT_EQ(transport().currentFile(), files.first());
    ASSERT_TRUE(transport().clockRunning());
  }
  // visualRect gives viewport coordinates, so mouse events for this point must be sent to the
  // viewport and not to the list view itself.
  QPoint rowCentre(int i) { return w()->playlistView->visualRect(list().index(i)).center(); }
  void click(int row) { mouse(w()->playlistView->viewport(), rowCentre(row)); }
  void rightClick(int row) {
    // A negative row means the empty space below the entries: 3 pixels above the viewport's bottom
    // edge. That holds only while the list is too short to fill the viewport, as with the single
    // entry of the row that uses it.
    const QPoint at = row < 0 ? QPoint(5, w()->playlistView->viewport()->height() - 3) : rowCentre(row);
    mouse(w()->playlistView->viewport(), at, Qt::RightButton);
  }
  // A pop-up item chosen: the menu closes and the item runs.
  void choose(QAction* item) {
    EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    // The menu is found as the item's parent. An item whose parent is no menu is simply triggered.
    if (QMenu* m = qobject_cast<QMenu*>(item->parent())) m->hide();
    item->trigger();
  }
  // The pending deletion has to run first, or w() would still find the closing window. The main
  // window's button must come back unchecked but enabled, since open() clicks it to show the
  // window again.
  void closed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w(), nullptr);
    EXPECT_FALSE(list().playlistShown);
    EXPECT_FALSE(main->button("playlistButton")->isChecked());
    EXPECT_TRUE(main->button("playlistButton")->isEnabled());
  }
  // A caption part dragged by `by` pixels with the left button.
  void drag(QWidget* part, QPoint by) {
    // Only a press and a release are sent, with no move between them. Both the local and the
    // global position shift by the same amount, so the window gets the full distance whichever of
    // the two it reads.
    const QPoint from = part->rect().center();
    const QPointF g = part->mapToGlobal(QPointF(from));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(part, &press);
    // The last button argument is what is still held after the event: nothing, as the left button
    // has just gone up.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from + by), g + QPointF(by), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(part, &release);
  }
  // A setting that is missing reads as an empty string, the same as one stored empty; the Clear
  // row counts on that.
  QString stored(const char* section, const char* k) { return run.services.getSetting(section, k, QString()); }
  // Queues one accepted answer with one file for the fake file dialog. It serves Add and Load as
  // well as Save, and must be queued before the control is worked, because the dialog is asked
  // during that action.
  void saveAnswer(const QString& file) { run.dialogs->answers.push_back({true, {file}, 0}); }
};

// A file that cannot be opened gives an empty text, so a save that wrote nothing fails the
// caller's contains() check.
QString fileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

// One program serves all the rows, so settings, window state and the list carry over from row to
// row. Each row therefore sets up its own start with playing() or open(), and compares counters
// with their value just before the action rather than with fixed numbers.
TEST(PlaylistWindowTable, EveryControlKeyAndDropReachesItsEffect) {
  PlaylistRun p;
  ModalAnswerer answer;
  // This reference holds only until a row closes the window; it is used for the check before the
  // rows run and not after.
  PlaylistWindow& first = p.open();
  const QString a = p.a, b = p.b, c = p.c;
  const QString m3u = writeFile(p.folder + "/two.m3u", (b + "\r\n" + c + "\r\n").toUtf8());
  const QString saved = p.folder + "/saved.m3u";
  // A control of the window shown now, by its member.
  auto of = [&p](auto member) { return [&p, member]() -> QObject* { return p.w() ? p.w()->*member : nullptr; }; };
  // These live outside the rows because a row's preparation writes them and its check reads them,
  // each in its own lambda capturing by reference.
  int mixerCalls = 0, dialogsShown = 0, modalsSeen = 0;
  bool repeat = false;
  QPoint place;

  // Each row gives its name, the control it covers, the preparation, the action and the check. The
  // control is a function, so it finds the window of the moment; a row for a key or a drop has
  // nullptr there, as it belongs to no single control.
  const std::vector<Row> rows = {
      // --- the list ---
      {"a click on an entry, with nothing loaded yet, plays it", of(&PlaylistWindow::playlistView),
       [&] {
         p.playing({a, b, c});
         // Stopping alone would leave the file loaded, so the current file is emptied too; the row
         // is about a click with nothing loaded.
         p.main->stopButtonClicked();
         p.transport().setCurrentFile(QString());
         p.main->button("playlistButton")->click();  // closed and opened again: a click plays
         p.open();
       },
       [&] { p.click(1); },
       [&] {
         EXPECT_EQ(p.transport().currentFile(), b);
         EXPECT_EQ(p.list().selected(), 1);
       }},
      {"a double-click on an entry plays it", of(&PlaylistWindow::playlistView),
       [&] {
         p.playing({a, b, c});
       },
       [&] { mouse(p.w()->playlistView->viewport(), p.rowCentre(2), Qt::LeftButton, true); },
       [&] { EXPECT_EQ(p.transport().currentFile(), c); }},
      {"the pointer over a long name shows it whole", of(&PlaylistWindow::playlistView),
       [&] {
         // The long name is put second, so the hover is over an entry that is neither selected nor
         // playing.
         p.playing({a, p.longName});
       },
       [&] {
         // A move with no button held is a plain hover. It is sent straight to the viewport, so
         // the real pointer's place does not matter.
         QMouseEvent move(QEvent::MouseMove, QPointF(p.rowCentre(1)), p.w()->playlistView->viewport()->mapToGlobal(QPointF(p.rowCentre(1))),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
         QApplication::sendEvent(p.w()->playlistView->viewport(), &move);
       },
       [&] { EXPECT_EQ(p.w()->playlistView->toolTip(), " " + QFileInfo(p.longName).fileName() + " "); }},
      {"the move bar moves the clicked entry down", of(&PlaylistWindow::playlistScrollBar),
       [&] {
         p.playing({a, b, c});
         // The bar acts on the clicked entry, so the click has to come first.
         p.click(0);
       },
       [&] { p.w()->playlistScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
       [&] {
         // One step down swaps a with b: {a, b, c} becomes {b, a, c}. The selection follows a to
         // row 1, and the numbers are given anew by place, so b, which was 2, is now 1.
         EXPECT_EQ(p.paths(), (QStringList{b, a, c}));
         EXPECT_EQ(p.list().selected(), 1);
         EXPECT_EQ(p.list().entry(0).number, 1);
       }},

      // --- the buttons ---
      {"Next", of(&PlaylistWindow::nextButton),
       [&] {
         p.playing({a, b, c});
       },
       [&] { p.w()->nextButton->click(); }, [&] { EXPECT_EQ(p.transport().currentFile(), b); }},
      {"Add", of(&PlaylistWindow::addButton),
       [&] {
         p.playing({a});
         p.saveAnswer(b);
       },
       [&] { p.w()->addButton->click(); },
       [&] {
         EXPECT_EQ(p.paths(), (QStringList{a, b}));
         // Adding also stores the folder of the chosen file.
         EXPECT_EQ(p.stored("UserDef", "ListPath"), p.folder);
       }},
      {"Remove", of(&PlaylistWindow::removeButton),
       [&] {
         p.playing({a, b, c});
         p.click(1);
       },
       [&] { p.w()->removeButton->click(); },
       [&] {
         EXPECT_EQ(p.paths(), (QStringList{a, c}));
         // The entries after the removed one move up in number: c was 3 and becomes 2. Ctrl+R,
         // further down, leaves the numbers alone.
         EXPECT_EQ(p.list().entry(1).number, 2);
       }},
      {"Clear, answered OK", of(&PlaylistWindow::clearAllButton),
       [&] {
         p.playing({a, b});
         // The box asks its question during the click, so the answer must be waiting before it.
         p.run.boxes->answers.push_back(MsgResult::Ok);
       },
       [&] { p.w()->clearAllButton->click(); },
       [&] {
         EXPECT_EQ(p.list().count(), 0);
         EXPECT_EQ(p.run.boxes->shown.back().text, "Clear Entire Playlist ?");
         // The stored copy of the list has to go as well, not only the entries on screen.
         EXPECT_TRUE(p.stored("PLAYLIST", "PLAY0").isEmpty());
         for (QPushButton* off : {p.w()->removeButton, p.w()->clearAllButton, p.w()->saveButton, p.w()->nextButton})
           EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
       }},
      {"Save", of(&PlaylistWindow::saveButton),
       [&] {
         p.playing({a, b});
         // A file left by an earlier save would let the check pass without anything being written.
         QFile::remove(saved);
         p.saveAnswer(saved);
       },
       [&] { p.w()->saveButton->click(); },
       [&] {
         EXPECT_TRUE(fileText(saved).contains(a)) << fileText(saved).toStdString();
         EXPECT_TRUE(fileText(saved).contains(b));
       }},
      {"Load", of(&PlaylistWindow::loadButton),
       [&] {
         p.playing({a});
         p.saveAnswer(m3u);
       },
       [&] { p.w()->loadButton->click(); },
       [&] {
         // The playlist file is read while the event loop runs, so the list is complete only after
         // the reading flag drops. Load replaces what was there: a is gone and only b and c
         // remain.
         qvtable::settle([&] { return !p.list().reading; });
         EXPECT_EQ(p.paths(), (QStringList{b, c}));
       }},
      {"the roll-up button", of(&PlaylistWindow::rollUpButton), [&] { p.open(); },
       [&] { p.w()->rollUpButton->click(); },
       [&] {
         EXPECT_TRUE(p.list().playlistRolledUp);
         // The sizes are given in twips and turned into pixels, as the window is laid out in them.
         // The second click brings the full size back and leaves the window open for the next row.
         EXPECT_EQ(p.w()->size(), twips::sizePx(1830, 300));
         p.w()->rollUpButton->click();
         EXPECT_EQ(p.w()->size(), twips::sizePx(5355, 3360));
       }},
      {"the close button", of(&PlaylistWindow::closeButton), [&] { p.open(); }, [&] { p.w()->closeButton->click(); },
       [&] { p.closed(); }},

      // --- the pop-up menu of the list: it acts on the entry it was opened on ---
      {"Open, on another entry than the one playing", of(&PlaylistWindow::openItem),
       [&] {
         p.playing({a, b, c});
         // The entry under the pointer is c while a plays, so an item that acted on the playing
         // entry would be caught. On an entry the menu's default is Open.
         p.rightClick(2);
         EXPECT_TRUE(p.w()->listMenu->isVisible());
         EXPECT_EQ(p.w()->listMenu->defaultAction(), p.w()->openItem);
       },
       [&] { p.choose(p.w()->openItem); }, [&] { EXPECT_EQ(p.transport().currentFile(), c); }},
      {"File Info", of(&PlaylistWindow::fileInfoItem),
       [&] {
         p.playing({a, b, c});
         // Other rows may already have shown dialogs, so only growth beyond this count proves that
         // this one opened. The ASSERT in the check also keeps back() from being called on an
         // empty list.
         modalsSeen = int(answer.seen.size());
         p.rightClick(1);
       },
       [&] { p.choose(p.w()->fileInfoItem); },
       [&] {
         ASSERT_GT(answer.seen.size(), modalsSeen);
         EXPECT_EQ(answer.seen.back(), "FileInfoBox");
         EXPECT_TRUE(answer.texts.back().contains(b)) << answer.texts.back().toStdString();
       }},
      {"Add to Favourites", of(&PlaylistWindow::addToFavouritesItem),
       [&] {
         p.playing({a, b, c});
         p.rightClick(1);
       },
       [&] { p.choose(p.w()->addToFavouritesItem); },
       [&] {
         EXPECT_EQ(p.stored("Favor", "0"), b);
         // The menu may hold other items, so one match is enough. It must be visible as well,
         // since a hidden item with the right text is nothing the user could choose.
         bool listed = false;
         for (QAction* x : p.main->openMenu()->findChild<QMenu*>("favouritesMenu")->actions())
           listed |= x->objectName() == "favdummy" && x->isVisible() && x->text() == b;
         EXPECT_TRUE(listed);
       }},
      {"Remove, on another entry than the one playing", of(&PlaylistWindow::deleteItem),
       [&] {
         p.playing({a, b, c});
         p.rightClick(2);
       },
       [&] { p.choose(p.w()->deleteItem); },
       [&] {
         EXPECT_EQ(p.paths(), (QStringList{a, b}));
         // Taking out an entry that is not playing must leave the playing file alone.
         EXPECT_EQ(p.transport().currentFile(), a);
       }},
      {"Add files to Playlist, below the entries", of(&PlaylistWindow::addFilesItem),
       [&] {
         p.playing({a});
         p.rightClick(-1);
         // Away from any entry the menu's default changes to Add files, and Open is disabled
         // because there is nothing to open.
         EXPECT_EQ(p.w()->listMenu->defaultAction(), p.w()->addFilesItem);
         EXPECT_FALSE(p.w()->openItem->isEnabled());
         p.saveAnswer(c);
       },
       [&] { p.choose(p.w()->addFilesItem); },
       [&] {
         EXPECT_EQ(p.paths(), (QStringList{a, c}));
       }},

      // --- the caption strip ---
      {"a double-click on the caption rolls the window up", of(&PlaylistWindow::captionLabel), [&] { p.open(); },
       [&] { mouse(p.w()->captionLabel, p.w()->captionLabel->rect().center(), Qt::LeftButton, true); },
       [&] {
         EXPECT_TRUE(p.list().playlistRolledUp);
         p.w()->rollUpButton->click();
       }},
      {"a drag of the caption moves the window", of(&PlaylistWindow::captionLabel),
       [&] {
         p.open();
         place = p.w()->pos();
       },
       [&] { p.drag(p.w()->captionLabel, QPoint(30, 20)); },
       [&] {
         EXPECT_EQ(p.w()->pos(), place + QPoint(30, 20));
         // Dragging the window away by hand also marks it as detached in the model.
         EXPECT_TRUE(p.list().playlistDetached);
       }},
      {"a drag of the icon moves the window", of(&PlaylistWindow::captionIcon),
       [&] {
         p.open();
         place = p.w()->pos();
       },
       [&] { p.drag(p.w()->captionIcon, QPoint(-20, 10)); }, [&] { EXPECT_EQ(p.w()->pos(), place + QPoint(-20, 10)); }},
      {"a double-click on the icon closes the window", of(&PlaylistWindow::captionIcon), [&] { p.open(); },
       [&] { mouse(p.w()->captionIcon, p.w()->captionIcon->rect().center(), Qt::LeftButton, true); },
       [&] { p.closed(); }},
      {"Close, from the icon's pop-up menu", of(&PlaylistWindow::closeItem),
       [&] {
         p.open();
         // The window menu has to be opened from the icon first, since the action only picks an
         // item from it.
         mouse(p.w()->captionIcon, p.w()->captionIcon->rect().center(), Qt::RightButton);
         EXPECT_TRUE(p.w()->windowMenu->isVisible());
       },
       [&] { p.choose(p.w()->closeItem); }, [&] { p.closed(); }},

      // --- drops from the file manager ---
      {"files dropped on the list", nullptr, [&] { p.playing({a}); },
       [&] {
         qvtable::drop(p.w()->playlistView->viewport(), {b, c});
       },
       [&] {
         // Dropped files go to the end in the order they were dropped, and the entry already there
         // stays.
         EXPECT_EQ(p.paths(), (QStringList{a, b, c}));
       }},
      {"a file dropped on the caption", nullptr, [&] { p.playing({a}); },
       [&] { qvtable::drop(p.w()->captionLabel, {b}); },
       [&] {
         EXPECT_EQ(p.paths(), (QStringList{a, b}));
       }},
      {"a playlist dropped on the window", nullptr, [&] { p.playing({a}); },
       [&] { qvtable::drop(p.w()->backPanel, {m3u}); },
       [&] {
         qvtable::settle([&] { return !p.list().reading; });
         // A dropped playlist adds its entries behind a, where the Load button would have replaced
         // the list.
         EXPECT_EQ(p.paths(), (QStringList{a, b, c}));
       }},

      // --- keys (the shared ones, then the window's own) ---
      {"the Shift key with Ctrl held: the volume control", nullptr,
       [&] {
         p.open();
         // The volume control is either started or, when it is already up, brought forward. The
         // sum of both counts rises by one in either case, so the row does not depend on what ran
         // before.
         mixerCalls = int(p.run.mixer->starts.size()) + p.run.mixer->activations;
       },
       [&] { key(p.w(), Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier); },
       [&] { EXPECT_EQ(int(p.run.mixer->starts.size()) + p.run.mixer->activations, mixerCalls + 1); }},
      {"Space while playing: pause", nullptr, [&] { p.playing({a}); }, [&] { key(p.w(), Qt::Key_Space, {}, " "); },
       [&] { EXPECT_TRUE(p.transport().paused()); }},
      {"Esc while playing: stop", nullptr, [&] { p.playing({a}); }, [&] { key(p.w(), Qt::Key_Escape); },
       [&] {
         EXPECT_FALSE(p.transport().clockRunning());
         // Stopped and paused both leave the clock still; checking both tells Esc from Space.
         EXPECT_FALSE(p.transport().paused());
       }},
      {"Alt with a letter: the main window's command (Alt+R, repeat)", nullptr,
       [&] {
         p.open();
         // Repeat may be on or off by now, so the check asks for a change and not for a fixed
         // value.
         repeat = p.transport().repeatOn();
       },
       [&] { key(p.w(), Qt::Key_R, Qt::AltModifier); }, [&] { EXPECT_NE(p.transport().repeatOn(), repeat); }},
      {"Shift+Alt with a key: the main window's open dialog", nullptr,
       [&] {
         p.open();
         dialogsShown = int(p.run.dialogs->shown.size());
       },
       [&] { key(p.w(), Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier); },
       [&] { EXPECT_EQ(int(p.run.dialogs->shown.size()), dialogsShown + 1); }},
      {"Alt+F1: the playlist's help", nullptr, [&] { p.open(); }, [&] { key(p.w(), Qt::Key_F1, Qt::AltModifier); },
       [&] { EXPECT_TRUE(qvtable::shown("HelpWindow")); }},
      {"F2 without the track panel: the language dialog", nullptr,
       [&] {
         p.playing({a});
         // F2 is checked here for its meaning without the track panel, so the panel must be hidden
         // before the key is sent.
         ASSERT_FALSE(p.main->trackPanelShown);
         modalsSeen = int(answer.seen.size());
       },
       [&] { key(p.w(), Qt::Key_F2); },
       [&] {
         ASSERT_GT(answer.seen.size(), modalsSeen);
         EXPECT_EQ(answer.seen.back(), "LanguageDialog");
       }},
      {"the Ctrl key: the focus to the list", nullptr,
       [&] {
         p.open();
         // The focus is first put elsewhere, or the check could pass because the list had it all
         // along.
         p.w()->addButton->setFocus();
       },
       [&] { key(p.w(), Qt::Key_Control, Qt::ControlModifier); },
       [&] {
         EXPECT_EQ(p.w()->focusWidget(), p.w()->playlistView);
         // With Ctrl down the list has the focus but selecting no longer plays, so the flag must
         // be off.
         EXPECT_FALSE(p.list().playOnSelect);
       }},
      {"Enter: plays the selected entry", nullptr,
       [&] {
         p.playing({a, b});
         p.click(1);
       },
       [&] { key(p.w(), Qt::Key_Return); }, [&] { EXPECT_EQ(p.transport().currentFile(), b); }},
      {"Ctrl+R: the selected entry goes, the others keep their numbers", nullptr,
       [&] {
         p.playing({a, b, c});
         p.click(1);
       },
       [&] { key(p.w(), Qt::Key_R, Qt::ControlModifier); },
       [&] {
         EXPECT_EQ(p.paths(), (QStringList{a, c}));
         // c keeps its old number 3 although it is now the second entry, unlike with the Remove
         // button, which makes it 2.
         EXPECT_EQ(p.list().entry(1).number, 3);
       }},
      {"Ctrl+A: Add", nullptr,
       [&] {
         p.playing({a});
         p.saveAnswer(c);
       },
       [&] { key(p.w(), Qt::Key_A, Qt::ControlModifier); },
       [&] {
         EXPECT_EQ(p.paths(), (QStringList{a, c}));
       }},
      {"Ctrl+Delete: Clear", nullptr,
       [&] {
         p.playing({a, b});
         p.run.boxes->answers.push_back(MsgResult::Ok);
       },
       [&] { key(p.w(), Qt::Key_Delete, Qt::ControlModifier); }, [&] { EXPECT_EQ(p.list().count(), 0); }},
      {"Ctrl+N: Next", nullptr,
       [&] {
         p.playing({a, b});
       },
       [&] { key(p.w(), Qt::Key_N, Qt::ControlModifier); }, [&] { EXPECT_EQ(p.transport().currentFile(), b); }},
      {"Ctrl+S: Save", nullptr,
       [&] {
         p.playing({c});
         QFile::remove(saved);
         p.saveAnswer(saved);
       },
       [&] { key(p.w(), Qt::Key_S, Qt::ControlModifier); }, [&] { EXPECT_TRUE(fileText(saved).contains(c)); }},
      {"Ctrl+L: Load", nullptr,
       [&] {
         p.playing({a});
         p.saveAnswer(m3u);
       },
       [&] { key(p.w(), Qt::Key_L, Qt::ControlModifier); },
       [&] {
         qvtable::settle([&] { return !p.list().reading; });
         EXPECT_EQ(p.paths(), (QStringList{b, c}));
       }},
      {"F1 with the track panel: the first channel's row", nullptr,
       [&] {
         p.open();
         p.run.program->openMediaFile(p.song, OpenRequest::ListInRecent, 0, false);
         // The song is stopped so that nothing plays on while the key is checked; the track panel
         // has to stay shown after that.
         p.main->stopButtonClicked();
         ASSERT_TRUE(p.main->trackPanelShown);
       },
       [&] { key(p.w(), Qt::Key_F1); }, [&] { EXPECT_EQ(p.main->trackPanel()->panel().selectedRow(), 1); }},
      {"Alt+F4: the window closes", nullptr, [&] { p.open(); }, [&] { key(p.w(), Qt::Key_F4, Qt::AltModifier); },
       [&] { p.closed(); }},
  };
  // This comes before the rows run, while the first window still exists; some rows close it, and
  // the reference would then point to a deleted window.
  qvtable::expectEveryControlHasARow(&first, rows, true);
  qvtable::runRows(rows);
  p.main->closeButtonClicked();
  // Exactly one end for the whole table: none of the rows may have closed the program on its way.
  EXPECT_EQ(p.run.end->calls, 1);
}

// However the list comes to be empty, its commands go grey with it.
TEST(PlaylistWindowTable, AListEmptiedFromTheMainWindowGreysItsCommands) {
  struct Case {
    const char* name;
    std::function<void(PlaylistRun&)> empty;
  };
  // Neither way uses the playlist window's own Clear command, so the buttons must follow the list
  // itself and not the command that emptied it.
  const Case cases[] = {
      {"the CD command with no disc", [](PlaylistRun& p) { p.main->action("openCdItem")->trigger(); }},
      {"a recent entry whose file is gone",
       [](PlaylistRun& p) {
         // No file is ever written under this name. It is stored as the first recent entry, and
         // the menu is loaded again so that it lists the name before it is triggered.
         const QString gone = p.folder + "/gone.wav";
         p.run.services.saveSetting("Recent", "0", gone);
         p.run.program->loadRecentMenu();
         for (QAction* x : p.main->openMenu()->findChild<QMenu*>("recentFilesMenu")->actions())
           if (x->text() == gone) x->trigger();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh program for each case, so the second does not start from the list that the first has
    // emptied.
    PlaylistRun p;
    p.playing({p.a, p.b});
    c.empty(p);
    // The list must really be empty first; greyed buttons would prove nothing otherwise.
    ASSERT_EQ(p.list().count(), 0);
    PlaylistWindow& w = p.open();
    for (QPushButton* off : {w.removeButton, w.clearAllButton, w.saveButton, w.nextButton})
      EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    // Add and Load stay usable, as they are the ways to fill an empty list from this window.
    EXPECT_TRUE(w.addButton->isEnabled());
    EXPECT_TRUE(w.loadButton->isEnabled());
    p.main->closeButtonClicked();
  }
}

// Add with nothing loaded: the list takes the focus back when the file dialog closes, and Qt then
// makes its first row current; that is no click of the user's, so nothing opens and the list does
// not start playing in turn. The user's own first click still plays.
TEST(PlaylistWindowTable, AddingToAnEmptyListOpensNoEntryWhenTheListTakesTheFocus) {
  // playing() is not used here: it would load a file, and the case needs an empty list with
  // nothing loaded, as the two ASSERTs below confirm.
  PlaylistRun p;
  PlaylistWindow& w = p.open();
  ASSERT_EQ(p.list().count(), 0);
  ASSERT_TRUE(p.transport().currentFile().isEmpty());
  p.run.dialogs->answers.push_back({true, {p.a, p.b, p.c}, 0});
  // A real mouse press and release on the button, not click(), so the focus moves as it does for a
  // user.
  mouse(w.addButton, w.addButton->rect().center());
  ASSERT_EQ(p.paths(), (QStringList{p.a, p.b, p.c}));
  w.activateWindow();
  qvtable::settle([&] { return QApplication::activeWindow() == &w; }, 2000);
  // The focus is given with the reason Qt uses when a window becomes active, the situation after a
  // file dialog closes.
  w.playlistView->setFocus(Qt::ActiveWindowFocusReason);
  // Waiting for the lengths gives an entry opened by mistake time to show before the checks.
  qvtable::settle([&] { return !p.list().lengths().busy(); });
  EXPECT_TRUE(p.transport().currentFile().isEmpty());
  EXPECT_EQ(p.transport().state(), TransportState::Idle);
  EXPECT_FALSE(p.list().playlistMode);
  // -1 means no entry is selected, even though Qt may have made the first row current.
  EXPECT_EQ(p.list().selected(), -1);

  // The same list must still react to a real click, so ignoring the focus change has not switched
  // off playing by click.
  p.click(0);
  EXPECT_EQ(p.transport().currentFile(), p.a);
}
