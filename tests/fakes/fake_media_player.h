#pragma once
// The scriptable fake of platform/media_player.h, for tests and benchmarks.
#include <memory>

#include "formats/midi_file.h"
#include "platform/media_player.h"

// Scripted: lengths, failures and information strings per path; the test moves the position and
// ends the medium. Every call is logged.
class FakeMediaPlayer : public MediaPlayer {
  Q_OBJECT
 public:
  using MediaPlayer::MediaPlayer;
  QMap<QString, double> durations;                 // seconds per path; a path not listed fails
  QMap<QString, MediaError> failures;              // a listed path fails with this error
  QMap<QString, QMap<int, QString>> infoStrings;   // per path, per kind
  QMap<QString, std::shared_ptr<const Midifile>> songs;  // per path: the song handed out as read
  bool soundCard = true;
  bool failPlay = false;
  bool endAtOnce = false;  // a medium with no length: it ends as it starts
  QStringList calls;

  bool setFileName(const QString& path) override;
  QString fileName() const override { return fileName_; }
  double duration() const override { return duration_; }
  double currentPosition() const override { return position_; }
  void setCurrentPosition(double seconds) override;
  long playState() const override { return state_; }
  bool play() override;
  void pause() override;
  void stop() override;
  QString getMediaInfoString(int kind) const override;
  // The scripted strings of `path` (nothing when it would fail to load); logged as "ClipInfo=path".
  std::function<std::optional<ClipInfo>()> clipInfoReading(const QString& path) override;
  bool soundCardEnabled() const override { return soundCard; }
  const Midifile* loadedSong() const override { return songs.value(fileName_).get(); }

  // Test hooks: the medium has played to `seconds`; the medium has ended (raises the end event).
  void advanceTo(double seconds) { position_ = seconds; }
  void finishPlaying();

 protected:
  quint64 currentGeneration() const override { return generation_; }

 private:
  QString fileName_;
  double duration_ = 0, position_ = 0;
  long state_ = Stopped;
  quint64 generation_ = 0;
  bool ended_ = false;
};
