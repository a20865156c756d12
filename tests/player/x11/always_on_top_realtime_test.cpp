// Always on Top under X11 with a window manager: the window manager puts the main window above
// the others and takes it back down (_NET_WM_STATE_ABOVE set and cleared), and a dialog open on it
// stays above it.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A process of this test, ended with it.
struct Owned {
  QProcess p;
  ~Owned() {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
      p.kill();
      p.waitForFinished(3000);
    }
  }
};

QProcessEnvironment onDisplay(const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // libxkbcommon hands strndup a counted string that is not NUL-terminated, which is valid C;
  // AddressSanitizer's strict string checks would report it as an overflow in the X11 probe.
  const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
  if (!asan.isEmpty()) env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":strict_string_checks=0"));
  return env;
}

bool windowManagerRuns(const QString& display) {
  QProcess xprop;
  xprop.setProcessEnvironment(onDisplay(display));
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
  return xprop.waitForFinished(5000) && xprop.exitCode() == 0 &&
         xprop.readAllStandardOutput().contains("window id");
}

}  // namespace

TEST(alwaysOnTop, TheWindowManagerKeepsTheMainWindowAboveAndLetsItGo) {
  for (const char* tool : {"Xvfb", "openbox", "xprop"})
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) GTEST_SKIP() << tool << " is not installed";

  // A display of its own: the server picks a free number and writes it to its output.
  Owned x;
  x.p.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                     QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                     QStringLiteral("tcp")});
  QByteArray number;
  for (int i = 0; i < 100 && !number.contains('\n') && x.p.state() != QProcess::NotRunning; ++i) {
    x.p.waitForReadyRead(100);
    number += x.p.readAllStandardOutput();
  }
  if (!number.contains('\n')) GTEST_SKIP() << "no X server could be started";
  const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

  Owned wm;
  wm.p.setProcessEnvironment(onDisplay(display));
  wm.p.start(QStringLiteral("openbox"), {});
  bool ready = false;
  for (int i = 0; i < 100 && !ready; ++i) {
    ready = windowManagerRuns(display);
    if (!ready) QThread::msleep(100);
  }
  if (!ready) GTEST_SKIP() << "no window manager could be started on " << qPrintable(display);

  QProcess probe;
  probe.setProcessEnvironment(onDisplay(display));
  probe.start(QStringLiteral(QV_TOPMOST_PROBE), {});
  ASSERT_TRUE(probe.waitForFinished(90000));
  const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
  const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
  EXPECT_TRUE(out.contains("platform xcb")) << qPrintable(out + err);
  EXPECT_EQ(probe.exitCode(), 0) << qPrintable(out + err);
  EXPECT_TRUE(out.contains("above on: yes\nabove off: yes\nabove on: yes")) << qPrintable(out + err);
  // A modal dialog open on it while the state changes stays its own and above it.
  EXPECT_TRUE(out.contains("dialog above: yes")) << qPrintable(out + err);
}
