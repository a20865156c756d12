// A save that fails says why, in the user's language, wherever it is made: the notepad's Save As,
// the save-song window's OK and the playlist's SAVE, each against a folder that takes no file, a
// folder that does not exist, a file larger than the session may write (as the writers' own tests
// make a disk full), and, where this system lets the test mount one, a small read-only medium and
// a full disk. The program runs whole on fake devices, in English and in Italian.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include "app/file_messages.h"
#include "companions/notepad/notepad_window.h"
#include "player/save_song/save_song_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "program/wire_save_song.h"
#include "song_changes.h"
#include "support/smf_builder.h"

namespace {
QByteArray tune() {
  qvtest::TrackBytes t;
  t.meta(0, 3, "Tune").program(0, 1, 40);
  for (int i = 0; i < 4; ++i) t.on(0, 1, 60 + i).off(96, 1, 60 + i);
  t.end();
  return qvtest::song(1, 96, {t});
}

// A tmpfs of its own at a folder of the test's, read-only or of `kilobytes`; not there when the
// system does not let the test mount (the rows on it are then skipped).
struct SmallDisk {
  QString root;
  bool mounted = false;
  SmallDisk(const QString& name, bool readOnly, int kilobytes) : root(qvtest::tempPath(name)) {
    QDir().mkpath(root);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    mounted = ::mount("tmpfs", QFile::encodeName(root).constData(), "tmpfs", readOnly ? MS_RDONLY : 0,
                      options.constData()) == 0;
  }
  ~SmallDisk() {
    if (mounted) ::umount2(QFile::encodeName(root).constData(), MNT_DETACH);
  }
  // Fills the disk to its last byte.
  void fill() {
    QFile f(root + "/filler");
    if (!f.open(QIODevice::WriteOnly)) return;
    const QByteArray block(4096, 'x');
    while (f.write(block) == block.size()) {}
    f.close();
    QFile small(root + "/filler2");
    if (small.open(QIODevice::WriteOnly))
      while (small.write("x", 1) == 1) {}
  }
};

// While it lives, no file of the process may grow past `bytes`: a write past it fails (EFBIG), as
// a disk that holds no more does.
struct FileSizeLimit {
  rlimit old{};
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

enum class Place { Notepad, SaveSong, Playlist };
const char* nameOf(Place p) {
  switch (p) {
    case Place::Notepad: return "the notepad's Save As";
    case Place::SaveSong: return "the save-song window's OK";
    case Place::Playlist: return "the playlist's SAVE";
  }
  return "?";
}
// The name each place writes, in `folder`.
QString fileIn(Place p, const QString& folder) {
  switch (p) {
    case Place::Notepad: return folder + "/tune.txt";
    case Place::SaveSong: return folder + "/tune_(V).MID";
    case Place::Playlist: return folder + "/list.m3u";
  }
  return {};
}

struct Failure {
  const char* what;
  // The folder to write in, made ready; empty when this system cannot make it (the row is skipped).
  std::function<QString(std::unique_ptr<SmallDisk>&)> folder;
  bool inFolder;  // the box names the folder that takes no file
  MessageText reason;
  bool limitSize = false;
};

struct FailingSave {
  QString root = [] {
    const QString r = qvtest::tempPath("failure-reason");
    QDir(r).removeRecursively();
    return r;
  }();
  QString song = qvtest::writeFile(root + "/tune.mid", tune());
  SongChangeRun p;

  explicit FailingSave(const char* language)
      : p({song}, 2, [language](Services& s) { s.saveSetting("UserDef", "Language", language); }) {}

  QString msg(const MessageText& m) { return p.run.services.msg(m.number, QString::fromUtf8(m.english)); }

