#include <QDir>
#include <gtest/gtest.h>

#include "app/cd_track.h"
#include "app/core_paths.h"
#include "app/core_start.h"
#include "app/stored_settings.h"
#include "app/techmod2.h"
#include "support/test_env.h"

TEST(CorePaths, AppDirResolution) {
  EXPECT_EQ(Resolve_App_Dir(), QDir::cleanPath(QV_DATA_DIR) + "/");
  qunsetenv("QUAVERMOOR_DATA_DIR");
  const QString root = qvtest::tempRoot();
  QDir(root).mkpath("inst/bin");
  QDir(root).mkpath("inst/share/quavermoor");
  EXPECT_EQ(Resolve_App_Dir(root + "/inst/bin"), root + "/inst/share/quavermoor/");
  QDir(root).mkpath("build");
  EXPECT_EQ(Resolve_App_Dir(root + "/build"), root + "/build/");
  qputenv("QUAVERMOOR_DATA_DIR", QV_DATA_DIR);
}

TEST(CorePaths, LanguagePathsAndWebAddresses) {
  Techmod2 tm;
  tm.settings = std::make_unique<MemorySettingsStore>();
  Set_App_Dir(tm, "/opt/qv");
  EXPECT_EQ(tm.AppDir, "/opt/qv/");
  EXPECT_EQ(tm.MsgFile, "/opt/qv/QVMSG");
  tm.LangCode = "IT";
  Build_Language_Paths(tm);
  Build_Web_Addresses(tm);
  EXPECT_EQ(tm.HelpPath, "/opt/qv/help/QV_IT/");
  EXPECT_TRUE(tm.HelpIndex.endsWith("/Quavermoor/QV_IT.gid"));
  EXPECT_EQ(tm.MsgSection, "msgIT");
  const QString host = kWebHost;
  EXPECT_EQ(tm.HomeURL, host + "/default_IT.htm");
  EXPECT_EQ(tm.MusicURL, host + "/music_IT.htm");
  EXPECT_EQ(tm.TagEditorURL, host + "/Brisko_IT.htm");
  EXPECT_EQ(tm.ShrinkerURL, host + "/sondrafel_IT.htm");
  tm.LangCode = "EN";
  Build_Web_Addresses(tm);
  EXPECT_EQ(tm.HomeURL, host);
  EXPECT_EQ(tm.MusicURL, host + "/music.htm");
  EXPECT_EQ(tm.TagEditorURL, host + "/Brisko.htm");
  EXPECT_EQ(tm.ShrinkerURL, host + "/sondrafel.htm");
  EXPECT_EQ(tm.CrLf, "\r\n");
  EXPECT_EQ(Msg_Section_For("ENGLISH"), "msgEN");
  EXPECT_EQ(Msg_Section_For(""), "msg  ");
}

TEST(CoreStart, StoredLanguageSkipsTheDialogAndEndDeletesHelpIndex) {
  Techmod2 tm;
  tm.settings = std::make_unique<MemorySettingsStore>();
  tm.SaveSetting("UserDef", "Language", "IT");
  Init_Core(tm);
  Read_Start_Values(tm);
  EXPECT_EQ(tm.LangCode, "IT");
  EXPECT_EQ(tm.MsgSection, "msgIT");
  EXPECT_EQ(tm.MidFolder, Default_Media_Folder());
  QDir().mkpath(Help_Cache_Dir());
  QFile f(tm.HelpIndex);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  QFile::setPermissions(tm.HelpIndex, QFile::ReadOwner);
  End_Core(tm);
  EXPECT_FALSE(QFile::exists(tm.HelpIndex));
  End_Core(tm);  // a missing index is no error
}

// Every way a CD track is named reads back the same number, by one rule.
TEST(CdTrack, EveryNameOfATrackGivesItsNumber) {
  struct Case { QString text; int cda, cdText; } cases[] = {
      {"Track05.cda", 5, 0},     {"/media/cd/Track12.CDA", 12, 0}, {"xx.cda", 0, 0}, {".cda", 0, 0},
      {"Track00.cda", 0, 0},     {"CD 7", 0, 7},                   {"CD Track 12", 0, 12},
      {" CD Track 3 ", 0, 3},    {"CD Track", 0, 0},               {"", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cda_Track_Number(c.text), c.cda) << c.text.toStdString();
    EXPECT_EQ(Cd_Text_Track_Number(c.text), c.cdText) << c.text.toStdString();
  }
  EXPECT_EQ(Cd_Track_Ref(7), "CD 7");
  EXPECT_EQ(Cd_Track_Title(12), "CD Track 12");
  EXPECT_EQ(Cd_Text_Track_Number(Cd_Track_Title(12)), Cd_Text_Track_Number(Cd_Track_Ref(12)));
}
