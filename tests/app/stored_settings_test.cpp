/*
 * Pins down how stored text turns into typed settings and numbered lists, and what text is written
 * back. Most tests put a MemorySettingsStore behind a Services, store raw text under a section and
 * key, and compare what the readers return. A missing key or a non-number leads to the default, a
 * number out of range to the default or the nearest end, depending on the reader.
 * applyStoredSwitches runs before the plain fields of settings() are compared. The two tests with
 * IniSettingsStore share one file on disk; the others start from an empty store of their own.
 */
#include <QFileInfo>
#include <QFile>
#include <QDir>
#include <gtest/gtest.h>

#include "app/core_paths.h"
#include "app/services.h"
#include "app/stored_settings.h"
#include "support/test_env.h"

namespace {
// The store pointer is borrowed: Services owns the object, so the pointer may be used only while
// that same store stays installed.
struct Fresh {
  Services services;
  MemorySettingsStore* store;
  Fresh() {
    auto s = std::make_unique<MemorySettingsStore>();
    // Taken before the move, because s is null afterwards.
    store = s.get();
    services.setSettingsStore(std::move(s));
  }
};
}  // namespace

TEST(StoredSettings, EmptyStoreGivesEveryDefault) {
  Fresh f;
  Services& services = f.services;
  EXPECT_EQ(readLanguage(services), "");
  readRememberedFolders(services);
  for (const TextSetting* which :
       {&setting::WavFolder, &setting::WmaFolder, &setting::Mp3Folder, &setting::MidFolder, &setting::ListFolder})
    EXPECT_EQ(services.settings().folder(*which), defaultMediaFolder());
  EXPECT_TRUE(defaultMediaFolder().endsWith('/'));
  applyStoredSwitches(services);
  EXPECT_TRUE(services.settings().autoPlay);
  EXPECT_TRUE(services.settings().tooltipsOn);
  EXPECT_FALSE(services.settings().alwaysOnTop);
  EXPECT_TRUE(services.settings().keyboardAtStart);
  EXPECT_FALSE(readSwitches(services).trackMode);
  EXPECT_FALSE(lyricsShownAtStart(readSwitches(services)));
  EXPECT_TRUE(readShowTips(services));
  EXPECT_EQ(readLinked(services, "MID"), "");
  const KeyboardValues k = readKeyboardValues(services);
  EXPECT_EQ(k.volume, 80);
  EXPECT_EQ(k.octave, 2);
  EXPECT_EQ(k.channel, 0);
  EXPECT_EQ(k.patch, 0);
  // The default -9 has to stay distinct from -1, which can itself be stored and is returned as it
  // is.
  EXPECT_EQ(readKeyboardDevice(services), -9);
  EXPECT_EQ(readPlaybackDevice(services), -9);
  EXPECT_EQ(readLyricsFontSize(services), 8);
  EXPECT_EQ(readLastSearchType(services), "*.mp3");
  EXPECT_EQ(readLastSearchPath(services), "");
  EXPECT_EQ(readMixerCommand(services), QStringList{"pavucontrol"});
  EXPECT_TRUE(f.store->values().isEmpty());  // reading stores nothing
}

TEST(StoredSettings, SwitchesAndNumbersFromHandEditedText) {
  struct Case { const char* text; bool defOn; bool want; };
  // Any number but zero means on, blanks around it are ignored, and other text gives the default.
  // Where the text is a number, defOn is the opposite of want, so a reader that merely returned
  // the default would fail; "abc" runs with both defaults for the same reason.
  const Case cases[] = {{"-1", false, true}, {"0", true, false}, {"1", false, true}, {"5", false, true},
                        {"", true, true},    {"abc", false, false}, {"abc", true, true}, {" -1 ", false, true}};
  for (const Case& c : cases) {
    Fresh f;
    f.services.saveSetting("UserDef", "SWTOP", c.text);
    EXPECT_EQ(f.services.getSwitch("UserDef", "SWTOP", c.defOn), c.want) << c.text;
  }
  Fresh f;
  Services& services = f.services;
  services.saveSetting("UserDef", "SWEDIT", "-1");
  services.saveSetting("UserDef", "SWShowInfo", "0");
  services.saveSetting("UserDef", "ShowTips", "0");
  services.saveSetting("UserDef", "Volume", "loud");
  services.saveSetting("UserDef", "Octave", "9");
  services.saveSetting("UserDef", "Channel", "15");
  services.saveSetting("UserDef", "Patch", "-1");
  services.saveSetting("MidiOut", "DEVQM_A", "-1");
  services.saveSetting("MidiOut", "DEVQM_B", "x2");
  services.saveSetting("FontLirycs", "Size", "12");
  // The quotes group "alsa mixer" into one argument and are dropped, so the command splits into
  // three parts, not four.
  services.saveSetting("MidiOut", "MixerCommand", "x-terminal-emulator -e \"alsa mixer\"");
  applyStoredSwitches(services);
  EXPECT_TRUE(readSwitches(services).trackMode);
  EXPECT_TRUE(lyricsShownAtStart(readSwitches(services)));  // the lyrics window follows the track panel
  EXPECT_FALSE(readShowTips(services));
  const KeyboardValues k = readKeyboardValues(services);
  EXPECT_EQ(k.volume, 80);   // no number: the default
  EXPECT_EQ(k.octave, 3);    // past the range: its end
  EXPECT_EQ(k.channel, 15);
  EXPECT_EQ(k.patch, 0);  // a stored "no selection" never reaches a program change
  EXPECT_EQ(readKeyboardDevice(services), -1);
  EXPECT_EQ(readPlaybackDevice(services), -9);
  EXPECT_EQ(readLyricsFontSize(services), 12);
  EXPECT_EQ(readMixerCommand(services), (QStringList{"x-terminal-emulator", "-e", "alsa mixer"}));
}

