/*
 * Builds a FileProperties record from a path and checks it against what the disk, or a fake file
 * system passed as second argument, says about that path. Path splitting and size texts are tested
 * as plain functions on tables of cases, while times, sizes and attributes use real files made
 * under root(). Volume kinds come from made-up facts, so no such drives are needed. The test of
 * times changes the process-wide time zone and default locale and sets both again before it ends,
 * since later tests in the process share them.
 */
#include <QLocale>
#include <QTimeZone>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/shared_procs.h"
#include "playlist/search/file_properties.h"
#include "playlist/search/search_results_model.h"
#include "search_fixture.h"

using namespace searchtest;

TEST(FileProperties, PathPartsAndTheRealFileName) {
  struct Case { const char* path; const char* name; const char* ext; const char* nameExt; const char* folder; };
  // The dot joining name and extension follows the name: "file" with no extension gives "file.",
  // while the empty name of "/x/.mp3" gives "mp3" with no dot. A dot in a folder name never starts
  // an extension.
  const Case cases[] = {
      {"/Music/song.mp3", "song", "mp3", "song.mp3", "/Music/"},
      {"/my.dir/file", "file", "", "file.", "/my.dir/"},  // the split's own form keeps the trailing dot
      {"/x/.mp3", "", "mp3", "mp3", "/x/"},
      {"README", "README", "", "README.", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file_search::splitPath(c.path, file_search::NamePart), c.name) << c.path;
    EXPECT_EQ(file_search::splitPath(c.path, file_search::ExtensionPart), c.ext) << c.path;
    EXPECT_EQ(file_search::splitPath(c.path, file_search::NamePart | file_search::ExtensionPart), c.nameExt) << c.path;
    EXPECT_EQ(file_search::splitPath(c.path, file_search::FolderPart), c.folder) << c.path;
  }
  // The record names the file as it is on disk: a name without extension gets no dot.
  const FileProperties f(fs::path("/my.dir/file"));
  EXPECT_EQ(f.fileName(), "file");
  EXPECT_EQ(f.extension(), "");
  EXPECT_EQ(f.folder(), "/my.dir/");
  EXPECT_EQ(f.driveLetter(), "");
  EXPECT_FALSE(f.isNetworkSharePath() || f.isServerPath() || f.isServerSharePath());
  EXPECT_EQ(file_search::ensureSuffix("", "/"), "/");
  EXPECT_EQ(file_search::ensureSuffix("/m/", "/"), "/m/");
}

