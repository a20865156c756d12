#include "platform/media_error.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "formats/regular_file.h"

namespace {
// Enough for the chunks that recorders and editors put before the format and the data.
constexpr qint64 kWaveHeadBytes = 256 * 1024;
}  // namespace

bool impossibleWaveFormat(const QByteArray& head, qint64 fileSize) {
  if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return false;
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  const qint64 n = head.size();
  bool format = false;
  quint16 blockAlign = 0;
  for (qint64 at = 12; at + 8 <= n;) {
    const quint32 size = qFromLittleEndian<quint32>(p + at + 4);
    const qint64 body = at + 8;
    if (!format && head.mid(at, 4) == "fmt ") {
      // A format chunk too short for its fields leaves them 0, which no format allows.
      uchar f[16] = {};
      const qint64 have = std::min<qint64>({qint64(size), n - body, qint64(sizeof f)});
      if (have > 0) std::memcpy(f, p + body, size_t(have));
      const quint16 channels = qFromLittleEndian<quint16>(f + 2);
      const quint32 rate = qFromLittleEndian<quint32>(f + 4);
      blockAlign = qFromLittleEndian<quint16>(f + 12);
      if (channels == 0 || rate == 0 || blockAlign == 0) return true;
      format = true;
    } else if (head.mid(at, 4) == "data") {
      // A data chunk longer than the file is a cut file, which plays to where it ends; one that
      // claims sound and holds not one block of it has nothing to play.
      return !format || (size > 0 && fileSize - body < blockAlign);
    }
    at = body + qint64(size) + (size & 1);  // chunks are padded to an even size
  }
  return false;
}

MediaError checkMediaFile(const QString& path) {
  const RegularFile file(path);
  return checkMediaFile(file, nullptr);
}

MediaError checkMediaFile(const RegularFile& file, QByteArray* head) {
  switch (file.status()) {
    case FileReadStatus::Ok:
      break;
    case FileReadStatus::NotRegular:
      return {MediaError::FileNotFound, QStringLiteral("not a regular file")};
    case FileReadStatus::AccessDenied:
      return {MediaError::MediumFailed, QStringLiteral("the file cannot be opened")};
    default:
      return {MediaError::FileNotFound, QStringLiteral("the file does not exist")};
  }
  const qint64 size = file.size();
  if (size == 0) return {MediaError::BadContent, QStringLiteral("the file is empty")};
  // A wave header no sound can have (no channels, no rate, data beyond the end) sends decoders
  // into loops of their own; it is refused before any of them sees it.
  const QByteArray bytes = file.readAt(0, kWaveHeadBytes);
  if (impossibleWaveFormat(bytes, size))
    return {MediaError::BadContent, QStringLiteral("the wave header describes no possible sound")};
  if (head) *head = bytes;
  return {};
}

int refusalCode(const QString& path, const QString& reason) {
  if (!reason.startsWith(QLatin1String(kStreamFaultMark))) return MediaError::MediumFailed;
  // The start of the file: enough to know the disk gives it back.
  const FileReadResult r = readRegularFile(path, 64 * 1024, OverLimit::ReadPrefix);
  return r && !r.bytes.isEmpty() ? MediaError::BadContent : MediaError::MediumFailed;
}
