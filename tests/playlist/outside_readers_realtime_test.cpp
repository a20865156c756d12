// The playlist files the player writes, read back by the players a Linux user already has: Debian's
// totem-pl-parser, Audacious (headless, through audtool) and qmmp (offscreen), each where it reads
// that format, and by the player itself. The list is four real files whose names hold blanks,
// accents, an apostrophe and "&". The readers start as processes and fill their lists in the
// background, so these tests wait on the wall clock and run alone.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <optional>
#include <gtest/gtest.h>

#include "playlist/playlist_files.h"
#include "playlist/playlist_line.h"
#include "support/generated_media.h"
#include "support/test_env.h"

namespace {

const char* const kReaders = QV_SOURCE_DIR "/tests/playlist/readers/";

struct Written {
  QStringList paths;  // the four files, in list order
  QString folder;
};

Written fourFiles() {
  Written w;
  w.folder = qvtest::tempPath(QStringLiteral("music"));
  QDir().mkpath(w.folder);
  for (const char* name : {"Alba one.wav", "Caffè è pronto.wav", "Rock & Roll.wav", "Nuit d'été.wav"})
    w.paths << qvtest::writeFile(w.folder + QLatin1Char('/') + QString::fromUtf8(name), qvtest::wavBytes(8000, 1, 16, 8000));
  return w;
}

QString listFile(const Written& w, PlaylistKind kind, const char* suffix) {
  QList<PlaylistEntry> entries;
  for (int i = 0; i < w.paths.size(); ++i) entries << PlaylistLine::entryFor(i + 1, w.paths[i], " 0'01\"", w.folder);
  const QString path = qvtest::tempPath(QStringLiteral("lists/Four songs.") + QLatin1String(suffix));
  return qvtest::writeFile(path, writePlaylist(kind, entries, playlistListName(path)));
}

struct Format {
  PlaylistKind kind;
  const char* suffix;
};
const Format kPls{PlaylistKind::PLS, "pls"}, kM3u{PlaylistKind::M3U, "m3u"}, kAsx{PlaylistKind::ASX, "asx"},
    kWpl{PlaylistKind::WPL, "wpl"};

// What a reader printed, one entry a line; null when it is not installed (its exit code 3).
std::optional<QStringList> outsideEntries(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(10000)) return std::nullopt;
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished(5000);
    ADD_FAILURE() << qPrintable(program) << " did not end";
    return QStringList();
  }
  if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 3) return std::nullopt;
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return lines;
}

std::optional<QStringList> readBy(const char* reader, const QString& list) {
  const QString script = QLatin1String(kReaders) + QLatin1String(reader);
  if (script.endsWith(QLatin1String(".py"))) return outsideEntries(QStringLiteral("/usr/bin/python3"), {script, list});
  return outsideEntries(QStringLiteral("bash"), {script, list, QStringLiteral("4")});
}

// The figure for the closing note: how many entries each reader took.
void tell(const char* reader, const Format& f, const QStringList& entries) {
  std::printf("%s reads %d of 4 entries from the %s file\n", reader, int(entries.size()), f.suffix);
}

}  // namespace

// The player itself reads every file it writes whole.
TEST(PlaylistFilesOutsideReaders, ThePlayerReadsEveryFormatItWritesWhole) {
  const Written w = fourFiles();
  for (const Format& f : {kPls, kM3u, kAsx, kWpl}) {
    const PlaylistReadResult r = readPlaylistFile(listFile(w, f.kind, f.suffix));
    tell("the player", f, r.entries);
    EXPECT_EQ(r.entries.join(u'\n'), w.paths.join(u'\n')) << f.suffix;
  }
}

// totem-pl-parser reads all four formats.
TEST(PlaylistFilesOutsideReaders, TotemPlParserReadsEveryFormatWhole) {
  const Written w = fourFiles();
  for (const Format& f : {kPls, kM3u, kAsx, kWpl}) {
    const std::optional<QStringList> got = readBy("totem_entries.py", listFile(w, f.kind, f.suffix));
    if (!got) GTEST_SKIP() << "totem-pl-parser (gir1.2-totemplparser-1.0, python3-gi) is not installed";
    tell("totem-pl-parser", f, *got);
    EXPECT_EQ(got->join(u'\n'), w.paths.join(u'\n')) << f.suffix;
  }
}

// Audacious reads PLS, M3U and ASX (it has no WPL reader); an ASX whose references were bare paths
// gave it no entry at all.
TEST(PlaylistFilesOutsideReaders, AudaciousReadsPlsM3uAndAsxWhole_NotNoneFromBareAsxPaths) {
  const Written w = fourFiles();
  for (const Format& f : {kPls, kM3u, kAsx}) {
    const std::optional<QStringList> got = readBy("audacious_entries.sh", listFile(w, f.kind, f.suffix));
    if (!got) GTEST_SKIP() << "Audacious (audacious, dbus) is not installed";
    tell("Audacious", f, *got);
    EXPECT_EQ(got->join(u'\n'), w.paths.join(u'\n')) << f.suffix;
  }
}

// qmmp reads PLS and M3U (it has no ASX or WPL reader); a PLS whose lines ended with CR LF gave it
// an empty list. It names its entries by their titles: the file names without their extension.
TEST(PlaylistFilesOutsideReaders, QmmpReadsPlsAndM3uWhole_NotAnEmptyListFromCrLfLines) {
  const Written w = fourFiles();
  QStringList titles;
  for (const QString& p : w.paths) titles << QFileInfo(p).completeBaseName();
  for (const Format& f : {kPls, kM3u}) {
    const std::optional<QStringList> got = readBy("qmmp_entries.sh", listFile(w, f.kind, f.suffix));
    if (!got) GTEST_SKIP() << "qmmp is not installed";
    tell("qmmp", f, *got);
    EXPECT_EQ(got->join(u'\n'), titles.join(u'\n')) << f.suffix;
  }
}
