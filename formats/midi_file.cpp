/*
 * Parses a Standard MIDI File into tracks of events, lets a caller walk and edit them through a
 * cursor, and writes them back. Loading runs from the file through loadBytes, which strips a RIFF
 * wrapper, to parse, which hands each track chunk to parseTrack. Meta and system exclusive bytes
 * sit in a buffer of the track, and events point into it by offset and length. Damage inside
 * tracks does not fail a load: what was readable is kept and the reasons are collected as text.
 * The cursor is a track and an event number, both counted from 1 with 0 for none, and the
 * accessors and edits act on the event it names.
 */
#include "formats/midi_file.h"

#include "formats/huge_pages.h"
#include "formats/regular_file.h"
#include "formats/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace {

uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

// A variable-length number of at most four bytes. False when it runs past `end` or is longer.
inline bool readVlq(const uint8_t*& p, const uint8_t* end, uint32_t& value) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    const uint8_t b = *p++;
    // Each byte adds seven bits, highest first: 0x81 0x48 gives (1 << 7) | 72 = 200.
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      value = v;
      return true;
    }
  }
  return false;
}

// Meant for channel statuses only: program change and channel pressure carry one data byte, the
// other kinds two.
inline int dataBytesOf(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

void putVlq(QByteArray& out, uint32_t v) {
  // Keeping 28 bits limits the number to four groups of seven, which is what buf can hold. The
  // groups are gathered lowest first and appended in reverse, so 200 is stored as 0x48, 0x81 and
  // written as 0x81 0x48.
  v &= 0x0FFFFFFF;
  char buf[4];
  int n = 0;
  buf[n++] = char(v & 0x7F);
  while (v >>= 7) buf[n++] = char((v & 0x7F) | 0x80);
  while (n) out.append(buf[--n]);
}

void putBe32(QByteArray& out, uint32_t v) {
  out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}
void putBe16(QByteArray& out, uint16_t v) { out.append(char(v >> 8)).append(char(v)); }

struct TrackResult {
  bool damaged = false;
  QString why;
};

// Reads one track's events from [p, end). Stops at the first damage, keeping what came before.
TrackResult parseTrack(const uint8_t* p, const uint8_t* end, MidiTrack& track) {
  TrackResult r;
  const size_t avail = size_t(end - p);
  // Three bytes is a delta and two data bytes under running status. It is an estimate:
  // one-data-byte messages can be shorter, and the vector then grows. The reservation has to come
  // before the huge page advice, which needs the buffer allocated but not yet filled.
  track.events.reserve(avail / 3 + 1);
  adviseHugePages(track.events.data(), track.events.capacity() * sizeof(MidiEvent));
  uint8_t running = 0;
  auto damage = [&](const char* why) {
    r.damaged = true;
    r.why = QString::fromLatin1(why);
  };
  while (p < end) {
    MidiEvent e;
    if (!readVlq(p, end, e.delta)) {
      damage("a delta time is cut off or longer than four bytes");
      break;
    }
    if (p >= end) {
      damage("a delta time with no event");
      break;
    }
    uint8_t status = *p;
    // A byte below 0x80 is already the first data byte, so p stays on it and the last channel
    // status applies again. In 90 3C 40 00 3E 40 the second event has delta 0 and is read as 90 3E
    // 40.
    if (status < 0x80) {
      if (!running) {
        damage("running status with no status before it");
        break;
      }
      status = running;
    } else {
      ++p;
    }
    if (status < 0xF0) {
      const int n = dataBytesOf(status);
      if (end - p < n) {
        damage("a channel message is cut off");
        break;
      }
      // The second byte is looked at only for two-byte messages; for the others it belongs to the
      // next delta time and may rightly have its top bit set.
      if ((p[0] & 0x80) || (n == 2 && (p[1] & 0x80))) {
        damage("a data byte with its top bit set");
        break;
      }
      e.status = status;
      e.data1 = p[0];
      e.data2 = n == 2 ? p[1] : 0;
      p += n;
      running = status;
      track.events.push_back(e);
      continue;
    }
    // Meta and system exclusive events do not end a running status here: a file that leans on
    // it reads on, and a correct file never does.
    uint32_t len = 0;
    if (status == 0xFF) {
      if (p >= end) {
        damage("a meta event is cut off");
        break;
      }
      e.data1 = *p++;
      // The length is checked against the bytes left before anything is copied, so the insert
      // below cannot read past the track.
      if (!readVlq(p, end, len) || len > uint32_t(end - p)) {
        damage("a meta event's length runs past the end of its track");
        break;
      }
    } else if (status == 0xF0 || status == 0xF7) {
      if (!readVlq(p, end, len) || len > uint32_t(end - p)) {
        damage("a system exclusive event's length runs past the end of its track");
        break;
      }
    } else {
      // 0xF1 to 0xF6 and 0xF8 to 0xFE end up here. Their length is unknown in a file, so reading
      // cannot continue after them.
      damage("a status byte that has no place in a file");
      break;
    }
    e.status = status;
    // An offset rather than a pointer, because the buffer may move as later events add to it.
    e.dataOffset = uint32_t(track.data.size());
    if (e.isEndOfTrack()) {
      // Anything after it is no part of the track; an end-of-track carries no bytes.
      track.events.push_back(e);
      // The only return that leaves the track undamaged.
      return r;
    }
    e.dataLength = len;
    track.data.insert(track.data.end(), p, p + len);
    p += len;
    track.events.push_back(e);
  }
  // The loop also ends when the bytes run out neatly between two events; that counts as damage
  // too, while an earlier reason is kept.
  if (!r.damaged) {
    r.damaged = true;
    r.why = QStringLiteral("no end-of-track event");
  }
  // An end-of-track is added so that a parsed track ends with one in either case; cutShort tells
  // that this one was not in the file.
  track.cutShort = true;
  MidiEvent eot;
  eot.status = 0xFF;
  eot.data1 = 0x2F;
  eot.dataOffset = uint32_t(track.data.size());
  track.events.push_back(eot);
  return r;
}

}  // namespace

