#include "engine/song_saver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "app/failure_reason.h"
#include "engine/song_scan.h"
#include "formats/midi_constants.h"
#include "formats/midi_file.h"
#include "formats/whole_file.h"
#include "platform/file_trash.h"
#include "platform/midi_speed.h"

namespace {

constexpr int kDataMax = 127;

int dataByte(int v) { return std::clamp(v, 0, kDataMax); }

// A controller the song scan reads from channel 1 of track 1 as a setting of a saved song.
bool isSettingsController(const MidiEvent& e) {
  if (e.status != midi::statusFor(midi::kControlChange, 1)) return false;
  if (e.data1 >= kStoredSpeedController && e.data1 <= kStoredKeyboardInstrumentController) return true;
  return e.data1 > kStoredMuteBase && e.data1 <= kStoredMuteBase + midi::kChannels &&
         e.data2 == kStoredMuteValue;
}

MidiEvent controller(int number, int value) {
  MidiEvent e;
  e.status = midi::statusFor(midi::kControlChange, 1);
  e.data1 = uint8_t(number);
  e.data2 = uint8_t(dataByte(value));
  return e;
}

// What a channel's events get, worked out once per save.
struct ChannelRule {
  bool mute = false;
  int transpose = 0;
  int program = -1;  // -1: keep the song's own
  int volume = -1;
};

}  // namespace

int savedDivision(int resolution, int speedValue) {
  const int64_t product = int64_t(resolution) * speedCentiFactor(speedValue);
  int64_t q = product / 100;
  const int64_t r = product % 100;
  if (r > 50 || (r == 50 && (q & 1))) ++q;
  return (q >= 1 && q <= 32767) ? int(q) : 0;
}

bool buildSavedSong(const SongSaveInput& in, QByteArray& bytes, SongBuildError* error) {
  auto fail = [&](SongBuildError e) {
    if (error) *error = e;
    return false;
  };
  if (!in.song || !in.song->loaded()) return fail(SongBuildError::NoSong);
  Midifile copy = *in.song;

  if (in.speedValue != 0 && copy.divisionKind() == 0) {
    const int division = savedDivision(copy.resolution(), in.speedValue);
    if (!division || !copy.setTicksPerQuarter(division)) return fail(SongBuildError::DivisionOutOfRange);
  }

  std::array<ChannelRule, 17> rules{};
  bool anyRule = false;
  for (int ch = 1; ch <= midi::kChannels; ++ch) {
    const SavedChannelSettings& c = in.channels[size_t(ch)];
    ChannelRule& r = rules[size_t(ch)];
    r.mute = !c.on;
    r.transpose = ch == midi::kDrumChannel ? 0 : c.transpose;
    r.program = c.programSetByUser && c.program >= 0 ? dataByte(c.program) : -1;
    r.volume = c.volumeSetByUser && c.volume >= 0 ? dataByte(c.volume) : -1;
    anyRule = anyRule || r.mute || r.transpose || r.program >= 0 || r.volume >= 0;
  }

  std::vector<MidiEvent> settings;
  for (int k = 1; k <= midi::kChannels; ++k)
    if (!in.channels[size_t(k)].on) settings.push_back(controller(kStoredMuteBase + k, kStoredMuteValue));
  const SavedKeyboardValues& kb = in.keyboard;
  const std::pair<int, int> keyboard[] = {{kStoredKeyboardChannelController, std::clamp(kb.channel, 0, 15)},
                                          {kStoredKeyboardVolumeController, dataByte(kb.volume)},
                                          {kStoredKeyboardOctaveController, dataByte(kb.octave)},
                                          {kStoredKeyboardInstrumentController, dataByte(kb.instrument)}};
  for (const auto& [number, value] : keyboard)
    if (value > 0) settings.push_back(controller(number, value));

  std::vector<MidiTrack>& tracks = copy.tracksForEdit();
  if (tracks.empty()) {
    if (!settings.empty()) return fail(SongBuildError::NoTrackForSettings);
  }

  for (size_t t = 0; anyRule && t < tracks.size(); ++t) {
    std::vector<MidiEvent>& events = tracks[t].events;
    const size_t walked = events.empty() ? 0 : events.size() - 1;  // the last event stays as it is
    for (size_t i = 0; i < walked; ++i) {
      MidiEvent& e = events[i];
      if (!e.isChannel()) continue;
      const ChannelRule& r = rules[size_t(midi::channelOf(e.status))];
      switch (midi::kindOf(e.status)) {
        case midi::kProgramChange:
          if (r.program >= 0) e.data1 = uint8_t(r.program);
          break;
        case midi::kControlChange:
          if (e.data1 == midi::kVolume && r.volume >= 0) e.data2 = uint8_t(r.volume);
          break;
        case midi::kNoteOn:
        case midi::kNoteOff:
          if (r.mute) {
            e.data2 = 0;
          } else if (r.transpose) {
            const int note = e.data1 + r.transpose;
            if (note >= 0 && note <= kDataMax) e.data1 = uint8_t(note);
            else e.data2 = 0;
          }
          break;
        default:
          break;
      }
    }
  }

  if (!tracks.empty()) {
    // Track 1: the settings of an earlier save give way to the new set at the head; their deltas
    // pass to the event after them, so that nothing moves in time.
    std::vector<MidiEvent>& events = tracks[0].events;
    const bool carriesSettings =
        std::any_of(events.begin(), events.end() - (events.empty() ? 0 : 1), isSettingsController);
    if (carriesSettings || !settings.empty()) {
      std::vector<MidiEvent> rebuilt;
      rebuilt.reserve(events.size() + settings.size());
      rebuilt.insert(rebuilt.end(), settings.begin(), settings.end());
      uint64_t carried = 0;
      for (size_t i = 0; i < events.size(); ++i) {
        MidiEvent e = events[i];
        if (i + 1 < events.size() && isSettingsController(e)) {
          carried += e.delta;
          continue;
        }
        e.delta = uint32_t(std::min<uint64_t>(carried + e.delta, 0x0FFFFFFF));
        carried = 0;
        rebuilt.push_back(e);
      }
      events = std::move(rebuilt);
    }
  }

  bytes = copy.toBytes();
  if (error) *error = SongBuildError::None;
  return true;
}

