// Favourites and recent files in the store, their menus, and the favourites organiser.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/favourites/favourites_organiser.h"
#include "app/favourites/favourites_store.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "support/test_env.h"
#include "windows/captions/caption_table.h"
#include "windows/dialogs/dialog_services.h"
#include "windows/favourites/favourites_menu.h"
#include "windows/favourites/favourites_organiser_dialog.h"

namespace {
QStringList keys(const MemorySettingsStore& s, const char* section) {
  QStringList out;
  for (int i = 0; i < 20; ++i) out << s.read(section, QString::number(i), "<none>");
  return out;
}

// Empty strings are written as well, which is how the tests make gaps. Keys beyond the values keep
// what they held before.
void fill(MemorySettingsStore& s, const char* section, const QStringList& values) {
  for (int i = 0; i < values.size(); ++i) s.write(section, QString::number(i), values[i]);
}

QStringList numbered(const QString& stem, int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << QStringLiteral("/music/%1%2.mid").arg(stem).arg(i);
  return out;
}

// The main window's favourites menu and recent menu as they are made at its start.
struct Menus {
  // Both menus start with one blank item that serves as the pattern for the entries; the fill
  // functions find it, and the fixed items, by object name.
  QMenu fav, rec;
  Menus() {
    fav.addAction("add")->setObjectName("addFavouriteItem");
    fav.addAction("organise")->setObjectName("organiseFavouritesItem");
    fav.addSeparator()->setObjectName("menusepf");
    fav.addAction(QString())->setObjectName("favdummy");
    rec.setObjectName("recentFilesMenu");
    rec.addAction(QString())->setObjectName("recentFileItem");
    rec.addSeparator();
    rec.addAction("clear")->setObjectName("clearRecentItem");
  }
  // Entries made from the pattern item share its name, so this returns them all, hidden ones
  // included, in menu order.
  QList<QAction*> items(QMenu& m, const char* name) {
    QList<QAction*> out;
    for (QAction* a : m.actions())
      if (a->objectName() == name) out << a;
    return out;
  }
  // Returns the stored value carried in each action's data, not its text, in which an ampersand is
  // doubled.
  QStringList visible(QMenu& m, const char* name) {
    QStringList out;
    for (QAction* a : items(m, name))
      if (a->isVisible()) out << a->data().toString();
    return out;
  }
  // Gives null when no item has the name; the tests use the result unchecked, so a renamed item
  // shows up as a crash.
  QAction* named(QMenu& m, const char* name) { return items(m, name).value(0); }
};

struct Recorder : FavouriteActions {
  QStringList opened, info, added;
  int changed = 0;
  void openFavourite(const QString& r) override { opened << r; }
  void showFileInfo(const QString& p) override { info << p; }
  void addToPlaylist(const QString& e) override { added << e; }
  void favouritesChanged() override { ++changed; }
};

// The services point into this object and the help hook captures it, so it must not be copied or
// moved and has to be declared before the dialog that uses it.
struct FakeDialogServices {
  MemorySettingsStore store;
  FakeMessageBoxes boxes;
  QList<int> help;
  DialogServices s;
  FakeDialogServices() {
    s.settings = &store;
    s.messageBoxes = &boxes;
    s.showHelp = [this](int c) { help << c; };
  }
};
}  // namespace

TEST(Favourites, AddingPutsTheEntryOnTopKeepsTwentyAndComparesPathsExactly) {
  struct Case {
    QStringList before;
    QString entry;
    QStringList after;  // keys 0.. as written (the rest untouched)
  };
  const QStringList twenty = numbered("f", 20);
  const Case cases[] = {
      {{}, "/a.mid", {"/a.mid"}},
      {{"/a.mid", "/b.mid", "/c.mid"}, "/c.mid", {"/c.mid", "/a.mid", "/b.mid"}},
      // Two names that differ in case are two files here.
      {{"/a.mid", "/B.mid"}, "/b.mid", {"/b.mid", "/a.mid", "/B.mid"}},
      // A gap keeps its place behind the new entry.
      {{"/a.mid", "", "/c.mid"}, "/n.mid", {"/n.mid", "/a.mid", "", "/c.mid"}},
      // A 21st entry drops the oldest; one already there keeps the length.
      {twenty, "/new.mid", QStringList{"/new.mid"} + twenty.mid(0, 19)},
      {twenty, twenty[7], QStringList{twenty[7]} + twenty.mid(0, 7) + twenty.mid(8)},
  };
  for (const Case& c : cases) {
    MemorySettingsStore s;
    fill(s, "Favor", c.before);
    storeFavourite(s, c.entry);
    // Only the leading keys given in the row are compared, so a row says nothing about the keys
    // behind them.
    EXPECT_EQ(keys(s, "Favor").mid(0, c.after.size()), c.after) << qPrintable(c.entry);
  }
}

