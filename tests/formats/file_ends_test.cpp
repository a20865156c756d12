// The tag, length and clip readers take only the two ends of a file, so a large or junk file costs
// what a small one does, and an ASF header that would keep the tag library busy is refused first.
#include <QFile>
#include <ctime>
#include <gtest/gtest.h>

#include "formats/asf_header.h"
#include "formats/file_ends.h"
#include "formats/id3_tag.h"
#include "platform/media_probe.h"
#include "support/mp3_builder.h"
#include "support/test_env.h"

namespace {
// The bytes this process has read from files so far (all its threads).
qint64 bytesReadSoFar() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

// `head` at the start, `tail` at the end, and a hole of zeros between them (taking no disk).
QString sparseFile(const char* name, const QByteArray& head, qint64 size, const QByteArray& tail = {}) {
  const QString path = qvtest::tempPath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(head);
  f.resize(size - tail.size());
  f.seek(size - tail.size());
  f.write(tail);
  return path;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

QByteArray le(quint64 v, int bytes) {
  QByteArray out;
  for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
  return out;
}

const QByteArray kHeaderGuid("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const QByteArray kContentGuid("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const QByteArray kExtendedGuid("\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);
const QByteArray kExtensionGuid("\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65", 16);
const QByteArray kLibraryGuid("\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54", 16);
const QByteArray kMetadataGuid("\xEA\xCB\xF8\xC5\xAF\x5B\x77\x48\x84\x67\xAA\x8C\x44\xFA\x4C\xCA", 16);

QByteArray object(const QByteArray& guid, const QByteArray& body, qint64 size = -1) {
  return guid + le(quint64(size < 0 ? 24 + body.size() : size), 8) + body;
}
QByteArray header(const QList<QByteArray>& objects, qint64 count = -1) {
  QByteArray body;
  for (const QByteArray& o : objects) body += o;
  return kHeaderGuid + le(quint64(30 + body.size()), 8) + le(quint64(count < 0 ? objects.size() : count), 4) +
         QByteArray("\x01\x02", 2) + body;
}
}  // namespace

TEST(FileEnds, TagsAndLengthsOfALargeFileComeFromItsTwoEnds) {
  // An ID3v2 tag and some audio at the start, 200 MB of nothing, an ID3v1 tag at the end whose
  // comment only it holds.
  qvtest::Mp3Tags v2{"Head Title", "Head Artist", "", "1999", "", 17, "", false, true, false};
  qvtest::Mp3Tags v1{"Tail Title", "Tail Artist", "", "1999", "from the tail", 17, "", false, false, true};
  const qint64 size = 200LL * 1024 * 1024;
  const QString big = sparseFile("big.mp3", qvtest::id3v2Tag(v2) + qvtest::mpegAudio(), size, qvtest::id3v1Tag(v1));
  const QString junk = sparseFile("junk.mp3", {}, size);
  // A header that claims the largest tag there is: the head is cut at its budget.
  const QString claim = sparseFile("claim.mp3", QByteArray("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10), size);

  const qint64 before = bytesReadSoFar();
  ASSERT_GE(before, 0);
  const std::optional<Id3Fields> tags = readId3Fields(big);
  ASSERT_TRUE(tags);
  EXPECT_EQ(tags->title, "Head Title");
  EXPECT_EQ(tags->comment, "from the tail");
  EXPECT_EQ(tags->tagVersion, 3);
  EXPECT_TRUE(probeMediaLengthMs(big, MediaFileKind::Mpeg));
  const std::optional<ClipInfo> clip = readClipInfo(big);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->title, "Head Title");
  const std::optional<Id3Fields> none = readId3Fields(junk);
  EXPECT_TRUE(!none || (none->title.isEmpty() && none->tagVersion == 0));
  EXPECT_FALSE(probeMediaLengthMs(junk, MediaFileKind::Mpeg));
  EXPECT_FALSE(probeMediaLengthMs(junk, MediaFileKind::Wave));
  EXPECT_FALSE(probeMediaLengthMs(junk, MediaFileKind::Asf));
  readClipInfo(junk);
  const qint64 ends = bytesReadSoFar() - before;
  EXPECT_LT(ends, 2 * 1024 * 1024);  // a few times 64 KB at each end, never the 200 MB between
  readId3Fields(claim);
  EXPECT_LE(bytesReadSoFar() - before - ends, kMaxHeadBytes + 2 * kEndBytes + 4096);  // and /proc/self/io

  // A small file is read whole, as it stands.
  const QString small = qvtest::tempPath("small.mp3");
  QFile f(small);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(qvtest::mp3Bytes(v2));
  f.close();
  EXPECT_EQ(readId3Fields(small)->artist, "Head Artist");
}

TEST(FileEnds, AStreamOverTheEndsKeepsTheFilesOffsets) {
  FileEnds e;
  e.status = FileReadStatus::Ok;
  e.size = 1000;
  e.head = "0123456789";
  e.tail = "abcdef";
  FileEndsStream s(e, "x.mp3");
  EXPECT_EQ(s.length(), 1000);
  s.seek(8);
  EXPECT_EQ(QByteArray(s.readBlock(5).data(), 2), "89");  // cut where the head ends
  EXPECT_EQ(s.tell(), 10);
  EXPECT_TRUE(s.readBlock(4).isEmpty());  // between the ends: nothing
  s.seek(-6, TagLib::IOStream::End);
  const TagLib::ByteVector tail = s.readBlock(100);
  EXPECT_EQ(QByteArray(tail.data(), int(tail.size())), "abcdef");
  s.seek(2, TagLib::IOStream::Current);
  EXPECT_TRUE(s.readBlock(1).isEmpty());
}

TEST(FileEnds, ACraftedAsfHeaderIsRefusedBeforeTheTagLibraryReadsIt) {
  // 56 bytes: a header of one extended content description that claims 65,535 attributes and
  // holds none. The tag library, reading by the count, spends most of a second on it per reading.
  const QByteArray crafted = header({object(kExtendedGuid, le(0xFFFF, 2))});
  ASSERT_EQ(crafted.size(), 56);
  const QString path = qvtest::tempPath("crafted.wma");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(crafted);
  }
  const std::clock_t cpu = std::clock();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(probeMediaLengthMs(path, MediaFileKind::Asf));
    EXPECT_FALSE(readClipInfo(path));
  }
  // Not a measure of speed: the library's reading of the crafted header costs seconds of CPU here,
  // the refusal next to nothing.
  EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 0.5);

  const QByteArray text = QByteArray("T\0i\0t\0l\0e\0\0\0", 12);
  const QByteArray attribute = le(12, 2) + text + le(0, 2) + le(12, 2) + text;  // name, text type, value
  const QByteArray descriptions = le(4, 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 2) + QByteArray("ab\0\0", 4);
  struct Case {
    const char* what;
    QByteArray bytes;
    bool sound;
  };
  const Case cases[] = {
      {"the clip fixture", readAll(qvtest::fixture("media/clip.wma")), true},
      {"one attribute", header({object(kExtendedGuid, le(1, 2) + attribute)}), true},
      {"a content description", header({object(kContentGuid, descriptions)}), true},
      {"crafted", crafted, false},
      {"more attributes than bytes", header({object(kExtendedGuid, le(2, 2) + attribute)}), false},
      {"a text longer than its object", header({object(kContentGuid, le(40, 2) + QByteArray(8, 0) + "ab")}), false},
      {"padding after the attributes", header({object(kExtendedGuid, le(1, 2) + attribute + "pad")}), false},
      {"a numeric value of the wrong length", header({object(kExtendedGuid, le(1, 2) + le(2, 2) + QByteArray("a\0", 2) + le(3, 2) + le(2, 2) + "xx")}), false},
      {"fewer objects than counted", header({object(kContentGuid, descriptions)}, 9), false},
      {"an object smaller than its own header", header({object(kContentGuid, {}, 8)}), false},
      {"an object past the header's end", header({object(kContentGuid, descriptions, 4000)}), false},
      {"a library claiming attributes it lacks",
       header({object(kExtensionGuid, QByteArray(18, 0) + le(26, 4) + object(kLibraryGuid, le(0xFFFF, 2)))}), false},
      {"no header at all", QByteArray("ID3 and more bytes than thirty of them"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(asfHeaderSound(c.bytes), c.sound) << c.what;
  // A sound header still gives its strings and its length.
  const std::optional<ClipInfo> clip = readClipInfo(qvtest::fixture("media/clip.wma"));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->title, "Windward");
  EXPECT_EQ(clip->description, "a short clip");
  EXPECT_TRUE(probeMediaLengthMs(qvtest::fixture("media/clip.wma"), MediaFileKind::Asf));
}

// Each attribute type with a value of its own width and of another, in the extended content
// description and in both objects of the header extension: a yes/no value is 4 bytes in the first
// and 2 in the others, so a file that has one is read there and not refused.
TEST(FileEnds, EveryAttributeTypeIsSoundAtItsOwnWidthInEveryObjectThatHoldsAttributes) {
  const QByteArray name("N\0\0\0", 4);
  const auto extended = [&](int type, int length) {
    return header({object(kExtendedGuid, le(1, 2) + le(4, 2) + name + le(quint64(type), 2) + le(quint64(length), 2) +
                                             QByteArray(length, 'v'))});
  };
  const auto inExtension = [&](const QByteArray& guid, int type, int length) {
    const QByteArray record =
        le(0, 2) + le(1, 2) + le(4, 2) + le(quint64(type), 2) + le(quint64(length), 4) + name + QByteArray(length, 'v');
    const QByteArray inner = object(guid, le(1, 2) + record);
    return header({object(kExtensionGuid, QByteArray(18, 0) + le(quint64(inner.size()), 4) + inner)});
  };
  struct Case {
    const char* what;
    int type;
    int length;
    bool soundInExtended;
    bool soundInMetadata;  // the metadata and the metadata library objects alike
  };
  const Case cases[] = {
      {"text", 0, 6, true, true},
      {"no text", 0, 0, true, true},
      {"bytes", 1, 3, true, true},
      {"yes/no of 4 bytes", 2, 4, true, false},
      {"yes/no of 2 bytes", 2, 2, false, true},
      {"yes/no of 1 byte", 2, 1, false, false},
      {"32-bit number", 3, 4, true, true},
      {"32-bit number of 2 bytes", 3, 2, false, false},
      {"32-bit number of 8 bytes", 3, 8, false, false},
      {"64-bit number", 4, 8, true, true},
      {"64-bit number of 4 bytes", 4, 4, false, false},
      {"16-bit number", 5, 2, true, true},
      {"16-bit number of 4 bytes", 5, 4, false, false},
      {"GUID", 6, 16, true, true},
      {"a type no reader knows", 7, 4, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(asfHeaderSound(extended(c.type, c.length)), c.soundInExtended) << "extended content description";
    EXPECT_EQ(asfHeaderSound(inExtension(kMetadataGuid, c.type, c.length)), c.soundInMetadata) << "metadata";
    EXPECT_EQ(asfHeaderSound(inExtension(kLibraryGuid, c.type, c.length)), c.soundInMetadata) << "metadata library";
  }
}
