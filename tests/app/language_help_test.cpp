/*
 * Exercises the language choice and the help window through real Qt widgets. A modal dialog blocks
 * the code that opens it, so a test first queues its action on a timer, then makes the blocking
 * call; the action clicks or presses keys from inside the dialog's event loop and leaves its
 * findings in variables that are checked after the call returns. The help window is shared by the
 * whole process, is reached through Help_Window, and is gone after End_Core.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/core_paths.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/frmtip.h"
#include "app/dialogs/techcre.h"
#include "app/dialogs/techurl.h"
#include "app/favourites/techfav.h"
#include "app/file_types/techlink.h"
#include "app/core_start.h"
#include "app/help.h"
#include "app/language_dialog.h"
#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "support/test_env.h"

namespace {
// `top` points into tm, which owns the fake, so a test can ask which windows are topmost. The
// application folder is set here because the help pages and the message file are found from it.
struct Lang {
  Techmod2 tm;
  FakeWindowTopmost* top;
  Lang() {
    tm.settings = std::make_unique<MemorySettingsStore>();
    auto t = std::make_unique<FakeWindowTopmost>();
    top = t.get();
    tm.topmost = std::move(t);
    Set_App_Dir(tm, Resolve_App_Dir());
  }
};

// Acts on the language dialog once it is shown modally.
void whenDialogShows(std::function<void(TechLan*)> act) {
  // A zero timer fires when an event loop next runs, which is the dialog's own loop once it is
  // modal. Queue it before the call that opens the dialog: that call does not return until the
  // dialog closes.
  QTimer::singleShot(0, [act] {
    auto* dlg = qobject_cast<TechLan*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    act(dlg);
  });
}
}  // namespace

TEST(Language, FirstRunAsksAndStoresTheChoice) {
  Lang l;
  whenDialogShows([](TechLan* d) {
    EXPECT_EQ(d->windowTitle(), " Quavermoor");
    EXPECT_EQ(d->findChild<QLabel*>("Label1")->text(), "Select the language              Selezionare la lingua ");
    d->cmdIT->click();
  });
  Init_Core(l.tm);
  EXPECT_EQ(l.tm.LangCode, "IT");
  EXPECT_EQ(l.tm.GetSetting("UserDef", "Language", ""), "IT");
  EXPECT_EQ(l.tm.MsgSection, "msgIT");
  EXPECT_TRUE(l.tm.HelpPath.endsWith("help/QV_IT/"));
  EXPECT_EQ(l.tm.Msg(1022, "Not Found !"), "Non trovato !");
}

TEST(Language, EscapeKeepsTheCodeAndStoresItAgain) {
  Lang l;
  l.tm.LangCode = "EN";
  bool focusOnEnglish = false;
  whenDialogShows([&](TechLan* d) {
    // Noted while the dialog is open, since its focus means nothing after it closes: the button of
    // the current language should hold it.
    focusOnEnglish = d->focusWidget() == d->cmdEN;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &esc);
  });
  Choose_Language(l.tm);
  EXPECT_TRUE(focusOnEnglish);
  EXPECT_EQ(l.tm.LangCode, "EN");
  // The default ? tells a missing setting from a stored empty one, which matters for the empty
  // code stored below.
  EXPECT_EQ(l.tm.GetSetting("UserDef", "Language", "?"), "EN");

  // Alt+F4 on a first run: the empty code is stored, every text stays English.
  l.tm.LangCode.clear();
  whenDialogShows([](TechLan* d) {
    QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(d, &altF4);
  });
  Choose_Language(l.tm);
  EXPECT_EQ(l.tm.GetSetting("UserDef", "Language", "?"), "");
  EXPECT_EQ(l.tm.MsgSection, "msg  ");
  EXPECT_EQ(l.tm.Msg(1022, "Not Found !"), "Not Found !");
}

TEST(Language, ChoosingTheSameLanguageStoresItAgain) {
  Lang l;
  l.tm.LangCode = "IT";
  Build_Language_Paths(l.tm);
  const QString help = l.tm.HelpPath;
  whenDialogShows([](TechLan* d) { d->cmdIT->click(); });
  Choose_Language(l.tm);
  EXPECT_EQ(l.tm.LangCode, "IT");
  EXPECT_EQ(l.tm.GetSetting("UserDef", "Language", "?"), "IT");
  EXPECT_EQ(l.tm.HelpPath, help);
}

TEST(Language, DialogIsBracketedWhenAlwaysOnTop) {
  Lang l;
  QWidget main;
  l.tm.MainWindow = &main;
  l.tm.config.AlwaysOnTop = true;
  Set_Topmost(l.tm, &main, true);
  // Starts as true so that the test fails if the queued action never runs.
  bool topmostWhileOpen = true;
  whenDialogShows([&](TechLan* d) {
    // The main window must give up its place on top while the dialog is open, or it could cover
    // the dialog.
    topmostWhileOpen = l.top->isTopmost(&main);
    d->cmdEN->click();
  });
  Choose_Language(l.tm);
  EXPECT_FALSE(topmostWhileOpen);
  EXPECT_TRUE(l.top->isTopmost(&main));
  EXPECT_EQ(l.tm.LangCode, "EN");
}

TEST(Help, EveryTopicHasAPageInBothLanguages) {
  Lang l;
  for (const char* code : {"EN", "IT"}) {
    l.tm.LangCode = code;
    Build_Language_Paths(l.tm);
    for (int ctx : HelpContext::All) {
      const QString page = Help_Page_Path(l.tm, ctx);
      EXPECT_EQ(page, l.tm.HelpPath + Help_Page_Name(ctx)) << code << ctx;
      QFile f(page);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      // An existing but nearly empty page would pass the open, so a page must also exceed 300
      // bytes.
      EXPECT_GT(f.size(), 300) << page.toStdString();
    }
  }
}

TEST(Help, ShowHelpOpensTheTopicAndFallsBack) {
  Lang l;
  l.tm.LangCode = "IT";
  Build_Language_Paths(l.tm);
  Show_Help(l.tm, HelpContext::Shortcuts);
  ASSERT_NE(Help_Window(), nullptr);
  EXPECT_TRUE(Help_Window()->isVisible());
  EXPECT_EQ(Help_Window()->browser()->source().toLocalFile(), l.tm.HelpPath + "122.html");
  EXPECT_TRUE(Help_Window()->browser()->toPlainText().contains("tasti rapidi"));
  EXPECT_TRUE(QFile::exists(l.tm.HelpIndex));
  EXPECT_EQ(Help_Window()->findChild<QPushButton*>("cmdContents")->text(), "Argomenti della guida");

  // A language without pages shows the English ones; a topic without a page says so.
  l.tm.LangCode.clear();
  Build_Language_Paths(l.tm);
  Show_Help(l.tm, HelpContext::Contents);
  EXPECT_TRUE(Help_Window()->currentPage().endsWith("help/QV_EN/index.html"));
  // No page exists for 999: currentPage is empty and the text shown names the file looked for.
  Show_Help(l.tm, 999);
  EXPECT_TRUE(Help_Window()->currentPage().isEmpty());
  EXPECT_TRUE(Help_Window()->browser()->toPlainText().contains("999.html"));
  End_Core(l.tm);
  EXPECT_EQ(Help_Window(), nullptr);
}

namespace {
// The organiser needs an object to call; the test below takes no interest in what it reports.
struct NoFavourites : FavouriteActions {
  void openFavourite(const QString&) override {}
  void showFileInfo(const QString&) override {}
  void addToPlaylist(const QString&) override {}
  void favouritesChanged() override {}
};

// A key goes to the widget with the focus, as from a keyboard, and climbs to its parents if not
// accepted. The target is picked once, so the release goes to the same widget even if the press
// moved the focus.
void press(QWidget* w, int key) {
  QWidget* target = w->focusWidget() ? w->focusWidget() : w;
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &up);
}
}  // namespace

// Help asked for inside a modal dialog (F1, or the tip window's Help button) opens above it and
// answers at once: it is the modal window the user can reach, wholly on the screen, and Esc gives
// the dialog back.
TEST(Help, FromEveryModalDialogItIsUsableOnTheScreenAndEscClosesIt) {
  Lang l;
  l.tm.LangCode = "EN";
  Build_Language_Paths(l.tm);
  FakeFileAssociations associations;
  FakeShellOpener opener;
  DialogServices s = Dialog_Services(l.tm);
  s.fileAssociations = &associations;
  s.shellOpener = &opener;
  NoFavourites favourites;
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect avail = screen->availableGeometry();
  // The window remembers a size taller than the screen: it still opens wholly on it.
  Show_Help(l.tm, HelpContext::Contents);
  ASSERT_NE(Help_Window(), nullptr);
  // With an available height of 700 starting at 0, the window is asked to be 1000 high with its
  // top at 599, so most of it would hang below the screen. The next opening has to correct that.
  Help_Window()->resize(avail.width() / 2, avail.height() + 300);
  Help_Window()->move(avail.left() + 10, avail.bottom() - 100);
  Help_Window()->close();

  struct Case {
    const char* what;
    std::function<void()> open;
    std::function<void(QWidget*)> askHelp;
  };
  auto f1 = [](QWidget* d) { press(d, Qt::Key_F1); };
  const std::vector<Case> cases = {
      {"about box", [&] { Show_About_Box(s, nullptr); }, f1},
      {"address dialog", [&] { Show_Address_Dialog(s); }, f1},
      {"favourites organiser", [&] { Show_Favourites_Organiser(s, favourites); }, f1},
      {"file types", [&] { Show_File_Types(s); }, f1},
      {"tip of the day", [&] { Show_Tip_Of_Day(s); }, f1},
      {"tip of the day, its Help button",
       [&] { Show_Tip_Of_Day(s); },
       [](QWidget* d) {
         QAbstractButton* help = d->findChild<QAbstractButton*>("cmdHelp");
         ASSERT_NE(help, nullptr);
         help->click();
       }},
  };
  for (const Case& c : cases) {
    // All false, so a queued action that stops early or never runs fails the checks.
    bool reached = false, onScreen = false, gaveBack = false, closed = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr) << c.what;
      c.askHelp(dialog);
      HelpWindow* help = Help_Window();
      ASSERT_NE(help, nullptr) << c.what;
      // Visible is not enough: Qt keeps input from windows that the active modal one blocks, so
      // help itself has to be that one.
      reached = help->isVisible() && QApplication::activeModalWidget() == help;
      onScreen = avail.contains(help->frameGeometry());
      press(help, Qt::Key_Escape);
      closed = !help->isVisible();
      gaveBack = QApplication::activeModalWidget() == dialog;
      // Ends the dialog's loop, without which c.open() below would not return.
      dialog->close();
    });
    c.open();
    EXPECT_TRUE(reached) << c.what;
    EXPECT_TRUE(onScreen) << c.what;
    EXPECT_TRUE(closed) << c.what;
    EXPECT_TRUE(gaveBack) << c.what;
  }
  // Opened with no dialog open it is an ordinary window again.
  Show_Help(l.tm, HelpContext::Contents);
  EXPECT_EQ(Help_Window()->windowModality(), Qt::NonModal);
  EXPECT_TRUE(avail.contains(Help_Window()->frameGeometry()));
  End_Core(l.tm);
}