TEST(Favourites, RecentFilesStopAtTheFirstEmptyKeyAndClearingBlanksThemAll) {
  MemorySettingsStore s;
  fill(s, "Recent", {"/a.mid", "/b.mid", "", "/old.mid"});
  // Key 2 is blank, so /old.mid at key 3 does not count as a recent file although it is still
  // stored.
  EXPECT_EQ(readRecentFiles(s), (QStringList{"/a.mid", "/b.mid"}));
  storeRecentFile(s, "/b.mid");
  // Moving /b.mid up leaves the list two long, so the gap at key 2 and the value behind it are not
  // touched.
  EXPECT_EQ(keys(s, "Recent").mid(0, 4), (QStringList{"/b.mid", "/a.mid", "", "/old.mid"}));
  // Now the list grows to three and /a.mid fills the gap at key 2. Unless key 3 is blanked in the
  // same step, /old.mid would join the list as a fourth entry.
  storeRecentFile(s, "/c.mid");
  // The value beyond the old gap does not come back.
  EXPECT_EQ(readRecentFiles(s), (QStringList{"/c.mid", "/b.mid", "/a.mid"}));
  clearRecentFiles(s);
  EXPECT_EQ(keys(s, "Recent"), QStringList(20, QString()));
}

TEST(FavouritesMenu, ShowsEveryStoredValueHidesGapsAndNeedsKeyZeroForTheOrganiser) {
  Menus m;
  MemorySettingsStore s;
  QStringList chosen;
  auto choose = [&](const QString& v) { chosen << v; };

  fillFavouritesMenu(m.fav, s, choose);
  // With nothing stored the pattern item stays in the menu but hidden, since later fillings still
  // need it.
  EXPECT_TRUE(m.visible(m.fav, "favdummy").isEmpty());
  EXPECT_FALSE(m.named(m.fav, "menusepf")->isVisible());
  EXPECT_FALSE(m.named(m.fav, "organiseFavouritesItem")->isEnabled());

  fill(s, "Favor", {"/a & b.mid", "", "/c.mid"});
  fillFavouritesMenu(m.fav, s, choose);
  EXPECT_EQ(m.visible(m.fav, "favdummy"), (QStringList{"/a & b.mid", "/c.mid"}));
  EXPECT_TRUE(m.named(m.fav, "menusepf")->isVisible());
  EXPECT_TRUE(m.named(m.fav, "organiseFavouritesItem")->isEnabled());
  EXPECT_EQ(m.items(m.fav, "favdummy")[0]->text(), "/a && b.mid");  // shown as it is, no access key
  // Index 2, not 1: the gap at key 1 has a hidden item of its own, so an item's place matches its
  // key.
  m.items(m.fav, "favdummy")[2]->trigger();
  EXPECT_EQ(chosen, QStringList{"/c.mid"});

  // Twenty favourites: twenty items; key "0" emptied: the organiser item goes grey.
  fill(s, "Favor", numbered("f", 20));
  fillFavouritesMenu(m.fav, s, choose);
  EXPECT_EQ(m.visible(m.fav, "favdummy").size(), 20);
  // Nineteen favourites are left, but the organiser reads its list only up to the first blank key
  // and would open empty, so its menu item is disabled.
  s.write("Favor", "0", "");
  fillFavouritesMenu(m.fav, s, choose);
  EXPECT_EQ(m.visible(m.fav, "favdummy").size(), 19);
  EXPECT_FALSE(m.named(m.fav, "organiseFavouritesItem")->isEnabled());
  // Still twenty items after four fillings of the same menu: refilling reuses them instead of
  // adding more.
  EXPECT_EQ(m.items(m.fav, "favdummy").size(), 20);
}