QString midiFileErrorText(MidiFileError error) {
  switch (error) {
    case MidiFileError::None: return QString();
    case MidiFileError::NoFileName: return QStringLiteral("No file name was given.");
    case MidiFileError::NotFound: return QStringLiteral("The file does not exist.");
    case MidiFileError::ReadFailed: return QStringLiteral("The file could not be read.");
    case MidiFileError::TooLarge: return QStringLiteral("The file is too large to be a MIDI song.");
    case MidiFileError::NotMidi: return QStringLiteral("The file is not a Standard MIDI File.");
    case MidiFileError::BadHeader: return QStringLiteral("The MIDI file header is damaged.");
    case MidiFileError::UnsupportedFormat: return QStringLiteral("The MIDI file format is not supported.");
    case MidiFileError::BadDivision: return QStringLiteral("The MIDI file has no valid time division.");
    case MidiFileError::NoSong: return QStringLiteral("No MIDI song is loaded.");
    case MidiFileError::NoEvent: return QStringLiteral("There is no such track or event.");
    case MidiFileError::InvalidEvent: return QStringLiteral("The values do not make a MIDI channel message.");
    case MidiFileError::WriteFailed: return QStringLiteral("The MIDI file could not be written.");
  }
  return QString();
}

// Clears the detail, so a caller that has one must set it after this call, as load and save do.
// The constant false lets callers fail and return in one statement.
bool Midifile::fail(MidiFileError e) {
  error_ = e;
  errorDetail_.clear();
  return false;
}

QString Midifile::errorText() const {
  const QString base = midiFileErrorText(error_);
  return errorDetail_.isEmpty() ? base : base + QLatin1Char(' ') + errorDetail_;
}

bool Midifile::load(const QString& path) {
  fileName_ = path;
  return load();
}

bool Midifile::load() {
  // Closing first means a failed load leaves no earlier song behind. The file name survives close,
  // which the next line relies on.
  close();
  if (fileName_.isEmpty()) return fail(MidiFileError::NoFileName);
  const FileReadResult r = readRegularFile(fileName_, kMaxFileBytes);
  switch (r.status) {
    case FileReadStatus::Ok:
      return loadBytes(r.bytes.constData(), r.bytes.size());
    case FileReadStatus::NotFound:
      return fail(MidiFileError::NotFound);
    case FileReadStatus::TooLarge:
      return fail(MidiFileError::TooLarge);
    default:
      fail(MidiFileError::ReadFailed);
      errorDetail_ = fileReadStatusText(r.status);
      return false;
  }
}

