/*
 * Turns a system error number into one line of text from the message catalogue, with English as
 * the fallback. failureReason looks the number up in messageFor and builds a general line for
 * those not listed there; writeFailureReason calls it and puts the folder in front when the folder
 * itself refused the file.
 */
#include "app/failure_reason.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "app/file_messages.h"

namespace {
// Null stands for an error without a message of its own. Only EACCES and EPERM depend on ofFolder.
const MessageText* messageFor(int systemError, bool ofFolder) {
  switch (systemError) {
    case EROFS: return &kMsgMediumReadOnly;
    case ENOSPC:
    case EDQUOT: return &kMsgDiskFull;
    case EACCES:
    case EPERM: return ofFolder ? &kMsgFolderNotWritable : &kMsgFileNotWritable;
    case ENOENT: return &kMsgNoSuchPlace;
    case ENAMETOOLONG: return &kMsgNameTooLong;
    case EISDIR: return &kMsgFolderOfThatName;
    case ENOTDIR: return &kMsgPathThroughFile;
    case EIO: return &kMsgDiskError;
    case EBUSY:
    case ETXTBSY: return &kMsgFileInUse;
    case EFBIG: return &kMsgFileTooLarge;
    case ENOTEMPTY: return &kMsgFolderNotEmpty;
    default: return nullptr;
  }
}

QString text(const MessageLookup& msg, const MessageText& m) { return msg(m.number, QString::fromUtf8(m.english)); }
}  // namespace

QString failureReason(const MessageLookup& msg, int systemError, bool ofFolder) {
  if (const MessageText* m = messageFor(systemError, ofFolder)) return text(msg, *m);
  if (systemError <= 0) return text(msg, kMsgSystemRefused);
  // The error's symbolic name (EXDEV, ELOOP...) is the same in every language.
  const char* name = systemError > 0 ? strerrorname_np(systemError) : nullptr;
  const QString code = name ? QString::fromLatin1(name) : QString::number(systemError);
  // EXDEV, which messageFor does not list, gives "The system did not allow it. (EXDEV)" in
  // English; a number without a name stands there as digits.
  return text(msg, kMsgSystemRefused) + QStringLiteral(" (") + code + QLatin1Char(')');
}

QString writeFailureReason(const MessageLookup& msg, const WriteFailure& failure, const QString& path,
                           const QString& crLf) {
  if (failure.systemError == 0) return {};
  const QString why = failureReason(msg, failure.systemError, failure.folderRefused);
  if (!failure.folderRefused) return why;
  const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
  return text(msg, kMsgFolderRefusesFile) + crLf + crLf + folder + crLf + crLf + why;
}
