/*
 * Runs a nested event loop and reports whether the registered closer ended it, rather than a timer
 * or the finished callback.
 */
#include "fakes/fake_modal_loop.h"

bool runFakeModalLoop(const std::function<void()>& inside, int limitMs) {
  QEventLoop loop;
  bool closed = false;
  modal_loops::Running running([&] {
    // A loop not yet started or already quit can't be closed, so `closed` stays false.
    if (!loop.isRunning()) return false;
    closed = true;
    loop.quit();
    return true;
  });
  if (inside) QTimer::singleShot(0, &loop, inside);
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  loop.exec();
  return closed;
}

bool runFakeModalLoopAround(const std::function<void()>& inside) {
  QEventLoop loop;
  bool closed = false;
  modal_loops::Running running([&] {
    if (!loop.isRunning()) return false;
    closed = true;
    loop.quit();
    return true;
  });
  QTimer::singleShot(0, &loop, [&] {
    if (inside) inside();
    loop.quit();
  });
  loop.exec();
  return closed;
}
