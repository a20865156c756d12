// The search window over a generated tree of some three hundred tagged MP3 files, WMA files, hidden
// and nested folders, a link loop, a folder and a file that may not be read, a FIFO, a dangling
// link and a name that is not UTF-8, read as an ordinary user also when the tests run as root.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStatusBar>
#include <sys/stat.h>

#include "playlist/search/file_search_window.h"
#include "playlist/search/genre_list.h"
#include "playlist/search/search_results_model.h"
#include "search_fixture.h"

using namespace searchtest;

namespace {
struct Track {
  int n, artist, album;
  QString name() const { return QString("Track %1.mp3").arg(n % 10); }
  int genre() const { return n % 126; }
  int year() const { return 1990 + n % 20; }
  bool copyright() const { return n % 3 == 0; }
};

class GeneratedTree : public ::testing::Test {
 protected:
  fs::path music = root() / "music";
  std::vector<Track> tracks;
  RemoveAtEnd cleanup{music / "odd"};

  void SetUp() override {
    for (int a = 0; a < 10; ++a)
      for (int b = 0; b < 3; ++b)
        for (int t = 0; t < 10; ++t) {
          const Track tr{a * 30 + b * 10 + t, a, b};
          tracks.push_back(tr);
          qvtest::Mp3Tags tags{QString("Song %1").arg(tr.n), QString("Artist %1").arg(a), QString("Album %1-%2").arg(a).arg(b),
                               QString::number(tr.year()), QString("c %1").arg(tr.n), tr.genre(), "", tr.copyright(),
                               tr.n % 4 != 1, tr.n % 4 != 0};  // ID3v1 only, ID3v2 only, or both
          writeMp3(folderOf(tr) / tr.name().toStdString(), tags);
        }
    for (int i = 0; i < 5; ++i)
      writeMp3(music / ".hidden" / ("Secret " + std::to_string(i) + ".mp3"),
               {QString("Secret %1").arg(i), "Artist 3", "", "2000", "", 17, "", false, true, true});
    for (int i = 1; i <= 3; ++i) writeFile(music / "wma" / ("clip" + std::to_string(i) + ".wma"), readFixture("clip.wma"));
    writeMp3(music / "odd" / "caf\xE9.mp3", {"Caf\u00e9", "Artist 3", "", "1991", "", 1, "", false, true, true});
    writeMp3(music / "UPPER.MP3", {"Upper", "Someone", "", "", "", -1, "", false, true, true});
    writeFile(music / "midi" / "x.mid", "MThd");
    writeFile(music / "notes.txt");
    fs::create_directory_symlink(music, music / "loop");
    fs::create_directory_symlink("../..", music / "Artist 0" / "up");
    writeMp3(music / "locked" / "l1.mp3", {});
    writeMp3(music / "locked" / "l2.mp3", {});
    writeMp3(music / "Artist 1" / "unreadable.mp3", {"Secret", "Artist 3", "", "", "", 17, "", false, true, true});
    ASSERT_EQ(::mkfifo((music / "Artist 2" / "pipe.mp3").c_str(), 0644), 0);
    fs::create_symlink(music / "gone.mp3", music / "Artist 2" / "dangling.mp3");
    ::chmod((music / "locked").c_str(), 0);
    ::chmod((music / "Artist 1" / "unreadable.mp3").c_str(), 0);
    openToAll(music);
  }
  void TearDown() override { ::chmod((music / "locked").c_str(), 0755); }
  fs::path folderOf(const Track& t) const {
    return music / ("Artist " + std::to_string(t.artist)) / ("Album " + std::to_string(t.album));
  }
  QSet<QString> paths(const FileSearchWindow& w) const {
    QSet<QString> out;
    for (int i = 0; i < w.results().count(); ++i) out.insert(pathTextOfBytes(w.results().row(i).file));
    return out;
  }
};
}  // namespace

