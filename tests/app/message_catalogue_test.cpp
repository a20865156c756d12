/*
 * Checks the reading of INI style message files and the lookup of messages by number and language.
 * Small files written to temporary paths pin down the parsing rules, damaged input and the moment
 * at which a file is read again; the last test compares the shipped QVMSG with the tables of
 * numbers kept here. A number added to the catalogue has to be added to a table here too, or the
 * count no longer agrees.
 */
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/core_paths.h"
#include "app/ini_reader.h"
#include "app/services.h"
#include "app/shared_procs.h"
#include "support/test_env.h"

namespace {
// The file is closed as f goes out of scope, so the bytes are written out when the caller reads
// them. Opening for writing empties an existing file, so a second call with the same name replaces
// its content.
QString writeFile(const QString& name, const QByteArray& bytes) {
  const QString p = qvtest::tempPath(name);
  QFile f(p);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return p;
}
// The catalogue at `file` in place of the shipped one, until the paths are next worked out.
void useMessageFile(Services& services, const QString& file) {
  // Only msgFile changes in the copy. Call this after buildLanguagePaths, which works the paths
  // out anew and would put the shipped file back.
  ProgramPaths paths = services.paths();
  paths.msgFile = file;
  services.setPaths(paths);
}
}  // namespace

TEST(IniReader, ProfileStringRules) {
  // Line ends are mixed, CR LF and LF, and the section's name is written with blanks and in
  // another case than the lookups use. Key 1 occurs in another section first and twice in the one
  // wanted; the first of that section counts.
  const QString file = writeFile("m.ini",
                                 "; comment\r\n"
                                 "[Other]\r\n1=wrong section\r\n"
                                 "  [ MsgEn ]  \r\n"
                                 "  1 =  plain value  \r\n"
                                 "2=a=b=c\n"
                                 "3=\" quoted, with blanks \"\n"
                                 "4=' single '\n"
                                 "5=\"only opening\n"
                                 "6=\n"
                                 "no equals sign here\n"
                                 "1=second one loses\n"
                                 "7=" + QByteArray(300, 'x') + "\n"
                                 "8=" + QByteArray(299, 'y') + "\n");
  struct Case { const char* key; QString want; };
  // One pair of quotes is taken off and the blanks inside stay; a lone opening quote is text. An
  // empty value is a value, not a reason for the default. Of 300 characters 299 remain, and 299
  // pass uncut.
  const Case cases[] = {
      {"1", "plain value"}, {"2", "a=b=c"}, {"3", " quoted, with blanks "}, {"4", " single "},
      {"5", "\"only opening"}, {"6", ""}, {"7", QString(299, 'x')}, {"8", QString(299, 'y')},
  };
  for (const Case& c : cases)
    EXPECT_EQ(readIniString("msgEN", c.key, "def", file), c.want) << c.key;
  // Missing key, section or file: the default without trailing blanks, cut to 299.
  EXPECT_EQ(readIniString("msgEN", "99", "URL: (e.g.: ", file), "URL: (e.g.:");
  EXPECT_EQ(readIniString("msgIT", "1", "  lead kept  ", file), "  lead kept");
  EXPECT_EQ(readIniString("msgEN", "1", QString(400, 'd'), qvtest::tempPath("none")), QString(299, 'd'));
}

TEST(IniReader, EncodingsAndDamagedFiles) {
  // UTF-8 with a byte-order mark, and Windows-1252 bytes.
  const QString utf8 = writeFile("u.ini", "\xEF\xBB\xBF[msgIT]\n1=Più già\n");
  EXPECT_EQ(readIniString("msgIT", "1", "", utf8), QString::fromUtf8("Più già"));
  // These bytes are not valid UTF-8, so the file is read as Windows-1252: E9 is é, 80 the euro
  // sign, 93 and 94 the curly quotes.
  const QString cp = writeFile("c.ini", "[msgIT]\n1=Perch\xE9 \x80 \x93x\x94\n");
  EXPECT_EQ(readIniString("msgIT", "1", "", cp), QString::fromUtf8("Perché € “x”"));
  // No sections, binary garbage and a very long line: defaults, no crash.
  QByteArray garbage;
  // 37 is odd, so the low byte runs through all 256 values before it repeats: 0, 37, 74 and so on,
  // line ends and brackets among them.
  for (int i = 0; i < 5000; ++i) garbage.append(char((i * 37) & 0xFF));
  // 1=x stands before the [msgEN] header and so is not found in that section, while 2 has to be
  // found behind a line of two million characters.
  const QString bad = writeFile("bad.ini", garbage + "\n1=x\n" + QByteArray(2'000'000, 'z') + "\n[msgEN]\n2=ok\n");
  EXPECT_EQ(readIniString("msgEN", "1", "English", bad), "English");
  EXPECT_EQ(readIniString("msgEN", "2", "English", bad), "ok");
}

