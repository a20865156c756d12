#pragma once
// A base for the tests' and benchmarks' recording sinks: a pass or a slice goes through queue()
// message by message, as the sink's own queue() records it, and the queue keeps one epoch.
#include <vector>

#include "platform/midi_sink.h"

namespace qvtest {

class ForwardingSink : public MidiEventSink {
 public:
  void queueInOrder(std::vector<MidiQueuedMessage>& messages) override {
    for (const MidiQueuedMessage& m : messages) queue(m.timeMs, m.status, m.data1, m.data2, m.userValue);
    messages.clear();
  }
  void appendInOrder(std::vector<MidiQueuedMessage>& messages, bool) override { queueInOrder(messages); }
  void reserveQueue(size_t) override {}
  uint64_t queueEpoch() const override { return 0; }
};

}  // namespace qvtest
