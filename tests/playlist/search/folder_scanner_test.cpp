#include <sys/stat.h>

#include "playlist/search/folder_scanner.h"
#include "search_fixture.h"

using namespace searchtest;

namespace {
// The records' paths below `base`, in order.
std::vector<std::string> names(const FoundFiles& files, const fs::path& base) {
  std::vector<std::string> out;
  for (const FileProperties& rec : files) out.push_back(rec.filePath().lexically_relative(base).native());
  return out;
}
}  // namespace

TEST(FolderScanner, PatternMatching) {
  struct Case { const char* name; const char* pattern; bool match; };
  const Case cases[] = {
      {"song.mp3", "*.mp3", true},     {"SONG.MP3", "*.mp3", true},    {"song.mp3x", "*.mp3", false},
      {"song.mp3", "s?ng.*", true},    {"sng.mp3", "s?ng.*", false},   {"README", "*.*", true},
      {"README", "READ*.*", true},     {"a.b.c", "*.c", true},         {"abc", "a*b*c", true},
      {"acb", "a*b*c", false},         {"x", "", false},               {"", "*", true},
      {"CAFÉ.mp3", "café*", true},     {"ÀB.mp3", "àb.mp3", true},    {"dir.mp3", "*.MP3", true},
      {"a*b", "a*b", true},            {"ab", "a?b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(nameMatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(FolderScanner, SubfoldersFirstInNameOrderHiddenFilesInFoldersNeverRecorded) {
  const fs::path r = root() / "tree";
  for (const char* f : {"A/A1/a1.mp3", "A/a.mp3", "B/b.MP3", "x.mp3", "y.txt", ".h.mp3", "c.Mp3", ".hidden/h.mp3"})
    writeFile(r / f);
  fs::create_directories(r / "dir.mp3");
  writeFile(r / "dir.mp3" / "inside.mp3");
  bool stop = false;
  std::atomic<bool> searchStop{false};
  FoundFiles files(searchStop);
  int entries = 0;
  std::vector<QString> statuses;
  files.onEntry = [&] { ++entries; };
  files.status = [&](const QString& s) { statuses.push_back(s); };
  EXPECT_EQ(files.loadFiles(r / "*.mp3", true, stop), 8);
  const std::vector<std::string> want = {".hidden/h.mp3", "A/A1/a1.mp3", "A/a.mp3", "B/b.MP3",
                                         "dir.mp3/inside.mp3", ".h.mp3", "c.Mp3", "x.mp3"};
  EXPECT_EQ(names(files, r), want);
  EXPECT_EQ(files.depth(), 0);
  EXPECT_GT(entries, 0);
  EXPECT_EQ(statuses.front(), "Searching folder " + pathText(r) + "/");
  EXPECT_EQ(files.item(1).fileName(), "h.mp3");

  // Without subfolders: the folder's own files only, and the scan neither walks entries nor reports.
  entries = 0;
  statuses.clear();
  EXPECT_EQ(files.loadFiles(r / "*.MP3", false, stop), 3);
  EXPECT_EQ(entries, 0);
  EXPECT_TRUE(statuses.empty());
  searchStop = true;  // not read either
  EXPECT_EQ(files.loadFiles(r / "x.*", false, stop), 1);
  EXPECT_EQ(files.loadFiles(root() / "missing" / "*.mp3", false, stop), 0);
}

TEST(FolderScanner, StopKeepsWhatWasFoundAndAnyExitLeavesTheScannerReady) {
  const fs::path r = root() / "tree";
  for (const char* f : {"a/1.mp3", "b/c/2.mp3", "b/c/d/3.mp3", "b/c/d/4.mp3", "b/c/e/5.mp3", "z.mp3"}) writeFile(r / f);
  bool stop = false;
  std::atomic<bool> searchStop{false};
  FoundFiles files(searchStop);
  // The search's stop raised while the deep folder d is being listed.
  files.status = [&](const QString& s) {
    if (s.endsWith("/b/c/d/")) searchStop = true;
  };
  fs::create_directories(r / "b/c/d/deeper");
  EXPECT_EQ(files.loadFiles(r / "*.mp3", true, stop), 1);  // a's file; nothing after the request
  EXPECT_EQ(names(files, r), std::vector<std::string>{"a/1.mp3"});
  EXPECT_EQ(files.depth(), 0);

  // The call's own stop flag ends it too; the next scan starts from an empty collection.
  searchStop = false;
  files.status = nullptr;
  int entries = 0;
  files.onEntry = [&] {
    if (++entries == 2) stop = true;
  };
  files.loadFiles(r / "*.mp3", true, stop);
  EXPECT_EQ(files.count(), 1);
  stop = false;
  files.onEntry = nullptr;
  EXPECT_EQ(files.loadFiles(r / "*.mp3", true, stop), 6);
}

TEST(FolderScanner, LinksLoopsOtherFilesAndUnreadablePlaces) {
  const fs::path r = root() / "tree";
  writeFile(r / "music/a.mp3");
  writeFile(r / "music/sub/b.mp3");
  fs::create_directory_symlink(r, r / "music/sub/loop");           // back to the top: a loop
  fs::create_directory_symlink(r / "music", r / "music/again.mp3");  // a link to a folder, named like a file
  fs::create_symlink(r / "music/a.mp3", r / "music/link.mp3");       // a link to a file is a file
  fs::create_symlink(r / "nowhere.mp3", r / "music/dangling.mp3");
  ASSERT_EQ(::mkfifo((r / "music/pipe.mp3").c_str(), 0644), 0);
  writeFile(r / "music/locked/c.mp3");
  writeFile(r / "music/unreadable.mp3");
  ::chmod((r / "music/locked").c_str(), 0);
  ::chmod((r / "music/unreadable.mp3").c_str(), 0);
  openToAll(r / "music");
  openToAll(r / "music/sub");

  bool stop = false;
  std::atomic<bool> searchStop{false};
  FoundFiles files(searchStop);
  std::vector<std::string> found;
  {
    const AsOrdinaryUser user;
    if (!user.active()) GTEST_SKIP() << "this system lets no test read the disk as an ordinary user";
    files.loadFiles(r / "music" / "*.mp3", true, stop);
    found = names(files, r / "music");
  }
  ::chmod((r / "music/locked").c_str(), 0755);
  // The locked folder counts as empty and the scan goes on; a file it may not read is still a file.
  EXPECT_EQ(found, (std::vector<std::string>{"sub/b.mp3", "a.mp3", "link.mp3", "unreadable.mp3"}));
}

TEST(FolderScanner, OneFileSystemAndRefusedListingsOnAFakeDisk) {
  FakeFileSystem disk;
  disk.addFile("/m/a.mp3");
  disk.addFile("/m/refused/b.mp3");
  disk.addFolder("/m/mounted", 2);
  disk.addFile("/m/mounted/c.mp3");
  disk.addFile("/m/z.mp3");
  disk.refuse("/m/refused");
  bool stop = false;
  std::atomic<bool> searchStop{false};
  FoundFiles files(searchStop, &disk);
  EXPECT_EQ(files.loadFiles("/m/*.mp3", true, stop), 2);
  EXPECT_EQ(names(files, "/m"), (std::vector<std::string>{"a.mp3", "z.mp3"}));
}

TEST(FolderScanner, CollectionKeys) {
  std::atomic<bool> searchStop{false};
  FoundFiles files(searchStop);
  const FileProperties* a = files.add("/m/a.mp3");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(files.add("/m/a.mp3"), a);  // the path as key: silently there once
  EXPECT_NE(files.add("/m/b.mp3", "K1"), nullptr);
  EXPECT_EQ(files.add("/m/c.mp3", "K1"), nullptr);  // a key already present is refused
  EXPECT_EQ(files.count(), 2);
  ASSERT_NE(files.item("K1"), nullptr);
  EXPECT_EQ(files.item("K1")->fileName(), "b.mp3");
  files.remove(1);
  EXPECT_EQ(files.count(), 1);
  EXPECT_EQ(files.item(1).fileName(), "b.mp3");
  EXPECT_EQ(files.item("K1"), &files.item(1));
  files.remove("K1");
  EXPECT_EQ(files.count(), 0);
}
