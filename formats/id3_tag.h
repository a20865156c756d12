#pragma once
// The ID3 tag control: an MP3 file's tag fields, its copyright flag, the tag version and, for
// ID3v2 tags, the frame list. Real backend: TagLib (ID3v1 and ID3v2, frames by id), reading only
// the ends of a file within a fixed budget. Fake: scripted.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>

// What a reading of a tag gives (the fields as the reader's accessors give them).
struct Id3Fields {
  QString title, artist, album, year, comment, genre;
  int track = 0;
  bool copyrighted = false;
  int tagVersion = 0;
  QVector<std::pair<QString, QString>> frames;  // id, text
};

class Id3TagReader {
 public:
  virtual ~Id3TagReader() = default;
  void setFileName(const QString& path) { fileName_ = path; }
  QString fileName() const { return fileName_; }  // kept after the reading
  // Reads the file's tag; false when the file cannot be read (every field is then empty).
  virtual bool readTag() = 0;
  // The tag of `path` read as a task that needs nothing of this reader, so that it can run on a
  // probe worker (probe_worker.h) and outlive the reader; nothing when the file or its tag cannot
  // be read. The reader's own fields are left as they are.
  virtual std::function<std::optional<Id3Fields>()> tagReading(const QString& path) = 0;

  // Texts without padding; a field that holds only the character 26 counts as absent.
  virtual QString title() const = 0;
  virtual QString artist() const = 0;
  virtual QString album() const = 0;
  virtual QString year() const = 0;
  virtual QString comment() const = 0;
  virtual QString genre() const = 0;  // the genre's name
  virtual int track() const = 0;      // 0 when absent
  // The copyright bit of the MPEG audio; false when the audio cannot be read.
  virtual bool copyrighted() const = 0;
  // 0 no tag, 1 ID3v1 only, 2 an ID3v2.2 tag, 3 an ID3v2.3 or ID3v2.4 tag.
  virtual int tagVersion() const = 0;
  // The ID3v2 frames in file order, counted from 1; outside the range an empty text.
  virtual int frameCount() const = 0;
  virtual QString frameID(int i) const = 0;
  virtual QString frameText(int i) const = 0;

  // The genre name that a genre frame's text stands for: "(17)", "17" and "(17)Rock" give "Rock",
  // "(RX)" "Remix", "(CR)" "Cover"; any other text is its own name.
  static QString genreName(const QString& text);
  // The ID3v1 genre names by number.
  static QStringList genreNames();
  // The field text as the program takes it: padding and the absent marker removed.
  static QString cleanField(const QString& text);

 private:
  QString fileName_;
};

// An MP3 file's tag as TagLib reads it from the two ends of the file (file_ends.h): the ID3v2 tag
// at its start, ID3v1 or APE at its end, never a search through the whole file. Safe on any thread.
std::optional<Id3Fields> readId3Fields(const QString& path);

class TagLibId3TagReader : public Id3TagReader {
 public:
  bool readTag() override;
  std::function<std::optional<Id3Fields>()> tagReading(const QString& path) override;
  QString title() const override { return f_.title; }
  QString artist() const override { return f_.artist; }
  QString album() const override { return f_.album; }
  QString year() const override { return f_.year; }
  QString comment() const override { return f_.comment; }
  QString genre() const override { return f_.genre; }
  int track() const override { return f_.track; }
  bool copyrighted() const override { return f_.copyrighted; }
  int tagVersion() const override { return f_.tagVersion; }
  int frameCount() const override { return int(f_.frames.size()); }
  QString frameID(int i) const override { return i >= 1 && i <= frameCount() ? f_.frames[i - 1].first : QString(); }
  QString frameText(int i) const override { return i >= 1 && i <= frameCount() ? f_.frames[i - 1].second : QString(); }

 private:
  Id3Fields f_;
};
