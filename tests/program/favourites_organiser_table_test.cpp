// The favourites organiser in the whole program on fake devices: one row for every button, pop-up
// item and key, each worked as the user does inside the organiser shown from the main window's
// Organize favourites item, with what the user then sees (the list, the stored favourites and
// their menu, a file playing, the playlist changed, a box or the help shown).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <utility>
#include <gtest/gtest.h>

#include "list_window_table.h"
#include "player/mainwindow/main_window.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "program_run.h"
#include "windows/favourites/favourites_organiser_dialog.h"
#include "windows/help_window.h"

using qvtable::key;
using qvtable::mouse;
using qvtable::Row;

namespace {
// The whole program with three favourites, one of them with a long name.
struct FavouritesRun {
  FakeDeviceProgram run;
  // The folder is emptied and made anew by the constructor, since QFile::copy refuses to overwrite
  // a file that an earlier run left behind.
  QString folder = qvtest::tempPath("favourites-table");
  QString a, b, longName;

  FavouritesRun() {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    a = folder + "/a.wav";
    b = folder + "/b.wav";
    // Sixty letters and the extension make a file name of 64 characters, for the row that expects
    // a long name in the list's tool tip.
    longName = folder + "/" + QString(60, 'x') + ".wav";
    for (const QString& f : {a, b, longName}) QFile::copy(qvtest::fixture("media/tone.wav"), f);
    run.start({});
    for (const QString& f : {a, b, longName}) run.playable(f, 30);
  }
  // What a row sees only once the organiser has closed (Open opens the favourite then).
  std::function<void()> onceClosed;
  MainWindow& main() { return *run.program->mainWindow(); }
  // Null when no modal window is open and also when another one, such as the help, lies above the
  // organiser; the rows read null as "the organiser has closed".
  FavouritesOrganiserDialog* w() { return qobject_cast<FavouritesOrganiserDialog*>(QApplication::activeModalWidget()); }
  // The stored favourites a, b and the long name, and `inside` run while the organiser shows them.
  void shown(const std::function<void()>& inside) {
    const QStringList stored{a, b, longName};
    // All twenty places are written, 0 to 2 with the paths and 3 to 19 empty, so whatever the row
    // before stored with OK is gone and each row starts from the same three favourites.
    for (int i = 0; i < 20; ++i) run.services.saveSetting("Favor", QString::number(i), i < 3 ? stored[i] : QString());
    run.program->loadFavouritesMenu();
    bool ran = false;
    auto* poll = new QTimer;
    poll->setInterval(5);
    // The trigger below returns only when the organiser closes, so the row has to run from this
    // timer, inside the organiser's own event loop. The timer stops before `inside` is called,
    // because a row may open a box with a loop of its own, where a further tick would start the
    // row again.
    QObject::connect(poll, &QTimer::timeout, [this, inside, poll, &ran] {
      if (!w()) return;
      poll->stop();
      poll->deleteLater();
      ran = true;
      inside();
      // A row that leaves the organiser open is ended here; otherwise the trigger would not
      // return.
      if (w()) w()->reject();
    });
    poll->start();
    main().action("organiseFavouritesItem")->trigger();
    // Without this a row would pass unnoticed when the organiser never opened.
    EXPECT_TRUE(ran);
    // The member is emptied before the call, so a check left by one row does not run again after
    // the next.
    if (onceClosed) std::exchange(onceClosed, nullptr)();
  }
  QStringList lines() {
    QStringList out;
    for (int i = 0; i < w()->favouritesList->count(); ++i) out << w()->organiser().value(i);
    return out;
  }
  QStringList stored() {
    QStringList out;
    // Empty places are skipped: the order of the favourites counts here, not the numbers they are
    // stored under.
    for (int i = 0; i < 20; ++i)
      if (const QString v = run.services.getSetting("Favor", QString::number(i), QString()); !v.isEmpty()) out << v;
    return out;
  }
  QStringList menuItems() {
    QStringList out;
    for (QAction* x : main().openMenu()->findChild<QMenu*>("favouritesMenu")->actions())
      if (x->objectName() == "favdummy" && x->isVisible()) out << x->text();
    return out;
  }
  // visualItemRect answers in the viewport's coordinates, which is why the clicks go to the
  // viewport and not to the list.
  QPoint lineCentre(int i) { return w()->favouritesList->visualItemRect(w()->favouritesList->item(i)).center(); }
  void click(int i) { mouse(w()->favouritesList->viewport(), lineCentre(i)); }
  void rightClick(int i) { mouse(w()->favouritesList->viewport(), lineCentre(i), Qt::RightButton); }
  void choose(QAction* item) {
    // A real choice closes the pop-up before its action runs; triggering the action alone would
    // leave the menu open over the organiser.
    if (QMenu* m = qobject_cast<QMenu*>(item->parent())) m->hide();
    item->trigger();
  }
};
}  // namespace

