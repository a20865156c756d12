#pragma once
// The scriptable fake of platform/file_trash.h, for tests and benchmarks.
#include <QString>
#include <vector>

#include "platform/file_trash.h"

class FakeTrash : public FileTrash {
 public:
  // Where trashed files go (made on first use); `available` false refuses every request.
  explicit FakeTrash(QString folder) : folder_(std::move(folder)) {}
  bool available = true;
  std::vector<QString> trashed;  // original paths, in order
  bool moveToTrash(const QString& path, QString* pathInTrash = nullptr) override;
  bool restore(const QString& pathInTrash, const QString& originalPath) override;

 private:
  QString folder_;
  int serial_ = 0;
};
