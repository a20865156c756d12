/*
 * Finds the kind, length and clip texts of a media file from a small part of it. Sniffing looks at
 * the first bytes, then at the name's ending, and the kind it yields picks the parser that
 * measures the length; the timed variant runs that same measurement on a worker. Length and texts
 * both take the file's ends from `readTagEnds`, wrap them in a `FileEndsStream` and let TagLib
 * parse that. No state is kept between calls, and a failed length or text reading gives an empty
 * optional.
 */
#include "platform/media_probe.h"

#include <QFile>
#include <QFileInfo>
#include <taglib/asffile.h>
#include <taglib/asftag.h>
#include <taglib/fileref.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegheader.h>
#include <taglib/mpegproperties.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/xingheader.h>
#include "formats/asf_header.h"
#include "formats/file_ends.h"
#include "formats/regular_file.h"
#include "platform/probe_worker.h"
#include "start/midi_head.h"

namespace {

// LAME (and encoders built on it) writes the encoder delay and the end padding (in samples) into its Xing/Info frame;
// taking them off gives the length of the sound that was encoded, not of the whole frames. Read through the file
// TagLib has open: no second open.
std::optional<int> lameTrimSamples(TagLib::File& file, qint64 firstFrame) {
  if (firstFrame < 0) return std::nullopt;
  file.seek(long(firstFrame));
  const TagLib::ByteVector block = file.readBlock(2048);
  const QByteArray frame(block.data(), qsizetype(block.size()));
  // The tag is searched for because its distance from the frame's start varies with the MPEG
  // version and channel mode.
  qsizetype at = frame.indexOf("Xing");
  if (at < 0) at = frame.indexOf("Info");
  if (at < 0 || at + 8 > frame.size()) return std::nullopt;
  const auto* d = reinterpret_cast<const uchar*>(frame.constData());
  // Big-endian flags: each of the low four bits announces an optional field that pushes the
  // extension further back. With all four set, it starts 8 + 4 + 4 + 100 + 4 = 120 bytes after the
  // tag's start.
  const quint32 flags = quint32(d[at + 4]) << 24 | quint32(d[at + 5]) << 16 | quint32(d[at + 6]) << 8 | d[at + 7];
  qsizetype lame = at + 8;
  if (flags & 1) lame += 4;
  if (flags & 2) lame += 4;
  if (flags & 4) lame += 100;
  if (flags & 8) lame += 4;
  // The extension starts with the encoder's name: "LAME", "Lavf", "Lavc", "L3.99", ...
  if (lame + 24 > frame.size()) return std::nullopt;
  // Without a printable name there is no extension, and the bytes below would be taken for a trim
  // that nobody wrote.
  for (int i = 0; i < 4; ++i)
    if (d[lame + i] < 0x20 || d[lame + i] > 0x7E) return std::nullopt;
  // Two 12-bit numbers share three bytes: 24 04 50 (hex) gives a delay of 0x240 = 576 and a
  // padding of 0x450 = 1104, together 1680 samples.
  const uchar* p = d + lame + 21;
  const int delay = (p[0] << 4) | (p[1] >> 4);
  const int padding = ((p[1] & 0x0F) << 8) | p[2];
  return delay + padding;
}

std::optional<double> mpegLength(TagLib::IOStream* stream) {
  TagLib::MPEG::File f(stream, TagLib::ID3v2::FrameFactory::instance(), true, TagLib::AudioProperties::Average);
  if (!f.isValid() || !f.audioProperties()) return std::nullopt;
  const auto* props = f.audioProperties();
  if (props->sampleRate() <= 0) return std::nullopt;
  const auto* xing = props->xingHeader();
  if (xing && xing->isValid() && xing->totalFrames() > 0) {
    // Frames times samples per frame gives the exact length: 1000 frames of 1152 at 44100 Hz are
    // about 26122 ms, or 26084 ms once a trim of 1680 samples is taken off.
    const int spf = TagLib::MPEG::Header(&f, f.firstFrameOffset(), false).samplesPerFrame();
    if (spf > 0) {
      double samples = double(xing->totalFrames()) * spf;
      // A cut file keeps the header of the whole one: believe only the bytes that are there.
      const double claimed = xing->totalSize();
      double present = double(f.length() - f.firstFrameOffset());
      if (f.hasID3v1Tag()) present -= 128;
      // Up to 2% missing still counts as whole. Below that the length shrinks in proportion, so
      // half the claimed bytes give half the time, and no trim is taken off.
      if (claimed > 0 && present < claimed * 0.98) return std::max(0.0, samples * present / claimed) * 1000.0 / props->sampleRate();
      if (auto trim = lameTrimSamples(f, f.firstFrameOffset()); trim && *trim < samples) samples -= *trim;
      return samples * 1000.0 / props->sampleRate();
    }
  }
  // No usable frame count: TagLib's own figure serves, and 0 means that it could not tell.
  const int ms = props->lengthInMilliseconds();
  if (ms <= 0) return std::nullopt;
  return double(ms);
}
}  // namespace