TEST(StoredSettings, SwitchesAreStoredAsMinusOneAndZeroAndRunOverridesAreNot) {
  Fresh f;
  Services& services = f.services;
  applyStoredSwitches(services);
  // The override changes the running value and leaves the choice to be stored alone: SWPLAY is
  // still written as "-1" below. After setAutoPlayChoice the same call writes "0".
  overrideAutoPlayForRun(services, false);  // a second instance
  storeSwitches(services, true, false);
  // The "?" default tells a key that was never written from one that holds "0".
  EXPECT_EQ(services.getSetting("UserDef", "SWPLAY", "?"), "-1");
  EXPECT_EQ(services.getSetting("UserDef", "SWEDIT", "?"), "-1");
  EXPECT_EQ(services.getSetting("UserDef", "SWTOP", "?"), "0");
  setAutoPlayChoice(services, false);  // the user switched it
  storeSwitches(services, true, false);
  EXPECT_EQ(services.getSetting("UserDef", "SWPLAY", "?"), "0");
  // The folder is given without its final slash; storing adds it, so readers can count on it.
  storeFolder(services, setting::MidFolder, "/music/midi");
  EXPECT_EQ(services.getSetting("UserDef", "MidPath", "?"), "/music/midi/");
  EXPECT_EQ(readFolder(services, setting::MidFolder), "/music/midi/");
}

TEST(RegistryList, WriterAndReaderRules) {
  Fresh f;
  Services& services = f.services;
  // Newest first, duplicates dropped by the rule, other-case names kept apart when exact.
  writeRegistryList(services, "Recent", "/m/a.mid", {}, DuplicateRule::Exact);
  // Adding an entry that is already there moves it to the front. The list grows from a to b,a and
  // A,b,a; the last call then takes the old a out and gives a,A,b.
  addToRegistryList(services, "Recent", "/m/b.mid");
  addToRegistryList(services, "Recent", "/m/A.mid");
  addToRegistryList(services, "Recent", "/m/a.mid");
  EXPECT_EQ(readRegistryList(services, "Recent"), (QStringList{"/m/a.mid", "/m/A.mid", "/m/b.mid"}));
  // The rule compares the new entry with the old ones, not the old ones with each other:
  // "/M/B.MID" pushes out "/m/b.mid", while a.mid and A.mid both stay although they differ only in
  // case.
  writeRegistryList(services, "Favor", "/M/B.MID", readRegistryList(services, "Recent"), DuplicateRule::IgnoreCase);
  EXPECT_EQ(readRegistryList(services, "Favor"), (QStringList{"/M/B.MID", "/m/a.mid", "/m/A.mid"}));
  EXPECT_EQ(duplicateRuleFor("Favor"), DuplicateRule::Exact);
  EXPECT_EQ(duplicateRuleFor("SearchURL"), DuplicateRule::Exact);

  // Twenty keys at most; the oldest entry drops; keys above the last written keep their values.
  Fresh g;
  QStringList twenty;
  for (int i = 0; i < 20; ++i) twenty << QString("e%1").arg(i);
  replaceRegistryList(g.services, "URL", twenty);
  addToRegistryList(g.services, "URL", "new");
  // "new" takes key 0 and e0 to e18 move up by one, so e19 is the entry that drops out.
  QStringList want = QStringList{"new"} + twenty.mid(0, 19);
  EXPECT_EQ(readRegistryList(g.services, "URL"), want);
  // Keys run from 0 to 19, so a key "20" would mean that the writer went past its limit.
  EXPECT_EQ(g.services.getSetting("URL", "20", "absent"), "absent");
  g.services.saveSetting("URL", "5", "");
  EXPECT_EQ(readRegistryList(g.services, "URL").size(), 5);  // the reader stops at the first gap
  // Unlike the reader above, this one keeps the gap as an empty place. Later entries therefore
  // hold their index: all[6] is still "e5".
  const QStringList all = readRegistryListAll(g.services, "URL");
  EXPECT_EQ(all.size(), 20);
  EXPECT_EQ(all[6], want[6]);
  // The search history is 41 keys long.
  for (int i = 0; i < 45; ++i) addToRegistryList(g.services, "SearchURL", QString("/f%1").arg(i));
  // 45 different paths go in, so the four oldest fall off the end.
  EXPECT_EQ(readRegistryList(g.services, "SearchURL", listKeysFor("SearchURL")).size(), 41);
  // The playlist copy ends at its first empty value.
  for (const char* k : {"PLAY0", "PLAY1", "PLAY2", "PLAY4"}) g.services.saveSetting("PLAYLIST", k, k);
  // PLAY3 was never written, so PLAY4 is stored but not reached.
  EXPECT_EQ(readPlaylistCopy(g.services), (QStringList{"PLAY0", "PLAY1", "PLAY2"}));
}

