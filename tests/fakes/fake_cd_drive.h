#pragma once
// The scriptable fake of platform/cd_drive.h, for tests and benchmarks.
#include "platform/cd_drive.h"

class FakeCdDrive : public CdDrive {
 public:
  bool discPresent = true;
  QVector<CdTrackInfo> tracks;
  QMap<int, QString> uris;  // per track; tests point them at short files
  int tocReads = 0;

  // A disc whose tracks have these lengths, laid out after the usual 2 s lead-in.
  static FakeCdDrive withTracks(const QVector<qint64>& lengthsMs);
  bool readToc(QVector<CdTrackInfo>* out, QString* error) override;
  QString trackUri(int number) const override { return uris.value(number, QStringLiteral("cdda://%1").arg(number)); }
  QString device() const override { return {}; }
};
