// The playlist's lengths through the length pool: a load lists every line at once and the lengths
// come in afterwards, each on its own entry however the list changed meanwhile; Clear, a new load
// and the window's close end what is pending; a stored copy measures only what it lacks; a measure
// that hangs holds up nothing else. With a scripted probe and with real files.
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>

#include "app/services.h"
#include "fakes/fake_playlist_host.h"
#include "platform/media_probe.h"
#include "platform/smf_length.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "playlist/playlist_window.h"
#include "pool_support.h"
#include "support/generated_media.h"
#include "support/playlist_load.h"
#include "support/test_env.h"

using qvtest::waitUntil;

namespace {
// Lengths by path; a path in `held` waits until released (a hung device), counted in `started`.
struct ScriptedProbe : EntryLengthProbe {
  std::map<QString, qint64> files;
  std::set<QString> held;
  std::mutex m;
  std::condition_variable cv;
  bool released = false;
  std::atomic<int> started = 0;
  std::optional<qint64> fileLengthMs(const QString& path) override {
    ++started;
    if (held.count(path)) {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return released; });
    }
    const auto it = files.find(path);
    return it == files.end() ? std::nullopt : std::optional<qint64>(it->second);
  }
  qint64 cdTrackLengthMs(int track) override { return track == 3 ? 200000 : 0; }
  void release() {
    std::lock_guard lock(m);
    released = true;
    cv.notify_all();
  }
  void hold() {
    std::lock_guard lock(m);
    released = false;
  }
};

// The player with something loaded, so that selecting an entry plays nothing; a yield does nothing.
struct NoYieldHost : FakePlaylistHost {
  NoYieldHost() { current = "/loaded.mp3"; }
};

class PlaylistLengthsTest : public ::testing::Test {
 protected:
  Services services;
  NoYieldHost host;
  std::shared_ptr<ScriptedProbe> probe = std::make_shared<ScriptedProbe>();
  std::vector<std::pair<int, int>> progress;
  PlaylistModel playlist{services, host};

  void SetUp() override {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    services.setMessageBoxes(std::make_unique<FakeMessageBoxes>());
    model().loaded = true;
    EntryLengthPool::Options o;
    o.workers = 2;
    o.limit = std::chrono::milliseconds(20000);  // no test here waits for it
    model().setProbe(probe, o);
    QObject::connect(&model(), &PlaylistModel::lengthsProgress, &model(),
                     [this](int done, int total) { progress.emplace_back(done, total); });
  }
  void TearDown() override {
    probe->release();
    if (PlaylistWindow* w = PlaylistWindow::instance(model())) delete w;
    model().releaseLengths();
  }
  PlaylistModel& model() { return playlist; }
  bool settled() {
    return waitUntil([&] { return !model().lengths().busy(); });
  }
  // Regular files named n0.mp3 ... in `folder`, each with length 1000 * (i + 1) in the probe.
  QStringList files(const QString& folder, int n) {
    QStringList out;
    QDir().mkpath(qvtest::tempPath(folder));
    for (int i = 0; i < n; ++i) {
      const QString p = qvtest::tempPath(folder + "/n" + QString::number(i) + ".mp3");
      QFile f(p);
      f.open(QIODevice::WriteOnly);
      f.write("x");
      probe->files[p] = 1000 * (i + 1);
      out << p;
    }
    return out;
  }
  QString m3u(const QString& name, const QStringList& paths) {
    const QString p = qvtest::tempPath(name);
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(paths.join('\n').toUtf8());
    return p;
  }
};
}  // namespace

