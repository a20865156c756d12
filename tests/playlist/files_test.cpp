/*
 * Checks playlist files in both directions: the exact text written for a set of entries, and the
 * entries read from text of this program and of other players. Entries go through writePlaylist()
 * to bytes, and readPlaylistEntries() turns bytes back into paths, resolving relative names
 * against the folder of the path it is given. The later tests put real files on disk and use
 * readPlaylistFile(), whose result also carries a status and a count of refused entries, so that a
 * bad file and a bad entry can be told apart.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include "platform/smf_fixture.h"
#include "support/test_env.h"

#include "playlist/playlist_files.h"
#include "playlist/playlist_line.h"

namespace {
// Each entry covers a separate risk: an "&" that the XML formats must escape, a CD track without a
// length, and a length of more than an hour.
QList<PlaylistEntry> sampleLines() {
  return {PlaylistLine::entryFor(1, "/m/a&b.mp3", " 3'05\"", "/"), PlaylistLine::entryFor(2, "CD Track 5", "", "/"),
          PlaylistLine::entryFor(3, "/m/long.wav", "125'30\"", "/")};
}
QString bytes(PlaylistKind k, const QString& name = "list") {
  return QString::fromUtf8(writePlaylist(k, sampleLines(), name));
}
}  // namespace

// Lines end with LF (qmmp read a PLS with CR LF lines as an empty list) and an ASX reference is a
// file URL (Audacious read a bare path as no entry).
TEST(PlaylistFiles, WritesEachFormatByteForByte_LfLinesAndAsxFileUrls) {
  EXPECT_EQ(bytes(PlaylistKind::PLL), "/m/a&b.mp3\nCD 5\n/m/long.wav\n");
  // M3U is written as bare paths without a header line, so it equals the PLL text.
  EXPECT_EQ(bytes(PlaylistKind::M3U), bytes(PlaylistKind::PLL));
  EXPECT_EQ(bytes(PlaylistKind::PLS),
            "[playlist]\nNumberOfEntries = 3\nFile1=/m/a&b.mp3\nFile2=CD 5\nFile3=/m/long.wav\n");
  // How entry 1 becomes ASX: the title loses its .mp3 ending, 3'05" becomes 00:03:05.000,
  // OriginalIndex counts from 0, and "&" is escaped in the title, the name and both paths. Only
  // the Ref holds a file URL; SourceURL keeps the plain path.
  const QString asxEntry0 =
      "<Entry>\n<Title > a&amp;b</Title>\n"
      "\n<Duration value = \"00:03:05.000\" />\n"
      "\n<Param Name = \"Name\" Value = \"a&amp;b\" />\n"
      "\n<Param Name = \"MediaType\" Value = \"audio\" />\n"
      "\n<Param Name = \"MediaAttribute\" Value = \"0\" />\n"
      "\n<Param Name = \"OriginalIndex\" Value = \"0\" />\n"
      "\n<Param Name = \"SourceURL\" Value = \"/m/a&amp;b.mp3\" />\n"
      "\n<Param Name = \"type\" Value = \"local\" />\n"
      "\n<Ref href = \"file:///m/a&amp;b.mp3\"/>\n</Entry>\n\n";
  const QString asx = bytes(PlaylistKind::ASX, "my");
  EXPECT_TRUE(asx.startsWith("<Asx Version = \"3.0\" >\n"
                             "\n<Param Name = \"IsMediaCollectionQueryResult\" Value = \"1\" />\n"
                             "\n<Param Name = \"Name\" Value = \"my\" />\n"
                             "\n<Param Name = \"AllowShuffle\" Value = \"yes\" />\n" +
                             asxEntry0));
  EXPECT_TRUE(asx.endsWith("</Entry>\n\n</Asx>\n\n"));
  // Unknown lengths and lengths past an hour give a real time, not a garbled one.
  EXPECT_TRUE(asx.contains("<Title > </Title>\n\n<Duration value = \"00:00:00.000\" />"));
  // 125'30" is 2 hours (120 minutes) plus 5 minutes and 30 seconds.
  EXPECT_TRUE(asx.contains("<Duration value = \"02:05:30.000\" />"));
  // WPL stores the paths alone: titles and lengths are dropped, the paths are not turned into
  // URLs, and the default list name "list" does not appear.
  EXPECT_EQ(bytes(PlaylistKind::WPL),
            "<?wpl version=\"1.0\"?>\n<smil>\n    <head>\n"
            "        <meta name=\"Generator\" content=\"Microsoft Windows Media Player -- 9.0.0.2980\"/>\n"
            "        <author/>\n        <title>Quavermoor Playlist</title>\n    </head>\n    <body>\n"
            "        <seq>\n"
            "            <media src=\"/m/a&amp;b.mp3\"/>\n"
            "            <media src=\"CD 5\"/>\n"
            "            <media src=\"/m/long.wav\"/>\n"
            "        </seq>\n    </body>\n</smil>\n");
}

TEST(PlaylistFiles, EveryFormatReadsBackWhatItWrote) {
  const QStringList expected = {"/m/a&b.mp3", "CD 5", "/m/long.wav"};
  // All formats are read under the same .pll name, so PLS, ASX and WPL have to be recognised by
  // their content.
  for (auto k : {PlaylistKind::PLL, PlaylistKind::M3U, PlaylistKind::PLS, PlaylistKind::ASX, PlaylistKind::WPL})
    EXPECT_EQ(readPlaylistEntries(writePlaylist(k, sampleLines(), "x"), "/pl/x.pll"), expected) << int(k);
}

TEST(PlaylistFiles, SaveNamesAndKinds) {
  // An ending that is no playlist kind is kept and .PLL added after it, while a known ending stays
  // as it is.
  EXPECT_EQ(playlistSaveName("/p/list.txt"), "/p/list.txt.PLL");
  EXPECT_EQ(playlistSaveName("/p/list.pls"), "/p/list.pls");
  EXPECT_EQ(playlistKindOf("/p/list.wPl"), PlaylistKind::WPL);
  EXPECT_EQ(playlistListName("/p/abc.asx"), "abc");
  // A name too short to hold an ending such as ".asx" yields an empty list name.
  EXPECT_EQ(playlistListName("/p/ab"), "");
  EXPECT_TRUE(isPlaylistReaderName("/p/oddL,P"));
  EXPECT_FALSE(isPlaylistReaderName("/p/a.mp3"));
  // Whether a file counts as a playlist depends on how it arrives: an ASX is opened from the Add
  // dialog, but when dropped it stays a plain entry.
  EXPECT_TRUE(isPlaylistFile("/p/a.asx", PlaylistEntryPoint::AddDialog));
  EXPECT_FALSE(isPlaylistFile("/p/a.asx", PlaylistEntryPoint::PlaylistDrop));
  EXPECT_FALSE(isPlaylistFile("/p/a.wpl", PlaylistEntryPoint::CommandLine));
}

TEST(PlaylistFiles, ReadsFilesWrittenByOtherPlayers) {
  struct Case {
    const char* what;
    QByteArray bytes;
    // Paths in list order, after relative names have been resolved against /pl.
    QStringList expected;
  };
  // Rules these cases fix: "../up/three" read from /pl gives /up/three, and backslashes count as
  // separators. PLS keys ignore case, a missing number is skipped without ending the list, and
  // file4 is read although numberofentries says 3. References to further playlists (other.asx,
  // nested.wpl) are left out, while web addresses stay untouched. Bytes that are not valid UTF-8
  // are taken as Windows-1252, where 0x80 is the euro sign.
  const std::vector<Case> cases = {
      {"m3u, LF ends, comments, relative and absolute",
       "#EXTM3U\n#EXTINF:123,Artist - T\nsub/one.mp3\n\n/abs/two.ogg\n../up/three\n",
       {"/pl/sub/one.mp3", "/abs/two.ogg", "/up/three"}},
      {"m3u with backslashes and CR only", "sub\\one.mp3\rCD 5\r", {"/pl/sub/one.mp3", "CD 5"}},
      {"pls, lower-case keys, gap, titles, lengths",
       "[Playlist]\nnumberofentries=3\nfile1=/a/1.mp3\nTitle1=One\nLength1=60\nFILE3 = /a/3.mp3\nfile4=four.mp3\n",
       {"/a/1.mp3", "/a/3.mp3", "/pl/four.mp3"}},
      {"pls, LF ends, a path holding the next key's name",
       "[playlist]\nFile1=/m/File2 mix.mp3\nFile2=/m/b.mp3\n",
       {"/m/File2 mix.mp3", "/m/b.mp3"}},
      {"asx with Ref entries only, entities, single quotes",
       "<asx version=\"3.0\">\n<entry><title>x</title><ref href=\"/m/a&amp;b.wma\" /></entry>\n"
       "<ENTRY>\n<REF HREF='rel/c.mp3'/>\n</ENTRY>\n<entry><ref href=\"other.asx\"/></entry>\n"
       "<entry><ref href=\"http://radio.example/s\"/></entry></asx>",
       {"/m/a&b.wma", "/pl/rel/c.mp3", "http://radio.example/s"}},
      {"wpl from another player: relative, tid, entities",
       "<?wpl version=\"1.0\"?>\r\n<smil><body><seq>\r\n"
       "<media src=\"..\\Music\\R&amp;B.mp3\" tid=\"{1}\"/>\r\n<media src=\"a.mp3\"/>\r\n"
       "<media src=\"nested.wpl\"/>\r\n</seq></body></smil>\r\n",
       {"/Music/R&B.mp3", "/pl/a.mp3"}},
      {"file URLs, names without a dot", "file:///m/with%20space.mp3\n/m/noext\n",
       {"/m/with space.mp3", "/m/noext"}},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF/m/caf\xC3\xA9.mp3\r\n", {QString::fromUtf8("/m/caf\xC3\xA9.mp3")}},
      {"Windows-1252 names", "/m/caf\xE9 \x80.mp3\r\n", {QString::fromUtf8("/m/caf\xC3\xA9 \xE2\x82\xAC.mp3")}},
      {"empty file", "", {}},
  };
  // The path only supplies the folder /pl; its .m3u ending does not keep the PLS, ASX and WPL
  // texts from being recognised.
  for (const auto& c : cases) EXPECT_EQ(readPlaylistEntries(c.bytes, "/pl/list.m3u"), c.expected) << c.what;
}

TEST(PlaylistFiles, XmlEscapesRoundTrip) {
  const QString s = "a<b>&\"c'";
  EXPECT_EQ(xmlEscape(s), "a&lt;b&gt;&amp;&quot;c&apos;");
  EXPECT_EQ(xmlDecode(xmlEscape(s)), s);
  // Decimal 233 is é and hexadecimal 41 is A; an unknown entity and a lone "&" pass through
  // unchanged. The literal is split before "A" because A is a hex digit and would otherwise be
  // read as part of \xA9.
  EXPECT_EQ(xmlDecode("&#233;&#x41;&bogus;&"), QString::fromUtf8("\xC3\xA9" "A&bogus;&"));
}

namespace {
QString writeBytes(const QString& name, const QByteArray& bytes) { return mediatest::writeFile(qvtest::tempPath(name), bytes); }
// Encodes by hand, byte-order mark first, so the result does not depend on the machine's own byte
// order. "/" (U+002F) becomes 2F 00 in little-endian and 00 2F in big-endian form. Callers that
// want no mark cut off the first two bytes.
QByteArray utf16(const QString& text, bool littleEndian) {
  QByteArray out = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
  // Goes by 16-bit units, so a character outside the basic plane is written as its two surrogates.
  for (const QChar c : text) {
    const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
    out.append(littleEndian ? lo : hi);
    out.append(littleEndian ? hi : lo);
  }
  return out;
}
}  // namespace

// Files as other players and editors leave them, and files that are not playlists at all.
TEST(PlaylistFiles, FilesFromTheWildReadAsOtherPlayersReadThem) {
  QByteArray random;
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  quint32 x = 12345;
  // Makes 1,048,576 bytes. The unsigned product wraps modulo 2^32 by definition, and the top byte
  // is used because the low bits of such a generator repeat after short periods. The amount must
  // stay within kMaxPlaylistBytes, or the status would be TooLarge instead of NotText.
  for (int i = 0; i < 1 << 20; ++i) random += char((x = x * 1664525u + 1013904223u) >> 24);
  struct Case {
    const char* what;
    // The ending matters to the case: several texts are stored under an ending that does not fit
    // their content.
    const char* name;
    QByteArray bytes;
    PlaylistReadStatus status;
    QStringList expected;
    // Entries dropped one by one while the file itself still reads as Ok; cases that expect none
    // leave it out.
    int refused = 0;
  };
  // Points that are easy to miss: the array with the NUL byte needs its explicit length, or it
  // would end at that NUL. Text is decoded line by line, so C3 A8 and a lone E8 both give è in one
  // file. PLS entries are sorted by key number, not by position. An unclosed ASX comment swallows
  // the rest of the file. A file URL naming another host is kept as written, whereas localhost is
  // dropped in either case. Control characters are refused even when they arrive as &#10; or %00.
  const std::vector<Case> cases = {
      {"an EXTINF title holding <ASX is still an M3U", "l.m3u",
       "#EXTM3U\n#EXTINF:10,Live <ASX version=3>\n/m/a.mp3\n", PlaylistReadStatus::Ok, {"/m/a.mp3"}},
      // A cleaned path loses its last "/" and bared a blank that no save keeps: found by fuzzing.
      {"an M3U line ending in a blank and a slash", "l.m3u", "/m/a /\n/m/b/ /\nfile:///m/c%20\n", PlaylistReadStatus::Ok,
       {"/m/a", "/m/b", "/m/c"}},
      {"a PLL entry named <smil is a path", "l.pll", "/m/<smil>.mp3\n/m/b.mp3\n", PlaylistReadStatus::Ok,
       {"/m/<smil>.mp3", "/m/b.mp3"}},
      {"the first line names the format whatever the ending", "l.pll", "[playlist]\nFile1=/m/a.mp3\n",
       PlaylistReadStatus::Ok, {"/m/a.mp3"}},
      {"an ASX after an XML declaration and a comment", "l.asx",
       "<?xml version=\"1.0\"?>\n<!-- made by x -->\n<asx><entry><ref href=\"/m/a.mp3\"/></entry></asx>",
       PlaylistReadStatus::Ok, {"/m/a.mp3"}},
      {"random bytes named .pls", "r.pls", random, PlaylistReadStatus::NotText, {}},
      {"random bytes named .asx", "r.asx", random, PlaylistReadStatus::NotText, {}},
      {"a NUL byte", "n.m3u", QByteArray("/m/a.mp3\n/m/b\0.mp3\n", 20), PlaylistReadStatus::NotText, {}},
      {"UTF-16 without a byte-order mark", "u.m3u", utf16("/m/a.mp3\r\n", true).mid(2), PlaylistReadStatus::NotText, {}},
      {"UTF-16 little-endian as Notepad writes it", "u.m3u", utf16(QString::fromUtf8("/m/Caffè.mp3\r\n/m/b.mp3\r\n"), true),
       PlaylistReadStatus::Ok, {QString::fromUtf8("/m/Caffè.mp3"), "/m/b.mp3"}},
      {"UTF-16 big-endian", "u.pls", utf16("[playlist]\nFile1=/m/a.mp3\n", false), PlaylistReadStatus::Ok, {"/m/a.mp3"}},
      {"UTF-8 and Windows-1252 lines in one M3U", "mix.m3u", "/m/Caff\xC3\xA8.mp3\n/m/Caff\xE8.mp3\n",
       PlaylistReadStatus::Ok, {QString::fromUtf8("/m/Caffè.mp3"), QString::fromUtf8("/m/Caffè.mp3")}},
      {"ASX entries inside comments are skipped", "c.asx",
       "<asx><!-- <entry><ref href=\"/m/old.mp3\"/></entry> -->\n<entry><ref href=\"/m/new.mp3\"/></entry>\n"
       "<!-- unclosed <entry><ref href=\"/m/x.mp3\"/></entry></asx>",
       PlaylistReadStatus::Ok, {"/m/new.mp3"}},
      {"ASX entries never closed, and nested", "n.asx",
       "<asx><entry><ref href=\"/m/1.mp3\"/><entry><ref href=\"/m/2.mp3\"/></entry><entry><ref href=\"/m/3.mp3\"/>",
       PlaylistReadStatus::Ok, {"/m/1.mp3", "/m/2.mp3", "/m/3.mp3"}},
      {"PLS keys out of number order", "o.pls", "[playlist]\nFile3=/m/3.mp3\nFile1=/m/1.mp3\nFile2=/m/2.mp3\n",
       PlaylistReadStatus::Ok, {"/m/1.mp3", "/m/2.mp3", "/m/3.mp3"}},
      {"file URLs as RFC 8089 has them", "u.m3u",
       "file://localhost/m/a%20b.mp3\nfile:///m/caf%C3%A9.mp3\nfile:/m/c.mp3\nfile://LOCALHOST/m/d%e8.mp3\n"
       "file://server/share/e.mp3\n",
       PlaylistReadStatus::Ok,
       {"/m/a b.mp3", QString::fromUtf8("/m/café.mp3"), "/m/c.mp3", QString::fromUtf8("/m/dè.mp3"),
        "file://server/share/e.mp3"}},
      {"a line break in an ASX name refuses that entry alone", "b.asx",
       "<asx><entry><ref href=\"/m/line&#10;break.mp3\"/></entry><entry><ref href=\"/m/ok.mp3\"/></entry></asx>",
       PlaylistReadStatus::Ok, {"/m/ok.mp3"}, 1},
      {"raw control bytes in a PLS value", "c.pls", "[playlist]\nFile1=/m/a\x01.mp3\nFile2=/m/b.mp3\nFile3=file:///m/c%00.mp3\n",
       PlaylistReadStatus::Ok, {"/m/b.mp3"}, 2},
  };
  for (const Case& c : cases) {
    // Several cases share a file name such as l.m3u, so each file has to be read before the next
    // case is written.
    const PlaylistReadResult r = readPlaylistFile(writeBytes(c.name, c.bytes));
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.entries, c.expected) << c.what;
    EXPECT_EQ(r.refused, c.refused) << c.what;
  }
}

TEST(PlaylistFiles, FilesThatCannotBeReadSayWhy) {
  // Over the size limit: refused before it is read, with its own message.
  const QString big = qvtest::tempPath("big.m3u");
  {
    // The inner scope closes the file before readPlaylistFile() opens it.
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte over the limit, the smallest size that must be refused; resize() gets there without
    // writing any content.
    ASSERT_TRUE(f.resize(kMaxPlaylistBytes + 1));
  }
  PlaylistReadResult r = readPlaylistFile(big);
  EXPECT_EQ(r.status, PlaylistReadStatus::TooLarge);
  EXPECT_EQ(playlistLoadFailureText(r).number, kMsgPlaylistTooLarge.number);
  // A FIFO is refused at once instead of blocking the program.
  const QString fifo = qvtest::tempPath("pipe.pls");
  // Nothing ever opens the writing end, so an ordinary blocking open for reading would wait
  // forever here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  r = readPlaylistFile(fifo);
  EXPECT_EQ(r.status, PlaylistReadStatus::Unreadable);
  EXPECT_EQ(r.fileStatus, FileReadStatus::NotRegular);
  EXPECT_EQ(playlistLoadFailureText(r).number, kMsgNotRegularFile.number);
  // 64 NUL bytes are well within the size limit, so the refusal comes from the content.
  r = readPlaylistFile(writeBytes("junk.wpl", QByteArray(64, '\0')));
  EXPECT_EQ(playlistLoadFailureText(r).number, kMsgPlaylistNotText.number);
  EXPECT_EQ(readPlaylistFile(qvtest::tempPath("none.pls")).fileStatus, FileReadStatus::NotFound);
  // A raised cancel flag ends the read with nothing.
  QByteArray many;
  for (int i = 0; i < 5000; ++i) many += "/m/" + QByteArray::number(i) + ".mp3\n";
  // Raised before the call, so the outcome does not depend on timing.
  std::atomic<bool> cancel{true};
  r = readPlaylistBytes(many, "/l.m3u", &cancel);
  EXPECT_EQ(r.status, PlaylistReadStatus::Cancelled);
  // Cancelling must not hand over a partial list.
  EXPECT_TRUE(r.entries.isEmpty());
}

// Cases the fuzzer found.
TEST(PlaylistFiles, NamesThatLookSpecialToQtAreStillRelative) {
  // Qt takes a path starting with ":/" for a resource and so for absolute; in a playlist it is an
  // ordinary relative name and must be joined to /pl.
  EXPECT_EQ(readPlaylistEntries(":?\n:/x.mp3\n", "/pl/list.m3u"), QStringList({"/pl/:?", "/pl/:/x.mp3"}));
}

TEST(PlaylistFiles, Utf16WithAnUnpairedSurrogateIsNoText) {
  // After the mark come "/", "a", the unit FE DF and a line feed. Read little-endian, FE DF is
  // U+DFFE, a low surrogate with no high one before it. The length 10 keeps the embedded zero
  // bytes and leaves out the literal's own terminator.
  EXPECT_EQ(readPlaylistBytes(QByteArray("\xFF\xFE/\0a\0\xFE\xDF\n\0", 10), "/pl/l.m3u").status,
            PlaylistReadStatus::NotText);
}
