/*
 * A listener gives each test a temporary home: it makes the folders and points the environment at
 * them before the test body runs, then deletes them afterwards. The path helpers build on that
 * folder, and the waiting helpers run the Qt event loop on the calling thread.
 */
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>

namespace qvtest {
namespace {
std::unique_ptr<QTemporaryDir> g_dir;

class FreshEnvironment : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    g_dir = std::make_unique<QTemporaryDir>();
    const QString root = g_dir->path();
    for (const char* sub : {"config", "data", "runtime", "music"}) QDir(root).mkpath(sub);
    // Qt expects a runtime folder that only its owner can enter and warns about wider permissions.
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_CONFIG_HOME", qPrintable(root + "/config"), 1);
    setenv("XDG_DATA_HOME", qPrintable(root + "/data"), 1);
    setenv("XDG_RUNTIME_DIR", qPrintable(root + "/runtime"), 1);
    setenv("HOME", qPrintable(root), 1);
    setenv("QUAVERMOOR_DATA_DIR", QV_DATA_DIR, 1);
  }
  // Runs after the fixture's teardown, so the files are still there while a test cleans up.
  void OnTestEnd(const ::testing::TestInfo&) override { g_dir.reset(); }
};
}  // namespace

// Call it after InitGoogleTest and before RUN_ALL_TESTS; the listener list takes ownership of the
// object.
void installFreshEnvironment() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEnvironment);
}

// Between tests there is no folder of their own, so the system's temporary folder is given
// instead.
QString tempRoot() { return g_dir ? g_dir->path() : QDir::tempPath(); }

QString tempPath(const QString& relative) {
  const QString p = tempRoot() + "/" + relative;
  QDir().mkpath(QFileInfo(p).absolutePath());
  return p;
}

QString fixture(const QString& name) { return QStringLiteral(QV_FIXTURES_DIR) + name; }

QString writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QDeadlineTimer deadline(limit);
  // The condition is tested before the deadline, so one that already holds gives true even with a
  // limit of zero. The short sleep keeps the loop from taking a whole core.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents();
    QThread::msleep(2);
  }
  return true;
}

void spin(std::chrono::milliseconds span) {
  QDeadlineTimer deadline(span);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(2);
  }
}
}  // namespace qvtest