TEST_F(PlaylistLengthsTest, ALoadListsEveryLineAtOnceAndTheLengthsFollowOnTheirEntries) {
  const QStringList paths = files("load", 40);
  // One measure hangs until the list is checked: however fast the others come on a quiet machine,
  // the load cannot have waited for them all.
  probe->held.insert(paths[20]);
  ASSERT_TRUE(qvtest::loadPlaylistNow(model(), m3u("load.m3u", paths + QStringList{qvtest::tempPath("load/gone.mp3")}), ""));
  ASSERT_EQ(model().count(), 41);
  int known = 0;
  for (const PlaylistEntry& e : model().entries()) known += !e.length.isEmpty();
  EXPECT_LT(known, 41);  // nothing waited for the lengths
  probe->release();
  // The list changes while they come: an entry moves, one goes.
  model().swap(0, 39);
  const quint64 goneId = model().entry(5).id;
  model().removeAt(5);
  ASSERT_TRUE(settled());
  EXPECT_EQ(model().rowOf(goneId), -1);
  for (int i = 0; i < model().count(); ++i) {
    const QString p = model().pathAt(i);
    const QString expected = probe->files.count(p) ? durationText(probe->files[p], true) : missingLengthText();
    EXPECT_EQ(model().lengthAt(i), expected) << p.toStdString();
  }
  // Progress counted up to the whole job, then said that nothing is pending.
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.front().second, 41);
  EXPECT_EQ(progress.back(), std::make_pair(0, 0));
}

TEST_F(PlaylistLengthsTest, ClearANewLoadAndTheWindowsCloseEndWhatIsPending) {
  const QStringList first = files("pend1", 8);
  probe->held.insert(first[0]);
  probe->held.insert(first[1]);
  ASSERT_TRUE(qvtest::loadPlaylistNow(model(), m3u("pend1.m3u", first), ""));
  ASSERT_TRUE(waitUntil([&] { return probe->started >= 2; }));
  EXPECT_TRUE(model().lengths().busy());
  // A new load replaces the list: the old entries' lengths never arrive on the new ones.
  const QStringList second = files("pend2", 3);
  ASSERT_TRUE(qvtest::loadPlaylistNow(model(), m3u("pend2.m3u", second), ""));
  probe->release();
  ASSERT_TRUE(settled());
  ASSERT_EQ(model().count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(model().lengthAt(i), durationText(1000 * (i + 1), true));

  // Clear while measuring: nothing pending after it.
  probe->hold();
  probe->held.insert(second[0]);
  addEntries(model(), {second[0], second[1]});
  EXPECT_TRUE(model().lengths().busy());
  model().clear();
  EXPECT_FALSE(model().lengths().busy());
  EXPECT_EQ(progress.back(), std::make_pair(0, 0));
  probe->release();

  // The window's close ends them too, and the window showed how far they had come. Files not
  // measured before: a length of the same file that a cleared job still finds is that file's
  // length, and may fill its new row.
  const QStringList third = files("pend3", 3);
  probe->hold();
  probe->held.insert(third[0]);
  model().loaded = false;
  PlaylistWindow* w = PlaylistWindow::open(model());
  ASSERT_NE(w, nullptr);
  host.chosen = "/elsewhere.mp3";  // the loaded file's length would come from the main window
  addEntries(model(), {third[0], third[1], third[2]});
  ASSERT_TRUE(waitUntil([&] { return !model().lengthAt(1).isEmpty() && !model().lengthAt(2).isEmpty(); }));
  // The progress comes on its own report, which a loaded machine may deliver a little later.
  EXPECT_TRUE(waitUntil([&] { return !w->lengthsLabel->isHidden() && w->lengthsLabel->text().startsWith("Lengths 2/3"); }))
      << w->lengthsLabel->isHidden() << " " << w->lengthsLabel->text().toStdString();
  w->closeButtonClicked();
  EXPECT_FALSE(model().lengths().busy());
  EXPECT_EQ(model().count(), 0);
}

TEST_F(PlaylistLengthsTest, AHungMeasureHoldsUpNothingElse) {
  const QStringList paths = files("hung", 6);
  probe->held.insert(paths[2]);
  ASSERT_TRUE(qvtest::loadPlaylistNow(model(), m3u("hung.m3u", paths), ""));
  EXPECT_EQ(model().count(), 6);  // listed without waiting for the hung one
  ASSERT_TRUE(waitUntil([&] { return model().lengths().progress().done == 5; }));
  for (int i = 0; i < 6; ++i) {
    if (i == 2) continue;
    EXPECT_EQ(model().lengthAt(i), durationText(1000 * (i + 1), true)) << i;
  }
  EXPECT_EQ(model().lengthAt(2), "");
  probe->release();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model().lengthAt(2), durationText(3000, true));
}

