#pragma once
// The scriptable fake of platform/id3_tag.h, for tests and benchmarks.
#include "platform/id3_tag.h"

// Answers what the test put into `tags` per file name; a file not listed cannot be read.
class FakeId3TagReader : public Id3TagReader {
 public:
  QVector<std::pair<QString, Id3Fields>> tags;
  int reads = 0;
  bool ReadTag() override;
  // The scripted fields of `path`; counted as a read.
  std::function<std::optional<Id3Fields>()> tagReading(const QString& path) override;
  QString Title() const override { return cur_.title; }
  QString Artist() const override { return cur_.artist; }
  QString Album() const override { return cur_.album; }
  QString Year() const override { return cur_.year; }
  QString Comment() const override { return cur_.comment; }
  QString Genre() const override { return cur_.genre; }
  int Track() const override { return cur_.track; }
  bool Copyrighted() const override { return cur_.copyrighted; }
  int TagVersion() const override { return cur_.tagVersion; }
  int FrameCount() const override { return int(cur_.frames.size()); }
  QString FrameID(int i) const override { return i >= 1 && i <= FrameCount() ? cur_.frames[i - 1].first : QString(); }
  QString FrameText(int i) const override { return i >= 1 && i <= FrameCount() ? cur_.frames[i - 1].second : QString(); }

 private:
  Id3Fields cur_;
};
