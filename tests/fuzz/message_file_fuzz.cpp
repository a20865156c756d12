// Feeds arbitrary bytes to the message-file reader: the lookup from memory gives for every key what
// a lookup in the text gives, never a value over 299 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/ini_reader.h"
#include "formats/text_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = decodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  for (const char* section : {"msgIT", "msgEN"}) {
    const QHash<QString, QString> all = ini::readSection(text, QString::fromLatin1(section));
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
      if (it.value().size() > ini::kMaxValue) abort();
      QString one;
      if (!ini::findValue(text, QString::fromLatin1(section), it.key(), &one) || one != it.value()) abort();
    }
    QString probe;
    if (ini::findValue(text, QString::fromLatin1(section), QStringLiteral("1022"), &probe) !=
        all.contains(QStringLiteral("1022")))
      abort();
  }
  return 0;
}
