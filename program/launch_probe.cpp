/*
 * An application-wide event filter waits for the first Show event of the object named
 * "MainWindow", prints its line and removes itself; events pass on unaltered.
 */
#include "program/launch_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {
class FirstShowProbe : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("MainWindow")) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      const auto* w = static_cast<QWidget*>(watched);
      // Seconds and nanoseconds join into one number: 12 s and 5 ns print as 12000000005.
      std::fprintf(stderr, "quavermoor: main window shown %lld %llu\n",
                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                   static_cast<unsigned long long>(w->winId()));
      std::fflush(stderr);
      QCoreApplication::instance()->removeEventFilter(this);
      // Deletion is deferred because this object's eventFilter is still running.
      deleteLater();
    }
    return false;
  }
};
}  // namespace

void reportFirstShowOfMainWindowIfAsked(QCoreApplication& app) {
  if (qEnvironmentVariableIsEmpty("QUAVERMOOR_REPORT_SHOWN")) return;
  app.installEventFilter(new FirstShowProbe(&app));
}
