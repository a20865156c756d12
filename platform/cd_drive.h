#pragma once
// An audio-CD drive: the disc's table of contents and where each track is played from.
// Real backend: libcdio, tracks played through cdda://N. Fake: a scripted disc.
#include <QMap>
#include <QString>
#include <QVector>

struct CdTrackInfo {
  int number = 0;       // as on the disc, from 1
  qint64 startMs = 0;   // start on the disc (the 2 s lead-in included), 75 frames per second
  qint64 lengthMs = 0;
  bool audio = true;
};

class CdDrive {
 public:
  virtual ~CdDrive() = default;
  // The disc's tracks; false with a reason when there is no drive, no disc or no readable TOC.
  virtual bool readToc(QVector<CdTrackInfo>* tracks, QString* error) = 0;
  // What the playback engine opens for a track.
  virtual QString trackUri(int number) const = 0;
  // The drive's device, for the engine's CD source; empty means the system's default drive.
  virtual QString device() const = 0;
};

class LibcdioCdDrive : public CdDrive {
 public:
  explicit LibcdioCdDrive(QString device = QString()) : device_(std::move(device)) {}
  bool readToc(QVector<CdTrackInfo>* tracks, QString* error) override;
  QString trackUri(int number) const override { return QStringLiteral("cdda://%1").arg(number); }
  QString device() const override { return device_; }

 private:
  QString device_;
};
