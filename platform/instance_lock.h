#pragma once
// Another running instance of the program: a lock file in the runtime folder, held for the run.
#include <QString>
#include <memory>

class QLockFile;

class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // Takes the lock if it is free; true when another live instance already holds it.
  virtual bool anotherInstanceRunning() = 0;
};

class FileInstanceLock : public InstanceLock {
 public:
  explicit FileInstanceLock(const QString& path = QString());
  ~FileInstanceLock() override;
  bool anotherInstanceRunning() override;

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  bool checked_ = false;
  bool other_ = false;
};
