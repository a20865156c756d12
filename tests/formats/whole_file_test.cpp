// Writing files whole: every byte counted, a failure leaves the old file, links are named.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>

#include "formats/whole_file.h"
#include "support/test_env.h"

namespace {
// A device that takes at most `step` bytes a write, and refuses once `room` is used up: what a
// nearly full disk does.
class NarrowDevice : public QIODevice {
 public:
  // Opens itself, since QIODevice refuses writes on a device that is not open.
  NarrowDevice(qint64 step, qint64 room) : step_(step), room_(room) { open(QIODevice::WriteOnly); }
  QByteArray taken;

 protected:
  qint64 writeData(const char* data, qint64 n) override {
    if (room_ == 0) return -1;
    // With step 4 and room 5, ten bytes go as 4, then 1, and the third call is refused, leaving
    // "01234" in taken.
    n = std::min({n, step_, room_});
    taken.append(data, n);
    room_ -= n;
    return n;
  }
  qint64 readData(char*, qint64) override { return -1; }

 private:
  qint64 step_, room_;
};

QByteArray contentOf(const QString& path) {
  QFile f(path);
  // The marker tells a file that cannot be opened from an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}
}  // namespace

TEST(WholeFile, ShortWritesAreWrittenOnAndARefusalIsReported) {
  const QByteArray bytes("0123456789");
  struct Case {
    qint64 step, room;
    bool whole;
  } cases[] = {{3, 100, true}, {100, 100, true}, {1, 10, true}, {4, 5, false}, {100, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << ", room " << c.room);
    NarrowDevice d(c.step, c.room);
    EXPECT_EQ(writeAll(d, bytes), c.whole);
    // Bytes accepted before a refusal must be the start of the input, with none repeated or
    // skipped.
    EXPECT_EQ(d.taken, bytes.left(qsizetype(std::min<qint64>(c.room, bytes.size()))));
  }
  NarrowDevice none(1, 0);
  EXPECT_TRUE(writeAll(none, QByteArray()));   // nothing to write is written
}

TEST(WholeFile, AFileTheDiskCannotHoldLeavesTheOldOneAndNothingBeside) {
  const QString folder = qvtest::tempPath("whole");
  const QString p = qvtest::writeFile(folder + "/list.m3u", "old\n");
  QString why;
  ASSERT_TRUE(writeWholeFile(p, "new\n", &why));
  EXPECT_EQ(contentOf(p), "new\n");

  // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Lowers just the soft limit, which a process may raise again up to the hard one. At 20000 the
  // write of 50000 bytes fails partway.
  small.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = writeWholeFile(p, QByteArray(50000, 'x'), &why);
  // Restored before the checks, so that the limit does not touch anything they or gtest write.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(written);
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(contentOf(p), "new\n");
  // Hidden files are listed too, so a temporary file with a leading dot would show.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"list.m3u"});
  EXPECT_FALSE(writeWholeFile(folder + "/no/such/folder/x", "x", &why));
}

TEST(WholeFile, LinksAreFollowedToWhereTheyLead) {
  const QString folder = qvtest::tempPath("links");
  const QString real = qvtest::writeFile(folder + "/real.txt", "real");
  ASSERT_TRUE(QFile::link(real, folder + "/one"));
  ASSERT_TRUE(QFile::link(folder + "/one", folder + "/two"));
  ASSERT_TRUE(QFile::link(folder + "/gone", folder + "/dangling"));
  // A symbolic link may name a path that does not exist yet, which lets the two links point at
  // each other.
  ASSERT_TRUE(QFile::link(folder + "/loop-b", folder + "/loop-a"));
  ASSERT_TRUE(QFile::link(folder + "/loop-a", folder + "/loop-b"));
  // An empty result means "not a link", for a plain file and a missing path alike.
  EXPECT_EQ(symbolicLinkTarget(real), QString());
  EXPECT_EQ(symbolicLinkTarget(folder + "/none"), QString());
  EXPECT_EQ(symbolicLinkTarget(folder + "/one"), real);
  EXPECT_EQ(symbolicLinkTarget(folder + "/two"), real);
  // The target is named although nothing exists there.
  EXPECT_EQ(symbolicLinkTarget(folder + "/dangling"), folder + "/gone");
  EXPECT_FALSE(symbolicLinkTarget(folder + "/loop-a").isEmpty());    // ends, and says it is a link
}
