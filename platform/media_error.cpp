#include "platform/media_error.h"

#include "platform/regular_file.h"

MediaError Check_Media_File(const QString& path) {
  qint64 size = 0;
  switch (Check_Regular_File(path, &size)) {
    case FileReadStatus::Ok:
      break;
    case FileReadStatus::NotRegular:
      return {MediaError::FileNotFound, QStringLiteral("not a regular file")};
    case FileReadStatus::AccessDenied:
      return {MediaError::MediumFailed, QStringLiteral("the file cannot be opened")};
    default:
      return {MediaError::FileNotFound, QStringLiteral("the file does not exist")};
  }
  if (size == 0) return {MediaError::BadContent, QStringLiteral("the file is empty")};
  return {};
}

int Refusal_Code(const QString& path, const QString& reason) {
  if (!reason.startsWith(QLatin1String(kStreamFaultMark))) return MediaError::MediumFailed;
  // The start of the file: enough to know the disk gives it back.
  const FileReadResult r = Read_Regular_File(path, 64 * 1024, OverLimit::ReadPrefix);
  return r && !r.bytes.isEmpty() ? MediaError::BadContent : MediaError::MediumFailed;
}
