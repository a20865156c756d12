/*
 * Checks the ID3 reader against fixture files and against tags assembled byte by byte. The small
 * builders nest: a frame holds an encoding byte and its text, a tag wraps the frames, and the
 * bytes, mostly with real audio behind them, go through a temporary file because the reader takes
 * a path. A reader is reused from file to file: set the name, call readTag, then look at the
 * fields. The fake reader is driven through the same sequence without files.
 */
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include "formats/id3_tag.h"
#include "support/test_env.h"

namespace {
QString media(const char* name) { return qvtest::fixture(QStringLiteral("media/") + name); }
QByteArray readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}
QString writeFile(const char* name, const QByteArray& bytes) {
  const QString path = qvtest::tempPath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}
// Keeps the low byte of each argument, so be32 can pass its shifts unmasked.
QByteArray bytes4(quint32 a, quint32 b, quint32 c, quint32 d) {
  QByteArray out;
  for (quint32 v : {a, b, c, d}) out.append(char(v & 0xFF));
  return out;
}
// Seven bits go in each byte, with the top bit clear: 200 is 1 * 128 + 72 and becomes 00 00 01 48.
QByteArray syncsafe(quint32 n) { return bytes4((n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F); }
QByteArray be32(quint32 n) { return bytes4(n >> 24, n >> 16, n >> 8, n); }
// The size is passed apart from the body so that a test can claim a wrong one. A header takes 10
// bytes: the id, four of size and two of flags.
QByteArray frame(const char* id, const QByteArray& body, quint32 size) { return QByteArray(id) + be32(size) + QByteArray(2, 0) + body; }
// `size` counts the frames with their headers but not the tag's own 10 bytes, so one frame with a
// 5-byte body needs 15.
QByteArray tag(int major, const QByteArray& frames, quint32 size) {
  return QByteArray("ID3") + char(major) + QByteArray(2, 0) + syncsafe(size) + frames;
}
// The MPEG audio of a fixture, without its tags.
QByteArray audio() {
  const QByteArray f = readAll(media("v1only.mp3"));
  // An ID3v1 tag is the last 128 bytes of a file.
  return f.left(f.size() - 128);
}
}  // namespace

TEST(Id3Tag, ReadsBothTagVersionsExactly) {
  TagLibId3TagReader r;
  r.setFileName(media("tagged.mp3"));
  ASSERT_TRUE(r.readTag());
  EXPECT_EQ(r.fileName(), media("tagged.mp3"));
  EXPECT_EQ(r.title(), "Harbour Lights");  // the ID3v2 frame wins over the shorter ID3v1 field
  EXPECT_EQ(r.artist(), "The Quay Band");
  EXPECT_EQ(r.album(), "Tidal Songs");     // written as UTF-16
  EXPECT_EQ(r.year(), "1998");
  EXPECT_EQ(r.comment(), "first comment");  // only the ID3v1 tag has one
  EXPECT_EQ(r.genre(), "Rock");
  EXPECT_EQ(r.track(), 7);
  EXPECT_TRUE(r.copyrighted());
  EXPECT_EQ(r.tagVersion(), 3);
  ASSERT_EQ(r.frameCount(), 7);
  const QStringList ids = {"TIT2", "TPE1", "TPE1", "TALB", "TCON", "TYER", "TRCK"};
  // Frames are numbered from 1; numbers outside the range, such as 0 and 8 below, give empty text.
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(r.frameID(i), ids[i - 1]);
  // With two TPE1 frames, artist() gives the first, while both can be reached by number.
  EXPECT_EQ(r.frameText(2), "The Quay Band");
  EXPECT_EQ(r.frameText(3), "Second Artist");
  EXPECT_EQ(Id3TagReader::genreName(r.frameText(5)), "Rock");
  EXPECT_EQ(r.frameID(0), "");
  EXPECT_EQ(r.frameText(8), "");

  r.setFileName(media("v1only.mp3"));
  ASSERT_TRUE(r.readTag());
  EXPECT_EQ(r.title(), "Only One");
  EXPECT_EQ(r.artist(), "Solo Artist");
  EXPECT_EQ(r.album(), "Lone Album");
  EXPECT_EQ(r.year(), "2001");
  EXPECT_EQ(r.comment(), "a comment");
  EXPECT_EQ(r.genre(), "Jazz");
  EXPECT_EQ(r.track(), 3);
  EXPECT_FALSE(r.copyrighted());
  EXPECT_EQ(r.tagVersion(), 1);
  EXPECT_EQ(r.frameCount(), 0);
}

