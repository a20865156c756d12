#pragma once
// The MCI control: plays audio-CD tracks and, when there is no media player, any other medium;
// lists and measures CD tracks and files. Times are milliseconds. The program keeps two
// instances: one plays and notifies, the other only measures.
// Real backend: GStreamer (files through playbin, CD tracks through cdda://N, the table of
// contents from libcdio; MIDI songs through FluidSynth). Fake: scripted lengths and disc.
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

#include "platform/cd_drive.h"
#include "platform/media_error.h"
#include "platform/media_output.h"

class PlaybackStream;

// What the control is told to do with its device.
enum class MciCommand {
  Open,   // opens the file or the disc, stopped at its start
  Close,  // closes it
  Play,   // plays from the set start, or on from a pause
  Pause,  // pauses while playing, plays on while paused
  Stop,   // stops where it stands
};

class MciControl : public QObject {
  Q_OBJECT
 public:
  // Device modes as the control reports them.
  enum MciMode : long { ModeNotOpen = 524, ModeStop = 525, ModePlay = 526, ModeRecord = 527, ModeSeek = 528,
                        ModePause = 529, ModeOpen = 530 };
  // Time formats of the control; the program uses milliseconds only, and only those are kept.
  enum MciTimeFormat : long { FormatMilliseconds = 0, FormatHms = 1, FormatMsf = 2, FormatFrames = 3,
                              FormatSmpte24 = 4, FormatSmpte25 = 5, FormatSmpte30 = 6, FormatSmpte30Drop = 7,
                              FormatBytes = 8, FormatSamples = 9, FormatTmsf = 10 };
  enum NotifyCode : long { NotifySuccessful = 1, NotifySuperseded = 2, NotifyAborted = 4, NotifyFailure = 8 };
  // The audio-CD device; compared without regard to case ("CDaudio" and "CDAudio" name one device).
  static constexpr const char* deviceCdAudio = "CDAudio";

  using QObject::QObject;
  ~MciControl() override = default;

  void setDeviceType(const QString& type) { deviceType_ = type; }
  QString deviceType() const { return deviceType_; }
  // A file names its own device: a CD device type left from before no longer applies to it.
  void setFileName(const QString& path) {
    fileName_ = path;
    if (!path.isEmpty()) deviceType_.clear();
  }
  QString fileName() const { return fileName_; }
  void setWait(bool on) { wait_ = on; }  // every command completes before it returns here
  bool wait() const { return wait_; }
  void setNotify(bool on) { notify_ = on; }
  bool notify() const { return notify_; }
  // False (and the format unchanged) for anything but milliseconds.
  bool setTimeFormat(long format);
  long timeFormat() const { return FormatMilliseconds; }
  void setTrack(long track) { track_ = track; }
  long track() const { return track_; }
  // Start of the next Play (on the disc for the CD); used once.
  void setFrom(long ms) { from_ = ms; }

  // False: see lastError().
  bool setCommand(MciCommand command);
  long mode() const { return mode_; }
  MediaError lastError() const { return error_; }

  virtual long tracks() const = 0;
  virtual long trackPosition() const = 0;  // start of Track on the disc
  virtual long trackLength() const = 0;
  virtual long length() const = 0;         // the file's length; the whole disc for the CD
  virtual long position() const = 0;       // on the disc for the CD

 signals:
  // Once per Play that reaches the end of its medium, as a window event, while Mode still reads
  // ModePlay (it stays so until the next command); never for an earlier medium or run.
  void Notification(long code);

 protected:
  bool isCd() const { return isCd_; }
  void setError(int code, const QString& detail) { error_ = {code, detail}; }
  // The engine underneath. Each returns false after setError() when it fails.
  virtual bool engineOpen() = 0;
  virtual void engineClose() = 0;
  virtual bool enginePlay(std::optional<long> from) = 0;  // nothing: from where it stands
  virtual void enginePause() = 0;
  virtual bool engineResume() = 0;
  // The playing medium reached its end.
  void mediumEnded();

 private:
  QString deviceType_, fileName_;
  bool wait_ = false, notify_ = false;
  long track_ = 1;
  std::optional<long> from_;
  long mode_ = ModeNotOpen;
  bool isCd_ = false;
  bool ended_ = false;
  quint64 generation_ = 0;
  MediaError error_;
};

class GstMciControl : public MciControl {
  Q_OBJECT
 public:
  // `cd`: the drive for the CD device; by default the system's drive through libcdio.
  explicit GstMciControl(MediaOutputConfig config, std::shared_ptr<CdDrive> cd = nullptr, QObject* parent = nullptr);
  ~GstMciControl() override;

  long tracks() const override { return long(toc_.size()); }
  long trackPosition() const override;
  long trackLength() const override;
  long length() const override;
  long position() const override;

 protected:
  bool engineOpen() override;
  void engineClose() override;
  bool enginePlay(std::optional<long> from) override;
  void enginePause() override;
  bool engineResume() override;

 private:
  const CdTrackInfo* trackInfo(long number) const;
  const CdTrackInfo* trackAt(long discMs) const;
  bool prepareFileStream();
  PlaybackStream* streamFor(bool midi);

  MediaOutputConfig config_;
  std::shared_ptr<CdDrive> cd_;
  std::unique_ptr<PlaybackStream> gst_, midi_;
  PlaybackStream* stream_ = nullptr;
  QVector<CdTrackInfo> toc_;
  int loadedTrack_ = 0;  // the CD track the engine holds
  bool isMidi_ = false;
  QString openedFile_;
  long lengthMs_ = 0;
};
