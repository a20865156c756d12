#include "platform/media_error.h"

#include <QFileInfo>

MediaError Check_Media_File(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || !info.isFile())
    return {MediaError::FileNotFound, QStringLiteral("the file does not exist")};
  if (info.size() == 0) return {MediaError::MediumFailed, QStringLiteral("the file is empty")};
  return {};
}
