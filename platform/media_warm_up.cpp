#include "platform/media_warm_up.h"

#include "platform/media_stream.h"
#include "platform/warm_up_thread.h"

void Warm_Up_Media_Framework() {
  static WarmUpThread thread;
  thread.startOnce([] { ensureGstreamer(nullptr); });
}
