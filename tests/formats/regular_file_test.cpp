#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "formats/regular_file.h"
#include "platform/smf_fixture.h"
#include "support/test_env.h"

TEST(RegularFile, OnlyRegularFilesAreReadWithinTheirLimit) {
  const QString file = mediatest::writeFile(qvtest::tempPath("r/a.txt"), "0123456789");
  FileReadResult r = readRegularFile(file, 10);
  ASSERT_TRUE(r);
  EXPECT_EQ(r.bytes, "0123456789");
  EXPECT_EQ(readRegularFile(file, 9).status, FileReadStatus::TooLarge);
  r = readRegularFile(file, 4, OverLimit::ReadPrefix);
  EXPECT_EQ(r.bytes, "0123");
  EXPECT_EQ(readRegularFile(mediatest::writeFile(qvtest::tempPath("r/e"), ""), 10).bytes, "");
  // A FIFO is refused at once, with or without a writer; so is a folder, and a device.
  const QString fifo = qvtest::tempPath("r/fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EQ(readRegularFile(fifo, 10).status, FileReadStatus::NotRegular);
  EXPECT_EQ(checkRegularFile(fifo), FileReadStatus::NotRegular);
  EXPECT_EQ(readRegularFile(qvtest::tempRoot(), 10).status, FileReadStatus::NotRegular);
  EXPECT_EQ(readRegularFile("/dev/zero", 10).status, FileReadStatus::NotRegular);
  EXPECT_EQ(readRegularFile(qvtest::tempPath("r/none"), 10).status, FileReadStatus::NotFound);
  EXPECT_EQ(readRegularFile(file + "/below", 10).status, FileReadStatus::NotFound);
  // A file of the kernel's that tells no size is read to its end, up to the limit.
  r = readRegularFile("/proc/self/status", 1 << 20);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r.bytes.startsWith("Name:"));
  qint64 size = 0;
  EXPECT_EQ(checkRegularFile(file, &size), FileReadStatus::Ok);
  EXPECT_EQ(size, 10);
}
