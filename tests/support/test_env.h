#pragma once
#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "fakes/fakes.h"

namespace qvtest {
// Hands a fresh T to `owner` through its setter (one taking a unique_ptr of one of T's bases) and
// returns it, so that the test can go on scripting the fake it handed over.
template <class T, class Owner, class Base>
T* installFake(Owner& owner, void (Owner::*set)(std::unique_ptr<Base>)) {
  auto p = std::make_unique<T>();
  T* raw = p.get();
  (owner.*set)(std::move(p));
  return raw;
}
// The per-test temporary home: XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR point below it,
// so that no test reads or writes the user's own settings. Fresh for every test.
QString tempRoot();
// A path below the per-test temporary folder (the folder is created, the file is not).
QString tempPath(const QString& relative);
// Path of a committed fixture file under tests/fixtures/.
QString fixture(const QString& name);
// Writes `bytes` to `path` (its folder made first) and returns the path.
QString writeFile(const QString& path, const QByteArray& bytes);
// Runs the event loop until `done` holds; false when `limit` passed first. For work the program
// finishes in steps (an open, a worker's job): the test waits for it as the user would. The limit
// only guards against a hang: nothing here measures time.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));
inline bool waitUntil(const std::function<bool()>& done, int ms) {
  return waitUntil(done, std::chrono::milliseconds(ms));
}
// Runs the event loop for a while, for signals that must not come.
void spin(std::chrono::milliseconds span);
inline void spin(int ms) { spin(std::chrono::milliseconds(ms)); }
}
