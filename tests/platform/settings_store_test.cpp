#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/settings_ini.h"
#include "platform/settings_store.h"
#include "platform/smf_fixture.h"
#include "support/test_env.h"

namespace {
using mediatest::readFile;
using mediatest::writeFile;
}  // namespace

// A file edited by hand: a save by the program keeps every value as the user wrote it.
TEST(SettingsStore, ValuesWrittenByHandSurviveASave) {
  const QString path = writeFile(qvtest::tempPath("conf/Quavermoor.conf"),
                                 "; my notes\n"
                                 "[UserDef]\n"
                                 "MidPath=/home/me/Canzoni d'amore/Caf\xE9/\n"  // Latin-1
                                 "Mixer=pavucontrol; --tab=3\n"
                                 "Title=a, b, c\n"
                                 "Win=C:\\music\\new\n"
                                 "Utf=Perch\xC3\xA9\n"
                                 "[PLAYLIST]\n"
                                 // As QSettings' own format wrote a playlist line.
                                 "PLAY0=\"1. a;b.mp3           3'05\\\"      /m/a;b.mp3\"\n"
                                 "PLAY1=2. c.mp3 \\\"x\\\"\n");
  const QString want[][3] = {
      {"UserDef", "MidPath", QString::fromUtf8("/home/me/Canzoni d'amore/Café/")},
      {"UserDef", "Mixer", "pavucontrol; --tab=3"},
      {"UserDef", "Title", "a, b, c"},
      {"UserDef", "Win", "C:\\music\\new"},
      {"UserDef", "Utf", QString::fromUtf8("Perché")},
      {"PLAYLIST", "PLAY0", "1. a;b.mp3           3'05\"      /m/a;b.mp3"},
      {"PLAYLIST", "PLAY1", "2. c.mp3 \"x\""},
  };
  for (int run = 0; run < 3; ++run) {
    IniSettingsStore s(path);
    for (const auto& w : want) EXPECT_EQ(s.read(w[0], w[1], "missing"), w[2]) << run << " " << w[1].toStdString();
    // Each run changes something else and saves.
    s.write("UserDef", "Run", QString::number(run));
    EXPECT_EQ(s.flush(), SettingsSaveResult::Saved);
  }
  EXPECT_FALSE(readFile(path).contains("\xEF\xBF\xBD"));  // no U+FFFD ever reached the file
}

TEST(SettingsStore, ASaveThatFailsKeepsTheOldFileAndSaysSo) {
  const QByteArray old = "[UserDef]\nLanguage=IT\nMixer=pavucontrol\n";
  // A full disk, as a limit on the size of files this process may write (which binds root too).
  {
    const QString path = writeFile(qvtest::tempPath("full/Quavermoor.conf"), old);
    IniSettingsStore s(path);
    s.write("UserDef", "Language", "EN");
    s.write("UserDef", "Notes", QString(4096, 'x'));
    rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = was;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const SettingsSaveResult r = s.flush();
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(r, SettingsSaveResult::Failed);
    EXPECT_EQ(readFile(path), old);
  }
  // A read-only folder (root may write there anyway).
  if (::geteuid() != 0) {
    const QString path = writeFile(qvtest::tempPath("ro/Quavermoor.conf"), old);
    const QString dir = QFileInfo(path).absolutePath();
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0500), 0);
    {
      IniSettingsStore s(path);
      s.write("UserDef", "Language", "EN");
      EXPECT_EQ(s.flush(), SettingsSaveResult::Failed);
    }
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    EXPECT_EQ(readFile(path), old);
  }
}

TEST(SettingsStore, AFifoInPlaceOfTheFileIsNeverOpened) {
  const QString fifo = qvtest::tempPath("fifo/Quavermoor.conf");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  IniSettingsStore s(fifo);
  EXPECT_EQ(s.read("UserDef", "Language", "def"), "def");
  s.write("UserDef", "Language", "IT");
  EXPECT_EQ(s.read("UserDef", "Language", "def"), "IT");
  EXPECT_EQ(s.flush(), SettingsSaveResult::Failed);
  EXPECT_FALSE(QFileInfo(fifo).isFile());  // still the FIFO, not replaced by a file
}

