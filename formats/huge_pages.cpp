#include "formats/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

void adviseHugePages(const void* data, size_t bytes) {
  constexpr uintptr_t kPage = 4096;
  constexpr size_t kWorthIt = size_t(4) << 20;
  if (!data || bytes < kWorthIt) return;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
  // Only advice: without huge pages the buffer is the same, filled a little slower.
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
