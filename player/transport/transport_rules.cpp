/*
 * Answers the transport's questions about time texts, slider scale, starting, seeking and the end
 * of a medium, and sorts paths by kind. The functions share no state and need no order of calls.
 * Most work on their arguments, while checkReadable and driveOf also ask the file system.
 */
#include "player/transport/transport_rules.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <cmath>

#include "app/cd_track.h"
#include "formats/regular_file.h"
#include "platform/midi_speed.h"

QString clockText(double ms) {
  // The negated test turns NaN into 0 as well as negatives; 65400 ms gives 1' 05".
  if (!(ms > 0)) ms = 0;
  const qint64 minutes = qint64(std::floor(ms / 60000.0));
  const qint64 seconds = qint64(std::floor((ms - double(minutes) * 60000.0) / 1000.0));
  return QString::number(minutes) + (seconds >= 10 ? QStringLiteral("' ") : QStringLiteral("' 0")) +
         QString::number(seconds) + QLatin1Char('"');
}

SliderScale sliderScale(double measuredMs) {
  SliderScale s;
  s.lengthMs = measuredMs > 0 ? measuredMs : 100.0;
  double steps = s.lengthMs;
  s.stepMs = 1;
  // Keeps the slider within 30000 steps: 300000 ms gives 11 ms a step and a maximum of 27273.
  if (steps > 30000) {
    s.stepMs = steps / 30000.0 + 1.0;
    steps = steps / s.stepMs;
  }
  // Short media get a maximum a little under their length: 100 ms gives 96.
  if (s.lengthMs <= 2000)
    steps *= 0.96;
  else if (s.lengthMs < 20000)
    steps *= 0.93;
  s.max = int(std::nearbyint(steps));
  if (s.max < 1) s.max = 1;
  return s;
}

bool startsByItself(OpenRequest request, bool autoPlay, bool playlistMode, bool repeatOn) {
  // KeepRecentOrderAndWait overrides both reasons to start; repeat counts only in playlist mode.
  return request != OpenRequest::KeepRecentOrderAndWait && (autoPlay || (playlistMode && repeatOn));
}

EndAction endOfMediumAction(EndSource source, bool autoMode, bool repeatOn, bool playlistMode, int entries,
                               bool mciPlaying) {
  // A playlist of one entry has no next, so repeat plays it again.
  const EndAction again = (playlistMode && entries >= 2) ? EndAction::StopThenNext : EndAction::StopThenAgain;
  switch (source) {
    case EndSource::Clock:
      if (autoMode) return EndAction::EndProgram;
      return repeatOn ? again : EndAction::Stop;
    // Here repeat wins over a pending command-line start, unlike the other two sources, and in
    // playlist mode that start does not end the program.
    case EndSource::MediaPlayer:
      if (repeatOn) return again;
      return (autoMode && !playlistMode) ? EndAction::EndProgram : EndAction::Stop;
    case EndSource::Mci:
      if (!mciPlaying) return EndAction::None;
      if (autoMode) return EndAction::EndProgram;
      return repeatOn ? again : EndAction::Stop;
  }
  return EndAction::None;
}

namespace {
QString upperTail(const QString& path, int n) { return path.right(n).toUpper(); }
}  // namespace

bool isPlaylistPath(const QString& path, bool withAsx) {
  const QString e = upperTail(path, 4);
  return e == QLatin1String(".PLL") || e == QLatin1String(".PLS") || e == QLatin1String(".M3U") ||
         (withAsx && e == QLatin1String(".ASX"));
}

bool isCdTrackRef(const QString& path) { return path.startsWith(QLatin1String("CD "), Qt::CaseInsensitive); }

int cdTrackNumber(const QString& ref) { return cdTextTrackNumber(ref); }

QString cdTrackName(const QString& ref) { return cdTrackTitle(cdTextTrackNumber(ref)); }

QString cdaFileToRef(const QString& file) { return cdTrackRef(cdaTrackNumber(file)); }

OpenFailure checkReadable(const QString& path, qint64* size) {
  // Never a plain open(): a FIFO named as a song would block it for ever.
  switch (checkRegularFile(path, size)) {
    case FileReadStatus::Ok:
      return OpenFailure::None;
    case FileReadStatus::NotFound:
      return OpenFailure::NotFound;
    case FileReadStatus::NotRegular:
      // A folder is reported as Other, which keeps NotRegular for FIFOs, devices and sockets.
      return QFileInfo(path).isDir() ? OpenFailure::Other : OpenFailure::NotRegular;
    case FileReadStatus::AccessDenied:
      return OpenFailure::NotReady;
    default:
      return OpenFailure::Other;
  }
}

QString driveOf(const QString& path) {
  if (!path.startsWith(QLatin1Char('/'))) return path.left(2).toUpper();
  QStorageInfo info(path);
  if (info.isValid() && !info.rootPath().isEmpty()) return info.rootPath();
  return path.left(2).toUpper();
}

bool seekWanted(int old, int now) {
  if (old == now) return false;
  // From 1000, a release at 1010 is too near (1000 < 1010), but 1011 seeks (1100 >= 1011).
  return 100.0 * std::abs(double(now) - double(old)) >= double(now);
}