MediaFileKind sniffMediaHead(const QByteArray& head, const QString& path) {
  if (midiSongHead(head.constData(), size_t(head.size()))) return MediaFileKind::Midi;
  // The form type at offset 8 is needed too, since RIFF also holds other formats; those fall
  // through to the name.
  if (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") return MediaFileKind::Wave;
  static const char asfGuid[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11";
  if (head.startsWith(QByteArray(asfGuid, 8))) return MediaFileKind::Asf;
  // A leading tag outranks the name's ending. An MP3 without one is recognised by its ending
  // alone, as frame headers are not looked for.
  if (head.startsWith("ID3")) return MediaFileKind::Mpeg;
  const QString ext = QFileInfo(path).suffix().toUpper();
  if (ext == "MP3" || ext == "MP2" || ext == "MPA") return MediaFileKind::Mpeg;
  if (ext == "MID" || ext == "MIDI" || ext == "RMI" || ext == "KAR") return MediaFileKind::Midi;
  return MediaFileKind::Unknown;
}

MediaFileKind sniffMediaFile(const QString& path) {
  // A failed read leaves the head empty, so the ending can still yield a kind; a result other than
  // Unknown does not prove that the file is readable.
  const FileReadResult r = readRegularFile(path, kMediaSniffBytes, OverLimit::ReadPrefix);
  return sniffMediaHead(r ? r.bytes : QByteArray(), path);
}

std::optional<double> probeMediaLengthMs(const QString& path, MediaFileKind kind) {
  // Turned away before the file is opened, so MIDI songs and unknown kinds cost no disk access
  // here.
  if (kind != MediaFileKind::Mpeg && kind != MediaFileKind::Wave && kind != MediaFileKind::Asf) return std::nullopt;
  const QByteArray name = QFile::encodeName(path);
  const RegularFile file(name);
  FileEnds ends = readTagEnds(file);
  if (ends.status != FileReadStatus::Ok) return std::nullopt;
  // Has to come before the stream is made, because the move there takes the head out of `ends`.
  if (kind == MediaFileKind::Asf && !asfHeaderSound(ends.head)) return std::nullopt;
  FileEndsStream stream(std::move(ends), name);
  switch (kind) {
    case MediaFileKind::Mpeg:
      return mpegLength(&stream);
    case MediaFileKind::Wave: {
      TagLib::RIFF::WAV::File f(&stream, true, TagLib::AudioProperties::Average);
      if (!f.isValid() || !f.audioProperties()) return std::nullopt;
      const auto* p = f.audioProperties();
      if (p->sampleRate() <= 0 || p->channels() <= 0) return std::nullopt;
      // The data chunk's size is believed only as far as the file really holds it.
      const int ms = p->lengthInMilliseconds();
      if (ms <= 0) return std::nullopt;
      return double(ms);
    }
    case MediaFileKind::Asf: {
      TagLib::ASF::File f(&stream, true, TagLib::AudioProperties::Average);
      if (!f.isValid() || !f.audioProperties() || f.audioProperties()->lengthInMilliseconds() <= 0) return std::nullopt;
      return double(f.audioProperties()->lengthInMilliseconds());
    }
    default:
      return std::nullopt;
  }
}

std::optional<double> probeMediaLengthInTime(const QString& path, MediaFileKind kind, std::chrono::milliseconds budget) {
  // Two optionals are nested: the outer one is empty when time ran out, the inner one when the
  // headers did not tell. The lambda holds copies of its arguments, as the worker may outlast this
  // call.
  const auto probed = probeWithin(budget, [path, kind] { return probeMediaLengthMs(path, kind); });
  return probed ? *probed : std::nullopt;
}

std::optional<ClipInfo> readClipInfo(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const RegularFile file(name);
  FileEnds ends = readTagEnds(file);
  if (ends.status != FileReadStatus::Ok) return std::nullopt;
  auto text = [](const TagLib::String& s) { return QString::fromStdWString(s.toWString()); };
  ClipInfo info;
  // Decided by content, so a Windows Media file named .mp3 is still read as ASF.
  if (asfHeaderSize(ends.head) > 0) {
    if (!asfHeaderSound(ends.head)) return std::nullopt;
    FileEndsStream stream(std::move(ends), name);
    // `false` skips the audio properties, as only the tag is wanted. `t` belongs to `f` and must
    // not be used beyond it.
    TagLib::ASF::File f(&stream, false);
    const TagLib::ASF::Tag* t = f.isValid() ? f.tag() : nullptr;
    if (!t) return std::nullopt;
    // Some writers leave the content description empty and put the text among the attributes.
    auto field = [&](const TagLib::String& value, const char* attribute) {
      if (value.isEmpty() && t->contains(attribute)) {
        const TagLib::ASF::AttributeList list = t->attribute(attribute);
        // Only a text attribute stands in for an empty field; with one of another type the result
        // stays "".
        if (!list.isEmpty() && list.front().type() == TagLib::ASF::Attribute::UnicodeType)
          return text(list.front().toString());
      }
      return text(value);
    };
    info.title = field(t->title(), "Title");
    info.author = field(t->artist(), "Author");
    info.copyright = field(t->copyright(), "Copyright");
    info.description = field(t->comment(), "Description");
    return info;
  }
  // Any other kind as the library takes it by the name's ending.
  FileEndsStream stream(std::move(ends), name);
  TagLib::FileRef f(&stream, false);
  if (f.isNull() || !f.tag()) return std::nullopt;
  info.title = text(f.tag()->title());
  info.author = text(f.tag()->artist());
  info.description = text(f.tag()->comment());
  const TagLib::PropertyMap props = f.file()->properties();
  const auto it = props.find("COPYRIGHT");
  if (it != props.end() && !it->second.isEmpty()) info.copyright = text(it->second.front());
  return info;
}
