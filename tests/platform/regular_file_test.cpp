#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/regular_file.h"
#include "platform/smf_fixture.h"
#include "support/test_env.h"

TEST(RegularFile, OnlyRegularFilesAreReadWithinTheirLimit) {
  const QString file = mediatest::writeFile(qvtest::tempPath("r/a.txt"), "0123456789");
  FileReadResult r = Read_Regular_File(file, 10);
  ASSERT_TRUE(r);
  EXPECT_EQ(r.bytes, "0123456789");
  EXPECT_EQ(Read_Regular_File(file, 9).status, FileReadStatus::TooLarge);
  r = Read_Regular_File(file, 4, OverLimit::ReadPrefix);
  EXPECT_EQ(r.bytes, "0123");
  EXPECT_EQ(Read_Regular_File(mediatest::writeFile(qvtest::tempPath("r/e"), ""), 10).bytes, "");
  // A FIFO is refused at once, with or without a writer; so is a folder, and a device.
  const QString fifo = qvtest::tempPath("r/fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EQ(Read_Regular_File(fifo, 10).status, FileReadStatus::NotRegular);
  EXPECT_EQ(Check_Regular_File(fifo), FileReadStatus::NotRegular);
  EXPECT_EQ(Read_Regular_File(qvtest::tempRoot(), 10).status, FileReadStatus::NotRegular);
  EXPECT_EQ(Read_Regular_File("/dev/zero", 10).status, FileReadStatus::NotRegular);
  EXPECT_EQ(Read_Regular_File(qvtest::tempPath("r/none"), 10).status, FileReadStatus::NotFound);
  EXPECT_EQ(Read_Regular_File(file + "/below", 10).status, FileReadStatus::NotFound);
  // A file of the kernel's that tells no size is read to its end, up to the limit.
  r = Read_Regular_File("/proc/self/status", 1 << 20);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r.bytes.startsWith("Name:"));
  qint64 size = 0;
  EXPECT_EQ(Check_Regular_File(file, &size), FileReadStatus::Ok);
  EXPECT_EQ(size, 10);
}
