/*
 * Checks the shared helpers for paths, size texts, window centring, web addresses, the volume
 * control and the topmost state. Tests that reach the desktop go through a Services object filled
 * with fakes, which record calls and can be told to fail. A test sets a fake's state, calls the
 * helper, then reads what the fake recorded. These records grow over a test, so later checks count
 * from what earlier calls left behind.
 */
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/core_paths.h"
#include "app/services.h"
#include "app/shared_procs.h"
#include "support/test_env.h"
#include "windows/window_placing.h"

namespace {
// Holds a Services with its fakes installed, plus plain pointers through which a test steers and
// reads them. The pointers own nothing: the fakes are handed to services.
struct Fakes {
  Services services;
  FakeMessageBoxes* boxes;
  FakeShellOpener* shell;
  FakeMixerLauncher* mixer;
  FakeWindowTopmost* top;
  Fakes() {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    auto b = std::make_unique<FakeMessageBoxes>();
    // The pointer is taken before the move, since the unique_ptr is null afterwards.
    boxes = b.get();
    services.setMessageBoxes(std::move(b));
    auto s = std::make_unique<FakeShellOpener>();
    shell = s.get();
    services.setShellOpener(std::move(s));
    auto m = std::make_unique<FakeMixerLauncher>();
    mixer = m.get();
    services.setMixer(std::move(m));
    auto t = std::make_unique<FakeWindowTopmost>();
    top = t.get();
    services.setTopmost(std::move(t));
    // English is the starting language, so the texts compared below are English until a test
    // changes it and rebuilds the language paths.
    services.setLanguage("EN");
    setAppDir(services, resolveAppDir());
    buildWebAddresses(services);
  }
};
}  // namespace

