#include <QFileInfo>
#include <QFile>
#include <QDir>
#include <gtest/gtest.h>

#include "app/core_paths.h"
#include "app/stored_settings.h"
#include "app/techmod2.h"
#include "support/test_env.h"

namespace {
struct Fresh {
  Techmod2 tm;
  MemorySettingsStore* store;
  Fresh() {
    auto s = std::make_unique<MemorySettingsStore>();
    store = s.get();
    tm.settings = std::move(s);
  }
};
}  // namespace

TEST(StoredSettings, EmptyStoreGivesEveryDefault) {
  Fresh f;
  Techmod2& tm = f.tm;
  EXPECT_EQ(Read_Language(tm), "");
  Read_Remembered_Folders(tm);
  for (const QString& folder : {tm.WavFolder, tm.WmaFolder, tm.Mp3Folder, tm.MidFolder, tm.ListFolder})
    EXPECT_EQ(folder, Default_Media_Folder());
  EXPECT_TRUE(Default_Media_Folder().endsWith('/'));
  Apply_Stored_Switches(tm);
  EXPECT_TRUE(tm.config.AutoPlay);
  EXPECT_TRUE(tm.config.TooltipsOn);
  EXPECT_FALSE(tm.config.AlwaysOnTop);
  EXPECT_TRUE(tm.config.KeyboardAtStart);
  EXPECT_FALSE(Read_Switches(tm).EditMode);
  EXPECT_FALSE(Info_Shown_At_Start(Read_Switches(tm)));
  EXPECT_TRUE(Read_Show_Tips(tm));
  EXPECT_EQ(Read_Linked(tm, "MID"), "");
  const KeyboardValues k = Read_Keyboard_Values(tm);
  EXPECT_EQ(k.Volume, 80);
  EXPECT_EQ(k.Octave, 2);
  EXPECT_EQ(k.Channel, 0);
  EXPECT_EQ(k.Patch, 0);
  EXPECT_EQ(Read_Keyboard_Device(tm), -9);
  EXPECT_EQ(Read_Playback_Device(tm), -9);
  EXPECT_EQ(Read_Lyrics_Font_Size(tm), 8);
  EXPECT_EQ(Read_Last_Search_Type(tm), "*.mp3");
  EXPECT_EQ(Read_Last_Search_Path(tm), "");
  EXPECT_EQ(Read_Mixer_Command(tm), QStringList{"pavucontrol"});
  EXPECT_TRUE(f.store->values().isEmpty());  // reading stores nothing
}

TEST(StoredSettings, SwitchesAndNumbersFromHandEditedText) {
  struct Case { const char* text; bool defOn; bool want; };
  const Case cases[] = {{"-1", false, true}, {"0", true, false}, {"1", false, true}, {"5", false, true},
                        {"", true, true},    {"abc", false, false}, {"abc", true, true}, {" -1 ", false, true}};
  for (const Case& c : cases) {
    Fresh f;
    f.tm.SaveSetting("UserDef", "SWTOP", c.text);
    EXPECT_EQ(f.tm.GetSwitch("UserDef", "SWTOP", c.defOn), c.want) << c.text;
  }
  Fresh f;
  Techmod2& tm = f.tm;
  tm.SaveSetting("UserDef", "SWEDIT", "-1");
  tm.SaveSetting("UserDef", "SWShowInfo", "0");
  tm.SaveSetting("UserDef", "ShowTips", "0");
  tm.SaveSetting("UserDef", "Volume", "loud");
  tm.SaveSetting("UserDef", "Octave", "9");
  tm.SaveSetting("UserDef", "Channel", "15");
  tm.SaveSetting("UserDef", "Patch", "-1");
  tm.SaveSetting("MidiOut", "DEVQM_A", "-1");
  tm.SaveSetting("MidiOut", "DEVQM_B", "x2");
  tm.SaveSetting("FontLirycs", "Size", "12");
  tm.SaveSetting("MidiOut", "MixerCommand", "x-terminal-emulator -e \"alsa mixer\"");
  Apply_Stored_Switches(tm);
  EXPECT_TRUE(Read_Switches(tm).EditMode);
  EXPECT_TRUE(Info_Shown_At_Start(Read_Switches(tm)));  // the info window follows the track panel
  EXPECT_FALSE(Read_Show_Tips(tm));
  const KeyboardValues k = Read_Keyboard_Values(tm);
  EXPECT_EQ(k.Volume, 80);   // no number: the default
  EXPECT_EQ(k.Octave, 3);    // past the range: its end
  EXPECT_EQ(k.Channel, 15);
  EXPECT_EQ(k.Patch, 0);  // a stored "no selection" never reaches a program change
  EXPECT_EQ(Read_Keyboard_Device(tm), -1);
  EXPECT_EQ(Read_Playback_Device(tm), -9);
  EXPECT_EQ(Read_Lyrics_Font_Size(tm), 12);
  EXPECT_EQ(Read_Mixer_Command(tm), (QStringList{"x-terminal-emulator", "-e", "alsa mixer"}));
}

