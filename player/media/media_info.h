#pragma once
// What can be learnt about an opened file without playing it, for the lyrics and information
// window: an MP3's tag, a WAV's format, a Windows Media clip's title, author and copyright. MIDI
// songs are not read here (their texts come from the song engine). Widget-free: the caller shows
// the result.
#include <QString>
#include <chrono>
#include <functional>

class Id3TagReader;
class QObject;
class MediaPlayer;
struct Id3Fields;
struct WaveHeader;

// The tag texts of the current medium; emptied and refilled at every reading.
struct MediaTags {
  QString title;
  QString artist;     // for a Windows Media clip its author
  QString album;      // MP3 only
  QString genre;      // MP3 only
  QString year;       // MP3 only
  QString copyright;  // MP3: "(c) " and the artist, "(c)" alone, or empty; WMA: the clip's string
};

struct MediaInfo {
  QString kind;  // the reader's kind: "MP3", "WAV", "WMA", "MID" or any other text (no reader)
  QString text;  // the information text; lines apart by an empty line, no break at its end
  MediaTags tags;
  // A MIDI song: the window keeps the song's own texts and only its maximise button comes on.
  bool isMidi() const { return kind == QLatin1String("MID"); }
};

struct MediaInfoReaders {
  Id3TagReader* tags = nullptr;      // the MP3 tag reader; without it the fields stay empty
  MediaPlayer* clipInfo = nullptr;   // the measuring media player; null when there is none
  // How long the file's reading may take before it counts as unreadable.
  std::chrono::milliseconds budget{2000};
  QString invalidFormatText = QStringLiteral("INVALID FILE FORMAT !!!");  // message 1199
  QString crLf = QStringLiteral("\r\n");
};

// The reader a kind selects: "ASF" and "ASX" are read as "WMA"; the kind is upper-cased.
QString mediaInfoKind(const QString& kind);

// Reads the information of `path` (the file just opened) by `kind` (the upper-cased last three
// characters of the path). No failure stops it: what cannot be read stays empty. The file itself
// is read off the calling thread; the caller waits for it `readers.budget` at most.
MediaInfo readMediaInfo(const QString& path, const QString& kind, const MediaInfoReaders& readers);
// The same reading without waiting: `done` gets the information on the calling thread, by its
// event loop, once the file is read (or, when that takes longer than the budget, what an
// unreadable file shows), once, and only while `context` lives; a kind that has nothing to read
// gets it at once. A caller that may have moved on
// to another file by then checks that it still wants this one.
void readMediaInfoLater(const QString& path, const QString& kind, const MediaInfoReaders& readers, QObject* context,
                        std::function<void(const MediaInfo&)> done);

// The MP3 tag's fields, with the ID3v2 frames filling fields left empty; returns the copyright flag.
bool readMp3Tags(const Id3Fields& tag, MediaTags* tags);
// The text of each reader, from what it read. The MP3 text also sets the copyright text.
QString mp3InfoText(MediaTags* tags, bool copyrighted, const QString& crLf);
QString waveInfoText(const WaveHeader& header, const QString& crLf);
QString wmaInfoText(const MediaTags& tags, const QString& crLf);

// The format fields of a WAV file: the 44-byte header, and, when another chunk comes before the
// format chunk (LIST, JUNK, bext), the format chunk found further on. False when the file is no
// regular file, cannot be read or is no RIFF WAVE file.
bool readWaveFormat(const QString& path, WaveHeader* header);