  // Makes the place write `target`; returns the text of the box that followed.
  QString save(Place place, const QString& target, bool limitSize) {
    p.run.boxes->shown.clear();
    std::unique_ptr<FileSizeLimit> limit;
    switch (place) {
      case Place::Notepad: {
        p.main().button("notepadButton")->click();
        NotepadWindow* w = p.run.program->notepad()->window();
        if (!w) return "no notepad";
        w->noteEditor->setPlainText(QString(200, 'n'));
        p.run.dialogs->answers.push_back({true, {target}, 0});
        if (limitSize) limit = std::make_unique<FileSizeLimit>(64);
        w->saveItem->trigger();
        break;
      }
      case Place::SaveSong: {
        p.main().trackPanel()->widget()->findChild<QPushButton*>("saveButton")->click();
        SaveSongWindow* w = p.run.program->saveSongWiring()->window();
        if (!w) return "no save-song window";
        w->fileNameBox->setText(target);
        if (limitSize) limit = std::make_unique<FileSizeLimit>(64);
        w->okButton->click();
        break;
      }
      case Place::Playlist: {
        addEntries(p.list(), QStringList(40, p.media.front()));
        p.run.dialogs->answers.push_back({true, {target}, 0});
        if (limitSize) limit = std::make_unique<FileSizeLimit>(64);
        saveButtonClicked(p.list(), nullptr);
        break;
      }
    }
    const bool told = qvtest::waitUntil([&] { return !p.run.boxes->shown.empty(); });
    limit.reset();
    return told ? p.run.boxes->shown.back().text : QString("nothing said");
  }
};
}  // namespace

// Before, the save-song window and the playlist gave no reason (the playlist not even a box), and
// the notepad gave the system's English text ("No such file or directory", "File too large")
// whatever the user's language; the reasons a folder refused a file were its only worded ones.
TEST(FailureReasonRun, EverySaveThatFailsSaysWhyInTheUsersLanguage) {
  const std::vector<Failure> failures = {
      {"a folder that takes no file (for root too)", [](auto&) { return QString("/sys"); }, true,
       kMsgFolderNotWritable},
      {"a folder that does not exist",
       [](auto&) { return qvtest::tempPath("failure-reason-gone") + "/no/such/folder"; }, false, kMsgNoSuchPlace},
      {"a file larger than the session may write",
       [](auto&) {
         const QString f = qvtest::tempPath("failure-reason-limit");
         QDir().mkpath(f);
         return f;
       },
       false, kMsgFileTooLarge, true},
      {"a small read-only medium",
       [](std::unique_ptr<SmallDisk>& disk) {
         disk = std::make_unique<SmallDisk>("failure-reason-ro", true, 64);
         return disk->mounted ? disk->root : QString();
       },
       true, kMsgMediumReadOnly},
      {"a full disk",
       [](std::unique_ptr<SmallDisk>& disk) {
         disk = std::make_unique<SmallDisk>("failure-reason-full", false, 64);
         if (!disk->mounted) return QString();
         disk->fill();
         return disk->root;
       },
       false, kMsgDiskFull},
  };
  int skipped = 0;
  for (const char* language : {"EN", "IT"})
    for (Place place : {Place::Notepad, Place::SaveSong, Place::Playlist})
      for (const Failure& f : failures) {
        SCOPED_TRACE(std::string(language) + ", " + nameOf(place) + ", " + f.what);
        std::unique_ptr<SmallDisk> disk;
        const QString folder = f.folder(disk);
        if (folder.isEmpty()) {
          ++skipped;
          continue;
        }
        FailingSave s(language);
        const QString target = fileIn(place, folder);
        const QString box = s.save(place, target, f.limitSize);
        const QString reason = s.msg(f.reason);
        if (QString(language) == "IT") EXPECT_NE(reason, QString::fromUtf8(f.reason.english));
        EXPECT_TRUE(box.startsWith(s.msg({22051, "ERROR saving file"}))) << box.toStdString();
        EXPECT_TRUE(box.contains(target)) << box.toStdString();
        EXPECT_TRUE(box.endsWith(reason)) << box.toStdString();
        if (f.inFolder) EXPECT_TRUE(box.contains(s.msg(kMsgFolderRefusesFile) + "\r\n\r\n" + folder)) << box.toStdString();
        EXPECT_FALSE(QFile::exists(target));
        s.p.main().closeButtonClicked();
      }
  if (skipped) std::cout << "[ note ] " << skipped << " rows need a tmpfs this system does not let the test mount\n";
}
