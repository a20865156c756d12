// The length pool on real files made here (WAV, MIDI, MP3 through lame) and the committed media
// fixtures, among them the names a playlist can hold that are no files: a FIFO, a folder, a
// device, a missing file, damaged files.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <future>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>

#include "platform/media_probe.h"
#include "platform/smf_length.h"
#include "pool_support.h"
#include "support/generated_media.h"
#include "support/test_env.h"

using qvtest::JobRecord;
using qvtest::waitUntil;
using Outcome = MeasuredLength::Outcome;

namespace {
// The length the player finds when it loads the file (its measuring media player reads the
// headers the same way), or the song reader's for MIDI songs.
std::optional<qint64> playerLengthMs(const QString& path) {
  const auto ms = path.endsWith(".mid") ? smfLengthMs(path) : probeMediaLengthMs(path, sniffMediaFile(path));
  return ms ? std::optional<qint64>(qint64(std::llround(*ms))) : std::nullopt;
}

// The length as the playlist measured it before: TagLib by the file's name.
std::optional<qint64> tagLibLengthMs(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  TagLib::FileRef ref(name.constData(), true, TagLib::AudioProperties::Fast);
  if (ref.isNull() || !ref.audioProperties()) return std::nullopt;
  return ref.audioProperties()->lengthInMilliseconds();
}

void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

std::map<quint64, MeasuredLength> measureAll(EntryLengthPool& pool, const QList<LengthRequest>& r) {
  JobRecord rec;
  rec.attach(pool, pool.measure(r));
  EXPECT_TRUE(waitUntil([&] { return rec.finished > 0; }));
  EXPECT_FALSE(rec.offGuiThread);
  return rec.lengths;
}
}  // namespace

TEST(LengthPoolRealFiles, MeasuresWhatTheProbeMeasuredAndNeverOpensWhatIsNoFile) {
  const QString music = qvtest::tempPath("music");
  const auto samples = qvtest::mediaSamples(qvtest::tempRoot());
  if (qvtest::lamePath().isEmpty()) ADD_FAILURE() << "lame is missing (scripts/deps.sh installs it): no MP3 made here";
  QStringList media = qvtest::writeMediaFiles(music, int(samples.size()) * 2, samples);
  ASSERT_FALSE(media.isEmpty());
  for (const char* f : {"tone.wav", "stereo.wav", "tagged.mp3", "v1only.mp3", "clip.wma"}) {
    const QString copy = QDir(music).filePath(f);
    ASSERT_TRUE(QFile::copy(qvtest::fixture(QString("media/") + f), copy));
    media << copy;
  }

  const QString fifo = QDir(music).filePath("pipe.mp3");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = QDir(music).filePath("folder.wav");
  QDir().mkpath(folder);
  const QString device = QDir(music).filePath("zero.mp3");
  ASSERT_TRUE(QFile::link("/dev/zero", device));
  const QString gone = QDir(music).filePath("gone.mid");
  const QString silence = QDir(music).filePath("silence.mp3");  // no MPEG frame anywhere
  write(silence, QByteArray(4096, '\0'));
  const QString cut = QDir(music).filePath("cut.mid");  // a header and no track
  write(cut, qvtest::midiSongBytes(8, 500000, false).left(20));
  const QString empty = QDir(music).filePath("empty.wav");
  write(empty, QByteArray());
  const QString riffSong = QDir(music).filePath("song.rmi");  // a song in a RIFF form, named as such
  QByteArray rmid = "RIFF....RMIDdata....";
  write(riffSong, rmid + qvtest::midiSongBytes(8, 500000, false));

  QList<LengthRequest> r;
  quint64 id = 1;
  for (const QString& p : media) r.append({id++, p});
  const quint64 firstOdd = id;
  for (const QString& p : {fifo, folder, device, gone, silence, cut, empty, riffSong}) r.append({id++, p});

  EntryLengthPool::Options o;
  o.workers = 4;
  o.limit = std::chrono::seconds(20);  // far beyond any of these: a FIFO that were opened would show
  EntryLengthPool pool(std::make_shared<DefaultEntryLengthProbe>(), o);
  const auto got = measureAll(pool, r);
  ASSERT_EQ(got.size(), size_t(r.size()));

  // Each line gets the length the main window shows once the entry plays. That is TagLib's for
  // WAV and WMA, as before; for an MP3 that its encoder padded, TagLib counted the padding too.
  int paddedMp3 = 0;
  for (const LengthRequest& q : r) {
    if (q.id >= firstOdd) break;
    const auto want = playerLengthMs(q.path);
    ASSERT_TRUE(want.has_value()) << q.path.toStdString();
    EXPECT_EQ(got.at(q.id).outcome, Outcome::Measured) << q.path.toStdString();
    EXPECT_EQ(got.at(q.id).ms, *want) << q.path.toStdString();
    if (q.path.endsWith(".mid")) continue;
    const auto before = tagLibLengthMs(q.path);
    ASSERT_TRUE(before.has_value());
    if (!q.path.endsWith(".mp3")) {
      EXPECT_EQ(*before, *want) << q.path.toStdString();
    } else {
      EXPECT_LE(*want, *before) << q.path.toStdString();
      EXPECT_GE(*want, *before - 150) << q.path.toStdString();  // some 1,000 to 2,500 samples
      paddedMp3 += *want < *before;
    }
  }
  if (!qvtest::lamePath().isEmpty()) {
    EXPECT_GT(paddedMp3, 0);
  }
  // Lengths known from how the files were made.
  EXPECT_EQ(got.at(1).ms, 1000);  // 8000 frames at 8000 Hz
  EXPECT_EQ(got.at(5).ms, 4000);  // 8 quarters at 120 a minute
  EXPECT_EQ(got.at(quint64(media.indexOf(QDir(music).filePath("tone.wav")) + 1)).ms, 1200);
  EXPECT_EQ(lengthTextOf(got.at(1)), " 0'01\"");

  const Outcome odd[] = {Outcome::Missing,    Outcome::Missing,    Outcome::Missing,    Outcome::Missing,
                         Outcome::Unreadable, Outcome::Unreadable, Outcome::Unreadable, Outcome::Measured};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got.at(firstOdd + i).outcome, odd[i]) << r[int(firstOdd) - 1 + i].path.toStdString();
  EXPECT_EQ(got.at(firstOdd + 7).ms, 4000);
  EXPECT_EQ(lengthTextOf(got.at(firstOdd)), " -- - ");

  // Asked straight, the probe refuses the FIFO at once instead of waiting for a writer.
  auto answer = std::make_shared<std::promise<bool>>();
  std::thread([answer, fifo] { answer->set_value(DefaultEntryLengthProbe().fileLengthMs(fifo).has_value()); }).detach();
  auto future = answer->get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_FALSE(future.get());

  // Many workers on the same files at once give the same lengths as one at a time.
  QList<LengthRequest> many;
  for (int round = 0; round < 20; ++round)
    for (int i = 0; i < media.size(); ++i) many.append({quint64(10000 + round * 1000 + i), media[i]});
  EntryLengthPool::Options wide = o;
  wide.workers = 8;
  EntryLengthPool crowd(std::make_shared<DefaultEntryLengthProbe>(), wide);
  const auto again = measureAll(crowd, many);
  ASSERT_EQ(again.size(), size_t(many.size()));
  for (const LengthRequest& q : many) EXPECT_EQ(again.at(q.id).ms, got.at(quint64(q.id % 1000 + 1)).ms);
}
