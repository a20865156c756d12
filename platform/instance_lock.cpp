#include "platform/instance_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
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
  if (lock_->tryLock(0)) return other_ = false;
  // A file that names no process (left empty or cut short by a power cut while it was written, or
  // unreadable) is stale too: QLockFile, told to trust nothing but a live owner, would take it for
  // one for ever, and no later start would play what it was given. One made a moment ago may be
  // another instance's, still being written.
  qint64 pid = 0;
  QString host, app;
  const QDateTime made = QFileInfo(path_).lastModified();
  const bool settled = !made.isValid() || qAbs(made.msecsTo(QDateTime::currentDateTime())) > 2000;
  if (lock_->error() == QLockFile::LockFailedError && settled && !lock_->getLockInfo(&pid, &host, &app)) {
    lock_->removeStaleLockFile();
    if (lock_->tryLock(0)) return other_ = false;
  }
  // Only a lock held by a live instance means another runs; one that cannot be made at all (the
  // folder takes no file) means nothing about the others.
  other_ = lock_->error() == QLockFile::LockFailedError;
  return other_;
}
