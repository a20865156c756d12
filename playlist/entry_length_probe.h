#pragma once
// Measures the length of playlist entries. The playlist takes it through this interface so that the
// song reader and the CD control can supply their own measures; tests give a table.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class EntryLengthProbe {
 public:
  virtual ~EntryLengthProbe() = default;
  // Length of a regular file in ms; nullopt when it cannot be read. Called only for regular files,
  // and from several threads at once by the length pool: implementations must be thread-safe.
  virtual std::optional<qint64> fileLengthMs(const QString& path) = 0;
  // Length of audio-CD track `track` in ms; 0 when unknown or there is no disc. GUI thread only.
  virtual qint64 cdTrackLengthMs(int track) = 0;
};

// Standard MIDI Files (by the name's ending or by the content) through our song reader; MP3, WAV
// and WMA as the player's measuring media player reads their headers; anything else through TagLib.
// No CD measure (0) until the CD control supplies one. A name that is not a regular file when
// opened (a FIFO, a device) gives nullopt at once, without waiting on it.
class DefaultEntryLengthProbe : public EntryLengthProbe {
 public:
  std::optional<qint64> fileLengthMs(const QString& path) override;
  qint64 cdTrackLengthMs(int track) override;
};

class MciControl;

// CD tracks measured on an MCI control, files as the default probe. Give it the control that only
// measures, so that a disc playing on the other one is not disturbed; `control` may return null
// (no control yet: length unknown).
class MciEntryLengthProbe : public DefaultEntryLengthProbe {
 public:
  explicit MciEntryLengthProbe(std::function<MciControl*()> control) : control_(std::move(control)) {}
  qint64 cdTrackLengthMs(int track) override;

 private:
  std::function<MciControl*()> control_;
};

// Length in ms of a Standard MIDI File held in memory: the time of its last event through the tempo
// map; nullopt when the bytes are no song. Replaceable by the song engine's reader.
std::optional<qint64> midiFileLengthMs(const QByteArray& bytes);
