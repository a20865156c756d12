#include "player/media/media_info.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "platform/id3_tag.h"
#include "platform/media_player.h"
#include "player/media/wave_header.h"

namespace {
void yieldOnce(const MediaInfoReaders& r) {
  if (r.yield) r.yield();
}

quint32 le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// A format chunk placed after other chunks: walk the chunks from byte 12 and take the first
// "fmt " one. Bounded by the file's size and a chunk count, so a damaged size ends the walk.
void findFormatChunk(QFile& f, WaveHeader* h) {
  constexpr int kMaxChunks = 64;
  qint64 pos = 12;
  for (int i = 0; i < kMaxChunks && pos + 8 <= f.size(); ++i) {
    if (!f.seek(pos)) return;
    const QByteArray head = f.read(8);
    if (head.size() < 8) return;
    const quint32 size = le32(head.constData() + 4);
    if (head.startsWith("fmt ")) {
      const QByteArray fmt = f.read(16);
      // Lay the chunk over the canonical place of the record so that one parser reads it.
      QByteArray record(WaveHeader::Size, '\0');
      std::memcpy(record.data(), h->chunkId.data(), 4);
      std::memcpy(record.data() + 8, h->formType.data(), 4);
      std::memcpy(record.data() + 12, head.constData(), 8);
      std::memcpy(record.data() + 20, fmt.constData(), size_t(fmt.size()));
      const WaveHeader found = WaveHeader::parse(record);
      h->formatId = found.formatId;
      h->formatSize = found.formatSize;
      h->formatTag = found.formatTag;
      h->channels = found.channels;
      h->sampleRate = found.sampleRate;
      h->bytesPerSecond = found.bytesPerSecond;
      h->blockAlign = found.blockAlign;
      h->bitsPerSample = found.bitsPerSample;
      return;
    }
    pos += 8 + qint64(size) + (size & 1);
  }
}
}  // namespace

QString Media_Info_Kind(const QString& kind) {
  const QString k = kind.toUpper();
  if (k == QLatin1String("ASF") || k == QLatin1String("ASX")) return QStringLiteral("WMA");
  return k;
}

bool Read_Mp3_Tags(Id3TagReader& r, MediaTags* t) {
  t->genre = r.Genre();
  t->year = r.Year();
  t->artist = r.Artist();
  t->album = r.Album();
  t->title = r.Title();
  const int version = r.TagVersion();
  if (version == 2 || version == 3) {
    // A frame only fills a field that is still empty; the first frame of an id wins.
    for (int i = 1; i <= r.FrameCount(); ++i) {
      const QString id = r.FrameID(i);
      if (id == QLatin1String("TIT2") && t->title.isEmpty()) t->title = r.FrameText(i);
      if (id == QLatin1String("TPE1") && t->artist.isEmpty()) t->artist = r.FrameText(i);
      if (id == QLatin1String("TALB") && t->album.isEmpty()) t->album = r.FrameText(i);
      if (id == QLatin1String("TCON") && t->genre.isEmpty()) t->genre = Id3TagReader::GenreName(r.FrameText(i));
    }
  }
  // The reader gives a flag it cannot read as clear, so a damaged file is not shown as copyrighted.
  return r.Copyrighted();
}

QString Mp3_Info_Text(MediaTags* t, bool copyrighted, const QString& crLf) {
  QString titleLine = QStringLiteral("Title : ") + t->title;
  if (!t->year.isEmpty()) titleLine += QStringLiteral("  (") + t->year + QLatin1Char(')');
  QString artistLine = QStringLiteral("Artist : ") + t->artist;
  if (copyrighted) {
    if (!t->artist.isEmpty()) {
      t->copyright = QStringLiteral("(c) ") + t->artist;
      artistLine += QStringLiteral(" (c)");
    } else {
      t->copyright = QStringLiteral("(c)");
    }
  }
  const QString sep = crLf + crLf;
  return titleLine + sep + artistLine + sep + QStringLiteral("Album: ") + t->album + sep + QStringLiteral("Genre : ") +
         t->genre;
}

QString Wave_Info_Text(const WaveHeader& h, const QString& crLf) {
  const QString sep = crLf + crLf;
  return QStringLiteral("WaveAudio ") + (h.channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo")) + sep +
         QStringLiteral("Sampling rate (Hz) : ") + QString::number(h.sampleRate) + sep +
         QStringLiteral("Bit rate (bps) : ") + QString::number(h.bitRate()) + sep +
         QStringLiteral("Bits per sample: ") + QString::number(h.bitsPerSample);
}

QString Wma_Info_Text(const MediaTags& t, const QString& crLf) {
  return QStringLiteral("Title : ") + t.title + crLf + crLf + QStringLiteral("Artist : ") + t.artist;
}

bool Read_Wave_Format(const QString& path, WaveHeader* header) {
  // A FIFO or a device in the file's place would block the read.
  if (!QFileInfo(path).isFile()) return false;
  WaveHeader h;
  if (!ReadWaveHeader(path, &h) || !h.isRiffWave()) return false;
  if (std::memcmp(h.formatId.data(), "fmt ", 4) != 0) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) findFormatChunk(f, &h);
  }
  *header = h;
  return true;
}

MediaInfo Read_Media_Info(const QString& path, const QString& kind, const MediaInfoReaders& r) {
  MediaInfo info;
  info.kind = Media_Info_Kind(kind);
  if (info.kind == QLatin1String("MP3")) {
    bool copyrighted = false;
    if (r.tags) {
      r.tags->setFileName(path);
      r.tags->ReadTag();
      yieldOnce(r);
      copyrighted = Read_Mp3_Tags(*r.tags, &info.tags);
    }
    info.text = Mp3_Info_Text(&info.tags, copyrighted, r.crLf);
    yieldOnce(r);
  } else if (info.kind == QLatin1String("WAV")) {
    WaveHeader h;
    const bool ok = Read_Wave_Format(path, &h);
    yieldOnce(r);
    info.text = ok ? Wave_Info_Text(h, r.crLf) : r.invalidFormatText;
    yieldOnce(r);
  } else if (info.kind == QLatin1String("WMA")) {
    if (r.clipInfo) {
      r.clipInfo->setFileName(path);
      yieldOnce(r);
      info.tags.title = r.clipInfo->GetMediaInfoString(MediaPlayer::InfoTitle);
      info.tags.artist = r.clipInfo->GetMediaInfoString(MediaPlayer::InfoAuthor);
      info.tags.copyright = r.clipInfo->GetMediaInfoString(MediaPlayer::InfoCopyright);
      yieldOnce(r);
      r.clipInfo->setFileName(QString());
      yieldOnce(r);
    }
    info.text = Wma_Info_Text(info.tags, r.crLf);
    yieldOnce(r);
  }
  return info;
}
