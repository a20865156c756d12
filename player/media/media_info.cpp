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
  // The reader walks the chunks itself when others stand before "fmt ".
  if (!ReadWaveHeader(path, &h) || !h.isRiffWave()) return false;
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
