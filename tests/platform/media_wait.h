#pragma once
// Small helpers for tests that run the event loop while a medium plays.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

#include "platform/media_player.h"
#include "support/test_env.h"

namespace mediatest {
// Runs the event loop for `ms` milliseconds.
inline void runFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
}
// Runs the event loop until `done` holds or `ms` pass; whether it held.
inline bool runUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() >= ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  return true;
}
// The output the media tests play to: the settings' own, with room to preroll on a busy machine.
inline MediaOutputConfig testOutput() {
  MediaOutputConfig c = MediaOutputConfig::fromStored(QString(), QString());
  c.prerollTimeoutMs = 3000;
  return c;
}
// A file of the media fixtures.
inline QString media(const char* name) { return qvtest::fixture(QStringLiteral("media/") + name); }
}  // namespace mediatest
