/*
 * Hands ensureGstreamer to a static thread object, which outlives this call.
 */
#include "platform/media_warm_up.h"

#include "platform/media_stream.h"
#include "platform/warm_up_thread.h"

void warmUpMediaFramework() {
  static WarmUpThread thread;
  thread.startOnce([] { ensureGstreamer(nullptr); });
}
