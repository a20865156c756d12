#pragma once
// One medium being played: the engine under the media player and MCI adapters. Two kinds: a
// GStreamer playbin (files, audio-CD tracks; media_stream.cpp) and MIDI songs, read by our own
// reader and played on the program's built-in synth (song_stream.cpp).
// Everything runs on the GUI thread; the engine's messages are polled from a timer there. A long
// song alone may be read on a worker first (readMidiStreamAside) and opened from what it read.
#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

#include "platform/media_output.h"

class PlaybackStream : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~PlaybackStream() override = default;
  // Prepares the medium (a path or a URI) paused at its start, waiting at most the configured
  // preroll time. False with a reason when it cannot be played.
  virtual bool open(const QString& source, QString* error) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  virtual qint64 durationMs() const = 0;  // -1 when unknown
  virtual qint64 positionMs() const = 0;
  virtual bool play(QString* error) = 0;
  virtual void pause() = 0;
  virtual bool seekMs(qint64 ms) = 0;

 signals:
  // The medium played to its end (a song: and the synth's tail has died away).
  void finished();
  // Playback broke off after the medium was opened.
  void failed(const QString& reason);
};

std::unique_ptr<PlaybackStream> makeGstStream(const MediaOutputConfig& config, QObject* parent = nullptr);
// `cdDevice`: the drive that cdda:// sources read from (empty: the system's default drive).
void setGstStreamCdDevice(PlaybackStream* stream, const QString& cdDevice);
std::unique_ptr<PlaybackStream> makeMidiStream(const MediaOutputConfig& config, QObject* parent = nullptr);
class Midifile;
// The song a MIDI stream has open (read once per open), or null.
const Midifile* midiStreamSong(const PlaybackStream* stream);
// That song handed over: the stream stays open with its length, and plays nothing more of it.
std::shared_ptr<Midifile> takeMidiStreamSong(PlaybackStream* stream);
// A song too long to read on the GUI thread without the window stalling: read it with
// readMidiStreamAside (on a worker; the future's one result), then open the stream from it on the
// stream's own thread with openMidiStreamRead.
struct MidiStreamRead;
bool midiStreamReadsAside(const QString& source);
QFuture<std::shared_ptr<MidiStreamRead>> readMidiStreamAside(const QString& source);
bool openMidiStreamRead(PlaybackStream* stream, const QString& source, std::shared_ptr<MidiStreamRead> read,
                        QString* error);
// The command line's song (`path`; `bytes`, the whole file as the process start read it, or
// empty: read from the file here) begins to play on `engine`'s media-player bank before the media
// player that plays it exists (SynthEngine::playAheadOfPlayer): on a worker, the song is read, its
// instruments are asked for and its first seconds, cut as the stream will queue them from its
// beginning, are handed to the engine. The stream that opens the song from takeSongReadAhead and
// starts it from its beginning continues it where it stands. One song at a time.
class SynthEngine;
void playSongAheadOfPlayer(std::shared_ptr<SynthEngine> engine, const QString& path, QByteArray bytes);
// The read begun ahead for `path`, given once: to open the stream from (openMidiStreamRead). None
// for another file, one changed since the process start looked at it, or after a give-up.
std::optional<QFuture<std::shared_ptr<MidiStreamRead>>> takeSongReadAhead(const QString& path);
// The song played ahead has started (its clock runs on the synth, its instruments loaded), or
// never will: given up, not playable, or the synth failed to load.
bool songAheadStarted();
// The program will not start the song from its beginning now (another instance runs, the start
// ends, the medium is not the one played ahead): what plays ahead stops and leaves nothing
// sounding, unless the stream has taken it over, and a read not taken is let go.
void giveUpSongAheadOfPlayer();
// The whole of the song at `path`, already read: the stream's next open of `path` reads these bytes
// instead of the file.
void giveMidiStreamBytes(PlaybackStream* stream, const QString& path, QByteArray bytes);
// A MIDI stream that is going to play: its synth begins loading now, off this thread.
void warmUpMidiStream(PlaybackStream* stream);

// GStreamer is initialised once per process; false when it cannot be.
bool ensureGstreamer(QString* error = nullptr);
// The configured audio sink can be made and reaches READY.
bool audioSinkUsable(const QString& sinkSpec);