TEST(MessageCatalogue, MsgFollowsLanguageAndFallsBack) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  setAppDir(services, resolveAppDir());
  services.setLanguage("IT");
  buildLanguagePaths(services);
  EXPECT_EQ(services.messageSection(), "msgIT");
  EXPECT_EQ(services.msg(1022, "Not Found !"), "Non trovato !");
  EXPECT_EQ(services.msg(30999, "Built in "), "Built in");
  services.setLanguage("EN");
  buildLanguagePaths(services);
  EXPECT_EQ(services.msg(1022, "x"), "Not Found !");
  // No language: "msg" and two blanks names no section, so every text is the call site's.
  services.setLanguage(QString());
  buildLanguagePaths(services);
  EXPECT_EQ(services.messageSection(), "msg  ");
  EXPECT_EQ(services.msg(1022, "Call site"), "Call site");
  // The file is read once per language and looked up from memory; a language switch reads it
  // again, so an edit shows after the next switch.
  const QString own = writeFile("own/QVMSG", "[msgIT]\n1022=prima\n1=uno\n");
  services.setLanguage("IT");
  buildLanguagePaths(services);
  useMessageFile(services, own);
  // Taken after the switch and before the first lookup: the file is read at that lookup, not when
  // the path is set. The 52 lookups that follow add one read in all.
  const int reads = messageCatalogue().reads();
  EXPECT_EQ(services.msg(1022, "x"), "prima");
  for (int i = 0; i < 50; ++i) EXPECT_EQ(services.msg(1, "x"), "uno");
  EXPECT_EQ(services.msg(2, "Not here "), "Not here");
  EXPECT_EQ(messageCatalogue().reads(), reads + 1);
  writeFile("own/QVMSG", "[msgIT]\n1022=dopo\n");
  EXPECT_EQ(services.msg(1022, "x"), "prima");
  services.setLanguage("EN");
  buildLanguagePaths(services);
  useMessageFile(services, own);
  // The file has no English section, so the text given here comes back; this lookup costs the
  // second read, and the return to Italian the third.
  EXPECT_EQ(services.msg(1022, "English"), "English");
  services.setLanguage("IT");
  buildLanguagePaths(services);
  useMessageFile(services, own);
  EXPECT_EQ(services.msg(1022, "x"), "dopo");
  EXPECT_EQ(messageCatalogue().reads(), reads + 3);
  // A FIFO in place of the message file is never waited on: every text is the call site's.
  const QString fifo = qvtest::tempPath("fifo/QVMSG");
  // Nothing opens it for writing, so a plain blocking open would hang the test here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  useMessageFile(services, fifo);
  EXPECT_EQ(services.msg(1022, "Not Found !"), "Not Found !");
  EXPECT_EQ(readIniString("msgIT", "1022", "def", fifo), "def");
  // No message file at all.
  buildLanguagePaths(services);
  useMessageFile(services, qvtest::tempPath("missing/QVMSG"));
  EXPECT_EQ(services.msg(1022, "Not Found !"), "Not Found !");
}

