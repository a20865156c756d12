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

#include "app/favourites/techfav.h"
#include "player/mainwindow/techplay.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "app/help.h"
#include "program_run.h"
#include "list_window_table.h"

using qvtable::key;
using qvtable::mouse;
using qvtable::Row;

namespace {
// The whole program with three favourites, one of them with a long name.
struct FavouritesRun {
  FakeDeviceProgram run;
  QString folder = qvtest::tempPath("favourites-table");
  QString a, b, longName;

  FavouritesRun() {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    a = folder + "/a.wav";
    b = folder + "/b.wav";
    longName = folder + "/" + QString(60, 'x') + ".wav";
    for (const QString& f : {a, b, longName}) QFile::copy(qvtest::fixture("media/tone.wav"), f);
    run.start({});
    for (const QString& f : {a, b, longName}) run.playable(f, 30);
  }
  // What a row sees only once the organiser has closed (Open opens the favourite then).
  std::function<void()> onceClosed;
  TechPlay& main() { return *run.program->mainWindow(); }
  TechFav* w() { return qobject_cast<TechFav*>(QApplication::activeModalWidget()); }
  // The stored favourites a, b and the long name, and `inside` run while the organiser shows them.
  void shown(const std::function<void()>& inside) {
    const QStringList stored{a, b, longName};
    for (int i = 0; i < 20; ++i) run.tm.SaveSetting("Favor", QString::number(i), i < 3 ? stored[i] : QString());
    run.program->loadFavouritesMenu();
    bool ran = false;
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [this, inside, poll, &ran] {
      if (!w()) return;
      poll->stop();
      poll->deleteLater();
      ran = true;
      inside();
      if (w()) w()->reject();
    });
    poll->start();
    main().action("Favorg")->trigger();
    EXPECT_TRUE(ran);
    if (onceClosed) std::exchange(onceClosed, nullptr)();
  }
  QStringList lines() {
    QStringList out;
    for (int i = 0; i < w()->ListFav->count(); ++i) out << w()->organiser().value(i);
    return out;
  }
  QStringList stored() {
    QStringList out;
    for (int i = 0; i < 20; ++i)
      if (const QString v = run.tm.GetSetting("Favor", QString::number(i), QString()); !v.isEmpty()) out << v;
    return out;
  }
  QStringList menuItems() {
    QStringList out;
    for (QAction* x : main().menuOpen()->findChild<QMenu*>("Menufav")->actions())
      if (x->objectName() == "favdummy" && x->isVisible()) out << x->text();
    return out;
  }
  QPoint lineCentre(int i) { return w()->ListFav->visualItemRect(w()->ListFav->item(i)).center(); }
  void click(int i) { mouse(w()->ListFav->viewport(), lineCentre(i)); }
  void rightClick(int i) { mouse(w()->ListFav->viewport(), lineCentre(i), Qt::RightButton); }
  void choose(QAction* item) {
    if (QMenu* m = qobject_cast<QMenu*>(item->parent())) m->hide();
    item->trigger();
  }
};
}  // namespace

