#include "playlist/search/tag_filters.h"

#include "platform/file_system.h"
#include "platform/id3_tag.h"
#include "platform/media_player.h"
#include "playlist/search/genre_list.h"

QString Trim_Blanks(const QString& text) {
  qsizetype a = 0, b = text.size();
  while (a < b && text[a] == QLatin1Char(' ')) ++a;
  while (b > a && text[b - 1] == QLatin1Char(' ')) --b;
  return text.mid(a, b - a);
}

TagFilters Read_Tag_Filters(const TagFieldTexts& f) {
  auto filter = [](const QString& t) { return Trim_Blanks(t).toUpper(); };
  TagFilters out{filter(f.title).left(30), filter(f.artist), filter(f.album), filter(f.copyright),
                 filter(f.description), filter(f.year), filter(f.genre)};
  if (out.genre == QLatin1String("[NONE]")) out.genre.clear();
  return out;
}

bool Filter_Passes(const QString& value, const QString& filter) {
  return filter.isEmpty() || value.toUpper().contains(filter, Qt::CaseSensitive);
}

bool Mp3_Passes(const Mp3TagFields& t, const TagFilters& f) {
  return Filter_Passes(t.title, f.title) && Filter_Passes(t.artist, f.artist) && Filter_Passes(t.album, f.album) &&
         Filter_Passes(t.copyrighted ? QStringLiteral("True") : QStringLiteral("False"), f.copyright) &&
         Filter_Passes(t.comment, f.description) && Filter_Passes(t.year, f.year) && Filter_Passes(t.genre, f.genre);
}

bool Wma_Passes(const WmaInfoFields& i, const TagFilters& f) {
  return Filter_Passes(i.title, f.title) && Filter_Passes(i.author, f.artist) &&
         Filter_Passes(i.copyright, f.copyright) && Filter_Passes(i.description, f.description);
}

TagKind Tag_Kind_Of(const QString& extension) {
  const QString e = extension.toUpper();
  if (e == QLatin1String("MP3")) return TagKind::Mp3;
  if (e == QLatin1String("WMA")) return TagKind::Wma;
  return TagKind::None;
}

AdapterTagSource::AdapterTagSource(std::function<std::unique_ptr<Id3TagReader>()> makeReader, MediaPlayer& measuring)
    : makeReader_(std::move(makeReader)), measuring_(measuring) {}

std::optional<Mp3TagFields> AdapterTagSource::readMp3(const std::filesystem::path& file) {
  const OpenablePath open(file);
  if (!open.isOpen()) return std::nullopt;
  const std::unique_ptr<Id3TagReader> reader = makeReader_();
  reader->setFileName(open.text());
  if (!reader->ReadTag()) return std::nullopt;
  Mp3TagFields t{reader->Title(), reader->Artist(), reader->Album(), reader->Comment(), reader->Year(),
                 Genre_As_Listed(reader->Genre()), reader->Copyrighted()};
  reader->setFileName(QString());
  return t;
}

std::optional<WmaInfoFields> AdapterTagSource::readWma(const std::filesystem::path& file) {
  const OpenablePath open(file);
  if (!open.isOpen()) return std::nullopt;
  measuring_.setAutoStart(false);
  if (!measuring_.setFileName(open.text())) return std::nullopt;
  WmaInfoFields i{measuring_.GetMediaInfoString(MediaPlayer::InfoTitle),
                  measuring_.GetMediaInfoString(MediaPlayer::InfoAuthor),
                  measuring_.GetMediaInfoString(MediaPlayer::InfoCopyright),
                  measuring_.GetMediaInfoString(MediaPlayer::InfoDescription)};
  // Let the file go at once: the fd behind a name without a text form closes with `open`.
  measuring_.setFileName(QString());
  return i;
}

TagFieldTexts Tag_Fields_Shown(SearchTagSource& source, const std::filesystem::path& file, TagKind kind) {
  TagFieldTexts out;
  out.genre = Genre_List_Entries().front();
  auto present = [](const QString& v) { return v == QString(QChar(26)) ? QString() : v; };
  if (kind == TagKind::Mp3) {
    if (const auto t = source.readMp3(file)) {
      out.title = present(t->title);
      out.artist = present(t->artist);
      out.album = present(t->album);
      out.copyright = t->copyrighted ? QStringLiteral("True") : QStringLiteral("False");
      out.description = present(t->comment);
      out.year = present(t->year);
      if (Genre_List_Entries().contains(t->genre)) out.genre = t->genre;
    }
  } else if (kind == TagKind::Wma) {
    if (const auto i = source.readWma(file)) {
      out.title = present(Trim_Blanks(i->title));
      out.artist = present(Trim_Blanks(i->author));
      out.copyright = present(Trim_Blanks(i->copyright));
      out.description = present(Trim_Blanks(i->description));
    }
  }
  return out;
}
