// Feeds arbitrary bytes to the settings file reader: what it reads, written and read again, gives
// the very same values, and writing it again gives the very same text. Written over the bytes as
// the file from before (its comments kept in place), the values read back the same as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/settings_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const settings_ini::Values first = settings_ini::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  const QByteArray written = settings_ini::write(first);
  const settings_ini::Values second = settings_ini::parse(written);
  if (second.keys() != first.keys()) abort();
  for (auto it = first.cbegin(); it != first.cend(); ++it)
    if (settings_ini::textOf(second.value(it.key())) != settings_ini::textOf(it.value())) abort();
  if (settings_ini::write(second) != written) abort();
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const settings_ini::Values merged = settings_ini::parse(settings_ini::write(first, input));
  if (merged.keys() != first.keys()) abort();
  for (auto it = first.cbegin(); it != first.cend(); ++it)
    if (settings_ini::textOf(merged.value(it.key())) != settings_ini::textOf(it.value())) abort();
  return 0;
}