TEST(RecentMenu, ListsUpToTheFirstGapAndIsGreyWhenEmpty) {
  Menus m;
  MemorySettingsStore s;
  QStringList chosen;
  fillRecentMenu(m.rec, s, [&](const QString& v) { chosen << v; });
  EXPECT_FALSE(m.rec.menuAction()->isEnabled());
  EXPECT_FALSE(m.named(m.rec, "clearRecentItem")->isEnabled());

  fill(s, "Recent", {"/a.mid", "/b.mid", "", "/later.mid"});
  fillRecentMenu(m.rec, s, [&](const QString& v) { chosen << v; });
  EXPECT_EQ(m.visible(m.rec, "recentFileItem"), (QStringList{"/a.mid", "/b.mid"}));
  EXPECT_TRUE(m.rec.menuAction()->isEnabled());
  EXPECT_TRUE(m.named(m.rec, "clearRecentItem")->isEnabled());
  // The items stand before the separator and Clear Recent.
  EXPECT_EQ(m.rec.actions().indexOf(m.items(m.rec, "recentFileItem")[1]), 1);
  m.items(m.rec, "recentFileItem")[1]->trigger();
  EXPECT_EQ(chosen, QStringList{"/b.mid"});

  clearRecentFiles(s);
  // No callback is needed here, because an empty list leaves no entry that could be triggered.
  fillRecentMenu(m.rec, s, nullptr);
  EXPECT_TRUE(m.visible(m.rec, "recentFileItem").isEmpty());
  EXPECT_FALSE(m.rec.menuAction()->isEnabled());
}

TEST(FavouritesOrganiser, LinesStandInAFixedColumnAndLongNamesGetATooltip) {
  // The name is padded to 70 columns, so the 8 characters of song.mid are followed by 62 spaces
  // before the separator.
  EXPECT_EQ(organiserLine("/music/song.mid"), QString("song.mid").leftJustified(70) + ":=/music/song.mid");
  EXPECT_EQ(organiserLine("CD Track 5"), QString("CD Track 5").leftJustified(70) + ":=CD Track 5");
  // 76 letters and the extension make 80 characters, past the column of 70. The padding then adds
  // nothing and the name is not cut; such a line is the one that gets a tooltip.
  const QString eighty = QString(76, 'x') + ".mid";
  EXPECT_EQ(organiserLine("/m/" + eighty), eighty + ":=/m/" + eighty);

  MemorySettingsStore s;
  const QString odd = "/m/a:=b.mid";  // a name that holds the separator
  fill(s, "Favor", {"/m/" + eighty, odd, "/m/short.mid", "", "/m/after-gap.mid"});
  FavouritesOrganiser o(s);
  // Five keys are filled, but the list ends at the blank fourth one.
  ASSERT_EQ(o.count(), 3);
  EXPECT_EQ(o.tooltip(0), " " + eighty + " ");
  EXPECT_EQ(o.tooltip(2), "");
  // The value must come back whole. Splitting the line at its first ":=" would break inside this
  // name and return the wrong path.
  EXPECT_EQ(o.value(1), odd);
  EXPECT_FALSE(o.removeEnabled());
}

