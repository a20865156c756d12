#pragma once
// The scriptable fake of formats/id3_tag.h, for tests and benchmarks.
#include "formats/id3_tag.h"

// Answers what the test put into `tags` per file name; a file not listed cannot be read.
class FakeId3TagReader : public Id3TagReader {
 public:
  QVector<std::pair<QString, Id3Fields>> tags;
  int reads = 0;
  bool readTag() override;
  // The scripted fields of `path`; counted as a read.
  std::function<std::optional<Id3Fields>()> tagReading(const QString& path) override;
  QString title() const override { return cur_.title; }
  QString artist() const override { return cur_.artist; }
  QString album() const override { return cur_.album; }
  QString year() const override { return cur_.year; }
  QString comment() const override { return cur_.comment; }
  QString genre() const override { return cur_.genre; }
  int track() const override { return cur_.track; }
  bool copyrighted() const override { return cur_.copyrighted; }
  int tagVersion() const override { return cur_.tagVersion; }
  int frameCount() const override { return int(cur_.frames.size()); }
  QString frameID(int i) const override { return i >= 1 && i <= frameCount() ? cur_.frames[i - 1].first : QString(); }
  QString frameText(int i) const override { return i >= 1 && i <= frameCount() ? cur_.frames[i - 1].second : QString(); }

 private:
  Id3Fields cur_;
};
