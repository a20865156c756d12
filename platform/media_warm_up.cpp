#include "platform/media_warm_up.h"

#include <thread>

#include "platform/media_stream.h"

namespace {
// Joined when the process ends, so the initialisation is never cut off half-way.
struct WarmUpThread {
  std::thread thread;
  ~WarmUpThread() {
    if (thread.joinable()) thread.join();
  }
};
WarmUpThread& warmUpThread() {
  static WarmUpThread t;
  return t;
}
}  // namespace

void Warm_Up_Media_Framework() {
  WarmUpThread& t = warmUpThread();
  if (!t.thread.joinable()) t.thread = std::thread([] { ensureGstreamer(nullptr); });
}