TEST(FavouritesOrganiser, OkWritesTheListBackDeletionsShortenItCancelChangesNothing) {
  const QStringList twenty = numbered("f", 20);
  {
    FakeDialogServices sv;
    fill(sv.store, "Favor", twenty);
    Recorder r;
    FavouritesOrganiserDialog d(sv.s, &r);
    ASSERT_EQ(d.favouritesList->count(), 20);
    d.okButtonClicked();
    // OK without any edit must write the same twenty values in the same order, and it still
    // reports one change so that the menu can be refilled.
    EXPECT_EQ(keys(sv.store, "Favor"), twenty);
    EXPECT_EQ(r.changed, 1);
  }
  {
    FakeDialogServices sv;
    fill(sv.store, "Favor", twenty);
    Recorder r;
    FavouritesOrganiserDialog d(sv.s, &r);
    EXPECT_FALSE(d.removeButton->isEnabled());
    d.favouritesList->setCurrentRow(3);
    EXPECT_TRUE(d.removeButton->isEnabled());
    d.removeButtonClicked();
    // Removing a line also drops the selection, so a second click cannot take the neighbour that
    // moved up.
    EXPECT_FALSE(d.removeButton->isEnabled());
    d.favouritesList->setCurrentRow(0);
    // The pop-up's delete does the same as the button, here on the first line.
    d.deleteItemClicked();
    d.okButtonClicked();
    QStringList expected = twenty;
    expected.removeAt(3);
    expected.removeAt(0);
    // Eighteen values move up to keys 0 to 17. Keys 18 and 19 must be blanked, or the old last two
    // favourites would appear a second time.
    EXPECT_EQ(keys(sv.store, "Favor"), expected + QStringList(2, QString()));
  }
  {
    FakeDialogServices sv;
    fill(sv.store, "Favor", twenty);
    Recorder r;
    FavouritesOrganiserDialog d(sv.s, &r);
    // This empties only the dialog's own list; the store is not written before OK.
    d.clearAllButtonClicked();
    EXPECT_EQ(d.favouritesList->count(), 0);
    d.cancelButtonClicked();
    EXPECT_EQ(keys(sv.store, "Favor"), twenty);
    EXPECT_EQ(r.changed, 0);
  }
}

TEST(FavouritesOrganiser, PopupOpensInformsAndAddsAndAMissingFileIsSaidSo) {
  FakeDialogServices sv;
  const QString real = qvtest::tempPath("music/here.mid");
  // Opening for writing creates an empty file, and the temporary object closes it at the end of
  // the statement. The info command needs a file that exists.
  QFile(real).open(QIODevice::WriteOnly);
  fill(sv.store, "Favor", {real, "/gone/away.mid", "CD Track 5"});
  Recorder r;
  FavouritesOrganiserDialog d(sv.s, &r);

  // Nothing selected: the pop-up's items are grey.
  d.favouritesListMousePressed(Qt::RightButton, QPoint(0, 0));
  EXPECT_FALSE(d.openItem->isEnabled());
  // The pop-up does not block the test, so it has to be closed by hand before the next step.
  d.listMenu->hide();

  d.favouritesList->setCurrentRow(0);
  d.favouritesListMousePressed(Qt::RightButton, QPoint(0, 0));
  EXPECT_TRUE(d.fileInfoItem->isEnabled());
  d.listMenu->hide();
  d.fileInfoItemClicked();
  EXPECT_EQ(r.info, QStringList{real});

  d.favouritesList->setCurrentRow(1);  // a favourite whose file is gone
  d.fileInfoItemClicked();
  ASSERT_EQ(sv.boxes.shown.size(), 1u);
  EXPECT_EQ(sv.boxes.shown[0].text, "FILE :\n\n/gone/away.mid\n\nNot Found !");
  EXPECT_EQ(sv.boxes.shown[0].icon, MsgIcon::Critical);
  d.addToPlaylistItemClicked();
  // Adding to the playlist does not ask whether the file exists: the path just reported as missing
  // is passed on all the same.
  EXPECT_EQ(r.added, QStringList{"/gone/away.mid"});

  // Open after a deletion: the deletion is dropped, the CD track opens by its reference.
  d.favouritesList->setCurrentRow(0);
  d.removeButtonClicked();
  // With the first line removed, row 1 is the CD track, not the missing file.
  d.favouritesList->setCurrentRow(1);
  d.openItemClicked();
  // The listed name "CD Track 5" is turned into the reference "CD 5", while a file is opened by
  // its path.
  EXPECT_EQ(d.chosenToOpen(), "CD 5");
  // Opening closes the dialog without saving, so the favourite removed a moment ago is still at
  // key 0.
  EXPECT_EQ(sv.store.read("Favor", "0", ""), real);
}