// The stored copy keeps the lengths it had; only the entries without one are measured, and the
// restore neither counts as a change of the list nor waits for them.
TEST_F(PlaylistLengthsTest, ARestoredCopyMeasuresOnlyWhatItLacks) {
  const QStringList paths = files("stored", 3);
  services.saveSetting("PLAYLIST", "PLAY0", PlaylistLine::build(1, paths[0], " 9'59\"", "/"));
  services.saveSetting("PLAYLIST", "PLAY1", PlaylistLine::build(2, paths[1], "", "/"));
  services.saveSetting("PLAYLIST", "PLAY2", PlaylistLine::build(3, "CD Track 3", "", "/"));
  services.saveSetting("PLAYLIST", "PLAY3", PlaylistLine::build(4, paths[2], "", "/"));
  model().keepStoredCopy();
  loadStoredPlaylist(model());
  ASSERT_EQ(model().count(), 4);
  ASSERT_TRUE(settled());
  EXPECT_EQ(probe->started, 2);
  EXPECT_EQ(model().lengthAt(0), " 9'59\"");
  EXPECT_EQ(model().lengthAt(1), durationText(2000, true));
  EXPECT_EQ(model().lengthAt(2), "");  // a CD entry is not measured by the pool
  EXPECT_EQ(model().lengthAt(3), durationText(3000, true));
  EXPECT_EQ(PlaylistLine::numberOf(model().line(3)), "4");
}

// Real WAV, MP3 and MIDI files made here, a FIFO and a folder: every length as the player finds
// it, the FIFO and the folder as no file, nothing opened that would block.
TEST(PlaylistLengthsRealFiles, ALoadOfRealFilesGetsThePlayersLengths) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  services.setMessageBoxes(std::make_unique<FakeMessageBoxes>());
  NoYieldHost host;
  PlaylistModel m(services, host);
  m.loaded = true;
  m.setProbe(std::make_shared<DefaultEntryLengthProbe>());
  const QString folder = qvtest::tempPath("realload");
  QDir().mkpath(folder);
  const auto samples = qvtest::mediaSamples(folder + "/work");
  QStringList paths = qvtest::writeMediaFiles(folder + "/music", 24, samples);
  ASSERT_EQ(paths.size(), 24);
  const QString fifo = folder + "/pipe.mp3";
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QDir().mkpath(folder + "/dir.mp3");
  QStringList listed = paths;
  listed << fifo << folder + "/dir.mp3";
  const QString list = folder + "/list.m3u";
  {
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(listed.join("\r\n").toUtf8());
  }
  ASSERT_TRUE(qvtest::loadPlaylistNow(m, list, ""));
  ASSERT_EQ(m.count(), 26);
  ASSERT_TRUE(waitUntil([&] { return !m.lengths().busy(); }));
  for (int i = 0; i < 24; ++i) {
    const QString& p = paths[i];
    const auto ms = p.endsWith(".mid") ? smfLengthMs(p) : probeMediaLengthMs(p, sniffMediaFile(p));
    ASSERT_TRUE(ms) << p.toStdString();
    const qint64 whole = p.endsWith(".mid") ? qint64(*ms) : qint64(std::llround(*ms));
    EXPECT_EQ(m.lengthAt(i), durationText(whole, true)) << p.toStdString();
  }
  EXPECT_EQ(m.lengthAt(24), missingLengthText());
  EXPECT_EQ(m.lengthAt(25), missingLengthText());
  m.releaseLengths();
}
