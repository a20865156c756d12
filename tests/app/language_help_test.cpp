#include <QApplication>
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
#include "app/help.h"
#include "app/language_dialog.h"
#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "support/test_env.h"

namespace {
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
    focusOnEnglish = d->focusWidget() == d->cmdEN;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &esc);
  });
  Choose_Language(l.tm);
  EXPECT_TRUE(focusOnEnglish);
  EXPECT_EQ(l.tm.LangCode, "EN");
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
  bool topmostWhileOpen = true;
  whenDialogShows([&](TechLan* d) {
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
  Show_Help(l.tm, 999);
  EXPECT_TRUE(Help_Window()->currentPage().isEmpty());
  EXPECT_TRUE(Help_Window()->browser()->toPlainText().contains("999.html"));
  End_Core(l.tm);
  EXPECT_EQ(Help_Window(), nullptr);
}
