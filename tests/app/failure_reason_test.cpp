// The one rule that words why a save, a move or a deletion failed: each system error the writers
// meet has a message of the catalogue, in English and in Italian, and never the system's own
// English text; a folder that takes no file is named before its reason.
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "app/core_paths.h"
#include "app/failure_reason.h"
#include "app/file_messages.h"
#include "app/shared_procs.h"

namespace {
// The shipped catalogue's text in `section`, as the program looks it up.
MessageLookup catalogue(const char* section) {
  return [section](int number, const QString& english) {
    return readIniString(QString::fromLatin1(section), QString::number(number), english, resolveAppDir() + "QVMSG");
  };
}
}  // namespace

TEST(FailureReason, EachSystemErrorIsSaidInTheUsersLanguage) {
  struct Row {
    int error;
    bool ofFolder;
    MessageText said;
  };
  const Row rows[] = {
      {EROFS, false, kMsgMediumReadOnly},     {EROFS, true, kMsgMediumReadOnly},
      {ENOSPC, false, kMsgDiskFull},          {EDQUOT, true, kMsgDiskFull},
      {EACCES, true, kMsgFolderNotWritable},  {EPERM, true, kMsgFolderNotWritable},
      {EACCES, false, kMsgFileNotWritable},   {ENOENT, false, kMsgNoSuchPlace},
      {ENAMETOOLONG, false, kMsgNameTooLong}, {EISDIR, false, kMsgFolderOfThatName},
      {ENOTDIR, false, kMsgPathThroughFile},  {EIO, false, kMsgDiskError},
      {EBUSY, false, kMsgFileInUse},          {ETXTBSY, false, kMsgFileInUse},
      {EFBIG, false, kMsgFileTooLarge},       {ENOTEMPTY, false, kMsgFolderNotEmpty},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::strerror(r.error));
    const QString en = failureReason(catalogue("msgEN"), r.error, r.ofFolder);
    const QString it = failureReason(catalogue("msgIT"), r.error, r.ofFolder);
    // The catalogue holds the very text the program falls back on, and an Italian one of its own.
    EXPECT_EQ(en, QString::fromUtf8(r.said.english));
    EXPECT_NE(it, en);
    EXPECT_EQ(it, catalogue("msgIT")(r.said.number, "missing"));
    EXPECT_FALSE(it.contains(QString::fromLocal8Bit(std::strerror(r.error))));
  }
  // Any other error: the worded refusal, with the error's name, which no language changes.
  EXPECT_EQ(failureReason(catalogue("msgIT"), EXDEV), catalogue("msgIT")(kMsgSystemRefused.number, "") + " (EXDEV)");
  EXPECT_EQ(failureReason(catalogue("msgEN"), ELOOP), "The system did not allow it. (ELOOP)");
  // A failure the writer knows no error for: no "(0)".
  EXPECT_EQ(failureReason(catalogue("msgEN"), 0), "The system did not allow it.");
}

TEST(FailureReason, AWriteTheFolderRefusedNamesTheFolderFirst) {
  const MessageLookup it = catalogue("msgIT");
  const QString crLf = "\r\n";
  EXPECT_EQ(writeFailureReason(it, {EROFS, true}, "/media/cd/notes/song.txt", crLf),
            it(kMsgFolderRefusesFile.number, "") + "\r\n\r\n/media/cd/notes\r\n\r\n" + it(kMsgMediumReadOnly.number, ""));
  EXPECT_EQ(writeFailureReason(it, {ENOSPC, false}, "/home/u/song.txt", crLf), it(kMsgDiskFull.number, ""));
  // A failure of no system error (the writer's own) has no reason here.
  EXPECT_EQ(writeFailureReason(it, {}, "/home/u/song.txt", crLf), QString());
}