TEST(FavouritesOrganiserTable, EveryControlAndKeyReachesItsEffect) {
  FavouritesRun p;
  // Turns a member pointer into a row's control getter. The organiser is looked up at each call,
  // because every row has its own showing and a pointer kept from an earlier one could be stale.
  auto of = [&p](auto member) { return [&p, member]() -> QObject* { return p.w() ? p.w()->*member : nullptr; }; };
  const QString a = p.a, b = p.b, longName = p.longName;
  const QStringList all{a, b, longName};
  qvtable::SeenModal modal;

  const std::vector<Row> rows = {
      {"a click on a favourite with a long name shows the name",
       of(&FavouritesOrganiserDialog::favouritesList),
       {},
       [&] { p.click(2); },
       [&] {
         EXPECT_EQ(p.w()->favouritesList->toolTip(), " " + QFileInfo(longName).fileName() + " ");
         EXPECT_TRUE(p.w()->removeButton->isEnabled());
       }},
      {"Delete: the clicked favourite leaves the list", of(&FavouritesOrganiserDialog::removeButton),
       [&] { p.click(1); }, [&] { p.w()->removeButton->click(); },
       [&] {
         EXPECT_EQ(p.lines(), (QStringList{a, longName}));
         EXPECT_EQ(p.stored(), all);  // only OK writes
         EXPECT_FALSE(p.w()->removeButton->isEnabled());
       }},
      {"Delete All: the list empties",
       of(&FavouritesOrganiserDialog::clearAllButton),
       {},
       [&] { p.w()->clearAllButton->click(); },
       [&] {
         EXPECT_EQ(p.w()->favouritesList->count(), 0);
         EXPECT_EQ(p.stored(), all);
       }},
      {"OK: the list is stored and the menu follows", of(&FavouritesOrganiserDialog::okButton),
       [&] {
         // One favourite goes first, so that OK has a change to write; with the list untouched the
         // check would pass even if nothing were stored.
         p.click(0);
         p.w()->removeButton->click();
       },
       [&] { p.w()->okButton->click(); },
       [&] {
         EXPECT_EQ(p.w(), nullptr);
         EXPECT_EQ(p.stored(), (QStringList{b, longName}));
         EXPECT_EQ(p.menuItems(), (QStringList{b, longName}));
       }},
      {"Cancel: nothing is stored", of(&FavouritesOrganiserDialog::cancelButton),
       [&] { p.w()->clearAllButton->click(); }, [&] { p.w()->cancelButton->click(); },
       [&] {
         EXPECT_EQ(p.w(), nullptr);
         EXPECT_EQ(p.stored(), all);
       }},
      {"Open, on the favourite right-clicked", of(&FavouritesOrganiserDialog::openItem),
       [&] {
         p.click(0);
         // Click and right-click fall on different lines: if Open took the clicked line, a would
         // play instead of b.
         p.rightClick(1);
         EXPECT_TRUE(p.w()->listMenu->isVisible());
         EXPECT_EQ(p.w()->listMenu->defaultAction(), p.w()->openItem);
       },
       [&] { p.choose(p.w()->openItem); },
       [&] {
         EXPECT_EQ(p.w(), nullptr);
         // The file is opened only after the organiser has returned, so the check is handed to
         // `shown`, which runs it after the trigger. The row's own trace has ended by then, hence
         // the new one.
         p.onceClosed = [&] {
           SCOPED_TRACE("Open, once the organiser has closed");
           EXPECT_EQ(p.run.program->transport()->currentFile(), b);
         };
       }},
      {"File Info, on the favourite right-clicked", of(&FavouritesOrganiserDialog::fileInfoItem),
       [&] {
         p.rightClick(1);
         // The organiser is itself the active modal window, so it is passed as the one to ignore.
         // The watch is set before the item is chosen, since the box has come and gone when that
         // call returns.
         modal.watch(p.w());
       },
       [&] { p.choose(p.w()->fileInfoItem); },
       [&] {
         EXPECT_EQ(modal.name, "FileInfoBox");
         EXPECT_TRUE(modal.text.contains(b)) << modal.text.toStdString();
         EXPECT_NE(p.w(), nullptr);
       }},
      {"Add to Playlist, on the favourite right-clicked", of(&FavouritesOrganiserDialog::addToPlaylistItem),
       [&] {
         // Earlier rows may have filled the playlist; emptied, it must hold just the added file,
         // at index 0.
         p.run.program->clear();
         p.rightClick(2);
       },
       [&] { p.choose(p.w()->addToPlaylistItem); },
       [&] {
         ASSERT_EQ(p.run.program->playlist().count(), 1);
         EXPECT_EQ(p.run.program->playlist().pathAt(0), longName);
         EXPECT_NE(p.w(), nullptr);  // it stays open
       }},
      {"Remove, on the favourite right-clicked", of(&FavouritesOrganiserDialog::deleteItem), [&] { p.rightClick(0); },
       [&] { p.choose(p.w()->deleteItem); },
       [&] {
         EXPECT_EQ(p.lines(), (QStringList{b, longName}));
       }},
      {"Enter: OK", nullptr,
       [&] {
         p.click(2);
         p.w()->removeButton->click();
       },
       [&] { key(p.w(), Qt::Key_Return); },
       [&] {
         EXPECT_EQ(p.w(), nullptr);
         EXPECT_EQ(p.stored(), (QStringList{a, b}));
       }},
      {"Esc: Cancel", nullptr, [&] { p.w()->clearAllButton->click(); }, [&] { key(p.w(), Qt::Key_Escape); },
       [&] {
         EXPECT_EQ(p.w(), nullptr);
         EXPECT_EQ(p.stored(), all);
       }},
      {"Alt+F4: Cancel", nullptr, [&] { p.w()->clearAllButton->click(); },
       [&] { key(p.w(), Qt::Key_F4, Qt::AltModifier); },
       [&] {
         EXPECT_EQ(p.w(), nullptr);
         EXPECT_EQ(p.stored(), all);
       }},
      {"F1: the help",
       nullptr,
       {},
       [&] { key(p.w(), Qt::Key_F1); },
       [&] {
         EXPECT_TRUE(qvtable::shown("HelpWindow"));
         // Usable above the organiser: the modal window the user reaches; Esc gives it back.
         ASSERT_NE(helpWindow(), nullptr);
         EXPECT_EQ(QApplication::activeModalWidget(), helpWindow());
         // The help has to close before the row ends: while it is on top `w()` is null, so `shown`
         // could not reject the organiser and its trigger would wait on.
         key(helpWindow(), Qt::Key_Escape);
         EXPECT_FALSE(qvtable::shown("HelpWindow"));
         EXPECT_NE(p.w(), nullptr);
       }},
  };
  // The getters give null outside a showing, so the walk over the controls needs one of its own.
  p.shown([&] { qvtable::expectEveryControlHasARow(p.w(), rows); });
  qvtable::runRows(rows, [&](const std::function<void()>& row) { p.shown(row); });
  p.main().closeButtonClicked();
  EXPECT_EQ(p.run.end->calls, 1);
}
