#pragma once
// What the song engine needs of a MIDI output port: a time-stamped queue of short messages, each
// carrying a user value that the port hands back when the message sounds, and an immediate send.
// The song port (the real-time scheduler) implements it; tests use a recorder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/midi_schedule.h"

// A port's own silencing of switched-off channels, applied as each message goes out: what is
// already queued for a channel is held back at once, and sounds at once when it is switched on
// again.
class ChannelSilencer {
 public:
  virtual ~ChannelSilencer() = default;
  // Keeps channel ch (1..16) silent while `muted`: its notes are dropped and its volume
  // controllers go out as 0, so the song's own volume events cannot bring it back before it is
  // switched on again.
  virtual void setChannelMuted(int ch, bool muted) = 0;
};

class MidiEventSink {
 public:
  virtual ~MidiEventSink() = default;
  // Queued for `timeStampMs` after Start; accepted while the port is closed, open or stopped.
  virtual void queue(int64_t timeStampMs, uint8_t status, uint8_t data1, uint8_t data2, int32_t userValue) = 0;
  // A whole pass at once, in play order (by time; at equal times note-offs first, then as given;
  // `seq` is not read): as many queue() calls, without their cost for a port that times a queue.
  // `messages` is left empty (its memory may be the port's old queue's).
  virtual void queueInOrder(std::vector<MidiQueuedMessage>& messages) = 0;
  // A queue handed over in slices: `messages` go after what the queue holds, in play order and
  // none before its last, also while it plays. `more`: further slices follow, so the end of what
  // is queued is not the end of the queue yet. Left empty like queueInOrder.
  virtual void appendInOrder(std::vector<MidiQueuedMessage>& messages, bool more) = 0;
  // About how many messages the queue will hold once all its slices are in (a hint, so that a
  // playing queue need not move its memory as it grows).
  virtual void reserveQueue(size_t total) = 0;
  // Changes whenever the queue is emptied (cleared, stopped, closed), and differs between ports:
  // a slice meant for a queue as it was is never appended to another.
  virtual uint64_t queueEpoch() const = 0;
  // Empties the queue.
  virtual void clearQueue() = 0;
  // Goes out at once, also while the queue plays.
  virtual void send(uint8_t status, uint8_t data1, uint8_t data2) = 0;

  // The sink's own silencing of switched-off channels. A sink that has one is given a song's
  // messages unchanged and told through it which channels are off; a sink without one (null) is
  // given the song with those channels already silenced, their notes left out and their volume
  // controllers at 0.
  virtual ChannelSilencer* channelSilencer() = 0;
};
