/*
 * Turns the typed filter fields into a comparable form, reads a file's tags and decides whether
 * the file passes. The extension picks the kind, the kind picks the reader, and the fields read
 * are then tested against the filters or turned into display texts. A reading is preferably a
 * detached task that carries all it needs, so that a slow file can be given up after a time limit.
 * A failed reading keeps its kind but has no fields, which sets it apart from a file that has no
 * tags to test.
 */
#include "playlist/search/tag_filters.h"

#include "formats/id3_tag.h"
#include "platform/file_system.h"
#include "platform/media_player.h"
#include "platform/probe_worker.h"
#include "playlist/search/genre_list.h"

// The text kept is the range from a up to but not including b: two blanks, "ab" and one blank give
// a = 2 and b = 4, so two characters are taken. With blanks only, a reaches b and the result is
// empty.
QString trimBlanks(const QString& text) {
  qsizetype a = 0, b = text.size();
  while (a < b && text[a] == QLatin1Char(' ')) ++a;
  while (b > a && text[b - 1] == QLatin1Char(' ')) --b;
  return text.mid(a, b - a);
}

TagFilters readTagFilters(const TagFieldTexts& f) {
  auto filter = [](const QString& t) { return trimBlanks(t).toUpper(); };
  // The values follow the declaration order of TagFieldTexts. All are strings, so a swapped pair
  // would compile and filter the wrong field. The title is cut after trimming, so outer blanks use
  // up none of its 30 characters.
  TagFilters out{filter(f.title).left(30), filter(f.artist), filter(f.album), filter(f.copyright),
                 filter(f.description), filter(f.year), filter(f.genre)};
  if (out.genre == QLatin1String("[NONE]")) out.genre.clear();
  return out;
}

bool filterPasses(const QString& value, const QString& filter) {
  // Only the value is upper-cased here; a filter with lower-case letters would miss, so it must
  // come from readTagFilters. "Live at Home" passes "AT H".
  return filter.isEmpty() || value.toUpper().contains(filter, Qt::CaseSensitive);
}

bool mp3Passes(const Mp3TagFields& t, const TagFilters& f) {
  return filterPasses(t.title, f.title) && filterPasses(t.artist, f.artist) && filterPasses(t.album, f.album) &&
         filterPasses(t.copyrighted ? QStringLiteral("True") : QStringLiteral("False"), f.copyright) &&
         filterPasses(t.comment, f.description) && filterPasses(t.year, f.year) && filterPasses(t.genre, f.genre);
}

bool wmaPasses(const WmaInfoFields& i, const TagFilters& f) {
  return filterPasses(i.title, f.title) && filterPasses(i.author, f.artist) &&
         filterPasses(i.copyright, f.copyright) && filterPasses(i.description, f.description);
}

// The extension comes without its dot: "mp3" gives Mp3, but ".mp3" gives None.
TagKind tagKindOf(const QString& extension) {
  const QString e = extension.toUpper();
  if (e == QLatin1String("MP3")) return TagKind::Mp3;
  if (e == QLatin1String("WMA")) return TagKind::Wma;
  return TagKind::None;
}

bool tagsPass(const FileTagFields& tags, const TagFilters& filters) {
  switch (tags.kind) {
    // Missing fields reject the file even when every filter is empty.
    case TagKind::Mp3: return tags.mp3 && mp3Passes(*tags.mp3, filters);
    case TagKind::Wma: return tags.wma && wmaPasses(*tags.wma, filters);
    case TagKind::None: return true;
  }
  return true;
}

FileTagFields readFileTags(SearchTagSource& source, const std::filesystem::path& file, TagKind kind) {
  if (kind == TagKind::None) return {};
  if (TagReading reading = source.detachedReading(file, kind)) {
    std::optional<FileTagFields> read = probeWithin(kTagReadBudget, std::move(reading));
    // On a timeout the kind is kept, so that tagsPass rejects the file. A default result would
    // have kind None and pass.
    return read ? std::move(*read) : FileTagFields{kind, std::nullopt, std::nullopt};
  }
  // Without a detached reading the file is read on the calling thread, and kTagReadBudget does not
  // apply.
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
  QString text = pathText(file);
  if (pathOfText(text) == file) return {std::move(text), nullptr};
  // Shared ownership lets the reading be copied, as std::function requires, with the descriptor
  // staying open until the last copy is gone.
  auto held = std::make_shared<OpenablePath>(file);
  return {held->text(), held};
}

Mp3TagFields mp3FieldsOf(const Id3Fields& t) {
  return {t.title, t.artist, t.album, t.comment, t.year, genreAsListed(t.genre), t.copyrighted};
}
}  // namespace

AdapterTagSource::AdapterTagSource(std::function<std::unique_ptr<Id3TagReader>()> makeReader, MediaPlayer& measuring)
    : makeReader_(std::move(makeReader)), measuring_(measuring) {}

TagReading AdapterTagSource::detachedReading(const std::filesystem::path& file, TagKind kind) {
  const ReadablePath path = readablePath(file);
  switch (kind) {
    case TagKind::Mp3: {
      if (path.text.isEmpty()) return [] { return FileTagFields{TagKind::Mp3, std::nullopt, std::nullopt}; };
      // The reader is a temporary that is gone after this statement, so the task it gives must not
      // depend on it.
      auto reading = makeReader_()->tagReading(path.text);
      // held is not used in the body, but it must stay captured: it keeps the path text valid
      // until the task is destroyed.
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
  // The task runs at once on the calling thread, with no time limit.
  return detachedReading(file, TagKind::Mp3)().mp3;
}

std::optional<WmaInfoFields> AdapterTagSource::readWma(const std::filesystem::path& file) {
  return detachedReading(file, TagKind::Wma)().wma;
}

TagFieldTexts tagFieldsShown(SearchTagSource& source, const std::filesystem::path& file, TagKind kind) {
  return tagFieldTextsOf(readFileTags(source, file, kind));
}

TagFieldTexts tagFieldTextsOf(const FileTagFields& read) {
  TagFieldTexts out;
  out.genre = genreListEntries().front();
  // A value made up of the single character 26 is shown as empty.
  auto present = [](const QString& v) { return v == QString(QChar(26)) ? QString() : v; };
  if (const auto& t = read.mp3) {
    out.title = present(t->title);
    out.artist = present(t->artist);
    out.album = present(t->album);
    out.copyright = t->copyrighted ? QStringLiteral("True") : QStringLiteral("False");
    out.description = present(t->comment);
    out.year = present(t->year);
    if (genreListEntries().contains(t->genre)) out.genre = t->genre;
  } else if (const auto& i = read.wma) {
    // Trimming comes first, so a lone character 26 among blanks is also shown as empty.
    out.title = present(trimBlanks(i->title));
    out.artist = present(trimBlanks(i->author));
    out.copyright = present(trimBlanks(i->copyright));
    out.description = present(trimBlanks(i->description));
  }
  return out;
}
