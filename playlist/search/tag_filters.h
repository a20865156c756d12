#pragma once
// The tag filters of the file search and the tag fields a result shows: what is read of an MP3
// file's ID3 tag (ID3v1 and ID3v2) and of a WMA file's information strings, and when a file passes.
// A file passes a filter when its value, upper-cased, contains the filter (upper-cased and trimmed)
// as one piece; an empty filter passes every file. Genres are compared as the genre list names them.
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class Id3TagReader;
class MediaPlayer;

// The seven fields of the tag filter frame, in their order.
struct TagFieldTexts {
  QString title, artist, album, copyright, description, year, genre;
  bool operator==(const TagFieldTexts&) const = default;
};

// The filters of a run: each field upper-cased and trimmed, the title cut to 30 characters, the
// genre "[none]" made empty.
using TagFilters = TagFieldTexts;
TagFilters readTagFilters(const TagFieldTexts& fields);

// Leading and trailing blanks (space characters only) removed.
QString trimBlanks(const QString& text);
bool filterPasses(const QString& value, const QString& filter);

// What the search reads of a file.
struct Mp3TagFields {
  QString title, artist, album, comment, year, genre;  // the genre as the genre list names it
  bool copyrighted = false;
};
struct WmaInfoFields {
  QString title, author, copyright, description;
};

bool mp3Passes(const Mp3TagFields& tag, const TagFilters& filters);
// Album, year and genre do not apply to WMA files.
bool wmaPasses(const WmaInfoFields& info, const TagFilters& filters);

// Which reading a file gets, by its extension: "MP3", "WMA" or none.
enum class TagKind { None, Mp3, Wma };
TagKind tagKindOf(const QString& extension);

// What the reading of one file gave: its kind's fields, or nothing when it could not be read.
struct FileTagFields {
  TagKind kind = TagKind::None;
  std::optional<Mp3TagFields> mp3;
  std::optional<WmaInfoFields> wma;
};
// A file passes when its kind has no fields to test, or its fields were read and pass.
bool tagsPass(const FileTagFields& tags, const TagFilters& filters);

// The reading of one file as a task that needs nothing of the source that made it: it may run on
// a probe worker (platform/probe_worker.h) and outlive the source.
using TagReading = std::function<FileTagFields()>;

// A search asks its source on the search's own worker thread, one call at a time; a click on a
// result asks on the GUI thread.
class SearchTagSource {
 public:
  virtual ~SearchTagSource() = default;
  // The fields of an MP3 file's tag; nothing when the file or its tag cannot be read.
  virtual std::optional<Mp3TagFields> readMp3(const std::filesystem::path& file) = 0;
  // The information strings of a WMA file; nothing when it cannot be loaded.
  virtual std::optional<WmaInfoFields> readWma(const std::filesystem::path& file) = 0;
  // The same reading of `file` (by `kind`) as a detached task, so that no file holds up the thread
  // that asks; null when this source is read only where it stands (readMp3 and readWma then).
  virtual TagReading detachedReading(const std::filesystem::path& file, TagKind kind) = 0;
};

// How long one file's reading may take before the file counts as one that cannot be read.
constexpr std::chrono::milliseconds kTagReadBudget{3000};

// Reads `file` by `kind`: on a probe worker when the source gives a detached reading, waiting at
// most kTagReadBudget for it; else here.
FileTagFields readFileTags(SearchTagSource& source, const std::filesystem::path& file, TagKind kind);

// Over the tag adapter, with a new tag reader for every file so that nothing carries over from one
// file to the next, and over a measuring media player's clip information for WMA files; both give
// readings that run anywhere, so every reading here is detached. Only regular files are opened;
// names that are not valid UTF-8 are opened as well.
class AdapterTagSource : public SearchTagSource {
 public:
  AdapterTagSource(std::function<std::unique_ptr<Id3TagReader>()> makeReader, MediaPlayer& measuring);
  std::optional<Mp3TagFields> readMp3(const std::filesystem::path& file) override;
  std::optional<WmaInfoFields> readWma(const std::filesystem::path& file) override;
  TagReading detachedReading(const std::filesystem::path& file, TagKind kind) override;

 private:
  std::function<std::unique_ptr<Id3TagReader>()> makeReader_;
  MediaPlayer& measuring_;
};

// The fields a click on a result fills from the file's tag ("True"/"False" for the MP3 copyright
// flag; WMA strings trimmed, album, year and genre empty; other files nothing). The genre is the
// list's entry, "[none]" when the tag's genre is none of them.
TagFieldTexts tagFieldTextsOf(const FileTagFields& read);
// The same, read as readFileTags reads.
TagFieldTexts tagFieldsShown(SearchTagSource& source, const std::filesystem::path& file, TagKind kind);