TEST_F(GeneratedTree, PatternAndTagSearchesAsAUserSeesThem) {
  RecordingHost host;
  RealTagSource real;
  host.tags = &real.source;
  FileSearchWindow w(host);
  w.loadWindow();
  w.show();
  const AsOrdinaryUser user;
  if (!user.active()) GTEST_SKIP() << "this system lets no test read the disk as an ordinary user";

  // By name: every MP3 file once, hidden ones too, none through the loop or the locked folder.
  w.folderCombo->setEditText(pathText(music));
  w.namePatternBox->setText("*.mp3");
  w.searchButtonClicked();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !w.searching(); }, 60000));
  const int all = 300 + 5 + 1 + 1 + 1;  // tracks, hidden, unreadable (listed unopened), odd name, UPPER.MP3
  ASSERT_EQ(w.results().count(), all);
  EXPECT_EQ(paths(w).size(), all);
  for (const QString& p : paths(w)) {
    EXPECT_FALSE(p.contains("/loop/") || p.contains("/up/") || p.contains("/locked/")) << p.toStdString();
    EXPECT_FALSE(p.endsWith("pipe.mp3") || p.endsWith("dangling.mp3")) << p.toStdString();
  }
  EXPECT_EQ(w.results().row(0).name, "Secret 0.mp3");  // subfolders first, in name order
  EXPECT_EQ(w.results().row(1).folder, pathText(music / ".hidden") + "/");
  EXPECT_EQ(w.results().row(5).path(), music / "Artist 0" / "Album 0" / "Track 0.mp3");
  EXPECT_EQ(w.results().row(all - 1).name, "UPPER.MP3");  // the folder's own files last
  EXPECT_EQ(w.countLabel->text(), QString("%1 Files ...").arg(all));
  EXPECT_TRUE(w.statusLine->currentMessage().startsWith(QString("Found %1 files in ").arg(all)));

  // By tags: artist and genre (matched by number: genre 1 "Classic Rock", 40 "AlternRock", ...).
  w.tagsCheck->click();
  w.artistBox->setText(" artist 3 ");
  w.genreCombo->setCurrentText("Rock");
  w.searchButtonClicked();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !w.searching(); }, 60000));
  QSet<QString> want;
  for (const Track& t : tracks)
    if (t.artist == 3 && genreListName(t.genre()).contains("Rock", Qt::CaseInsensitive))
      want.insert(pathText(folderOf(t) / t.name().toStdString()));
  for (int i = 0; i < 5; ++i) want.insert(pathText(music / ".hidden" / ("Secret " + std::to_string(i) + ".mp3")));
  want.insert(pathText(music / "odd" / "caf\xE9.mp3"));   // opened through its bytes
  EXPECT_GT(want.size(), 6);
  EXPECT_EQ(paths(w), want);  // the unreadable file has the same tags but cannot be read: left out

  // Copyright set and one year, over ID3v1-only, ID3v2-only and both.
  w.artistBox->clear();
  w.genreCombo->setCurrentIndex(0);
  w.copyrightBox->setText("t");
  w.yearBox->setText("1995");
  w.searchButtonClicked();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !w.searching(); }, 60000));
  want.clear();
  for (const Track& t : tracks)
    if (t.copyright() && t.year() == 1995) want.insert(pathText(folderOf(t) / t.name().toStdString()));
  EXPECT_EQ(want.size(), 5u);
  EXPECT_EQ(paths(w), want);

  // WMA information: the three clips, no MP3 file.
  w.copyrightBox->clear();
  w.yearBox->clear();
  w.artistBox->setText("GALE");
  w.namePatternBox->setText("*.*");
  w.searchButtonClicked();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !w.searching(); }, 60000));
  EXPECT_EQ(w.results().count(), 3 + 2);  // the clips, and the MIDI and text files that pass unopened
  EXPECT_EQ(w.results().row(0).name, "x.mid");
  EXPECT_EQ(w.results().row(2).name, "clip2.wma");
  EXPECT_EQ(w.results().row(4).name, "notes.txt");
}
