/*
 * Lists a disc's tracks through libcdio, turning frame counts into milliseconds; the handle opened
 * for a read is destroyed on each way out.
 */
#include "platform/cd_drive.h"

#include <QFile>
#include <cdio/cdio.h>
#include <cdio/logging.h>

namespace {
// Multiplied before divided, so part seconds survive: 40 frames give 40 * 1000 / 75 = 533 ms, the
// rest dropped.
qint64 framesToMs(qint64 frames) { return frames * 1000 / CDIO_CD_FRAMES_PER_SEC; }
}  // namespace

bool LibcdioCdDrive::readToc(QVector<CdTrackInfo>* tracks, QString* error) {
  tracks->clear();
  // Runs once per process, before the first open, because the log level is global to libcdio.
  static const bool quiet = [] { cdio_loglevel_default = CDIO_LOG_ERROR; return true; }();
  (void)quiet;
  CdIo_t* cdio = device_.isEmpty() ? cdio_open(nullptr, DRIVER_DEVICE)
                                   : cdio_open(QFile::encodeName(device_).constData(), DRIVER_UNKNOWN);
  if (!cdio) {
    if (error) *error = QStringLiteral("no CD drive or no disc");
    return false;
  }
  const track_t first = cdio_get_first_track_num(cdio);
  const track_t count = cdio_get_num_tracks(cdio);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
    cdio_destroy(cdio);
    if (error) *error = QStringLiteral("the disc has no readable table of contents");
    return false;
  }
  // The disc's numbering may start above 1: first 3 and count 2 give tracks 3 and 4.
  for (track_t t = first; t < first + count; ++t) {
    CdTrackInfo info;
    info.number = t;
    // Positions count from the disc's start, lead-in included, as a CD player shows them.
    info.startMs = framesToMs(qint64(cdio_get_track_lba(cdio, t)));
    info.lengthMs = framesToMs(qint64(cdio_get_track_sec_count(cdio, t)));
    info.audio = cdio_get_track_format(cdio, t) == TRACK_FORMAT_AUDIO;
    tracks->append(info);
  }
  cdio_destroy(cdio);
  return true;
}