TEST(Id3Tag, GenreNamesAndAbsentFields) {
  // A known number or code in brackets gives its name, and text after the bracket wins. An unknown
  // number stays as written unless text follows: "(999)" is kept, "(999)Own" gives "Own".
  struct Case { const char* text; const char* name; } cases[] = {
      {"(17)", "Rock"}, {"17", "Rock"}, {"(8)Jazz", "Jazz"}, {"(RX)", "Remix"}, {"(CR)", "Cover"},
      {"Sea Shanty", "Sea Shanty"}, {"(999)", "(999)"}, {"(999)Own", "Own"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(Id3TagReader::genreName(c.text), c.name) << c.text;
  EXPECT_EQ(Id3TagReader::genreNames().value(0), "Blues");
  EXPECT_EQ(Id3TagReader::cleanField(QString(QChar(26))), "");
  EXPECT_EQ(Id3TagReader::cleanField(QString("Name") + QChar(0) + QChar(0) + "  "), "Name");
}

TEST(Id3Tag, DamagedTagsNeverCrashOrHang) {
  const QByteArray a = audio();
  const QByteArray title = QByteArray(1, 0) + "Title";
  // The claimed sizes do the damage: huge_frame gives a 6-byte title a size of 0x7FFFFFF0, and
  // huge_tag claims 0x0FFFFFFF, the most four syncsafe bytes can hold, for 16 bytes of frames.
  struct Case { const char* name; QByteArray bytes; } cases[] = {
      {"huge_frame.mp3", tag(3, frame("TIT2", title, 0x7FFFFFF0) + frame("TPE1", QByteArray(1, 0) + "A", 2), 40) + a},
      {"huge_tag.mp3", tag(3, frame("TIT2", title, 6), 0x0FFFFFFF) + a},
      {"zero_frame.mp3", tag(3, frame("TIT2", QByteArray(), 0) + frame("TALB", QByteArray(1, 0) + "Al", 3), 30) + a},
      {"odd_utf16.mp3", tag(3, frame("TIT2", QByteArray("\x01\xFF", 2) + "abc", 5), 15) + a},
      {"bad_encoding.mp3", tag(3, frame("TIT2", QByteArray("\x07", 1) + "xyz", 4), 14) + a},
      {"bad_utf8.mp3", tag(4, frame("TIT2", QByteArray("\x03\xC3\x28\xF0\x9F", 5), 5), 15) + a},
      {"only_header.mp3", QByteArray("ID3\x03\x00\x00\x00\x00\x10\x00", 10)},
      {"text.mp3", QByteArray("no tag here, only words\n").repeated(20)},
      {"empty.mp3", QByteArray()},
  };
  TagLibId3TagReader r;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r.setFileName(writeFile(c.name, c.bytes));
    QElapsedTimer t;
    t.start();
    r.readTag();
    EXPECT_LT(t.elapsed(), 500);
    // Reads each text as well, since a bad frame could pass readTag and fail here.
    for (int i = 1; i <= r.frameCount(); ++i) (void)r.frameText(i).size();
    EXPECT_FALSE(r.copyrighted() && c.bytes.size() < 200);
  }
  // The same reader has just read other files, so this also shows that no field or version is left
  // over from them.
  r.setFileName(qvtest::tempPath("missing.mp3"));
  EXPECT_FALSE(r.readTag());
  EXPECT_EQ(r.title(), "");
  EXPECT_EQ(r.tagVersion(), 0);
}

TEST(Id3Tag, TheFakeAnswersFromItsScript) {
  FakeId3TagReader r;
  Id3Fields f;
  f.title = "T";
  f.tagVersion = 3;
  f.frames = {{"TPE1", "first"}, {"TPE1", "second"}};
  r.tags.append({"/x.mp3", f});
  r.setFileName("/x.mp3");
  ASSERT_TRUE(r.readTag());
  EXPECT_EQ(r.title(), "T");
  EXPECT_EQ(r.frameText(2), "second");
  // A path without a script entry fails and clears the title read before.
  r.setFileName("/y.mp3");
  EXPECT_FALSE(r.readTag());
  EXPECT_EQ(r.title(), "");
}

// Tags from the wild that the library alone misreads.
TEST(Id3Tag, TagsFromOtherWritersReadAsOtherReadersReadThem) {
  const QByteArray a = audio();
  auto text = [](const QByteArray& s) { return QByteArray(1, 0) + s; };
  // The footer repeats the header with "3DI" in front, and flag 0x10 announces it. Neither is
  // counted in the size.
  auto tag24 = [](const QByteArray& frames, bool footer) {
    QByteArray out = QByteArray("ID3\x04\x00", 5) + char(footer ? 0x10 : 0) + syncsafe(quint32(frames.size())) + frames;
    if (footer) out += QByteArray("3DI\x04\x00", 5) + char(0x10) + syncsafe(quint32(frames.size()));
    return out;
  };
  // Version 2.4 writes frame sizes syncsafe too, unlike frame() above; the two forms differ from
  // 128 bytes up.
  auto frame24 = [](const char* id, const QByteArray& body) {
    return QByteArray(id) + syncsafe(quint32(body.size())) + QByteArray(2, 0) + body;
  };
  // "Titlè" as five little-endian UTF-16 units, without a mark. With the encoding byte the body is
  // 11 bytes, so the two-frame tag below comes to 21 + 17 = 38.
  const QByteArray le = QByteArray("T\0i\0t\0l\0\xE8\0", 10);
  TagLibId3TagReader r;
  // "(RX)" and "(CR)", however the library stores them.
  for (const auto& [genre, name] : {std::pair{"(RX)", "Remix"}, std::pair{"(CR)", "Cover"}}) {
    r.setFileName(writeFile("genre.mp3", tag(3, frame("TCON", text(genre), 5), 15) + a));
    ASSERT_TRUE(r.readTag());
    EXPECT_EQ(r.genre(), name);
    EXPECT_EQ(Id3TagReader::genreName(r.frameText(1)), name);
  }
  // An ID3v2.4 tag with a footer keeps its last frame.
  r.setFileName(writeFile("footer.mp3", tag24(frame24("TIT2", text("Title")) + frame24("TPE1", text("Last")), true) + a));
  ASSERT_TRUE(r.readTag());
  EXPECT_EQ(r.title(), "Title");
  EXPECT_EQ(r.artist(), "Last");
  EXPECT_EQ(r.frameCount(), 2);
  // A version 2.4 tag reports 3, just as a 2.3 tag does.
  EXPECT_EQ(r.tagVersion(), 3);
  // UTF-16 without a byte-order mark is little-endian; a marked one still reads as marked.
  r.setFileName(writeFile("nobom.mp3", tag(3, frame("TIT2", QByteArray(1, 1) + le, 11) +
                                                  frame("TPE1", QByteArray("\x01\xFE\xFF\0A\0b", 7), 7), 38) + a));
  ASSERT_TRUE(r.readTag());
  EXPECT_EQ(r.title(), QString::fromUtf8("Titlè"));
  EXPECT_EQ(r.artist(), "Ab");
  EXPECT_FALSE(r.copyrighted());
  r.setFileName(writeFile("nobom24.mp3", tag24(frame24("TALB", QByteArray(1, 1) + le), true) + a));
  ASSERT_TRUE(r.readTag());
  EXPECT_EQ(r.album(), QString::fromUtf8("Titlè"));
}
