#include "player/media/media_info.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cstring>
#include <memory>

#include "formats/id3_tag.h"
#include "platform/media_player.h"
#include "platform/probe_worker.h"
#include "player/media/wave_header.h"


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

namespace {

// The reading of `path` as one work for a probe worker: it owns what it reads (copies, and the
// readers' own works), and makes the information from what it read.
std::function<MediaInfo()> mediaInfoReading(const QString& path, const QString& kind, const MediaInfoReaders& r) {
  MediaInfo base;
  base.kind = mediaInfoKind(kind);
  const QString crLf = r.crLf;
  if (base.kind == QLatin1String("MP3")) {
    std::function<std::optional<Id3Fields>()> tag;
    if (r.tags) {
      r.tags->setFileName(path);
      tag = r.tags->tagReading(path);
    }
    return [base, tag, crLf] {
      MediaInfo info = base;
      const std::optional<Id3Fields> read = tag ? tag() : std::nullopt;
      const bool copyrighted = readMp3Tags(read ? *read : Id3Fields(), &info.tags);
      info.text = mp3InfoText(&info.tags, copyrighted, crLf);
      return info;
    };
  }
  if (base.kind == QLatin1String("WAV")) {
    const QString invalid = r.invalidFormatText;
    return [base, path, crLf, invalid] {
      MediaInfo info = base;
      WaveHeader h;
      info.text = readWaveFormat(path, &h) ? waveInfoText(h, crLf) : invalid;
      return info;
    };
  }
  if (base.kind == QLatin1String("WMA")) {
    std::function<std::optional<ClipInfo>()> clip;
    if (r.clipInfo) clip = r.clipInfo->clipInfoReading(path);
    return [base, clip, crLf] {
      MediaInfo info = base;
      if (const std::optional<ClipInfo> read = clip ? clip() : std::nullopt) {
        info.tags.title = read->title;
        info.tags.artist = read->author;
        info.tags.copyright = read->copyright;
      }
      info.text = wmaInfoText(info.tags, crLf);
      return info;
    };
  }
  return [base] { return base; };
}

// What a file that cannot be read, or not in time, shows.
MediaInfo unreadableMediaInfo(const QString& kind, const MediaInfoReaders& r) {
  MediaInfo info;
  info.kind = mediaInfoKind(kind);
  if (info.kind == QLatin1String("MP3")) info.text = mp3InfoText(&info.tags, false, r.crLf);
  else if (info.kind == QLatin1String("WAV")) info.text = r.invalidFormatText;
  else if (info.kind == QLatin1String("WMA")) info.text = wmaInfoText(info.tags, r.crLf);
  return info;
}

}  // namespace

MediaInfo readMediaInfo(const QString& path, const QString& kind, const MediaInfoReaders& r) {
  // On a probe worker: a file on a hung disk or a crafted header holds the caller no longer than
  // the budget.
  const std::optional<MediaInfo> read = probeWithin(r.budget, mediaInfoReading(path, kind, r));
  return read ? *read : unreadableMediaInfo(kind, r);
}

void readMediaInfoLater(const QString& path, const QString& kind, const MediaInfoReaders& r, QObject* context,
                        std::function<void(const MediaInfo&)> done) {
  // Touched on the calling thread only: the reading's result or the budget's end, whichever comes
  // first, while the context lives.
  struct Delivery {
    QPointer<QObject> context;
    std::function<void(const MediaInfo&)> done;
    bool delivered = false;
    void deliver(const MediaInfo& info) {
      if (delivered || !context) return;
      delivered = true;
      done(info);
    }
  };
  const QString reader = mediaInfoKind(kind);
  if (reader != QLatin1String("MP3") && reader != QLatin1String("WAV") && reader != QLatin1String("WMA")) {
    // Nothing to read (a song's texts come from the song engine): at once.
    if (context) done(mediaInfoReading(path, kind, r)());
    return;
  }
  if (!context) return;
  auto delivery = std::make_shared<Delivery>();
  delivery->context = context;
  delivery->done = std::move(done);
  // A reading that ends after the window, or the whole program, is gone is dropped.
  probeThen(*context, mediaInfoReading(path, kind, r), [delivery](const MediaInfo& info) { delivery->deliver(info); });
  const MediaInfo late = unreadableMediaInfo(kind, r);
  QTimer::singleShot(r.budget, context, [delivery, late] { delivery->deliver(late); });
}