namespace {
// Every message number the program uses.
const int kNumbers[] = {
    2, 17, 20, 21, 25, 26, 30, 31, 32, 41, 42, 61, 62, 87, 88, 92, 95, 96, 97, 98, 99, 100, 101, 102,
    103, 104, 105, 109, 115, 190, 191, 192, 193, 194, 195, 201, 202, 203, 205, 206, 207, 211, 212,
    213, 301, 303, 306, 307, 310, 312, 313, 314, 315, 316, 319, 320, 321, 322, 323, 324, 325, 326,
    327, 328, 329, 330, 331, 332, 334, 340, 341, 342, 350, 351, 352, 353, 354, 360, 361, 370, 371,
    372, 373, 374, 375, 376, 377, 378, 401, 402, 422, 423, 424, 425, 426, 451, 452, 453, 454, 455,
    456, 457, 504, 505, 551, 552, 553, 554, 555, 557, 558, 804, 805, 810, 821, 822, 823, 824, 852,
    853, 854, 855, 856, 858, 859, 861, 862, 863, 864, 865, 866, 901, 903, 904, 1901, 1001, 1002,
    1003, 1005, 1020, 1021, 1022, 1023, 1024, 1029, 1040, 1041, 1101, 1102, 1103, 1104, 1105, 1106,
    1107, 1108, 1109, 1110, 1111, 1112, 1113, 1199, 1201, 1202, 1806, 1811, 1812, 10202, 10203,
    10601, 10701, 10711, 10712, 10713, 10721, 10722, 10723, 10724, 10725, 10726, 10727, 10731,
    10732, 10733, 10735, 10736, 10737, 10738, 10739, 10740, 10741, 10750, 10771, 10772, 10773,
    10774, 10775, 10776, 10901, 11100, 11101, 11102, 11103, 11104, 11105, 11106, 11107, 11108,
    11109, 11110, 11111, 11114, 11115, 11116, 11118, 11119, 11120, 11210, 11220, 11230, 22051, 23060};
}  // namespace

// Numbers the program added for its own messages, above the highest of the original catalogue.
constexpr int kOwnNumbers[] = {23101, 23102, 23103, 23104, 23171, 23172, 23201, 23202,
                                23203, 23204, 23205, 23206, 23301, 23302, 23303, 23304,
                                23401, 23402, 23403, 23451, 23452, 23453, 23454, 23455,
                                23456, 23601, 23602, 23603, 23604, 23605, 23701, 23801,
                                23802, 23803, 23804, 23901, 23902, 23903, 23904, 24101,
                                24102, 24103, 24104, 24105, 24106, 24107, 24108, 24109,
                                24110, 24111, 24112, 24113};

TEST(MessageCatalogue, ShippedFileHoldsEveryNumberInBothLanguages) {
  ASSERT_EQ(std::size(kNumbers), 221u);
  const QString file = resolveAppDir() + "QVMSG";
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  // Exactly these keys in each section.
  for (const char* section : {"[msgEN]", "[msgIT]"}) {
    const int start = text.indexOf(section);
    ASSERT_GE(start, 0);
    // The section runs up to the next header at the start of a line; the last one has none after
    // it and runs to the end of the text.
    int end = text.indexOf("\n[", start + 1);
    if (end < 0) end = text.size();
    static const QRegularExpression key("^(\\d+)=", QRegularExpression::MultilineOption);
    QList<int> keys;
    for (auto it = key.globalMatch(text.mid(start, end - start)); it.hasNext();) keys << it.next().captured(1).toInt();
    // 221 + 52 = 273 keys. The count catches a surplus or doubled key, the two loops below a
    // missing one.
    EXPECT_EQ(keys.size(), 221 + std::size(kOwnNumbers)) << section;
    for (int n : kNumbers) EXPECT_TRUE(keys.contains(n)) << section << " " << n;
    for (int n : kOwnNumbers) EXPECT_TRUE(keys.contains(n)) << section << " " << n;
  }
  // A text no message would have: getting it back means the key is missing.
  const QString probe = "\x01";
  for (int n : kNumbers) {
    const QString en = readIniString("msgEN", QString::number(n), probe, file);
    const QString it = readIniString("msgIT", QString::number(n), probe, file);
    EXPECT_FALSE(en.isEmpty() || en == probe) << n;
    EXPECT_FALSE(it.isEmpty() || it == probe) << n;
    EXPECT_EQ(en.startsWith(' '), it.startsWith(' ')) << n;
  }
  EXPECT_EQ(readIniString("msgEN", "23060", "", file), " No Copyright Info founded ...");
  EXPECT_EQ(readIniString("msgEN", "10601", "", file), "Abort & go back");
  EXPECT_TRUE(readIniString("msgEN", "1001", "", file).contains("GStreamer"));
  // The text in the program and the text in the file must be the same, or the English wording
  // would change when the file is missing.
  EXPECT_EQ(readIniString("msgEN", "1001", "", file), QString::fromLatin1(kMsg1001English));
  EXPECT_TRUE(readIniString("msgIT", "1001", "", file).contains("gstreamer1.0-libav"));
}