namespace {
// A RIFF MIDI file (RMID) carries a Standard MIDI File in its "data" chunk; the span of that
// song, or the bytes unchanged when they are no RMID file.
std::pair<const uint8_t*, size_t> unwrapRiff(const uint8_t* p, size_t size) {
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "RMID", 4) != 0) return {p, size};
  size_t pos = 12;
  while (pos + 8 <= size) {
    // RIFF lengths are little-endian, unlike those in the MIDI data, so be32 does not fit here.
    const uint32_t len = uint32_t(p[pos + 4]) | uint32_t(p[pos + 5]) << 8 | uint32_t(p[pos + 6]) << 16 |
                         uint32_t(p[pos + 7]) << 24;
    const size_t body = pos + 8;
    // A data chunk that claims more than the file holds is cut to what is there; parse then
    // reports the damage.
    if (std::memcmp(p + pos, "data", 4) == 0) return {p + body, std::min<size_t>(len, size - body)};
    if (len > size - body) break;
    // RIFF pads odd chunks to an even length: a chunk at 12 with 5 bytes has its body at 20, and
    // the next one starts at 26.
    pos = body + len + (len & 1);
  }
  // An RMID file without a data chunk gives an empty span, which parse refuses as not MIDI.
  return {p + size, 0};
}
}  // namespace

bool Midifile::loadBytes(const char* bytes, qint64 size) {
  close();
  // A null pointer or negative size is treated as empty input and ends as NotMidi, without the
  // pointer being read.
  if (size < 0 || !bytes) size = 0;
  if (size > kMaxFileBytes) return fail(MidiFileError::TooLarge);
  const auto [song, length] = unwrapRiff(reinterpret_cast<const uint8_t*>(bytes), size_t(size));
  return parse(song, length);
}

bool Midifile::parse(const uint8_t* p, size_t size) {
  error_ = MidiFileError::None;
  errorDetail_.clear();
  damage_.clear();
  if (size < 4 || std::memcmp(p, "MThd", 4) != 0) return fail(MidiFileError::NotMidi);
  if (size < 14) return fail(MidiFileError::BadHeader);
  const uint32_t headerLen = be32(p + 4);
  // A header longer than six bytes is accepted; the extra bytes are skipped when pos is set below.
  // The subtraction cannot wrap, since size is at least 14 here.
  if (headerLen < 6 || headerLen > size - 8) return fail(MidiFileError::BadHeader);
  const int format = be16(p + 8);
  const int declaredTracks = be16(p + 10);
  const uint16_t division = be16(p + 12);
  if (format > 2) return fail(MidiFileError::UnsupportedFormat);
  int fps = 0;
  int resolution = 0;
  if (division & 0x8000) {
    // With the top bit set, the high byte is the negative frame rate and the low byte the ticks
    // per frame: 0xE728 gives 0xE7 = -25, so 25 frames, and 0x28 = 40 ticks.
    fps = -int(int8_t(division >> 8));
    resolution = division & 0xFF;
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || resolution == 0)
      return fail(MidiFileError::BadDivision);
  } else {
    resolution = division;
    if (resolution == 0) return fail(MidiFileError::BadDivision);
  }

  // Tracks are built in locals and moved into the members only at the end, so the failures above
  // leave the object closed.
  std::vector<MidiTrack> tracks;
  QStringList damage;
  size_t pos = 8 + size_t(headerLen);
  while (pos + 8 <= size) {
    const uint8_t* chunk = p + pos;
    const uint32_t len = be32(chunk + 4);
    const size_t bodyStart = pos + 8;
    // The loop condition keeps bodyStart within size, so this subtraction cannot wrap.
    const bool cut = len > size - bodyStart;
    if (std::memcmp(chunk, "MTrk", 4) == 0) {
      if (int(tracks.size()) >= kMaxTracks) {
        damage << QStringLiteral("more tracks than a MIDI file can hold; the rest was not read");
        break;
      }
      const size_t bodyEnd = cut ? size : bodyStart + len;
      MidiTrack track;
      TrackResult r = parseTrack(p + bodyStart, p + bodyEnd, track);
      // A cut chunk is damage even if its track reads well to an end-of-track; both reasons are
      // kept when there are two.
      if (cut) {
        const QString past = QStringLiteral("its length runs past the end of the file");
        r.why = r.damaged ? r.why + QStringLiteral("; ") + past : past;
        r.damaged = true;
      }
      if (r.damaged) {
        track.damaged = true;
        damage << QStringLiteral("track %1: %2").arg(tracks.size() + 1).arg(r.why);
      }
      tracks.push_back(std::move(track));
    }
    // An unknown chunk is passed over. A chunk that runs past the end ends the file.
    if (cut) break;
    pos = bodyStart + len;
  }
  // A wrong track count is only noted, ahead of the track damage, and the tracks found are what
  // counts.
  if (int(tracks.size()) != declaredTracks)
    damage.prepend(QStringLiteral("the header names %1 tracks, the file holds %2")
                       .arg(declaredTracks)
                       .arg(tracks.size()));

  tracks_ = std::move(tracks);
  // A single-track format cannot carry several tracks; they are kept as a multi-track song.
  format_ = (format == 0 && tracks_.size() > 1) ? 1 : format;
  resolution_ = resolution;
  smpteFps_ = fps;
  damage_ = damage.join(QStringLiteral("; "));
  loaded_ = true;
  // The cursor starts on the first event of the first track, or at 0 where there is none.
  track_ = tracks_.empty() ? 0 : 1;
  eventIndex_ = (track_ && !tracks_[0].events.empty()) ? 1 : 0;
  return true;
}

