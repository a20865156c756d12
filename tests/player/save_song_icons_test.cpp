// The icons of the save-song window's folder tree and file list: what the desktop's icon theme
// gives a folder and a MIDI song, looked up once for all of them; nothing for what the lists do not
// show; and a type for every entry, without which the model never lists it.
#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>

#include "player/save_song/listed_file_icons.h"
#include "support/test_env.h"

namespace {
// The desktop's icon theme for one test (Adwaita, as a GNOME desktop names it), put back after.
struct DesktopIconTheme {
  QString before = QIcon::themeName();
  QStringList paths = QIcon::themeSearchPaths();
  bool installed = QFileInfo(QStringLiteral("/usr/share/icons/Adwaita/index.theme")).exists();
  DesktopIconTheme() {
    if (!installed) return;
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
  }
  ~DesktopIconTheme() {
    QIcon::setThemeName(before);
    QIcon::setThemeSearchPaths(paths);
  }
};

QImage picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }
}  // namespace

TEST(SaveSongListIcons, FoldersAndSongsShowTheThemesIconsLookedUpOnceAndTheRestNone) {
  DesktopIconTheme theme;
  if (!theme.installed) GTEST_SKIP() << "no Adwaita icon theme (adwaita-icon-theme)";
  const QString root = qvtest::tempPath("listed-icons");
  QDir(root).removeRecursively();
  for (const char* d : {"one", "two"}) QDir().mkpath(root + "/" + d);
  for (const char* f : {"a.mid", "B.MID", "notes.txt", "README"}) qvtest::writeFile(root + "/" + f, "x");
  const QFileInfo one(root + "/one"), two(root + "/two"), songA(root + "/a.mid"), songB(root + "/B.MID"),
      notes(root + "/notes.txt"), readme(root + "/README"), top(QStringLiteral("/"));
  const QAbstractFileIconProvider desktop;
  const ListedFileIcons folders(ListedFileIcons::Listing::Folders), songs(ListedFileIcons::Listing::Songs);

  struct Row {
    const char* what;
    const ListedFileIcons& list;
    QFileInfo entry;
    bool shown;
  };
  const Row rows[] = {
      {"folder in the tree", folders, one, true},  {"the disk's top in the tree", folders, top, true},
      {"song in the tree", folders, songA, false}, {"notes in the tree", folders, notes, false},
      {"song in the list", songs, songA, true},    {"song in capitals in the list", songs, songB, true},
      {"notes in the list", songs, notes, false},  {"nameless kind in the list", songs, readme, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const QIcon icon = r.list.icon(r.entry);
    if (r.shown) {
      // The theme's own, or none where the theme has none for that kind.
      const QIcon theirs = desktop.icon(r.entry);
      EXPECT_EQ(icon.isNull(), theirs.isNull());
      EXPECT_EQ(picture(icon), picture(theirs));
    } else {
      EXPECT_TRUE(icon.isNull());
    }
    EXPECT_FALSE(r.list.type(r.entry).isEmpty());
  }
  ASSERT_FALSE(folders.icon(one).isNull()) << "the theme gives folders an icon";
  // One look-up for every folder, and one for every song.
  EXPECT_EQ(folders.icon(one).cacheKey(), folders.icon(two).cacheKey());
  EXPECT_EQ(songs.icon(songA).cacheKey(), songs.icon(songB).cacheKey());
}
