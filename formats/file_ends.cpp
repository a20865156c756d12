/*
 * Reads the start and end of a file into memory and replays them to TagLib at their real offsets.
 * readTagEnds takes a fixed amount from both ends, then looks in the head for an ID3v2 tag or ASF
 * header that needs a longer one. FileEndsStream owns the resulting parts and keeps a position in
 * file coordinates.
 */
#include "formats/file_ends.h"

#include <algorithm>

#include "formats/asf_header.h"

FileEnds readFileEnds(const RegularFile& file, qint64 headBytes, qint64 tailBytes) {
  FileEnds out;
  out.status = file.status();
  if (!file.isOpen()) return out;
  out.size = file.size();
  headBytes = std::max<qint64>(headBytes, 0);
  tailBytes = std::max<qint64>(tailBytes, 0);
  // When the parts would touch or overlap, one read covers the file and the tail stays empty: 100
  // KB with 64 KB per end is read whole.
  if (out.size <= headBytes + tailBytes) {
    out.head = file.readAt(0, out.size);
  } else {
    out.head = file.readAt(0, headBytes);
    out.tail = file.readAt(out.size - tailBytes, tailBytes);
  }
  // A file that shrank meanwhile, or a read that failed: only the head is known, and it ends there.
  if (qint64(out.tail.size()) != tailBytes) out.tail.clear();
  if (out.tail.isEmpty()) out.size = out.head.size();
  return out;
}

FileEndsStream::FileEndsStream(FileEnds ends, QByteArray name) : ends_(std::move(ends)), name_(std::move(name)) {}

TagLib::ByteVector FileEndsStream::readBlock(unsigned long length) {
  const qint64 at = position_;
  // The 1 GiB cap keeps the count within the unsigned int handed to ByteVector.
  const qint64 want = qint64(std::min<unsigned long>(length, 1UL << 30));
  const QByteArray* part = nullptr;
  qint64 from = 0;
  if (at < qint64(ends_.head.size())) {
    part = &ends_.head;
    from = at;
  } else if (!ends_.tail.isEmpty() && at >= ends_.tailStart()) {
    part = &ends_.tail;
    from = at - ends_.tailStart();
  }
  // In the gap the position does not move, so a repeated read gives nothing again.
  if (!part) return {};
  const qint64 n = std::min<qint64>(want, qint64(part->size()) - from);
  if (n <= 0) return {};  // past the end
  position_ = at + n;
  return TagLib::ByteVector(part->constData() + from, static_cast<unsigned int>(n));
}

void FileEndsStream::seek(long offset, Position p) {
  qint64 base = 0;
  if (p == Current) base = position_;
  else if (p == End) base = ends_.size;
  position_ = std::max<qint64>(0, base + offset);
}

FileEnds readTagEnds(const RegularFile& file) {
  FileEnds ends = readFileEnds(file, kEndBytes, kEndBytes);
  if (ends.whole() || ends.head.size() < 10) return ends;
  const auto* h = reinterpret_cast<const unsigned char*>(ends.head.constData());
  qint64 head = 0;
  if (ends.head.startsWith("ID3")) {
    // The tag's size (syncsafe), its header and footer, and the audio's first frames.
    const qint64 tag = qint64(h[6] & 0x7F) << 21 | qint64(h[7] & 0x7F) << 14 | qint64(h[8] & 0x7F) << 7 | (h[9] & 0x7F);
    // A tag of 100,000 bytes asks for 20 + 100,000 + 16,384 = 116,404 bytes, more than the 65,536
    // already read.
    head = 20 + tag + 16 * 1024;
  } else if (const qint64 header = asfHeaderSize(ends.head)) {
    head = header;
  }
  if (head <= kEndBytes) return ends;
  head = std::min(head, kMaxHeadBytes);
  if (head + kEndBytes >= ends.size) return readFileEnds(file, head, kEndBytes);  // all of it after all
  ends.head = file.readAt(0, head);  // the tail stays as read
  return ends;
}
