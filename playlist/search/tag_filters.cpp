#include "playlist/search/tag_filters.h"

#include "platform/file_system.h"
#include "platform/id3_tag.h"
#include "platform/media_player.h"
#include "platform/probe_worker.h"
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

bool Tags_Pass(const FileTagFields& tags, const TagFilters& filters) {
  switch (tags.kind) {
    case TagKind::Mp3: return tags.mp3 && Mp3_Passes(*tags.mp3, filters);
    case TagKind::Wma: return tags.wma && Wma_Passes(*tags.wma, filters);
    case TagKind::None: return true;
  }
  return true;
}

FileTagFields Read_File_Tags(SearchTagSource& source, const std::filesystem::path& file, TagKind kind,
                             const std::function<void()>& pump) {
  if (kind == TagKind::None) return {};
  if (TagReading reading = source.detachedReading(file, kind)) {
    std::optional<FileTagFields> read = probeWithin(kTagReadBudget, std::move(reading), pump);
    return read ? std::move(*read) : FileTagFields{kind, std::nullopt, std::nullopt};
  }
  FileTagFields out{kind, std::nullopt, std::nullopt};
  if (kind == TagKind::Mp3) out.mp3 = source.readMp3(file);
  else out.wma = source.readWma(file);
  return out;
}

namespace {
// A text path through which the readers can open `file`, and what keeps it valid: a name with no
// faithful text form is reached through a descriptor held open while the reading lives.
struct ReadablePath {
  QString text;
  std::shared_ptr<OpenablePath> held;
};
ReadablePath readablePath(const std::filesystem::path& file) {
  QString text = Path_Text(file);
  if (Path_Of_Text(text) == file) return {std::move(text), nullptr};
  auto held = std::make_shared<OpenablePath>(file);
  return {held->text(), held};
}

Mp3TagFields mp3FieldsOf(const Id3Fields& t) {
  return {t.title, t.artist, t.album, t.comment, t.year, Genre_As_Listed(t.genre), t.copyrighted};
}
}  // namespace

AdapterTagSource::AdapterTagSource(std::function<std::unique_ptr<Id3TagReader>()> makeReader, MediaPlayer& measuring)
    : makeReader_(std::move(makeReader)), measuring_(measuring) {}

TagReading AdapterTagSource::detachedReading(const std::filesystem::path& file, TagKind kind) {
  const ReadablePath path = readablePath(file);
  switch (kind) {
    case TagKind::Mp3: {
      if (path.text.isEmpty()) return [] { return FileTagFields{TagKind::Mp3, std::nullopt, std::nullopt}; };
      auto reading = makeReader_()->tagReading(path.text);
      return [reading = std::move(reading), held = path.held] {
        FileTagFields out{TagKind::Mp3, std::nullopt, std::nullopt};
        if (const std::optional<Id3Fields> t = reading()) out.mp3 = mp3FieldsOf(*t);
        return out;
      };
    }
    case TagKind::Wma: {
      if (path.text.isEmpty()) return [] { return FileTagFields{TagKind::Wma, std::nullopt, std::nullopt}; };
      auto reading = measuring_.clipInfoReading(path.text);
      return [reading = std::move(reading), held = path.held] {
        FileTagFields out{TagKind::Wma, std::nullopt, std::nullopt};
        if (const std::optional<ClipInfo> i = reading()) out.wma = WmaInfoFields{i->title, i->author, i->copyright, i->description};
        return out;
      };
    }
    case TagKind::None: break;
  }
  return [] { return FileTagFields{}; };
}

std::optional<Mp3TagFields> AdapterTagSource::readMp3(const std::filesystem::path& file) {
  return detachedReading(file, TagKind::Mp3)().mp3;
}

std::optional<WmaInfoFields> AdapterTagSource::readWma(const std::filesystem::path& file) {
  return detachedReading(file, TagKind::Wma)().wma;
}

TagFieldTexts Tag_Fields_Shown(SearchTagSource& source, const std::filesystem::path& file, TagKind kind,
                               const std::function<void()>& pump) {
  TagFieldTexts out;
  out.genre = Genre_List_Entries().front();
  auto present = [](const QString& v) { return v == QString(QChar(26)) ? QString() : v; };
  const FileTagFields read = Read_File_Tags(source, file, kind, pump);
  if (const auto& t = read.mp3) {
    out.title = present(t->title);
    out.artist = present(t->artist);
    out.album = present(t->album);
    out.copyright = t->copyrighted ? QStringLiteral("True") : QStringLiteral("False");
    out.description = present(t->comment);
    out.year = present(t->year);
    if (Genre_List_Entries().contains(t->genre)) out.genre = t->genre;
  } else if (const auto& i = read.wma) {
    out.title = present(Trim_Blanks(i->title));
    out.artist = present(Trim_Blanks(i->author));
    out.copyright = present(Trim_Blanks(i->copyright));
    out.description = present(Trim_Blanks(i->description));
  }
  return out;
}