TEST(StoredSettings, RealStoreKeepsAwkwardTextsAcrossRuns) {
  // Leading and repeated blanks, a comma, both kinds of quotes, a backslash, a semicolon and
  // accented letters: characters that an INI file may trim, split, escape or recode.
  const QString line = QString::fromUtf8(" 1. Caffè, \"Bossa\" 'n' C:\\x;y  3'05\"   /m/caffè.mp3");
  {
    // The inner block ends the first Services and its store, so the values compared below have to
    // come from the file.
    Services services;
    services.setSettingsStore(std::make_unique<IniSettingsStore>());
    services.saveSetting("PLAYLIST", playlistKey(0), line);
    storeLanguage(services, "IT");
    // Three keys exist but hold empty text. The reader stops at the first one, so the list counts
    // as empty.
    for (int i = 0; i < 3; ++i) services.saveSetting("Recent", QString::number(i), "");
  }
  Services services;
  services.setSettingsStore(std::make_unique<IniSettingsStore>());
  EXPECT_EQ(services.getSetting("PLAYLIST", "PLAY0", ""), line);
  EXPECT_EQ(readLanguage(services), "IT");
  EXPECT_TRUE(readRegistryList(services, "Recent").isEmpty());
}

TEST(StoredSettings, HandEditedValueWithACommaIsOneText) {
  const QString path = IniSettingsStore::defaultPath();
  // QFile creates the file but not the folders above it.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Recent]\n0=/music/Song, live.mid\n");
  // Closing flushes the text to disk before the store below opens the same file.
  f.close();
  Services services;
  services.setSettingsStore(std::make_unique<IniSettingsStore>());
  // QSettings reads an unquoted comma in an INI value as a list separator; the caller must still
  // get a single text with comma and blank in place.
  EXPECT_EQ(services.getSetting("Recent", "0", ""), "/music/Song, live.mid");
}

// Every typed setting reads its default when nothing or no number is stored, keeps its range on
// reading and clamps what is written.
TEST(Settings, DefaultsRangesAndClampingAreNamedOnce) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  Settings& s = services.settings();
  EXPECT_TRUE(s.get(setting::AutoPlay));
  EXPECT_FALSE(s.get(setting::AlwaysOnTop));
  EXPECT_EQ(s.get(setting::KeyboardOctave), 2);
  EXPECT_EQ(s.get(setting::LastSearchType), "*.mp3");
  // Read plainly, a number past the range is the default; read clamped, it is the range's end.
  struct Case { const char* stored; int read, clamped; } octaves[] = {
      {"3", 3, 3}, {"4", 2, 3}, {"-1", 2, 0}, {"x", 2, 2}, {" 1 ", 1, 1}, {"", 2, 2}, {"1e9", 2, 3}, {"nan", 2, 2}};
  // Text that is no number ("x", "", "nan") has no nearer end, so both ways of reading give 2.
  // "1e9" does count as a number: plainly read it is out of range and gives 2, clamped it gives 3.
  for (const Case& c : octaves) {
    // Written straight to the store, because set() would clamp the value before it could be read.
    services.settingsStore().write("UserDef", "Octave", c.stored);
    EXPECT_EQ(s.get(setting::KeyboardOctave), c.read) << c.stored;
    EXPECT_EQ(s.clamped(setting::KeyboardOctave), c.clamped) << c.stored;
  }
  s.set(setting::KeyboardVolume, 300);
  EXPECT_EQ(services.getSetting("UserDef", "Volume", ""), "127");
  s.set(setting::KeyboardChannel, -5);
  EXPECT_EQ(services.getSetting("UserDef", "Channel", ""), "0");
  s.set(setting::TrackMode, true);
  EXPECT_EQ(services.getSetting("UserDef", "SWEDIT", ""), "-1");
  for (const char* on : {"-1", "1", "2.5"}) {
    services.settingsStore().write("UserDef", "SWTOP", on);
    EXPECT_TRUE(s.get(setting::AlwaysOnTop)) << on;
  }
  services.settingsStore().write("UserDef", "SWTOP", "yes");
  EXPECT_FALSE(s.get(setting::AlwaysOnTop));  // no number: the default
  // A replaced adapter is the one used.
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  // The reference s was taken before the swap and the old store held "127"; 80 shows that Settings
  // looks up the current store on reading.
  EXPECT_EQ(s.get(setting::KeyboardVolume), 80);
}
