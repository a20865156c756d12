#pragma once
// A lane: written by its port's thread under a sequence lock, read by the render loop. Shared by
// the engine and its lanes only; nothing outside the synth includes it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/midi_schedule.h"

constexpr int kBlock = 64;               // FluidSynth renders and takes events in blocks of 64

struct SynthLaneState {
  std::function<void()> changed;
  int channelBase = 0;
  std::atomic<const std::atomic<uint16_t>*> muted{nullptr};

  // Wanted state (port thread).
  std::atomic<uint32_t> seq{0};
  std::atomic<const MidiQueuedMessage*> messages{nullptr};
  std::atomic<size_t> count{0};
  std::atomic<uint32_t> serial{0};
  std::atomic<uint64_t> ticket{0};
  std::atomic<int> centi{100};
  std::atomic<bool> paused{false};
  std::atomic<bool> complete{true};    // the end of the messages is the end of the queue
  std::atomic<size_t> gateFrom{SIZE_MAX};
  std::atomic<uint64_t> gateTicket{0};
  // With a start: the lane played ahead of its player (SynthEngine::playAheadOfPlayer) that this
  // start takes over, continuing it where it stands (`continuesIt`) or cutting it first.
  std::atomic<SynthLaneState*> takesOver{nullptr};
  std::atomic<bool> continuesIt{false};

  // The render loop's own.
  const MidiQueuedMessage* cur = nullptr;
  size_t curCount = 0, next = 0;
  uint32_t curSerial = 0;
  int64_t anchorFrame = 0, anchorQueueNs = 0;
  int curCenti = 100;
  bool curPaused = false;
  bool curComplete = true;
  size_t curGateFrom = SIZE_MAX;
  uint64_t curGateTicket = 0;
  bool finished = false, silentDone = false;
  int64_t finishedFrame = 0;

  // Published by the render loop.
  std::atomic<uint64_t> progress{0};  // serial in the top 20 bits, messages dispatched below
  std::atomic<int64_t> positionNs{0};
  std::atomic<uint32_t> appliedSerial{0};
  std::atomic<uint32_t> silentSerial{0};
  // Taken over by another lane's start: it plays nothing more.
  std::atomic<bool> retired{false};
};

// The writing side of the wanted state's sequence lock; one thread writes a lane.
inline void beginWantedWrite(SynthLaneState& s) {
  s.seq.store(s.seq.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
}
inline void endWantedWrite(SynthLaneState& s) {
  s.seq.store(s.seq.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}