TEST(StoredSettings, SwitchesAreStoredAsMinusOneAndZeroAndRunOverridesAreNot) {
  Fresh f;
  Techmod2& tm = f.tm;
  Apply_Stored_Switches(tm);
  Override_AutoPlay_For_Run(tm, false);  // a second instance
  Store_Switches(tm, true, false);
  EXPECT_EQ(tm.GetSetting("UserDef", "SWPLAY", "?"), "-1");
  EXPECT_EQ(tm.GetSetting("UserDef", "SWEDIT", "?"), "-1");
  EXPECT_EQ(tm.GetSetting("UserDef", "SWTOP", "?"), "0");
  Set_AutoPlay_Choice(tm, false);  // the user switched it
  Store_Switches(tm, true, false);
  EXPECT_EQ(tm.GetSetting("UserDef", "SWPLAY", "?"), "0");
  Store_Folder(tm, "MidPath", "/music/midi");
  EXPECT_EQ(Read_Folder(tm, "MidPath"), "/music/midi/");
}

TEST(RegistryList, WriterAndReaderRules) {
  Fresh f;
  Techmod2& tm = f.tm;
  // Newest first, duplicates dropped by the rule, other-case names kept apart when exact.
  Write_Registry_List(tm, "Recent", "/m/a.mid", {}, DuplicateRule::Exact);
  Add_To_Registry_List(tm, "Recent", "/m/b.mid");
  Add_To_Registry_List(tm, "Recent", "/m/A.mid");
  Add_To_Registry_List(tm, "Recent", "/m/a.mid");
  EXPECT_EQ(Read_Registry_List(tm, "Recent"), (QStringList{"/m/a.mid", "/m/A.mid", "/m/b.mid"}));
  Write_Registry_List(tm, "Favor", "/M/B.MID", Read_Registry_List(tm, "Recent"), DuplicateRule::IgnoreCase);
  EXPECT_EQ(Read_Registry_List(tm, "Favor"), (QStringList{"/M/B.MID", "/m/a.mid", "/m/A.mid"}));
  EXPECT_EQ(Duplicate_Rule_For("Favor"), DuplicateRule::Exact);
  EXPECT_EQ(Duplicate_Rule_For("SearchURL"), DuplicateRule::Exact);

  // Twenty keys at most; the oldest entry drops; keys above the last written keep their values.
  Fresh g;
  QStringList twenty;
  for (int i = 0; i < 20; ++i) twenty << QString("e%1").arg(i);
  Replace_Registry_List(g.tm, "URL", twenty);
  Add_To_Registry_List(g.tm, "URL", "new");
  QStringList want = QStringList{"new"} + twenty.mid(0, 19);
  EXPECT_EQ(Read_Registry_List(g.tm, "URL"), want);
  EXPECT_EQ(g.tm.GetSetting("URL", "20", "absent"), "absent");
  g.tm.SaveSetting("URL", "5", "");
  EXPECT_EQ(Read_Registry_List(g.tm, "URL").size(), 5);  // the reader stops at the first gap
  const QStringList all = Read_Registry_List_All(g.tm, "URL");
  EXPECT_EQ(all.size(), 20);
  EXPECT_EQ(all[6], want[6]);
  // The search history is 41 keys long.
  for (int i = 0; i < 45; ++i) Add_To_Registry_List(g.tm, "SearchURL", QString("/f%1").arg(i));
  EXPECT_EQ(Read_Registry_List(g.tm, "SearchURL", List_Keys_For("SearchURL")).size(), 41);
  // The playlist copy ends at its first empty value.
  for (const char* k : {"PLAY0", "PLAY1", "PLAY2", "PLAY4"}) g.tm.SaveSetting("PLAYLIST", k, k);
  EXPECT_EQ(Read_Playlist_Copy(g.tm), (QStringList{"PLAY0", "PLAY1", "PLAY2"}));
}

