#include "player/media/media_info.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "platform/id3_tag.h"
#include "platform/media_player.h"
#include "platform/probe_worker.h"
#include "player/media/wave_header.h"

namespace {
void yieldOnce(const MediaInfoReaders& r) {
  if (r.yield) r.yield();
}

}  // namespace

QString mediaInfoKind(const QString& kind) {
  const QString k = kind.toUpper();
  if (k == QLatin1String("ASF") || k == QLatin1String("ASX")) return QStringLiteral("WMA");
  return k;
}

bool readMp3Tags(const Id3Fields& r, MediaTags* t) {
  t->genre = r.genre;
  t->year = r.year;
  t->artist = r.artist;
  t->album = r.album;
  t->title = r.title;
  if (r.tagVersion == 2 || r.tagVersion == 3) {
    // A frame only fills a field that is still empty; the first frame of an id wins.
    for (const auto& [id, text] : r.frames) {
      if (id == QLatin1String("TIT2") && t->title.isEmpty()) t->title = text;
      if (id == QLatin1String("TPE1") && t->artist.isEmpty()) t->artist = text;
      if (id == QLatin1String("TALB") && t->album.isEmpty()) t->album = text;
      if (id == QLatin1String("TCON") && t->genre.isEmpty()) t->genre = Id3TagReader::genreName(text);
    }
  }
  // The reader gives a flag it cannot read as clear, so a damaged file is not shown as copyrighted.
  return r.copyrighted;
}

QString mp3InfoText(MediaTags* t, bool copyrighted, const QString& crLf) {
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

QString waveInfoText(const WaveHeader& h, const QString& crLf) {
  const QString sep = crLf + crLf;
  return QStringLiteral("WaveAudio ") + (h.channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo")) + sep +
         QStringLiteral("Sampling rate (Hz) : ") + QString::number(h.sampleRate) + sep +
         QStringLiteral("Bit rate (bps) : ") + QString::number(h.bitRate()) + sep +
         QStringLiteral("Bits per sample: ") + QString::number(h.bitsPerSample);
}

QString wmaInfoText(const MediaTags& t, const QString& crLf) {
  return QStringLiteral("Title : ") + t.title + crLf + crLf + QStringLiteral("Artist : ") + t.artist;
}

bool readWaveFormat(const QString& path, WaveHeader* header) {
  // A FIFO or a device in the file's place would block the read.
  if (!QFileInfo(path).isFile()) return false;
  WaveHeader h;
  // The reader walks the chunks itself when others stand before "fmt ".
  if (!readWaveHeader(path, &h) || !h.isRiffWave()) return false;
  *header = h;
  return true;
}

MediaInfo readMediaInfo(const QString& path, const QString& kind, const MediaInfoReaders& r) {
  MediaInfo info;
  info.kind = mediaInfoKind(kind);
  // The file is read on a probe worker, the event loop running meanwhile: a large file, a file on
  // a hung disk or a crafted header holds no window up; one that does not come back in time
  // shows as one that cannot be read.
  auto inTime = [&r](auto reading) { return probeWithin(r.budget, std::move(reading), r.yield); };
  if (info.kind == QLatin1String("MP3")) {
    bool copyrighted = false;
    if (r.tags) {
      r.tags->setFileName(path);
      const auto read = inTime(r.tags->tagReading(path));
      yieldOnce(r);
      copyrighted = readMp3Tags(read && *read ? **read : Id3Fields(), &info.tags);
    }
    info.text = mp3InfoText(&info.tags, copyrighted, r.crLf);
    yieldOnce(r);
  } else if (info.kind == QLatin1String("WAV")) {
    const auto read = inTime([path] {
      WaveHeader h;
      return readWaveFormat(path, &h) ? std::optional<WaveHeader>(h) : std::nullopt;
    });
    yieldOnce(r);
    info.text = read && *read ? waveInfoText(**read, r.crLf) : r.invalidFormatText;
    yieldOnce(r);
  } else if (info.kind == QLatin1String("WMA")) {
    if (r.clipInfo) {
      const auto read = inTime(r.clipInfo->clipInfoReading(path));
      yieldOnce(r);
      if (read && *read) {
        info.tags.title = (*read)->title;
        info.tags.artist = (*read)->author;
        info.tags.copyright = (*read)->copyright;
      }
    }
    info.text = wmaInfoText(info.tags, r.crLf);
    yieldOnce(r);
  }
  return info;
}