TEST(FavouritesOrganiserTable, EveryControlAndKeyReachesItsEffect) {
  FavouritesRun p;
  auto of = [&p](auto member) { return [&p, member]() -> QObject* { return p.w() ? p.w()->*member : nullptr; }; };
  const QString a = p.a, b = p.b, longName = p.longName;
  const QStringList all{a, b, longName};
  qvtable::SeenModal modal;

  const std::vector<Row> rows = {
      {"a click on a favourite with a long name shows the name", of(&TechFav::ListFav), {}, [&] { p.click(2); },
       [&] {
         EXPECT_EQ(p.w()->ListFav->toolTip(), " " + QFileInfo(longName).fileName() + " ");
         EXPECT_TRUE(p.w()->cmdDel->isEnabled());
       }},
      {"Delete: the clicked favourite leaves the list", of(&TechFav::cmdDel), [&] { p.click(1); },
       [&] { p.w()->cmdDel->click(); },
       [&] {
         EXPECT_EQ(p.lines(), (QStringList{a, longName}));
         EXPECT_EQ(p.stored(), all);  // only OK writes
         EXPECT_FALSE(p.w()->cmdDel->isEnabled());
       }},
      {"Delete All: the list empties", of(&TechFav::cmdAll), {}, [&] { p.w()->cmdAll->click(); },
       [&] {
         EXPECT_EQ(p.w()->ListFav->count(), 0);
         EXPECT_EQ(p.stored(), all);
       }},
      {"OK: the list is stored and the menu follows", of(&TechFav::CmdOk),
       [&] {
         p.click(0);
         p.w()->cmdDel->click();
       },
       [&] { p.w()->CmdOk->click(); },
       [&] {
         EXPECT_EQ(p.w(), nullptr);
         EXPECT_EQ(p.stored(), (QStringList{b, longName}));
         EXPECT_EQ(p.menuItems(), (QStringList{b, longName}));
       }},
      {"Cancel: nothing is stored", of(&TechFav::CmdCancel), [&] { p.w()->cmdAll->click(); },
       [&] { p.w()->CmdCancel->click(); },
       [&] {
         EXPECT_EQ(p.w(), nullptr);
         EXPECT_EQ(p.stored(), all);
       }},
      {"Open, on the favourite right-clicked", of(&TechFav::QMOpen),
       [&] {
         p.click(0);
         p.rightClick(1);
         EXPECT_TRUE(p.w()->QMPopup->isVisible());
         EXPECT_EQ(p.w()->QMPopup->defaultAction(), p.w()->QMOpen);
       },
       [&] { p.choose(p.w()->QMOpen); },
       [&] {
         EXPECT_EQ(p.w(), nullptr);
         p.onceClosed = [&] {
           SCOPED_TRACE("Open, once the organiser has closed");
           EXPECT_EQ(p.run.program->transport()->currentFile(), b);
         };
       }},
      {"File Info, on the favourite right-clicked", of(&TechFav::QMInfo),
       [&] {
         p.rightClick(1);
         modal.watch(p.w());
       },
       [&] { p.choose(p.w()->QMInfo); },
       [&] {
         EXPECT_EQ(modal.name, "frmMessage");
         EXPECT_TRUE(modal.text.contains(b)) << modal.text.toStdString();
         EXPECT_NE(p.w(), nullptr);
       }},
      {"Add to Playlist, on the favourite right-clicked", of(&TechFav::QMPll),
       [&] {
         p.run.program->clear();
         p.rightClick(2);
       },
       [&] { p.choose(p.w()->QMPll); },
       [&] {
         ASSERT_EQ(p.run.program->playlist().count(), 1);
         EXPECT_EQ(p.run.program->playlist().pathAt(0), longName);
         EXPECT_NE(p.w(), nullptr);  // it stays open
       }},
      {"Remove, on the favourite right-clicked", of(&TechFav::QMDelete), [&] { p.rightClick(0); },
       [&] { p.choose(p.w()->QMDelete); }, [&] { EXPECT_EQ(p.lines(), (QStringList{b, longName})); }},
      {"Enter: OK", nullptr,
       [&] {
         p.click(2);
         p.w()->cmdDel->click();
       },
       [&] { key(p.w(), Qt::Key_Return); },
       [&] {
         EXPECT_EQ(p.w(), nullptr);
         EXPECT_EQ(p.stored(), (QStringList{a, b}));
       }},
      {"Esc: Cancel", nullptr, [&] { p.w()->cmdAll->click(); }, [&] { key(p.w(), Qt::Key_Escape); },
       [&] {
         EXPECT_EQ(p.w(), nullptr);
         EXPECT_EQ(p.stored(), all);
       }},
      {"Alt+F4: Cancel", nullptr, [&] { p.w()->cmdAll->click(); }, [&] { key(p.w(), Qt::Key_F4, Qt::AltModifier); },
       [&] {
         EXPECT_EQ(p.w(), nullptr);
         EXPECT_EQ(p.stored(), all);
       }},
      {"F1: the help", nullptr, {}, [&] { key(p.w(), Qt::Key_F1); },
       [&] {
         EXPECT_TRUE(qvtable::shown("HelpWindow"));
         // Usable above the organiser: the modal window the user reaches; Esc gives it back.
         ASSERT_NE(Help_Window(), nullptr);
         EXPECT_EQ(QApplication::activeModalWidget(), Help_Window());
         key(Help_Window(), Qt::Key_Escape);
         EXPECT_FALSE(qvtable::shown("HelpWindow"));
         EXPECT_NE(p.w(), nullptr);
       }},
  };
  p.shown([&] { qvtable::Expect_Every_Control_Has_A_Row(p.w(), rows); });
  qvtable::Run_Rows(rows, [&](const std::function<void()>& row) { p.shown(row); });
  p.main().cmdExit_Click();
  EXPECT_EQ(p.run.end->calls, 1);
}
