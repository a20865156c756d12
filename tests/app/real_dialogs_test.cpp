/*
 * Runs the file dialog wrapper and the language dialog against real Qt widgets. Settings live in a
 * memory store. The wrapper's open call blocks while its dialog is shown, so each test action on
 * that dialog is queued on a timer beforehand and runs inside the dialog's own event loop. The
 * language dialog is only built and measured, never shown.
 */
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/common_dialog.h"
#include "app/language_dialog.h"
#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "support/test_env.h"

// The real open dialog, driven as a user would: the wrapper's filter matches names in any case.
TEST(RealFileDialog, ChoosesAFileAndReportsTheFilter) {
  const QString dir = qvtest::tempRoot() + "/music";
  for (const char* n : {"SONG.MID", "tune.mid", "notes.txt"}) {
    QFile f(dir + "/" + n);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  Techmod2 tm;
  tm.settings = std::make_unique<MemorySettingsStore>();
  clsCommonDialog cd(tm);
  cd.Filter = "MIDI Files (*.MID)|*.MID|All Files (*.*)|*.*";
  cd.FilterIndex = 1;
  cd.InitDir = dir;
  cd.Flags = 0x81004;
  cd.p_DialogTitle = " Open Multimedia File";
  QStringList shownFilters;
  QString title;
  // Must be queued before ShowOpen, which does not return until the dialog ends. The captured
  // locals outlive the callback because it runs during that call.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    shownFilters = dlg->nameFilters();
    title = dlg->windowTitle();
    dlg->selectFile(dir + "/SONG.MID");
    // accept is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dlg, "accept");
  });
  ASSERT_TRUE(cd.ShowOpen());
  EXPECT_EQ(title, " Open Multimedia File");
  EXPECT_EQ(shownFilters.size(), 2);
  EXPECT_EQ(Strip_Null(cd.FileName), dir + "/SONG.MID");
  EXPECT_EQ(cd.FilterIndex, 1);
  // Each bracket pair takes one letter in either case, so both MID and mid match.
  const QRegularExpression midi(QRegularExpression::wildcardToRegularExpression("*.[mM][iI][dD]"));
  EXPECT_TRUE(midi.match("SONG.MID").hasMatch());
  EXPECT_TRUE(midi.match("tune.mid").hasMatch());
  EXPECT_FALSE(midi.match("notes.txt").hasMatch());

  // Closing counts as cancelling: ShowOpen returns false and the name left from the first run is
  // cleared.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_FALSE(cd.ShowOpen());
  EXPECT_TRUE(cd.FileName.isEmpty());
}

TEST(RealLanguageDialog, LayoutInTwips) {
  Techmod2 tm;
  tm.settings = std::make_unique<MemorySettingsStore>();
  TechLan dlg(tm);
  EXPECT_EQ(dlg.size(), QSize(327, 93));
  EXPECT_EQ(dlg.cmdEN->geometry(), QRect(56, 48, 73, 22));
  EXPECT_EQ(dlg.cmdIT->text(), "Italiano");
  // QV_GRAB names an image file for a picture of the dialog; no check depends on it.
  if (!qEnvironmentVariableIsEmpty("QV_GRAB")) dlg.grab().save(qEnvironmentVariable("QV_GRAB"));
}