TEST(FileProperties, TimesAreLocalAsFileManagersShowThemAndAnUnreadableFileGivesTheZeroRecord) {
  const fs::path p = root() / "stamped.mp3";
  writeFile(p, "abc");
  const QDateTime when(QDate(2001, 3, 4), QTime(10, 20, 30), QTimeZone::utc());
  const timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  // A null value means TZ was unset, which differs from set but empty, so the restore below can
  // tell them apart. The checks from here on are EXPECTs, which do not leave the test, so a failed
  // one still reaches that restore.
  const QByteArray oldTz = qgetenv("TZ");
  qputenv("TZ", "America/New_York");
  ::tzset();
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  const FileProperties f(p);
  // 10:20:30 UTC is 05:20:30 in New York (winter time), as `ls -l` shows it there.
  const QDateTime m = f.lastModified();
  EXPECT_EQ(m.date(), QDate(2001, 3, 4));
  EXPECT_EQ(m.time(), QTime(5, 20, 30));
  EXPECT_EQ(f.lastAccessed(), when);  // the same instant
  SearchResultsModel list;
  list.append({1, p.native(), "stamped.mp3", pathText(root()) + "/", false});
  EXPECT_EQ(list.factText(0, SearchResultsModel::LastUpdated),
            QLocale().toString(QDateTime(QDate(2001, 3, 4), QTime(5, 20, 30)), QLocale::ShortFormat));
  // utimensat sets only access and modification times, so the creation time can only be bounded by
  // now.
  EXPECT_LE(f.created().toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
  EXPECT_EQ(f.size(), 3);
  EXPECT_NE(f.attributes(), -1);
  QLocale::setDefault(QLocale::c());
  if (oldTz.isNull()) qunsetenv("TZ");
  else qputenv("TZ", oldTz);
  ::tzset();

  // A size of 0 also fits an empty file; the attributes of -1 tell that the record could not be
  // read.
  const FileProperties missing(root() / "missing.mp3");
  EXPECT_EQ(missing.size(), 0);
  EXPECT_EQ(missing.lastModified(), file_search::zeroDate());
  EXPECT_EQ(missing.created(), QDateTime(QDate(1601, 1, 1), QTime(0, 0), QTimeZone::utc()));
  EXPECT_EQ(missing.attributes(), -1);
  EXPECT_EQ(missing.volumeSerialNumber(), 0u);
  EXPECT_EQ(missing.shortName(), "");
}

TEST(FileProperties, SizesPastFourGigabytesAndAttributes) {
  const fs::path big = root() / "big.wav";
  writeFile(big, "");
  // 5 GiB is 5368709120 bytes, and a size cut to 32 bits would read as 1 GiB. The cast comes
  // before the shift because 5 << 30 overflows an int.
  fs::resize_file(big, std::uintmax_t(5) << 30);  // sparse: no disk space taken
  const FileProperties f(big);
  EXPECT_EQ(f.size(), std::int64_t(5) << 30);
  EXPECT_EQ(searchSizeText(f.size(), "bytes"), "5.242.880 K");
  EXPECT_EQ(f.attributes(), AttrNormal);

  writeFile(root() / ".hidden.mp3");
  EXPECT_EQ(FileProperties(root() / ".hidden.mp3").attributes(), AttrHidden);
  fs::create_symlink(big, root() / "link.wav");
  // The attributes describe the link itself, but the size is that of the file it points to.
  EXPECT_EQ(FileProperties(root() / "link.wav").attributes(), AttrReparsePoint);
  EXPECT_EQ(FileProperties(root() / "link.wav").size(), std::int64_t(5) << 30);
  const FileProperties here(big);
  EXPECT_FALSE(here.volumeRoot().isEmpty());
  EXPECT_TRUE(here.volumeRoot().endsWith('/'));
}

TEST(FileProperties, SizeTexts) {
  struct Case { qint64 size; const char* text; };
  // Part of a K rounds up only from a hundredth on: 1034 / 1024 is 1.0098 and stays 1 K, 1035 /
  // 1024 is 1.0107 and becomes 2 K.
  const Case cases[] = {{0, ""}, {512, "512 bytes"}, {1023, "1023 bytes"}, {1024, "1 K"}, {1034, "1 K"},
                        {1035, "2 K"}, {1048576, "1.024 K"}, {123456789, "120.564 K"},
                        {1234567890123, "1.205.632.706 K"}, {(qint64(1) << 31) + 1, "2.097.152 K"}};
  for (const Case& c : cases) EXPECT_EQ(searchSizeText(c.size, "bytes"), c.text) << c.size;
}

TEST(FileProperties, VolumeKindsAndNames) {
  struct Case { const char* type; const char* device; bool block, removable; long kind; };
  // The file system type outranks the removable flag for discs: iso9660 on a removable device and
  // udf on a fixed one are both CD-ROMs.
  const Case cases[] = {
      {"ext4", "/dev/sda1", true, false, DriveFixed},       {"vfat", "/dev/sdb1", true, true, DriveRemovable},
      {"nfs4", "server:/music", false, false, DriveRemote}, {"fuse.sshfs", "u@h:", false, false, DriveRemote},
      {"iso9660", "/dev/sr0", true, true, DriveCdRom},      {"udf", "/dev/loop3", true, false, DriveCdRom},
      {"tmpfs", "tmpfs", false, false, DriveRamDisk},       {"overlay", "overlay", false, false, DriveUnknown},
  };
  FakeFileSystem fake;
  fake.addFile("/vol/a.mp3");
  for (const Case& c : cases) {
    VolumeFacts v;
    v.rootPath = "/vol";
    v.label = "MUSIC";
    v.fileSystemType = c.type;
    v.device = c.device;
    v.blockDevice = c.block;
    v.removable = c.removable;
    v.fsid = 0x1234567800000001ull;
    fake.volumes["/vol"] = v;
    const FileProperties f(fs::path("/vol/a.mp3"), &fake);
    EXPECT_EQ(f.volumeType(), c.kind) << c.type;
    EXPECT_EQ(f.onFixedDisk(), c.kind == DriveFixed) << c.type;
    EXPECT_EQ(f.onNetworkFileSystem(), c.kind == DriveRemote) << c.type;
    EXPECT_EQ(f.volumeRoot(), "/vol/");
    EXPECT_EQ(f.volumeName(), "MUSIC");
    // Both 32-bit halves of fsid count: 0x12345678 and 0x00000001 combine to 0x12345679.
    EXPECT_EQ(f.volumeSerialNumber(), 0x12345679u);
  }
  // A path under no known volume gives DriveNoRoot, distinct from DriveUnknown for a volume of
  // unrecognised type.
  EXPECT_EQ(FileProperties(fs::path("/elsewhere/b.mp3"), &fake).volumeType(), DriveNoRoot);
}