TEST(StoredSettings, RealStoreKeepsAwkwardTextsAcrossRuns) {
  const QString line = QString::fromUtf8(" 1. Caffè, \"Bossa\" 'n' C:\\x;y  3'05\"   /m/caffè.mp3");
  {
    Techmod2 tm;
    tm.settings = std::make_unique<IniSettingsStore>();
    tm.SaveSetting("PLAYLIST", Playlist_Key(0), line);
    Store_Language(tm, "IT");
    for (int i = 0; i < 3; ++i) tm.SaveSetting("Recent", QString::number(i), "");
  }
  Techmod2 tm;
  tm.settings = std::make_unique<IniSettingsStore>();
  EXPECT_EQ(tm.GetSetting("PLAYLIST", "PLAY0", ""), line);
  EXPECT_EQ(Read_Language(tm), "IT");
  EXPECT_TRUE(Read_Registry_List(tm, "Recent").isEmpty());
}

TEST(StoredSettings, HandEditedValueWithACommaIsOneText) {
  const QString path = IniSettingsStore::defaultPath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Recent]\n0=/music/Song, live.mid\n");
  f.close();
  Techmod2 tm;
  tm.settings = std::make_unique<IniSettingsStore>();
  EXPECT_EQ(tm.GetSetting("Recent", "0", ""), "/music/Song, live.mid");
}

// Every typed setting reads its default when nothing or no number is stored, keeps its range on
// reading and clamps what is written.
TEST(Settings, DefaultsRangesAndClampingAreNamedOnce) {
  Techmod2 tm;
  tm.settings = std::make_unique<MemorySettingsStore>();
  Settings& s = tm.config;
  EXPECT_TRUE(s.get(setting::AutoPlay));
  EXPECT_FALSE(s.get(setting::AlwaysOnTop));
  EXPECT_EQ(s.get(setting::KeyboardOctave), 2);
  EXPECT_EQ(s.get(setting::LastSearchType), "*.mp3");
  // Read plainly, a number past the range is the default; read clamped, it is the range's end.
  struct Case { const char* stored; int read, clamped; } octaves[] = {
      {"3", 3, 3}, {"4", 2, 3}, {"-1", 2, 0}, {"x", 2, 2}, {" 1 ", 1, 1}, {"", 2, 2}, {"1e9", 2, 3}, {"nan", 2, 2}};
  for (const Case& c : octaves) {
    tm.settings->write("UserDef", "Octave", c.stored);
    EXPECT_EQ(s.get(setting::KeyboardOctave), c.read) << c.stored;
    EXPECT_EQ(s.clamped(setting::KeyboardOctave), c.clamped) << c.stored;
  }
  s.set(setting::KeyboardVolume, 300);
  EXPECT_EQ(tm.GetSetting("UserDef", "Volume", ""), "127");
  s.set(setting::KeyboardChannel, -5);
  EXPECT_EQ(tm.GetSetting("UserDef", "Channel", ""), "0");
  s.set(setting::TrackMode, true);
  EXPECT_EQ(tm.GetSetting("UserDef", "SWEDIT", ""), "-1");
  for (const char* on : {"-1", "1", "2.5"}) {
    tm.settings->write("UserDef", "SWTOP", on);
    EXPECT_TRUE(s.get(setting::AlwaysOnTop)) << on;
  }
  tm.settings->write("UserDef", "SWTOP", "yes");
  EXPECT_FALSE(s.get(setting::AlwaysOnTop));  // no number: the default
  // A replaced adapter is the one used.
  tm.settings = std::make_unique<MemorySettingsStore>();
  EXPECT_EQ(s.get(setting::KeyboardVolume), 80);
}