SaveTargetKind probeSaveTarget(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) == 0)
    return S_ISDIR(st.st_mode) ? SaveTargetKind::Folder : SaveTargetKind::File;
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
      return SaveTargetKind::Absent;
    case EACCES:
    case EPERM:
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EINVAL:
    case ENAMETOOLONG:
      return SaveTargetKind::NotReady;
    default:
      return SaveTargetKind::Unreadable;
  }
}

QString driveOfTarget(const QString& path) {
  QFileInfo at(path);
  // The nearest folder that exists names the volume.
  QString folder = at.absolutePath();
  for (int guard = 0; guard < 4096 && !QFileInfo(folder).isDir(); ++guard) {
    const QString up = QFileInfo(folder).absolutePath();
    if (up == folder) break;
    folder = up;
  }
  const QStorageInfo volume(folder);
  return volume.isValid() ? volume.rootPath() : QStringLiteral("/");
}

QString msgTrashUnavailable(const SongSaverServices& s) {
  return s.msg(kMsgTrashUnavailable, QStringLiteral("The trash cannot be used here, so nothing was moved or deleted."));
}

QString msgWildcardName(const SongSaverServices& s) {
  return s.msg(kMsgWildcardName, QStringLiteral("A file name cannot contain the characters * and ?"));
}

namespace {

bool folderHoldsFolder(const QString& path) {
  QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  return it.hasNext();
}

// A second name for a file about to be replaced: a hard link (or, where the file system has none,
// a copy) under the file's own name in a hidden folder beside it, which is what goes to the trash,
// so that the trash shows the file's name. The folder goes when this does; one that a killed save
// left is cleared by the next save into that folder.
class OldFileAside {
 public:
  ~OldFileAside() {
    if (path_.isEmpty()) return;
    QFile::remove(path_);  // still here only when the trash did not take it
    QDir().rmdir(QFileInfo(path_).absolutePath());
  }
  bool keep(const QString& file) {
    const QFileInfo at(file);
    const QString folder = at.absolutePath() + QLatin1Char('/') + replacedSongFolderName();
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
      error_ = errno;
      return false;
    }
    path_ = folder + QLatin1Char('/') + at.fileName();
    const QByteArray from = QFile::encodeName(file), to = QFile::encodeName(path_);
    if (::link(from.constData(), to.constData()) == 0) return true;
    error_ = errno;
    if (QFile::copy(file, path_)) return true;
    QFile::remove(path_);
    return false;
  }
  QString path() const { return path_; }
  // Why the second name could not be made (the link's reason when the copy failed too).
  int systemError() const { return error_; }

 private:
  QString path_;
  int error_ = 0;
};

}  // namespace

