/*
 * Scripts a disc and serves its table of contents, counting reads. Lengths of 3000 and 5000 ms put
 * the tracks at 2000 and 5000 ms.
 */
#include "fakes/fake_cd_drive.h"

FakeCdDrive FakeCdDrive::withTracks(const QVector<qint64>& lengthsMs) {
  FakeCdDrive d;
  qint64 at = 2000;
  for (int i = 0; i < lengthsMs.size(); ++i) {
    d.tracks.append({i + 1, at, lengthsMs[i], true});
    at += lengthsMs[i];
  }
  return d;
}

bool FakeCdDrive::readToc(QVector<CdTrackInfo>* out, QString* error) {
  ++tocReads;
  out->clear();
  if (!discPresent) {
    if (error) *error = QStringLiteral("no disc");
    return false;
  }
  *out = tracks;
  return true;
}
