#pragma once
// The two ends of a media file, read within a fixed byte budget, for the tag and length readers:
// tags stand at the start (ID3v2, the ASF header, the RIFF chunks before the sound) and at the
// end (ID3v1, APE, the last MPEG frame). The reader parses them in memory through a stream that
// keeps the file's own offsets and length; the bytes between the two ends read as nothing, so a
// search for a frame or a tag in a large or junk file stops where the head ends instead of
// reading the whole file. A file no larger than the budget is read whole.
#include <QByteArray>
#include <memory>
#include <taglib/tiostream.h>

#include "formats/regular_file.h"

struct FileEnds {
  FileReadStatus status = FileReadStatus::NotFound;
  qint64 size = 0;    // the file's length
  QByteArray head;    // from offset 0
  QByteArray tail;    // ending at `size`; empty when the head reaches the end
  qint64 tailStart() const { return size - qint64(tail.size()); }
  bool whole() const { return tail.isEmpty() && qint64(head.size()) >= size; }
};

// The first `headBytes` and the last `tailBytes` of an open file (all of it when they meet).
FileEnds readFileEnds(const RegularFile& file, qint64 headBytes, qint64 tailBytes);

// What the tag readers take of a file: 64 KB at each end, more at the start for a larger tag.
constexpr qint64 kEndBytes = 64 * 1024;
// The most a tag at the start may take (a tag with large pictures): beyond it a tag is cut.
constexpr qint64 kMaxHeadBytes = 16 * 1024 * 1024;

// The ends a tag or length reader needs: kEndBytes at each end, the head grown to hold a whole
// ID3v2 tag with some audio after it, or a whole ASF header object (up to kMaxHeadBytes).
FileEnds readTagEnds(const RegularFile& file);

// TagLib's view of the ends: reads inside the head or the tail give their bytes (cut where the
// part ends), reads between them give nothing. Read-only.
class FileEndsStream : public TagLib::IOStream {
 public:
  // `name` only tells TagLib which kind of file it reads.
  FileEndsStream(FileEnds ends, QByteArray name);
  TagLib::FileName name() const override { return name_.constData(); }
  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return true; }
  void seek(long offset, Position p = Beginning) override;
  long tell() const override { return long(position_); }
  long length() override { return long(ends_.size); }
  void truncate(long) override {}

 private:
  FileEnds ends_;
  QByteArray name_;
  qint64 position_ = 0;
};