// What the program writes reads back the same, awkward texts included.
TEST(SettingsStore, WrittenTextsReadBackTheSame) {
  settings_ini::Values v;
  const QString texts[] = {"", " lead and trail ", "a;b,c=d", "\"quoted\"", "back\\slash\\x41", "@at", "@@two",
                           QString::fromUtf8("è€😀"), QString(QChar(0xA0)) + "nbsp", QString("tab\tnl\ncr\r") + QChar(1),
                           QString(QChar(0xD800)) + "lone", "#hash", "[bracket]", "0x41\\0"};
  int i = 0;
  for (const QString& t : texts) v.insert(QStringLiteral("Sec %1/key=%1;").arg(i++), t);
  v.insert("General/x", "g");
  v.insert("general/y", "h");
  v.insert("top", "t");
  v.insert("a/b/c", "deep");
  const settings_ini::Values back = settings_ini::parse(settings_ini::write(v));
  ASSERT_EQ(back.keys(), v.keys());
  for (auto it = v.cbegin(); it != v.cend(); ++it) EXPECT_EQ(back.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
}

// Comments of a hand-edited file stay where they stand through saves that change, add and remove
// values: each stays between the same lines as before.
TEST(SettingsStore, CommentsOfAHandEditedFileKeepTheirPlaces) {
  struct Case {
    const char* name;
    QByteArray before;
    void (*change)(IniSettingsStore&);
    QByteArray after;
  };
  const Case cases[] = {
      {"a value changed in its line",
       "; my settings\n[UserDef]\n# immediate play off for the party\nSWPLAY=0\nSWTOP=0\n",
       [](IniSettingsStore& s) { s.write("UserDef", "SWPLAY", "-1"); },
       "; my settings\n[UserDef]\n# immediate play off for the party\nSWPLAY=-1\nSWTOP=0\n"},
      {"a new key after the section's last key, before its trailing comment",
       "[UserDef]\nSWPLAY=0\n; end of UserDef\n\n[MidiOut]\nDEVQM_A=-1\n",
       [](IniSettingsStore& s) { s.write("UserDef", "Volume", "80"); },
       "[UserDef]\nSWPLAY=0\nVolume=80\n; end of UserDef\n\n[MidiOut]\nDEVQM_A=-1\n"},
      {"a new section at the end",
       "; top\n[UserDef]\nSWPLAY=0\n",
       [](IniSettingsStore& s) { s.write("FontLirycs", "Size", "9.5"); },
       "; top\n[UserDef]\nSWPLAY=0\n\n[FontLirycs]\nSize=9.5\n"},
      {"a line without \"=\" is kept like a comment",
       "[UserDef]\nremember to back this up\nSWPLAY=0\n",
       [](IniSettingsStore& s) { s.write("UserDef", "SWPLAY", "-1"); },
       "[UserDef]\nremember to back this up\nSWPLAY=-1\n"},
  };
  for (const Case& c : cases) {
    const QString path = writeFile(qvtest::tempPath(QStringLiteral("comments/%1/Quavermoor.conf").arg(qHash(QString(c.name)))), c.before);
    {
      IniSettingsStore s(path);
      c.change(s);
      ASSERT_EQ(s.flush(), SettingsSaveResult::Saved) << c.name;
    }
    EXPECT_EQ(readFile(path), c.after) << c.name;
    // The values read back as written.
    EXPECT_EQ(settings_ini::parse(readFile(path)), settings_ini::parse(c.after)) << c.name;
  }
}

// A save killed half-way leaves its temporary copy beside the file: the next save removes it, and
// only copies of ours (the file's name, a dot, six letters and digits drawn at random); a copy the
// user named stays.
TEST(SettingsStore, StaleTemporaryCopiesGoAtTheNextSave) {
  const QString path = writeFile(qvtest::tempPath("stale/Quavermoor.conf"), "[UserDef]\nSWPLAY=0\n");
  const QString dir = QFileInfo(path).absolutePath();
  const QString stale = writeFile(dir + "/Quavermoor.conf.Ab12Cd", "[UserDef]\nSWPLAY=0\n");
  const QStringList others = {writeFile(dir + "/Quavermoor.conf.backup", "x"), writeFile(dir + "/Quavermoor.conf.201612", "x"),
                              writeFile(dir + "/Quavermoor.conf.Ab12C", "x"), writeFile(dir + "/Quavermoor.conf.bak", "x"),
                              writeFile(dir + "/Other.conf.Ab12Cd", "x")};
  {
    IniSettingsStore s(path);
    s.write("UserDef", "SWPLAY", "-1");
    ASSERT_EQ(s.flush(), SettingsSaveResult::Saved);
  }
  EXPECT_FALSE(QFile::exists(stale));
  for (const QString& o : others) EXPECT_TRUE(QFile::exists(o)) << o.toStdString();
  EXPECT_TRUE(readFile(path).contains("SWPLAY=-1"));
}

// Writing the value a key already has is no change: the file is not rewritten for it.
TEST(SettingsStore, AnUnchangedValueDoesNotRewriteTheFile) {
  const QString path = writeFile(qvtest::tempPath("same/Quavermoor.conf"), "[UserDef]\nSWPLAY=0\n");
  IniSettingsStore s(path);
  // A changed file would be seen by its inode: a save replaces the file with a new one.
  struct stat before {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &before), 0);
  s.write("UserDef", "SWPLAY", "0");
  ASSERT_EQ(s.flush(), SettingsSaveResult::Saved);
  struct stat after {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  s.write("UserDef", "SWPLAY", "-1");
  ASSERT_EQ(s.flush(), SettingsSaveResult::Saved);
  EXPECT_TRUE(readFile(path).contains("SWPLAY=-1"));
}
