#pragma once
// Standard MIDI File reader and writer (format 0, 1 and 2), held wholly in memory.
//
// A song is read by track and event index: select a track (1..trackCount), then an event
// (1..eventCount), then read its fields. Every event of a track is kept in file order: channel
// messages with running status expanded, meta events (Status 255, data1 = type) and system
// exclusive events (Status 0xF0 or 0xF7) with their bytes kept verbatim, so that a saved song
// keeps them. Every track ends with exactly one end-of-track meta event.
//
// Damaged input never crashes, hangs or makes the reader allocate without bound. A damaged header
// refuses the file (error() and errorText() say why); a damaged track keeps the events read before
// the damage and reading goes on with the next chunk (damaged() and damageText() tell).
//
// Load reads the user's file whole, at its own size, and only reads it. Save writes the whole song through a temporary file that is
// renamed into place, so a failed save leaves any old file as it was.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

enum class MidiFileError {
  None = 0,
  NoFileName,         // no path given
  NotFound,           // the file does not exist
  ReadFailed,         // the file could not be opened or read (a folder, no permission, I/O error)
  TooLarge,           // larger than any song the reader accepts
  NotMidi,            // no "MThd" header at the start
  BadHeader,          // header chunk too short or cut off
  UnsupportedFormat,  // a format number above 2
  BadDivision,        // 0 ticks per quarter note, or an SMPTE division with an unknown rate
  NoSong,             // nothing loaded
  NoEvent,            // a track or event index out of range
  InvalidEvent,       // a value that does not make a channel message, or an event Update may not change
  WriteFailed,        // the file could not be written
};

// English text for an error, for messages and logs.
QString midiFileErrorText(MidiFileError error);

struct MidiEvent {
  uint32_t delta = 0;       // ticks since the previous event of the track
  uint8_t status = 0;       // 0x80..0xEF channel message, 0xFF meta, 0xF0/0xF7 system exclusive
  uint8_t data1 = 0;        // a meta event's type; 0 for system exclusive
  uint8_t data2 = 0;        // 0 for one-data-byte messages, meta and system exclusive
  uint32_t dataOffset = 0;  // meta / system exclusive bytes in MidiTrack::data
  uint32_t dataLength = 0;

  bool isChannel() const { return status >= 0x80 && status < 0xF0; }
  bool isMeta() const { return status == 0xFF; }
  bool isSysex() const { return status == 0xF0 || status == 0xF7; }
  bool isEndOfTrack() const { return status == 0xFF && data1 == 0x2F; }
};

struct MidiTrack {
  std::vector<MidiEvent> events;
  std::vector<uint8_t> data;  // the bytes of its meta and system exclusive events
  bool damaged = false;       // cut short at a damaged or missing part
  bool cutShort = false;      // no end-of-track of its own was read: the reader added the last event

  std::span<const uint8_t> payload(const MidiEvent& e) const {
    return {data.data() + e.dataOffset, e.dataLength};
  }
};

class Midifile {
 public:
  // The largest file Load accepts; real songs are far smaller.
  static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
  static constexpr int kMaxTracks = 65535;

  Midifile() = default;

  // --- loading, saving, letting go ---
  const QString& fileName() const { return fileName_; }
  void setFileName(const QString& path) { fileName_ = path; }
  // Reads fileName(). On failure no song is held and error() says why.
  bool load();
  bool load(const QString& path);
  // Reads a song from bytes in memory (fileName is left as it is). A RIFF MIDI file (RMID) gives
  // the song it carries.
  bool loadBytes(const char* bytes, qint64 size);
  // Writes the song to fileName() (temporary file, then rename).
  bool save();
  bool save(const QString& path);
  // The song as Standard MIDI File bytes: no running status, one end-of-track per track.
  QByteArray toBytes() const;
  // Drops the song; fileName stays.
  void close();
  // Drops the song and empties fileName.
  void release();
  // Back to the state of a new control: no song, no name, no error.
  void reset();

  bool loaded() const { return loaded_; }
  MidiFileError error() const { return error_; }
  QString errorText() const;
  bool damaged() const { return !damage_.isEmpty(); }
  QString damageText() const { return damage_; }

  // --- the song ---
  int format() const { return format_; }
  int trackCount() const { return static_cast<int>(tracks_.size()); }
  // 1 when the division is SMPTE (frames per second and ticks per frame, held in Resolution);
  // 0 for ticks per quarter note.
  int divisionKind() const { return smpteFps_ ? 1 : 0; }
  // Ticks per quarter note; 0 for an SMPTE song.
  int ticksPerQuarter() const { return smpteFps_ ? 0 : resolution_; }
  // Ticks per quarter note, or ticks per frame for an SMPTE song.
  int resolution() const { return resolution_; }
  // 24, 25, 29 (30 drop-frame) or 30 for an SMPTE song; 0 otherwise.
  int framesPerSecond() const { return smpteFps_; }
  // Refused (false) for an SMPTE song or a value outside 1..32767.
  bool setTicksPerQuarter(int ticks);
  // Ticks per quarter note (1..32767), or ticks per frame (1..255) for an SMPTE song.
  bool setResolution(int ticks);

  // --- the current track and event ---
  int track() const { return track_; }
  bool setTrack(int track);
  int eventCount() const;
  int eventIndex() const { return eventIndex_; }
  bool setEventIndex(int index);

  // Fields of the current event; 0 (empty) when no event is selected.
  int status() const;
  int data1() const;
  int data2() const;
  int64_t deltaTicks() const;
  // The bytes of a meta or system exclusive event, undecoded.
  QByteArray metaText() const;
  // Microseconds per quarter note of a Set Tempo event; 0 for any other event.
  int tempo() const;
  int timeSigNumerator() const;
  int timeSigDenominatorExp() const;

  // Writes new status and data bytes into the current channel event (a channel message only;
  // values must make a channel message: status 0x80..0xEF, data 0..127).
  bool update(int status, int data1, int data2);
  // Adds a channel event at the head of the current track with delta 0, so no other event moves
  // in time; the new event becomes the current one (index 1).
  bool insert(int status, int data1, int data2);

  // --- direct access for whole-song passes ---
  const std::vector<MidiTrack>& tracks() const { return tracks_; }
  // For a pass that rewrites a copy of a song in one go (the song saver). The writer keeps one
  // end-of-track at the end of every track whatever the pass leaves; channel data bytes must
  // stay 0..127.
  std::vector<MidiTrack>& tracksForEdit() { return tracks_; }

 private:
  bool fail(MidiFileError e);
  const MidiEvent* current() const;
  bool parse(const uint8_t* p, size_t size);

  QString fileName_;
  std::vector<MidiTrack> tracks_;
  int format_ = 1;
  int resolution_ = 0;
  int smpteFps_ = 0;
  bool loaded_ = false;
  int track_ = 0;
  int eventIndex_ = 0;
  MidiFileError error_ = MidiFileError::None;
  QString errorDetail_;
  QString damage_;
};
