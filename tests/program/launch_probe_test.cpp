// The launch report the launch benchmark reads: one line at the main window's first show, on the
// clock the benchmark reads, naming the window; nothing for other windows, nothing without the
// variable.
#include <QApplication>
#include <QWidget>
#include <ctime>
#include <gtest/gtest.h>

#include "program/launch_probe.h"

namespace {
long long monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Shows a window whose name only begins like the main window's, then the main window twice;
// returns what was printed on standard error.
QString showWindows(QWidget& main) {
  testing::internal::CaptureStderr();
  QWidget other;
  other.setObjectName("MainWindowBeside");
  other.show();
  main.setObjectName("MainWindow");
  for (int i = 0; i < 2; ++i) {
    main.show();
    QCoreApplication::processEvents();
    main.hide();
  }
  return QString::fromStdString(testing::internal::GetCapturedStderr());
}
}  // namespace

TEST(LaunchProbe, ReportsTheMainWindowsFirstShowOnlyWhenAsked) {
  qunsetenv("QUAVERMOOR_REPORT_SHOWN");
  reportFirstShowOfMainWindowIfAsked(*qApp);
  QWidget unwatched;
  EXPECT_FALSE(showWindows(unwatched).contains("main window shown"));

  qputenv("QUAVERMOOR_REPORT_SHOWN", "1");
  reportFirstShowOfMainWindowIfAsked(*qApp);
  qunsetenv("QUAVERMOOR_REPORT_SHOWN");
  const long long before = monotonicNs();
  QWidget main;
  const QString out = showWindows(main);
  const long long after = monotonicNs();

  const QStringList lines = out.split('\n', Qt::SkipEmptyParts).filter("main window shown");
  ASSERT_EQ(lines.size(), 1) << out.toStdString();
  const QStringList f = lines[0].split(' ');
  ASSERT_EQ(f.size(), 6);
  const long long at = f[4].toLongLong();
  EXPECT_GE(at, before);
  EXPECT_LE(at, after);
  EXPECT_EQ(f[5].toULongLong(), static_cast<unsigned long long>(main.winId()));
}
