#pragma once
// The media player control: plays MP3, WMA, ASF and WAV files (and MIDI songs), measures them and
// reads the information strings of WMA/ASF clips. Times are seconds. The program keeps two
// instances: one plays and raises the end event, the other only measures.
// Real backend: GStreamer playbin, MIDI songs through our reader on the built-in synth. Fake: scripted.
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/media_error.h"
#include "platform/media_output.h"
#include "platform/media_probe.h"

class Midifile;
struct MidiStreamRead;
class PlaybackStream;

class MediaPlayer : public QObject {
  Q_OBJECT
 public:
  enum PlayStateValue : long { Stopped = 0, Paused = 1, Playing = 2 };
  enum MediaInfoKind : int { InfoTitle = 8, InfoAuthor = 9, InfoCopyright = 10, InfoDescription = 12 };

  using QObject::QObject;
  ~MediaPlayer() override = default;

  // When on, a load starts playing at once; the program always puts it off.
  void setAutoStart(bool on) { autoStart_ = on; }
  bool autoStart() const { return autoStart_; }
  // A path loads the medium stopped at 0 and measures it; "" releases it. False: see lastError().
  virtual bool setFileName(const QString& path) = 0;
  // The same load, told through `done` (true: loaded; false: see lastError()): at once, or later
  // from the event loop for a medium too long to read without the window stalling (a long song,
  // read on a worker meanwhile). A later load or setFileName drops an unfinished one, whose `done`
  // is then never called; so does the player's end.
  virtual void load(const QString& path, std::function<void(bool loaded)> done) { done(setFileName(path)); }
  virtual QString fileName() const = 0;
  virtual double duration() const = 0;                 // seconds; 0 when nothing is loaded
  virtual double currentPosition() const = 0;          // seconds
  virtual void setCurrentPosition(double seconds) = 0; // where the next Play starts; seeks while playing
  virtual long playState() const = 0;
  virtual bool play() = 0;  // after Pause it continues where it paused
  virtual void pause() = 0;
  virtual void stop() = 0;
  // Clip information of the loaded file (title, author, copyright, description); "" when absent.
  virtual QString getMediaInfoString(int kind) const = 0;
  // The clip information of `path`, loaded or not, as a reading that needs nothing of this player,
  // so that it can run on a probe worker (probe_worker.h); it gives nothing for a file that cannot
  // be loaded.
  virtual std::function<std::optional<ClipInfo>()> clipInfoReading(const QString& path) = 0;
  // The configured sound output can be used.
  virtual bool soundCardEnabled() const = 0;
  // The MIDI song loaded, as our reader read it for playing (read once per load), or null: the
  // song's texts can be taken from it without reading the file again.
  virtual const Midifile* loadedSong() const { return nullptr; }
  // The same song handed over to another owner, so that it need not be read a second time; the
  // player keeps the medium open without it (release it next). Null when there is none.
  virtual std::shared_ptr<Midifile> takeLoadedSong() { return nullptr; }
  MediaError lastError() const { return error_; }

  // Display options of the original control; kept, without effect here.
  void setSetting23(bool v) { setting23_ = v; }
  void setSetting1018(bool v) { setting1018_ = v; }
  void setSetting19(long v) { setting19_ = v; }
  bool setting23() const { return setting23_; }
  bool setting1018() const { return setting1018_; }
  long setting19() const { return setting19_; }

 signals:
  // Once per natural end of the playing medium, as a window event, while playState still reads
  // Playing; an end that belongs to an earlier medium or an earlier run is never delivered.
  void EndOfStream(long result);

 protected:
  void setError(int code, const QString& detail) { error_ = {code, detail}; }
  void clearError() { error_ = {}; }
  // Raises the end event for run `generation` later on the event loop, if it is still current.
  void queueEnd(quint64 generation);
  virtual quint64 currentGeneration() const = 0;

 private:
  bool autoStart_ = false;
  bool setting23_ = true, setting1018_ = false;
  long setting19_ = 1;
  MediaError error_;
};

class GstMediaPlayer : public MediaPlayer {
  Q_OBJECT
 public:
  // `measureOnly`: the instance measures and reads strings and builds its pipeline only when asked
  // to play, so measuring many files stays fast.
  explicit GstMediaPlayer(MediaOutputConfig config, bool measureOnly = false, QObject* parent = nullptr);
  ~GstMediaPlayer() override;

  bool setFileName(const QString& path) override;
  void load(const QString& path, std::function<void(bool loaded)> done) override;
  QString fileName() const override { return fileName_; }
  double duration() const override { return lengthMs_ / 1000.0; }
  double currentPosition() const override;
  void setCurrentPosition(double seconds) override;
  long playState() const override { return state_; }
  bool play() override;
  void pause() override;
  void stop() override;
  QString getMediaInfoString(int kind) const override;
  std::function<std::optional<ClipInfo>()> clipInfoReading(const QString& path) override;
  bool soundCardEnabled() const override;
  const Midifile* loadedSong() const override;
  std::shared_ptr<Midifile> takeLoadedSong() override;

 protected:
  quint64 currentGeneration() const override { return generation_; }

 private:
  bool prepareStream();
  // The MIDI stream made (once) for this player.
  PlaybackStream& midiSlot();
  // Opens the MIDI stream from a song read on a worker, and tells `done`.
  void openRead(std::shared_ptr<MidiStreamRead> read, const std::function<void(bool loaded)>& done);
  // A song loaded: its length, and its synth warming up on the player that plays.
  void songPrepared();
  void onFinished();
  void onFailed(const QString& reason);
  void release();

  MediaOutputConfig config_;
  bool measureOnly_;
  std::unique_ptr<PlaybackStream> gst_;
  std::unique_ptr<PlaybackStream> midi_;
  PlaybackStream* stream_ = nullptr;  // the engine of the loaded medium, when prepared
  QString fileName_;
  QByteArray songBytes_;  // the song as read at the check, until its stream opens
  bool isMidi_ = false;
  double lengthMs_ = 0;
  double pendingMs_ = 0;
  long state_ = Stopped;
  bool ended_ = false;
  quint64 generation_ = 0;
  quint64 loads_ = 0;  // loads begun and releases: a song read aside lands only while its load is the last
};