QByteArray Midifile::toBytes() const {
  QByteArray out;
  size_t estimate = 14;
  // Only a guess to spare reallocations; the array still grows when long deltas need more.
  for (const MidiTrack& t : tracks_) estimate += 8 + t.events.size() * 4 + t.data.size() + 4;
  out.reserve(qsizetype(estimate));
  out.append("MThd", 4);
  putBe32(out, 6);
  putBe16(out, uint16_t(format_));
  putBe16(out, uint16_t(tracks_.size()));
  // The reverse of the split in parse: 25 frames and 40 ticks become 0xE7 and 0x28, written as
  // 0xE728.
  if (smpteFps_)
    putBe16(out, uint16_t((uint16_t(uint8_t(int8_t(-smpteFps_))) << 8) | uint16_t(resolution_ & 0xFF)));
  else
    putBe16(out, uint16_t(resolution_ & 0x7FFF));
  for (const MidiTrack& t : tracks_) {
    out.append("MTrk", 4);
    // The chunk length is not known yet, so four zero bytes hold its place and are overwritten
    // once the body is written. The place is kept as an index because appending can move the
    // array.
    const qsizetype lenAt = out.size();
    putBe32(out, 0);
    const qsizetype bodyAt = out.size();
    uint32_t carried = 0;  // delta of a dropped end-of-track, so later events keep their times
    uint32_t endDelta = 0;
    for (size_t i = 0; i < t.events.size(); ++i) {
      const MidiEvent& e = t.events[i];
      // Added in 64 bits and capped at 0x0FFFFFFF, the largest value four bytes can carry; putVlq
      // would otherwise drop the high bits.
      const uint32_t delta = std::min<uint64_t>(uint64_t(carried) + e.delta, 0x0FFFFFFF);
      // End-of-track events are not written where they stand, since a reader would stop there.
      // With one of delta 10 before an event of delta 5, that event is written with 15.
      if (e.isEndOfTrack()) {
        if (i + 1 == t.events.size()) endDelta = delta;
        else carried = delta;
        continue;
      }
      carried = 0;
      putVlq(out, delta);
      // The status is written for every event, so files that used running status grow when saved.
      out.append(char(e.status));
      if (e.isChannel()) {
        out.append(char(e.data1 & 0x7F));
        if (dataBytesOf(e.status) == 2) out.append(char(e.data2 & 0x7F));
      } else {
        // Only meta events have a type byte between status and length; system exclusive events go
        // straight to the length.
        if (e.isMeta()) out.append(char(e.data1));
        putVlq(out, e.dataLength);
        out.append(reinterpret_cast<const char*>(t.data.data() + e.dataOffset), e.dataLength);
      }
    }
    putVlq(out, std::min<uint64_t>(uint64_t(carried) + endDelta, 0x0FFFFFFF));
    // Written once per track, even when the event list holds no end-of-track.
    out.append("\xFF\x2F\x00", 3);
    const uint32_t len = uint32_t(out.size() - bodyAt);
    out[lenAt] = char(len >> 24);
    out[lenAt + 1] = char(len >> 16);
    out[lenAt + 2] = char(len >> 8);
    out[lenAt + 3] = char(len);
  }
  return out;
}

