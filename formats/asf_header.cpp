/*
 * Checks that the header at the start of an ASF file is well formed before its tags are read. One
 * entry point takes the header's length from its first bytes, so a caller can tell how many bytes
 * to supply; the other needs the whole header in the buffer and walks its objects. Each object's
 * size must fit its parent, and the description objects are followed down to their single values.
 * Nothing is extracted or changed: one length that does not add up makes the whole header unsound.
 */
#include "formats/asf_header.h"

#include <cstring>

namespace {
const char kHeaderGuid[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
const char kContentDescriptionGuid[] = "\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
const char kExtendedContentGuid[] = "\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50";
const char kHeaderExtensionGuid[] = "\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65";
const char kMetadataGuid[] = "\xEA\xCB\xF8\xC5\xAF\x5B\x77\x48\x84\x67\xAA\x8C\x44\xFA\x4C\xCA";
const char kMetadataLibraryGuid[] = "\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54";

constexpr qint64 kObjectHeader = 24;  // GUID and size

// Little-endian reads inside [begin, end); each fails (false) past the end.
class Reader {
 public:
  // Keeps a bare pointer into `bytes`, which must outlive the reader; begin and end must lie
  // inside it.
  Reader(const QByteArray& bytes, qint64 begin, qint64 end)
      : p_(reinterpret_cast<const unsigned char*>(bytes.constData())), at_(begin), end_(end) {}
  bool skip(qint64 n) {
    // Compares with what is left instead of adding to at_, so a huge n cannot overflow.
    if (n < 0 || end_ - at_ < n) return false;
    at_ += n;
    return true;
  }
  bool number(int width, quint64* v) {
    if (end_ - at_ < width) return false;
    *v = 0;
    // Starts from the last byte, the most significant: 2C 01 gives 0x01 << 8 | 0x2C = 300.
    for (int i = width - 1; i >= 0; --i) *v = *v << 8 | p_[at_ + i];
    at_ += width;
    return true;
  }
  bool guidIs(const char* guid) const { return end_ - at_ >= 16 && std::memcmp(p_ + at_, guid, 16) == 0; }
  bool atEnd() const { return at_ == end_; }
  qint64 at() const { return at_; }

 private:
  const unsigned char* p_;
  qint64 at_, end_;
};

// How many bytes an attribute's value takes, by its type; -1 for a type the readers do not know or
// a numeric value whose length is not its type's. `boolWidth`: 4 in the extended content
// description, 2 in the metadata objects.
qint64 valueBytes(quint64 type, quint64 length, qint64 boolWidth) {
  qint64 width = -1;
  switch (type) {
    case 0:  // text
    case 1:  // bytes
    case 6:  // GUID
      return qint64(length);
    case 2: width = boolWidth; break;
    case 3: width = 4; break;
    case 4: width = 8; break;
    case 5: width = 2; break;
    default: return -1;
  }
  return qint64(length) == width ? width : -1;
}

// The object's body, [r.at(), end), holds exactly what the description objects' readers take.
bool contentDescriptionSound(Reader r) {
  // The five lengths stand together ahead of the texts: 4, 0, 0, 0, 2 need a body of exactly 10 +
  // 6 = 16 bytes.
  quint64 total = 0;
  for (int i = 0; i < 5; ++i) {
    quint64 n = 0;
    if (!r.number(2, &n)) return false;
    total += n;
  }
  return r.skip(qint64(total)) && r.atEnd();
}

bool extendedContentSound(Reader r) {
  quint64 count = 0;
  if (!r.number(2, &count)) return false;
  // A count too large for the body ends at the first read past its end.
  for (quint64 i = 0; i < count; ++i) {
    quint64 nameLength = 0, type = 0, length = 0;
    if (!r.number(2, &nameLength) || !r.skip(qint64(nameLength)) || !r.number(2, &type) || !r.number(2, &length))
      return false;
    const qint64 value = valueBytes(type, length, 4);
    if (value < 0 || !r.skip(value)) return false;
  }
  return r.atEnd();
}

bool metadataSound(Reader r) {
  quint64 count = 0;
  if (!r.number(2, &count)) return false;
  for (quint64 i = 0; i < count; ++i) {
    quint64 language = 0, stream = 0, nameLength = 0, type = 0, length = 0;
    // The name is skipped last because its bytes follow all five numbers.
    if (!r.number(2, &language) || !r.number(2, &stream) || !r.number(2, &nameLength) || !r.number(2, &type) ||
        !r.number(4, &length) || !r.skip(qint64(nameLength)))
      return false;
    const qint64 value = valueBytes(type, length, 2);
    if (value < 0 || !r.skip(value)) return false;
  }
  return r.atEnd();
}

// Objects one after the other, filling [begin, end) exactly; `count` of them when not negative.
// `nested`: the objects of the header extension.
bool objectsSound(const QByteArray& bytes, qint64 begin, qint64 end, qint64 count, bool nested) {
  qint64 at = begin, seen = 0;
  while (at < end) {
    Reader head(bytes, at, end);
    const bool contentDescription = head.guidIs(kContentDescriptionGuid);
    const bool extendedContent = head.guidIs(kExtendedContentGuid);
    const bool extension = head.guidIs(kHeaderExtensionGuid);
    const bool metadata = head.guidIs(kMetadataGuid) || head.guidIs(kMetadataLibraryGuid);
    quint64 size = 0;
    // The minimum size also guarantees progress: a size of 0 would keep the loop on the same
    // object forever.
    if (!head.skip(16) || !head.number(8, &size) || size < quint64(kObjectHeader) || size > quint64(end - at))
      return false;
    const qint64 next = at + qint64(size);
    Reader body(bytes, at + kObjectHeader, next);
    if (!nested) {
      if (contentDescription && !contentDescriptionSound(body)) return false;
      if (extendedContent && !extendedContentSound(body)) return false;
      if (extension) {
        quint64 dataSize = 0;
        // The data starts 24 + 22 = 46 bytes into the object, so an extension of size 100 must
        // state 54.
        if (!body.skip(18) || !body.number(4, &dataSize) || dataSize != quint64(next - body.at())) return false;
        // Goes one level deep only, as nested objects never reach this branch.
        if (!objectsSound(bytes, body.at(), next, -1, true)) return false;
      }
    } else if (metadata && !metadataSound(body)) {
      return false;
    }
    at = next;
    ++seen;
  }
  return at == end && (count < 0 || seen == count);
}
}  // namespace

qint64 asfHeaderSize(const QByteArray& head) {
  if (head.size() < 30 || std::memcmp(head.constData(), kHeaderGuid, 16) != 0) return 0;
  Reader r(head, 16, 24);
  quint64 size = 0;
  r.number(8, &size);
  // 0 stands for "no usable header"; the limit also keeps the cast within qint64.
  return size > quint64(1) << 40 ? 0 : qint64(size);
}

bool asfHeaderSound(const QByteArray& head) {
  const qint64 size = asfHeaderSize(head);
  // Bytes after the header are allowed, a header cut short is not.
  if (size < 30 || size > head.size()) return false;
  Reader r(head, 24, 30);
  quint64 count = 0;
  r.number(4, &count);
  return objectsSound(head, 30, size, qint64(count), false);
}
