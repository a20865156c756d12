// Shows the main window on the X display it is started on, switches Always on Top on and off with
// the menu's command, and after each switch waits until the window manager's state of the window
// (read with xprop) agrees. Prints one line per step: "above on: yes" or "above on: no" and so on.
// Exit code 0 when every step agreed, 1 when one did not, 2 when no window could be shown.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QWindow>
#include <cstdio>

#include "app/techmod2.h"
#include "engine/song_engine.h"
#include "fakes/fakes.h"
#include "player/mainwindow/techplay.h"
#include "player/menus/option_commands.h"
#include "player/fake_main_window_links.h"

namespace {

// The window manager's state of the window, as xprop prints it ("" when it cannot be read). The
// native window is asked for each time: changing the flags may make a new one.
QString netWmState(const QWidget& w) {
  if (!w.windowHandle()) return {};
  const WId id = w.windowHandle()->winId();
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_WM_STATE")});
  if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0) return {};
  return QString::fromLatin1(xprop.readAllStandardOutput());
}

// Waits up to 10 s, handling the window's events, until `done` holds.
template <class F>
bool waitFor(F done) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (done()) return true;
    QThread::msleep(50);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
  Techmod2 tm;
  tm.settings = std::make_unique<MemorySettingsStore>();
  tm.messageBoxes = std::make_unique<FakeMessageBoxes>();
  tm.programEnd = std::make_unique<FakeProgramEnd>();
  tm.instanceLock = std::make_unique<FakeInstanceLock>();
  MidiPorts ports;
  SongEngine engine(tm, ports);
  FakeMainWindowLinks links;
  TechPlay w(tm, engine, links);
  tm.MainWindow = &w;
  w.show();
  if (!waitFor([&] { return w.isVisible() && netWmState(w).contains(QLatin1String("_NET_WM_STATE")); })) {
    std::printf("no window\n");
    return 2;
  }
  bool agreed = true;
  for (const bool on : {true, false, true}) {
    Opttop_Click(tm, &w, w.action(QStringLiteral("Opttop")));
    const bool ok = tm.config.AlwaysOnTop == on && w.action(QStringLiteral("Opttop"))->isChecked() == on &&
                    waitFor([&] { return netWmState(w).contains(QLatin1String("_NET_WM_STATE_ABOVE")) == on; });
    std::printf("above %s: %s\n", on ? "on" : "off", ok ? "yes" : "no");
    agreed = agreed && ok;
  }
  std::fflush(stdout);
  return agreed ? 0 : 1;
}