bool Midifile::save(const QString& path) {
  fileName_ = path;
  return save();
}

bool Midifile::save() {
  // Checked before toBytes, which would otherwise produce a valid but empty file and replace the
  // one on disk.
  if (!loaded_) return fail(MidiFileError::NoSong);
  if (fileName_.isEmpty()) return fail(MidiFileError::NoFileName);
  const QByteArray bytes = toBytes();
  QString why;
  if (!writeWholeFile(fileName_, bytes, &why)) {
    fail(MidiFileError::WriteFailed);
    errorDetail_ = why;
    return false;
  }
  error_ = MidiFileError::None;
  return true;
}

// Drops the song but keeps the file name and the error, so load can call it first and an error can
// still be read afterwards. Clearing a vector keeps its memory, hence the shrink request.
void Midifile::close() {
  tracks_.clear();
  tracks_.shrink_to_fit();
  loaded_ = false;
  format_ = 1;
  resolution_ = 0;
  smpteFps_ = 0;
  track_ = 0;
  eventIndex_ = 0;
  damage_.clear();
}

// Goes further than close: without a name, load() and save() fail until a path is given.
void Midifile::release() {
  close();
  fileName_.clear();
}

void Midifile::reset() {
  release();
  error_ = MidiFileError::None;
  errorDetail_.clear();
}

bool Midifile::setTicksPerQuarter(int ticks) {
  if (!loaded_) return fail(MidiFileError::NoSong);
  // Refused for SMPTE songs, whose resolution counts ticks per frame, not per quarter. 32767 is
  // the limit because the top bit of the division marks SMPTE time.
  if (smpteFps_ || ticks < 1 || ticks > 32767) return fail(MidiFileError::InvalidEvent);
  resolution_ = ticks;
  return true;
}

bool Midifile::setResolution(int ticks) {
  if (!loaded_) return fail(MidiFileError::NoSong);
  // Takes either kind of time; in SMPTE songs the ticks have a single byte, hence 255.
  if (ticks < 1 || ticks > (smpteFps_ ? 255 : 32767)) return fail(MidiFileError::InvalidEvent);
  resolution_ = ticks;
  return true;
}

// Changing track also moves the cursor to that track's first event. A refused number leaves the
// cursor where it was.
bool Midifile::setTrack(int track) {
  if (!loaded_) return fail(MidiFileError::NoSong);
  if (track < 1 || track > trackCount()) return fail(MidiFileError::NoEvent);
  track_ = track;
  eventIndex_ = tracks_[size_t(track - 1)].events.empty() ? 0 : 1;
  return true;
}

int Midifile::eventCount() const {
  if (!loaded_ || track_ < 1) return 0;
  return int(tracks_[size_t(track_ - 1)].events.size());
}

bool Midifile::setEventIndex(int index) {
  if (!loaded_) return fail(MidiFileError::NoSong);
  if (index < 1 || index > eventCount()) return fail(MidiFileError::NoEvent);
  eventIndex_ = index;
  return true;
}

// The accessors below rely on this for their range checks. The pointer goes into the track's
// vector, so it must not be kept across an insert, a close or a new load.
const MidiEvent* Midifile::current() const {
  if (!loaded_ || track_ < 1 || eventIndex_ < 1) return nullptr;
  const MidiTrack& t = tracks_[size_t(track_ - 1)];
  if (size_t(eventIndex_) > t.events.size()) return nullptr;
  return &t.events[size_t(eventIndex_ - 1)];
}

