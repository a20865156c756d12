#pragma once
// Large buffers filled once and at once (a song's events, a song's queue): the kernel is asked to
// back them with huge pages where it can, so that filling them costs one page fault per 2 MB rather
// than one per 4 KB. On a virtual machine a fault costs tens of microseconds, more than reading
// the event that lands in the page.
#include <cstddef>

// `bytes` from `data` (any alignment; buffers below a few megabytes are left alone).
void adviseHugePages(const void* data, size_t bytes);
