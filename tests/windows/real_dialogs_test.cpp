/*
 * Opens the real file dialog through its wrapper and builds the real language dialog, to check
 * what the user sees and what the caller gets back. The file test acts from a zero timer, because
 * showOpen blocks until the dialog is closed.
 */
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/services.h"
#include "support/test_env.h"
#include "windows/common_dialog.h"
#include "windows/language_dialog.h"

// The real open dialog, driven as a user would: the wrapper's filter matches names in any case.
TEST(RealFileDialog, ChoosesAFileAndReportsTheFilter) {
  const QString dir = qvtest::tempRoot() + "/music";
  for (const char* n : {"SONG.MID", "tune.mid", "notes.txt"}) {
    QFile f(dir + "/" + n);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  CommonDialog cd(services);
  // Labels and patterns alternate between bars, so this text holds two filters, and filterIndex
  // counts them from 1.
  cd.filter = "MIDI Files (*.MID)|*.MID|All Files (*.*)|*.*";
  cd.filterIndex = 1;
  cd.initDir = dir;
  cd.mode = FileDialogMode::ExistingFile;
  cd.title = " Open Multimedia File";
  QStringList shownFilters;
  QString title;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    shownFilters = dlg->nameFilters();
    title = dlg->windowTitle();
    dlg->selectFile(dir + "/SONG.MID");
    // Called by name because accept is protected in QFileDialog.
    QMetaObject::invokeMethod(dlg, "accept");
  });
  ASSERT_TRUE(cd.showOpen());
  EXPECT_EQ(title, " Open Multimedia File");
  EXPECT_EQ(shownFilters.size(), 2);
  EXPECT_EQ(cd.chosenFile(), dir + "/SONG.MID");
  EXPECT_EQ(cd.filterIndex, 1);
  const QRegularExpression midi(QRegularExpression::wildcardToRegularExpression("*.[mM][iI][dD]"));
  EXPECT_TRUE(midi.match("SONG.MID").hasMatch());
  EXPECT_TRUE(midi.match("tune.mid").hasMatch());
  EXPECT_FALSE(midi.match("notes.txt").hasMatch());

  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  // The same object held SONG.MID a moment ago; a cancelled dialog has to leave the list empty,
  // not with the earlier choice.
  EXPECT_FALSE(cd.showOpen());
  EXPECT_TRUE(cd.chosenFiles().isEmpty());
}

TEST(RealLanguageDialog, LayoutInTwips) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  LanguageDialog dlg(services);
  EXPECT_EQ(dlg.size(), QSize(327, 93));
  EXPECT_EQ(dlg.englishButton->geometry(), QRect(56, 48, 73, 22));
  EXPECT_EQ(dlg.italianButton->text(), "Italiano");
  // Setting QV_GRAB to a file name saves a picture of the dialog there.
  if (!qEnvironmentVariableIsEmpty("QV_GRAB")) dlg.grab().save(qEnvironmentVariable("QV_GRAB"));
}