// 0 can only mean that there is no current event, since real statuses start at 0x80. The data and
// delta accessors also give 0 then, but for them 0 is an ordinary value as well.
int Midifile::status() const {
  const MidiEvent* e = current();
  return e ? e->status : 0;
}

int Midifile::data1() const {
  const MidiEvent* e = current();
  return e ? e->data1 : 0;
}

int Midifile::data2() const {
  const MidiEvent* e = current();
  return e ? e->data2 : 0;
}

int64_t Midifile::deltaTicks() const {
  const MidiEvent* e = current();
  return e ? e->delta : 0;
}

// Returns a copy of the bytes, for system exclusive events as well as meta events; channel
// messages give an empty array.
QByteArray Midifile::metaText() const {
  const MidiEvent* e = current();
  if (!e || e->isChannel()) return QByteArray();
  const MidiTrack& t = tracks_[size_t(track_ - 1)];
  return QByteArray(reinterpret_cast<const char*>(t.data.data() + e->dataOffset), e->dataLength);
}

int Midifile::tempo() const {
  const MidiEvent* e = current();
  if (!e || !e->isMeta() || e->data1 != 0x51 || e->dataLength < 3) return 0;
  const uint8_t* d = tracks_[size_t(track_ - 1)].data.data() + e->dataOffset;
  // Microseconds per quarter note, highest byte first: 07 A1 20 gives 500,000, which is 120
  // quarters a minute.
  return (d[0] << 16) | (d[1] << 8) | d[2];
}

int Midifile::timeSigNumerator() const {
  const MidiEvent* e = current();
  if (!e || !e->isMeta() || e->data1 != 0x58 || e->dataLength < 2) return 0;
  return tracks_[size_t(track_ - 1)].data[e->dataOffset];
}

// The denominator is stored as a power of two: in 6/8 the bytes are 6 and 3, and 2^3 = 8.
int Midifile::timeSigDenominatorExp() const {
  const MidiEvent* e = current();
  if (!e || !e->isMeta() || e->data1 != 0x58 || e->dataLength < 2) return 0;
  return tracks_[size_t(track_ - 1)].data[e->dataOffset + 1];
}

namespace {
// Tests the plain ints before they are narrowed to bytes, so 256 is refused rather than becoming
// 0. data2 must be in range even for kinds that do not use it.
bool isChannelMessage(int status, int data1, int data2) {
  return status >= 0x80 && status <= 0xEF && data1 >= 0 && data1 <= 127 && data2 >= 0 && data2 <= 127;
}
}  // namespace

bool Midifile::update(int status, int data1, int data2) {
  if (!loaded_) return fail(MidiFileError::NoSong);
  const MidiEvent* e = current();
  if (!e) return fail(MidiFileError::NoEvent);
  // Meta and system exclusive events cannot be overwritten, nor can a channel message become one.
  if (!e->isChannel() || !isChannelMessage(status, data1, data2)) return fail(MidiFileError::InvalidEvent);
  // current() gives a const pointer, so the event is reached again by the indexes it has just
  // checked. Its delta is left alone, which keeps the timing of the track.
  MidiEvent& ev = tracks_[size_t(track_ - 1)].events[size_t(eventIndex_ - 1)];
  ev.status = uint8_t(status);
  ev.data1 = uint8_t(data1);
  // An unused second byte is stored as 0, just as parseTrack stores it.
  ev.data2 = dataBytesOf(ev.status) == 2 ? uint8_t(data2) : 0;
  return true;
}

bool Midifile::insert(int status, int data1, int data2) {
  if (!loaded_) return fail(MidiFileError::NoSong);
  if (track_ < 1) return fail(MidiFileError::NoEvent);
  if (!isChannelMessage(status, data1, data2)) return fail(MidiFileError::InvalidEvent);
  MidiEvent e;
  e.status = uint8_t(status);
  e.data1 = uint8_t(data1);
  e.data2 = dataBytesOf(e.status) == 2 ? uint8_t(data2) : 0;
  auto& events = tracks_[size_t(track_ - 1)].events;
  // The new event goes to the front of the track, not to the cursor, so several inserts in a row
  // end up in reverse order. The cursor then moves to the new event.
  events.insert(events.begin(), e);
  eventIndex_ = 1;
  return true;
}
