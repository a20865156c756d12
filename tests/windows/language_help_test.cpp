/*
 * Runs the language dialog, the help window and the program's modal dialogs on a real event loop,
 * with settings kept in memory. A modal call blocks, so a test first queues its clicks and keys on
 * a zero timer, and the dialog's own loop then runs them. The language code in the services
 * decides the message section at once, but the help paths follow only when they are built again,
 * so the tests call buildLanguagePaths after setLanguage. The help window is one shared object:
 * the tests that open it finish with closeHelpWindow and endCore, so it does not carry over into
 * the next test.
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
#include "app/core_start.h"
#include "app/services.h"
#include "app/shared_procs.h"
#include "support/test_env.h"
#include "windows/dialogs/about_box.h"
#include "windows/dialogs/address_dialog.h"
#include "windows/dialogs/dialog_services.h"
#include "windows/dialogs/tip_of_the_day.h"
#include "windows/favourites/favourites_organiser_dialog.h"
#include "windows/file_types/file_types_dialog.h"
#include "windows/help_window.h"
#include "windows/language_dialog.h"

namespace {
struct Lang {
  Services services;
  FakeWindowTopmost* top;
  Lang() {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    auto t = std::make_unique<FakeWindowTopmost>();
    // The pointer is taken before the services become the owner, so a test can still question the
    // fake. It is valid only as long as the services keep that object.
    top = t.get();
    services.setTopmost(std::move(t));
    setAppDir(services, resolveAppDir());
  }
};

// Acts on the language dialog once it is shown modally.
void whenDialogShows(std::function<void(LanguageDialog*)> act) {
  // Call this before the blocking call: the timer fires once the dialog's loop runs. act is
  // captured by copy because the parameter is gone by then, and it has to close the dialog or the
  // modal call does not return.
  QTimer::singleShot(0, [act] {
    auto* dlg = qobject_cast<LanguageDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    act(dlg);
  });
}
}  // namespace

TEST(Language, FirstRunAsksAndStoresTheChoice) {
  Lang l;
  whenDialogShows([](LanguageDialog* d) {
    EXPECT_EQ(d->windowTitle(), " Quavermoor");
    // One label carries both languages, since at this point none has been chosen.
    EXPECT_EQ(d->findChild<QLabel*>("languageLabel")->text(),
              "Select the language              Selezionare la lingua ");
    d->italianButton->click();
  });
  // The dialog is handed in as a callback, and initCore runs it because the fresh store holds no
  // language.
  initCore(l.services, [&l] { runLanguageDialog(l.services); });
  EXPECT_EQ(l.services.languageCode(), "IT");
  EXPECT_EQ(l.services.getSetting("UserDef", "Language", ""), "IT");
  EXPECT_EQ(l.services.messageSection(), "msgIT");
  EXPECT_TRUE(l.services.paths().helpPath.endsWith("help/QV_IT/"));
  // Message 1022 is looked up in the section for IT; the English text passed along is what comes
  // back when there is no entry.
  EXPECT_EQ(l.services.msg(1022, "Not Found !"), "Non trovato !");
}

TEST(Language, EscapeKeepsTheCodeAndStoresItAgain) {
  Lang l;
  l.services.setLanguage("EN");
  bool focusOnEnglish = false;
  whenDialogShows([&](LanguageDialog* d) {
    // The focus is noted while the dialog is open and checked after it has closed.
    focusOnEnglish = d->focusWidget() == d->englishButton;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &esc);
  });
  runLanguageDialog(l.services);
  EXPECT_TRUE(focusOnEnglish);
  EXPECT_EQ(l.services.languageCode(), "EN");
  EXPECT_EQ(l.services.getSetting("UserDef", "Language", "?"), "EN");

  // Alt+F4 on a first run: the empty code is stored, every text stays English.
  l.services.setLanguage(QString());
  whenDialogShows([](LanguageDialog* d) {
    QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(d, &altF4);
  });
  runLanguageDialog(l.services);
  // The default "?" tells a stored empty code from a key that was not written, which would give
  // "?" here.
  EXPECT_EQ(l.services.getSetting("UserDef", "Language", "?"), "");
  // An empty code is padded to two blanks, so the section name becomes "msg" and two spaces, and
  // the lookup below falls back to the English text.
  EXPECT_EQ(l.services.messageSection(), "msg  ");
  EXPECT_EQ(l.services.msg(1022, "Not Found !"), "Not Found !");
}

TEST(Language, ChoosingTheSameLanguageStoresItAgain) {
  Lang l;
  l.services.setLanguage("IT");
  buildLanguagePaths(l.services);
  const QString help = l.services.paths().helpPath;
  whenDialogShows([](LanguageDialog* d) { d->italianButton->click(); });
  runLanguageDialog(l.services);
  EXPECT_EQ(l.services.languageCode(), "IT");
  EXPECT_EQ(l.services.getSetting("UserDef", "Language", "?"), "IT");
  // Choosing IT again leaves the help path as it was, with nothing added a second time.
  EXPECT_EQ(l.services.paths().helpPath, help);
}

TEST(Language, DialogIsBracketedWhenAlwaysOnTop) {
  Lang l;
  QWidget main;
  l.services.setMainWindow(&main);
  l.services.settings().alwaysOnTop = true;
  // Both the setting and the window's actual state are put on, as they would be in the running
  // program.
  setWindowTopmost(l.services, &main, true);
  // Starts as true so that the test fails if the callback does not run. The state has to be off
  // while the dialog is open and on again after it returns.
  bool topmostWhileOpen = true;
  whenDialogShows([&](LanguageDialog* d) {
    topmostWhileOpen = l.top->isTopmost(&main);
    d->englishButton->click();
  });
  runLanguageDialog(l.services);
  EXPECT_FALSE(topmostWhileOpen);
  EXPECT_TRUE(l.top->isTopmost(&main));
  EXPECT_EQ(l.services.languageCode(), "EN");
}

TEST(Help, EveryTopicHasAPageInBothLanguages) {
  Lang l;
  for (const char* code : {"EN", "IT"}) {
    l.services.setLanguage(code);
    buildLanguagePaths(l.services);
    for (int ctx : helpContext::All) {
      const QString page = helpPagePath(l.services, ctx);
      // A language without pages is served the English ones, so the path is compared with the
      // language's own folder to show that no such fallback took place.
      EXPECT_EQ(page, l.services.paths().helpPath + helpPageName(ctx)) << code << ctx;
      QFile f(page);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      // The size catches a page that exists but is empty or nearly so.
      EXPECT_GT(f.size(), 300) << page.toStdString();
    }
  }
}

TEST(Help, ShowHelpOpensTheTopicAndFallsBack) {
  Lang l;
  l.services.setLanguage("IT");
  buildLanguagePaths(l.services);
  openHelp(l.services, helpContext::Shortcuts);
  ASSERT_NE(helpWindow(), nullptr);
  EXPECT_TRUE(helpWindow()->isVisible());
  // The Shortcuts topic is served by 122.html. The browser holds a URL, hence the conversion to a
  // file path.
  EXPECT_EQ(helpWindow()->browser()->source().toLocalFile(), l.services.paths().helpPath + "122.html");
  EXPECT_TRUE(helpWindow()->browser()->toPlainText().contains("tasti rapidi"));
  EXPECT_TRUE(QFile::exists(l.services.paths().helpIndex));
  EXPECT_EQ(helpWindow()->findChild<QPushButton*>("contentsButton")->text(), "Argomenti della guida");

  // A language without pages shows the English ones; a topic without a page says so.
  l.services.setLanguage(QString());
  buildLanguagePaths(l.services);
  openHelp(l.services, helpContext::Contents);
  EXPECT_TRUE(helpWindow()->currentPage().endsWith("help/QV_EN/index.html"));
  openHelp(l.services, 999);
  // For a topic without a page the current page is empty, and the text shown names the file that
  // was looked for.
  EXPECT_TRUE(helpWindow()->currentPage().isEmpty());
  EXPECT_TRUE(helpWindow()->browser()->toPlainText().contains("999.html"));
  closeHelpWindow();
  endCore(l.services);
  EXPECT_EQ(helpWindow(), nullptr);
}

namespace {
// Fills the organiser's interface with calls that do nothing, as the test only asks for help
// there.
struct NoFavourites : FavouriteActions {
  void openFavourite(const QString&) override {}
  void showFileInfo(const QString&) override {}
  void addToPlaylist(const QString&) override {}
  void favouritesChanged() override {}
};

void press(QWidget* w, int key) {
  // Keys go to the widget with the focus, as from a keyboard, and to the window itself if there is
  // none. The target is looked up once, so the release reaches the same widget even when the press
  // moves the focus.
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
  l.services.setLanguage("EN");
  buildLanguagePaths(l.services);
  FakeFileAssociations associations;
  FakeShellOpener opener;
  DialogServices s = makeDialogServices(l.services);
  // Fakes stand in for the desktop's registrations and the shell, so opening these dialogs changes
  // nothing outside the test.
  s.fileAssociations = &associations;
  s.shellOpener = &opener;
  NoFavourites favourites;
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect avail = screen->availableGeometry();
  // The window remembers a size taller than the screen: it still opens wholly on it.
  openHelp(l.services, helpContext::Contents);
  ASSERT_NE(helpWindow(), nullptr);
  // With 800 pixels available the window is left 1100 high and starting about 100 above the bottom
  // edge, so it has to be both shrunk and moved when it opens again.
  helpWindow()->resize(avail.width() / 2, avail.height() + 300);
  helpWindow()->move(avail.left() + 10, avail.bottom() - 100);
  helpWindow()->close();

  // open blocks until its dialog has closed; askHelp runs in between and is given that dialog.
  struct Case {
    const char* what;
    std::function<void()> open;
    std::function<void(QWidget*)> askHelp;
  };
  auto f1 = [](QWidget* d) { press(d, Qt::Key_F1); };
  const std::vector<Case> cases = {
      {"about box", [&] { showAboutBox(s, nullptr); }, f1},
      {"address dialog", [&] { showAddressDialog(s); }, f1},
      {"favourites organiser", [&] { showFavouritesOrganiser(s, favourites); }, f1},
      {"file types", [&] { runFileTypesDialog(s); }, f1},
      {"tip of the day", [&] { runTipOfTheDay(s); }, f1},
      {"tip of the day, its Help button",
       [&] { runTipOfTheDay(s); },
       [](QWidget* d) {
         QAbstractButton* help = d->findChild<QAbstractButton*>("helpButton");
         ASSERT_NE(help, nullptr);
         help->click();
       }},
  };
  for (const Case& c : cases) {
    // All four start as false, so a callback that stops early fails the checks below, which name
    // the case.
    bool reached = false, onScreen = false, gaveBack = false, closed = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr) << c.what;
      c.askHelp(dialog);
      HelpWindow* help = helpWindow();
      ASSERT_NE(help, nullptr) << c.what;
      // Being visible is not enough: a modal dialog takes the input from other windows, so the
      // help window must itself be the active modal one.
      reached = help->isVisible() && QApplication::activeModalWidget() == help;
      onScreen = avail.contains(help->frameGeometry());
      press(help, Qt::Key_Escape);
      closed = !help->isVisible();
      gaveBack = QApplication::activeModalWidget() == dialog;
      // Ends the loop inside c.open(). The flags are captured by reference, which works because
      // c.open() is still running at this point.
      dialog->close();
    });
    c.open();
    EXPECT_TRUE(reached) << c.what;
    EXPECT_TRUE(onScreen) << c.what;
    EXPECT_TRUE(closed) << c.what;
    EXPECT_TRUE(gaveBack) << c.what;
  }
  // Opened with no dialog open it is an ordinary window again.
  openHelp(l.services, helpContext::Contents);
  // The cases above opened it as a modal window, and that must not stick.
  EXPECT_EQ(helpWindow()->windowModality(), Qt::NonModal);
  EXPECT_TRUE(avail.contains(helpWindow()->frameGeometry()));
  closeHelpWindow();
  endCore(l.services);
}