bool writeSongFile(const QByteArray& bytes, const QString& targetPath, FileTrash& trash, bool* trashRefused,
                   WriteFailure* failure) {
  if (trashRefused) *trashRefused = false;
  if (failure) *failure = {};
  auto fail = [&](const WriteFailure& why) {
    if (failure) *failure = why;
    return false;
  };
  const QFileInfo target(targetPath);
  // What an earlier save that was ended half-way left beside the song goes first.
  clearInterruptedSaves(target.absolutePath());
  if (target.isDir()) {
    // A folder cannot be written over; it goes to the trash first and comes back on a failure.
    if (folderHoldsFolder(targetPath)) return fail({ENOTEMPTY, false});
    QString inTrash;
    if (!trash.moveToTrash(targetPath, &inTrash)) {
      if (trashRefused) *trashRefused = true;
      return fail({});
    }
    StagedFile f(targetPath);
    if (f.open() && f.write(bytes) && f.commit()) return true;
    const WriteFailure error = f.failure();
    f.cancel();
    trash.restore(inTrash, targetPath);
    return fail(error);
  }

  StagedFile f(targetPath);
  if (!f.open()) return fail(f.failure());
  if (!f.write(bytes) || !f.flush()) {
    const WriteFailure error = f.failure();
    f.cancel();
    return fail(error);
  }
  // The file that the commit replaces: the one a symbolic link names, where it is one (the save
  // asked with that place named).
  const QString linkTarget = symbolicLinkTarget(targetPath);
  const QString replaced = linkTarget.isEmpty() ? targetPath : linkTarget;
  // The old song goes to the trash under a second name of its own, so that its name holds it until
  // the commit's rename puts the new song there: at no moment is there no song at the name.
  OldFileAside aside;
  QString inTrash;
  if (QFileInfo(replaced).isFile()) {
    if (!aside.keep(replaced)) {
      f.cancel();
      return fail({aside.systemError(), true});
    }
    if (!trash.moveToTrash(aside.path(), &inTrash)) {
      f.cancel();
      if (trashRefused) *trashRefused = true;
      return fail({});
    }
  }
  if (f.commit()) return true;
  const WriteFailure error = f.failure();
  // The old song is still at its name; its second name comes back out of the trash and goes.
  if (!inTrash.isEmpty() && trash.restore(inTrash, aside.path())) QFile::remove(aside.path());
  return fail(error);
}

QString whyNotSaved(const SongSaverServices& s, const QString& targetPath, const WriteFailure& failure,
                    bool trashRefused) {
  if (trashRefused) return msgTrashUnavailable(s);
  return writeFailureReason([&s](int number, const QString& english) { return s.msg(number, english); }, failure,
                            targetPath, s.crLf());
}

SaveOutcome reportSaveFailure(SongSaverServices& s, const QString& targetPath, const QString& why) {
  const QString br = s.crLf() + s.crLf();
  QString text = s.msg(22051, QStringLiteral("ERROR saving file")) + br + targetPath;
  if (!why.isEmpty()) text += br + why;
  s.showMessage(MsgBoxRequest::error(text));
  return SaveOutcome::Failed;
}

SaveOutcome askBeforeSaving(SongSaverServices& s, const QString& targetPath) {
  const QString br = s.crLf() + s.crLf();
  // On Linux these are plain characters, but in this program's rules they are patterns: a name
  // holding them is refused rather than matched against nothing and written over a file.
  if (targetPath.contains(QLatin1Char('*')) || targetPath.contains(QLatin1Char('?')))
    return reportSaveFailure(s, targetPath, msgWildcardName(s));

  SaveTargetKind kind;
  for (;;) {
    kind = probeSaveTarget(targetPath);
    if (kind != SaveTargetKind::NotReady && kind != SaveTargetKind::Unreadable) break;
    const QString text =
        kind == SaveTargetKind::NotReady
            ? QStringLiteral("Drive ") + driveOfTarget(targetPath) + QLatin1Char(' ') + s.msg(1002, QStringLiteral("Not Ready ..."))
            : s.msg(1023, QStringLiteral("ERROR loading file ...")) + br +
                  s.msg(1024, QStringLiteral("INCORRECT PATH / CD / FLOPPY DISK FOR FILE:")) + br + targetPath;
    if (s.showMessage(MsgBoxRequest::retryOrCancel(text)) != MsgResult::Retry) return SaveOutcome::Declined;
  }
  const QString replace = s.msg(1020, QStringLiteral("ALREADY EXISTING ... REPLACE ?"));
  // A symbolic link is written through to where it leads, so the question names that place; a
  // dangling one too, which would otherwise make a file there without a word.
  const QString linkTarget = symbolicLinkTarget(targetPath);
  const QString named = linkTarget.isEmpty() ? targetPath : targetPath + QStringLiteral("  ->  ") + linkTarget;
  if ((kind == SaveTargetKind::File || (kind == SaveTargetKind::Absent && !linkTarget.isEmpty())) &&
      s.showMessage(MsgBoxRequest::question(QStringLiteral("file : ") + named + br + replace)) != MsgResult::Yes)
    return SaveOutcome::Declined;
  if (kind == SaveTargetKind::Folder) {
    const QString text = s.msg(1021, QStringLiteral("Folder")) + QStringLiteral(" '") + targetPath + QStringLiteral("' ") + br + replace;
    if (s.showMessage(MsgBoxRequest::question(text)) != MsgResult::Yes) return SaveOutcome::Declined;
  }
  return SaveOutcome::Saved;
}

SaveOutcome saveModifiedSong(SongSaverServices& s, const SongSaveInput& input, const QString& targetPath) {
  const SaveOutcome asked = askBeforeSaving(s, targetPath);
  if (asked != SaveOutcome::Saved) return asked;
  QByteArray bytes;
  if (!buildSavedSong(input, bytes)) return reportSaveFailure(s, targetPath);
  bool trashRefused = false;
  WriteFailure failure;
  if (!writeSongFile(bytes, targetPath, s.trash(), &trashRefused, &failure))
    return reportSaveFailure(s, targetPath, whyNotSaved(s, targetPath, failure, trashRefused));
  return SaveOutcome::Saved;
}
