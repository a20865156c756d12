#include "formats/text_decode.h"

#include <QStringDecoder>

namespace {
// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the C1 controls as most readers do.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

bool isValidUtf8(const QByteArray& bytes) {
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString s = dec.decode(bytes);
  (void)s;
  return !dec.hasError();
}

QString decodeWindows1252(const QByteArray& bytes) {
  QString out;
  out.resize(bytes.size());
  QChar* p = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    p[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
  }
  return out;
}

QString decodeText(const QByteArray& raw) {
  QByteArray bytes = raw;
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  if (isValidUtf8(bytes)) {
    // One mark was the file's; a second one is the text's own first character and stays.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return dec.decode(bytes);
  }
  return decodeWindows1252(bytes);
}

QString decodeLine8bit(QByteArrayView bytes) {
  const QByteArray line = QByteArray::fromRawData(bytes.data(), bytes.size());
  return isValidUtf8(line) ? QString::fromUtf8(line) : decodeWindows1252(line);
}
