#include "platform/instance_lock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

FileInstanceLock::FileInstanceLock(const QString& path) : path_(path) {
  if (path_.isEmpty()) {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty()) dir = QDir::tempPath();
    path_ = dir + "/quavermoor.lock";
  }
}

FileInstanceLock::~FileInstanceLock() = default;

bool FileInstanceLock::anotherInstanceRunning() {
  if (checked_) return other_;
  checked_ = true;
  lock_ = std::make_unique<QLockFile>(path_);
  lock_->setStaleLockTime(0);  // only a live process counts; a crashed one's file is stale
  other_ = !lock_->tryLock(0);
  return other_;
}