TEST(FavouritesOrganiser, ShowFunctionOpensTheChosenFavouriteOnlyAfterTheDialogHasClosed) {
  FakeDialogServices sv;
  fill(sv.store, "Favor", {"/m/a.mid"});
  Recorder r;
  bool dialogGoneAtOpen = false;
  // Notes at the moment of the call whether a modal dialog is still up, which could not be told
  // after the function has returned.
  struct Opener : Recorder {
    bool* gone;
    void openFavourite(const QString& ref) override {
      *gone = QApplication::activeModalWidget() == nullptr;
      Recorder::openFavourite(ref);
    }
  } opener;
  opener.gone = &dialogGoneAtOpen;
  int bracketed = 0;
  sv.s.bracketed = [&](const std::function<void()>& f) {
    ++bracketed;
    f();
  };
  // The organiser runs its own event loop and returns only when closed, so the clicks are queued
  // beforehand and run inside that loop.
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<FavouritesOrganiserDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->favouritesList->setCurrentRow(0);
    d->openItemClicked();
  });
  showFavouritesOrganiser(sv.s, opener);
  EXPECT_EQ(opener.opened, QStringList{"/m/a.mid"});
  EXPECT_TRUE(dialogGoneAtOpen);
  EXPECT_EQ(bracketed, 1);
}

TEST(FavouritesOrganiser, KeysOfTheDialog) {
  FakeDialogServices sv;
  fill(sv.store, "Favor", {"/m/a.mid"});
  Recorder r;
  // Sends the key straight to the list, which has the focus in use, so the dialog must catch it
  // there. The event is handled before the call returns.
  auto press = [](QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, m);
    QApplication::sendEvent(w, &e);
  };
  {
    FavouritesOrganiserDialog d(sv.s, &r);
    press(d.favouritesList, Qt::Key_F1);
    EXPECT_EQ(sv.help, QList<int>{0});
    d.clearAllButtonClicked();
    press(d.favouritesList, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Escape must throw away the clearing done just before it.
    EXPECT_EQ(sv.store.read("Favor", "0", ""), "/m/a.mid");
  }
  {
    FavouritesOrganiserDialog d(sv.s, &r);
    d.clearAllButtonClicked();
    press(d.favouritesList, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The fallback "x" shows that the key was really written blank; a missing key would read "x".
    EXPECT_EQ(sv.store.read("Favor", "0", "x"), "");
  }
}

TEST(FavouritesOrganiser, WhatOkWroteIsThereAtTheNextStart) {
  const QString file = qvtest::tempPath("config/Quavermoor/Quavermoor.conf");
  // Commas, ampersands, quotes and the ":=" separator all have a meaning in the settings file, the
  // menu or the organiser's lines, so these names test that each survives being written and read
  // again.
  const QStringList values = {"/music/Bach, J. S./Fuga in sol minore.mid", "/music/Rock & Roll/a:=b.mid",
                              "/music/\"quoted\" name.mp3", "CD Track 12"};
  {
    IniSettingsStore store(file);
    // Each call puts its entry on top, so the values are added from last to first and values[0]
    // ends at key 0.
    for (int i = 0; i < values.size(); ++i) storeFavourite(store, values[values.size() - 1 - i]);
    DialogServices s;
    s.settings = &store;
    // No receiver for the actions is given, and OK has to work without one.
    FavouritesOrganiserDialog d(s, nullptr);
    // Row 3 is the CD track, which leaves the three file paths to be found again.
    d.favouritesList->setCurrentRow(3);
    d.removeButtonClicked();
    d.okButtonClicked();
    // Brings the values to disk before a second store object reads the same file, as a new start
    // of the program would.
    store.flush();
  }
  IniSettingsStore again(file);
  EXPECT_EQ(readFavouritesList(again), values.mid(0, 3));
  FavouritesOrganiser o(again);
  EXPECT_EQ(o.line(0), QString("Fuga in sol minore.mid").leftJustified(70) + ":=" + values[0]);
}
