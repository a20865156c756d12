// The real program started with a song on its command line, played to its end: what the start
// reads is opened as few times as it is needed. The SoundFont once, however many of its instruments
// load; the song once (read whole by the launcher as the process starts; the open's check looks at
// it without opening it, and the media player takes the bytes read). Counted by the system's own
// notice of each open (inotify), on copies no other process opens.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sys/inotify.h>
#include <unistd.h>

#include "platform/midi_synth.h"
#include "platform/smf_fixture.h"

namespace {
// Opens of each watched path, by watch.
class OpenCount {
 public:
  OpenCount() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~OpenCount() {
    if (fd_ >= 0) close(fd_);
  }
  int watch(const QString& path) { return inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN); }
  std::map<int, int> read() const {
    std::map<int, int> count;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        ++count[e->wd];
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
    return count;
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};
}  // namespace

TEST(StartReads, ACommandLineSongOpensTheSoundFontOnceAndTheSongOnce) {
  const QString installed = midiSoundFontPath();
  if (installed.isEmpty()) GTEST_SKIP() << "no SoundFont";
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString soundFont = home.filePath("font.sf2");
  ASSERT_TRUE(QFile::copy(installed, soundFont));
  using namespace mediatest;
  // A drum note beside a piano's: instruments of two banks load as the song starts.
  std::vector<Ev> notes{{0, QByteArray("\xC0\x00", 2)},       {0, QByteArray("\x90\x3C\x64", 3)},
                        {0, QByteArray("\x99\x24\x64", 3)},    {96, QByteArray("\x80\x3C\x00", 3)},
                        {0, QByteArray("\x89\x24\x00", 3)},    {0, endOfTrack()}};
  const QString song = writeFile(home.filePath("song.mid"), smf(1, 96, {track({{0, tempo(500000)}, {0, endOfTrack()}}), track(notes)}));
  QDir().mkpath(home.filePath("config/Quavermoor"));
  writeFile(home.filePath("config/Quavermoor/Quavermoor.conf"), "[UserDef]\nLanguage=EN\nShowTips=0\n[Linked]\nMID=-1\n");

  OpenCount opens;
  ASSERT_TRUE(opens.ok());
  const int fontWatch = opens.watch(soundFont), songWatch = opens.watch(song);
  ASSERT_GE(fontWatch, 0);
  ASSERT_GE(songWatch, 0);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("XDG_DATA_HOME", home.filePath("data"));
  env.insert("XDG_CACHE_HOME", home.filePath("cache"));
  env.insert("QUAVERMOOR_SOUNDFONT", soundFont);
  env.insert("QUAVERMOOR_SYNTH_DRIVER", "null");
  env.insert("QUAVERMOOR_AUDIO_SINK", "fakesink");
  if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
  const QString asan = env.value("ASAN_OPTIONS");
  if (!asan.isEmpty()) env.insert("ASAN_OPTIONS", asan + ":detect_leaks=0");
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(QV_QUAVERMOOR_EXE), {song});
  // The song ends the program at its end.
  const bool ended = p.waitForFinished(120000);
  if (!ended) {
    p.kill();
    p.waitForFinished(10000);
  }
  ASSERT_TRUE(ended) << p.readAllStandardError().constData();
  const std::map<int, int> count = opens.read();
  EXPECT_EQ(count.count(fontWatch) ? count.at(fontWatch) : 0, 1);
  EXPECT_EQ(count.count(songWatch) ? count.at(songWatch) : 0, 1);
}
