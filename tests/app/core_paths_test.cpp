/*
 * Checks how the program finds its data folder, derives paths and addresses from it and from the
 * language, runs its start and end steps, and reads track numbers out of CD names. Settings live
 * in a memory store made afresh for each Services, so one case cannot leak a stored language into
 * the next. Environment variables are shared by the whole process, so the tests that change them
 * set them back or remove them at their end.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "app/cd_track.h"
#include "app/core_paths.h"
#include "app/ini_reader.h"
#include "app/core_start.h"
#include "app/services.h"
#include "app/stored_settings.h"
#include "support/test_env.h"

TEST(CorePaths, AppDirResolution) {
  EXPECT_EQ(resolveAppDir(), QDir::cleanPath(QV_DATA_DIR) + "/");
  // Without the variable the folder passed in decides: a bin folder leads to the share/quavermoor
  // beside it, a folder without such a neighbour is used itself.
  qunsetenv("QUAVERMOOR_DATA_DIR");
  const QString root = qvtest::tempRoot();
  QDir(root).mkpath("inst/bin");
  QDir(root).mkpath("inst/share/quavermoor");
  EXPECT_EQ(resolveAppDir(root + "/inst/bin"), root + "/inst/share/quavermoor/");
  QDir(root).mkpath("build");
  EXPECT_EQ(resolveAppDir(root + "/build"), root + "/build/");
  // Tests that run later in the same process may need the variable again.
  qputenv("QUAVERMOOR_DATA_DIR", QV_DATA_DIR);
}

TEST(CorePaths, LanguagePathsAndWebAddresses) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  setAppDir(services, "/opt/qv");
  EXPECT_EQ(services.paths().appDir, "/opt/qv/");
  EXPECT_EQ(services.paths().msgFile, "/opt/qv/QVMSG");
  services.setLanguage("IT");
  buildLanguagePaths(services);
  buildWebAddresses(services);
  EXPECT_EQ(services.paths().helpPath, "/opt/qv/help/QV_IT/");
  EXPECT_TRUE(services.paths().helpIndex.endsWith("/Quavermoor/QV_IT.gid"));
  EXPECT_EQ(services.messageSection(), "msgIT");
  const QString host = kWebHost;
  EXPECT_EQ(services.paths().homeURL, host + "/default_IT.htm");
  EXPECT_EQ(services.paths().musicURL, host + "/music_IT.htm");
  EXPECT_EQ(services.paths().tagEditorURL, host + "/Brisko_IT.htm");
  EXPECT_EQ(services.paths().shrinkerURL, host + "/sondrafel_IT.htm");
  // English takes no suffix: the home address is the bare host, and music_IT.htm becomes
  // music.htm.
  services.setLanguage("EN");
  buildWebAddresses(services);
  EXPECT_EQ(services.paths().homeURL, host);
  EXPECT_EQ(services.paths().musicURL, host + "/music.htm");
  EXPECT_EQ(services.paths().tagEditorURL, host + "/Brisko.htm");
  EXPECT_EQ(services.paths().shrinkerURL, host + "/sondrafel.htm");
  EXPECT_EQ(services.crLf, "\r\n");
  EXPECT_EQ(msgSectionFor("ENGLISH"), "msgEN");
  // An empty code is filled up with two blanks, so the section name keeps its five characters.
  EXPECT_EQ(msgSectionFor(""), "msg  ");
}

TEST(CoreStart, StoredLanguageSkipsTheDialogAndEndDeletesHelpIndex) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  services.saveSetting("UserDef", "Language", "IT");
  initCore(services, [] { ADD_FAILURE() << "a stored language is not asked for"; });
  readStartValues(services);
  EXPECT_EQ(services.languageCode(), "IT");
  EXPECT_EQ(services.messageSection(), "msgIT");
  EXPECT_EQ(services.settings().folder(setting::MidFolder), defaultMediaFolder());
  QDir().mkpath(helpCacheDir());
  QFile f(services.paths().helpIndex);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // Removing a file needs write permission on its folder, not on the file, so endCore must still
  // delete this read-only one.
  QFile::setPermissions(services.paths().helpIndex, QFile::ReadOwner);
  endCore(services);
  EXPECT_FALSE(QFile::exists(services.paths().helpIndex));
  endCore(services);  // a missing index is no error
}

// A first run under xvfb-run waited for ever on a language question nobody could see: the
// environment names the language for the run, without storing it; a value it cannot take asks.
TEST(CoreStart, FirstRunQuestionNobodySeesIsAnsweredByTheEnvironment) {
  // `named` is the environment's value, `stored` the setting. IT over a stored EN runs in Italian
  // and leaves EN stored; FR is refused, so a stored EN still answers, and with nothing stored the
  // question is asked.
  struct Case { const char* named; const char* stored; const char* language; bool asked; } cases[] = {
      {"EN", "", "EN", false}, {" it ", "", "IT", false}, {"IT", "EN", "IT", false},
      {"FR", "", "", true},    {"", "", "", true},        {"FR", "EN", "EN", false}};
  for (const Case& c : cases) {
    qputenv("QUAVERMOOR_LANGUAGE", c.named);
    Services services;
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    if (*c.stored) services.saveSetting("UserDef", "Language", c.stored);
    bool asked = false;
    initCore(services, [&asked] { asked = true; });
    EXPECT_EQ(asked, c.asked) << c.named;
    EXPECT_EQ(services.languageCode(), c.language) << c.named;
    // The user's own choice stays as it was.
    EXPECT_EQ(services.settings().get(setting::Language), c.stored) << c.named;
  }
  qunsetenv("QUAVERMOOR_LANGUAGE");
}

// Every way a CD track is named reads back the same number, by one rule.
TEST(CdTrack, EveryNameOfATrackGivesItsNumber) {
  // 0 means no track: Track00.cda gives it as well as a name without a number, and each of the two
  // readers gives 0 for the other's form of name.
  struct Case { QString text; int cda, cdText; } cases[] = {
      {"Track05.cda", 5, 0},     {"/media/cd/Track12.CDA", 12, 0}, {"xx.cda", 0, 0}, {".cda", 0, 0},
      {"Track00.cda", 0, 0},     {"CD 7", 0, 7},                   {"CD Track 12", 0, 12},
      {" CD Track 3 ", 0, 3},    {"CD Track", 0, 0},               {"", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(cdaTrackNumber(c.text), c.cda) << c.text.toStdString();
    EXPECT_EQ(cdTextTrackNumber(c.text), c.cdText) << c.text.toStdString();
  }
  EXPECT_EQ(cdTrackRef(7), "CD 7");
  EXPECT_EQ(cdTrackTitle(12), "CD Track 12");
  // Title and reference differ in words, CD Track 12 and CD 12, but must read back as the same 12.
  EXPECT_EQ(cdTextTrackNumber(cdTrackTitle(12)), cdTextTrackNumber(cdTrackRef(12)));
}