TEST(SharedProcs, PathsNullsAndSplits) {
  struct Case { const char* path; const char* folder; const char* name; };
  // The folder keeps its final slash, so folder and name joined give the path again: "/home/u/"
  // and "a.mid". Without a slash the folder is empty, and after a final slash the name is.
  const Case cases[] = {{"/home/u/a.mid", "/home/u/", "a.mid"}, {"a.mid", "", "a.mid"},
                        {"/a.mid", "/", "a.mid"}, {"dir/", "dir/", ""}, {"", "", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(folderOfPath(c.path), c.folder) << c.path;
    EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
  }
  EXPECT_EQ(stripNull("abc"), "abc");
  // The length is passed because a literal read without it would end at the first null.
  EXPECT_EQ(stripNull(QString::fromLatin1("\0abc", 4)), "");
  EXPECT_EQ(stripNull(QString::fromLatin1("ab\0c", 4)), "ab");

  // The open dialog's buffer: one file, or the folder and the names.
  const QString one = QString("/m/a.mid") + QChar(0) + QString(20, ' ') + QChar(0);
  // The 20 blanks after the first null are padding and must not come back as a second name.
  EXPECT_EQ(splitString(one, QString(QChar(0))), QStringList{"/m/a.mid"});
  const QString many = QString("/m") + QChar(0) + "a.mid" + QChar(0) + "b.mid" + QChar(0) + QChar(0) + "   " + QChar(0);
  // The empty piece between the two nulls and the blank piece after it are both left out.
  EXPECT_EQ(splitString(many, QString(QChar(0))), (QStringList{"/m", "a.mid", "b.mid"}));
  QString rest;
  // With a rest argument only the first piece is returned. The delimiter is matched in any case
  // and dropped: "b" cuts "a|B|c" into "a|" and "|c".
  EXPECT_EQ(splitString("a|B|c", "b", &rest), (QStringList{"a|"}));
  EXPECT_EQ(rest, "|c");

  const QString file = qvtest::tempPath("f.mid");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_TRUE(fileExists(file));
  // A folder does not count as a file, and a pattern is not expanded to the names it would match.
  EXPECT_FALSE(fileExists(qvtest::tempRoot()));
  EXPECT_FALSE(fileExists(qvtest::tempRoot() + "/*.mid"));
  EXPECT_FALSE(fileExists(""));
}

TEST(SharedProcs, SizeTexts) {
  // Halves go to the even number: 1536 / 1024 is 1.5 and gives 2, 2560 gives 2.5 and also 2, 3584
  // gives 3.5 and 4.
  EXPECT_EQ(formatFileSize(1536), "2 K");
  EXPECT_EQ(formatFileSize(2560), "2 K");
  EXPECT_EQ(formatFileSize(3584), "4 K");
  Fakes f;
  struct Case { double size; const char* want; };
  // This overload rounds up instead, but ignores an excess below one hundredth: 1034 / 1024 is
  // about 1.0098 and stays 1 K, while 1035 / 1024 is about 1.0107 and becomes 2 K. Dots group the
  // thousands even in English: 123456789 / 1024 is about 120563.27 and reads 120.564 K. Zero gives
  // an empty text.
  const Case cases[] = {{0, ""}, {512, "512 bytes"}, {1023, "1023 bytes"}, {1024, "1 K"},
                        {1034, "1 K"}, {1035, "2 K"}, {1048576, "1.024 K"}, {123456789, "120.564 K"}};
  for (const Case& c : cases) EXPECT_EQ(formatFileSize(f.services, "", c.size), c.want) << c.size;
  EXPECT_EQ(formatFileSize(f.services, qvtest::tempPath("missing"), 0), "");
}

TEST(SharedProcs, CentringKeepsTheFormOnTheScreen) {
  const QRect screen(0, 0, 1000, 800);
  struct Case { QRect form, over; QPoint want; };
  // The form is centred first, then moved back onto the screen. In the first case x is 100 + (400
  // - 200) / 2 = 200. In the second x would be 800, so the right edge would reach 1100 and x drops
  // to 1000 - 300 = 700. A form larger than the screen keeps its top left corner visible at 0, 0.
  const Case cases[] = {
      {{0, 0, 200, 100}, {100, 100, 400, 300}, {200, 200}},  // fits
      {{0, 0, 300, 100}, {800, 100, 300, 100}, {700, 100}},  // passes the right edge
      {{0, 0, 200, 300}, {100, 700, 200, 100}, {100, 500}},  // passes the bottom
      {{0, 0, 400, 100}, {-300, 10, 100, 100}, {0, 10}},     // negative left
      {{0, 0, 1200, 900}, {0, 0, 1000, 800}, {0, 0}},        // larger than the screen
  };
  for (const Case& c : cases) EXPECT_EQ(centeredRect(c.form, c.over, screen).topLeft(), c.want);
  QWidget over, form;
  over.setGeometry(100, 100, 400, 300);
  form.resize(100, 50);
  form.showMinimized();
  // A minimised form must keep its position, so centreWindow has to leave it alone.
  const QPoint before = form.pos();
  centreWindow(&form, &over);
  EXPECT_EQ(form.pos(), before);
}

TEST(SharedProcs, OpenUrlReportsShellFailures) {
  Fakes f;
  openUrl(f.services);  // empty: the home page
  ASSERT_EQ(f.shell->opened.size(), 1u);
  EXPECT_EQ(f.shell->opened[0].host(), QString(kWebHost));
  EXPECT_TRUE(f.boxes->shown.empty());

  f.shell->success = false;  // the desktop has no application for it
  openUrl(f.services, "https://example.org/x");
  ASSERT_EQ(f.boxes->shown.size(), 1u);
  EXPECT_EQ(f.boxes->shown[0].text, "No association for file extension");
  EXPECT_EQ(f.boxes->shown[0].icon, MsgIcon::None);
  EXPECT_EQ(f.boxes->shown[0].buttons, MsgButtons::Ok);

  const size_t asked = f.shell->opened.size();
  // The two targets differ in what is missing: here the file alone, in the next call the folder
  // too, and each has its own text.
  openUrl(f.services, qvtest::tempPath("nofile.html"));
  openUrl(f.services, "/no/such/folder/page.html");
  ASSERT_EQ(f.boxes->shown.size(), 3u);
  EXPECT_EQ(f.boxes->shown[1].text, "File not found");
  EXPECT_EQ(f.boxes->shown[2].text, "Path not found");
  EXPECT_EQ(f.shell->opened.size(), asked);  // nothing missing is handed to the desktop

  // In Italian the same failure reads in Italian.
  f.services.setLanguage("IT");
  buildLanguagePaths(f.services);
  openUrl(f.services, "/no/such/folder/page.html");
  EXPECT_EQ(f.boxes->shown.back().text, "Percorso non trovato");

  struct Code { int result, number; };
  // The message numbers do not follow the order of the codes: 11 gives 1112 and 32 gives 1105.
  // Codes without a message of their own, here 1 and 4, share 1113.
  for (const Code c : {Code{2, 1101}, {3, 1102}, {5, 1103}, {8, 1104}, {11, 1112}, {26, 1106}, {27, 1107},
                       {28, 1108}, {29, 1109}, {30, 1110}, {31, 1111}, {32, 1105}, {1, 1113}, {4, 1113}})
    EXPECT_EQ(shellErrorNumber(c.result), c.number) << c.result;
  EXPECT_EQ(shellErrorEnglish(1105), "DLL not found");

  // A local path becomes a file address with its blank kept, an address with a scheme stays as it
  // is, and a bare www name gets https.
  EXPECT_EQ(urlForTarget("/m/a b.html"), QUrl::fromLocalFile("/m/a b.html"));
  EXPECT_EQ(urlForTarget("mailto:x@y.org").scheme(), "mailto");
  EXPECT_EQ(urlForTarget("www.example.org/p").toString(), "https://www.example.org/p");
}

TEST(SharedProcs, VolumeControlStartsOnceWhileItRuns) {
  Fakes f;
  startVolumeControl(f.services);
  ASSERT_EQ(f.mixer->starts.size(), 1u);
  // No MixerCommand has been saved yet, so this is the default program.
  EXPECT_EQ(f.mixer->starts[0].program, "pavucontrol");
  startVolumeControl(f.services);  // still running: brought forward only
  EXPECT_EQ(f.mixer->starts.size(), 1u);
  EXPECT_EQ(f.mixer->activations, 1);
  f.mixer->running.clear();  // the user closed it
  // The setting is one text; the first word becomes the program and the rest its arguments.
  f.services.saveSetting("MidiOut", "MixerCommand", "alsamixer-gui --card 1");
  startVolumeControl(f.services);
  ASSERT_EQ(f.mixer->starts.size(), 2u);
  EXPECT_EQ(f.mixer->starts[1].program, "alsamixer-gui");
  EXPECT_EQ(f.mixer->starts[1].arguments, (QStringList{"--card", "1"}));
  f.mixer->running.clear();
  f.mixer->fail = true;
  startVolumeControl(f.services);  // a missing program is named, with the way to choose another
  EXPECT_EQ(f.mixer->startedPid, 0);
  ASSERT_EQ(f.boxes->shown.size(), 1u);
  EXPECT_TRUE(f.boxes->shown[0].text.contains("alsamixer-gui --card 1"));
  EXPECT_TRUE(f.boxes->shown[0].text.contains("MixerCommand"));
}

// The desktop took the address, then its opener found no browser: the user is told, in the
// language of the moment the failure arrives, with the address.
TEST(SharedProcs, AnAddressNoProgramCouldOpenIsReportedWhenTheDesktopSaysSo) {
  Fakes f;
  openUrl(f.services, "https://example.org/page");
  EXPECT_TRUE(f.boxes->shown.empty());
  // openUrl leaves this callback with the shell. Calling it plays the part of an opener that fails
  // after openUrl has returned.
  ASSERT_TRUE(f.shell->failLater);
  f.shell->failLater();
  ASSERT_EQ(f.boxes->shown.size(), 1u);
  EXPECT_TRUE(f.boxes->shown[0].text.startsWith("No program on this desktop could open the address:"));
  EXPECT_TRUE(f.boxes->shown[0].text.contains("https://example.org/page"));
  EXPECT_EQ(f.boxes->shown[0].buttons, MsgButtons::Ok);

  openUrl(f.services);  // the home page
  // The language changes between the call and its failure, so a text prepared inside openUrl would
  // still be English and fail the checks below.
  f.services.setLanguage("IT");
  buildLanguagePaths(f.services);
  f.shell->failLater();
  ASSERT_EQ(f.boxes->shown.size(), 2u);
  EXPECT_TRUE(f.boxes->shown[1].text.contains(f.services.paths().homeURL));
  EXPECT_TRUE(f.boxes->shown[1].text.contains("browser")) << qPrintable(f.boxes->shown[1].text);
  EXPECT_FALSE(f.boxes->shown[1].text.contains("No program")) << qPrintable(f.boxes->shown[1].text);
}

// A second Volume Setting while the mixer runs: its window comes forward, or, where it cannot,
// the user is told that it runs; no second mixer is started.
TEST(SharedProcs, ASecondVolumeSettingRaisesTheRunningMixerOrSaysItRuns) {
  for (const char* lang : {"EN", "IT"}) {
    Fakes f;
    f.services.setLanguage(lang);
    buildLanguagePaths(f.services);
    startVolumeControl(f.services);
    // Makes the fake report that the running mixer's window could not be brought forward.
    f.mixer->windowSeen = false;
    startVolumeControl(f.services);
    EXPECT_EQ(f.mixer->starts.size(), 1u) << lang;
    ASSERT_EQ(f.boxes->shown.size(), 1u) << lang;
    const QString text = f.boxes->shown[0].text;
    EXPECT_TRUE(text.contains("pavucontrol")) << lang;
    // Comparing two booleans covers both languages: the English opening must be there for EN and
    // must be absent for IT.
    EXPECT_EQ(text.startsWith("The volume control is already running"), QString(lang) == "EN") << qPrintable(text);
    EXPECT_EQ(f.boxes->shown[0].icon, MsgIcon::Information);
    f.mixer->windowSeen = true;
    startVolumeControl(f.services);
    EXPECT_EQ(f.boxes->shown.size(), 1u) << lang;  // brought forward: nothing to say
  }
}

TEST(SharedProcs, TopmostBracketAroundDialogs) {
  Fakes f;
  QWidget main;
  f.services.setMainWindow(&main);
  {
    TopmostBracket b(f.services);  // switch off: nothing is touched
  }
  EXPECT_TRUE(f.top->calls.empty());
  f.services.settings().alwaysOnTop = true;
  // The setting alone does not move the window, so it is put on top here to give the bracket a
  // state to lift and restore.
  setWindowTopmost(f.services, &main, true);
  // Starts as true so that the check below also fails if the timer never runs.
  bool insideTopmost = true;
  {
    // Declared before the dialog, so it is destroyed after it and the main window goes back on top
    // only once the dialog is gone.
    TopmostBracket b(f.services);
    QDialog dlg;
    QTimer::singleShot(0, &dlg, [&] {
      insideTopmost = f.top->isTopmost(&main);
      dlg.accept();
    });
    dlg.exec();
  }
  EXPECT_FALSE(insideTopmost);
  EXPECT_TRUE(f.top->isTopmost(&main));
  // No main window yet (the first-run language dialog): nothing to do.
  f.services.setMainWindow(nullptr);
  // alwaysOnTop is still on, so the missing main window alone must keep the bracket from making
  // calls.
  const size_t calls = f.top->calls.size();
  { TopmostBracket b(f.services); }
  EXPECT_EQ(f.top->calls.size(), calls);
}
