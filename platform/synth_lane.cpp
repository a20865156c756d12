#include <algorithm>
#include <atomic>
#include <cstdint>

#include "formats/midi_constants.h"
#include "platform/synth_engine.h"
#include "platform/synth_lane_state.h"

namespace {
constexpr int kBlockBudget = 1024;       // messages one block hands over at most; a burst spreads
constexpr int kSilenceAfterLastMs = 100; // silence that counts as the sound having died away
constexpr int kLongestTailMs = 3000;
constexpr int kSerialShift = 44;
constexpr uint64_t kCountMask = (uint64_t(1) << kSerialShift) - 1;
uint64_t packProgress(uint32_t serial, size_t count) {
  return (uint64_t(serial & 0xFFFFF) << kSerialShift) | (uint64_t(count) & kCountMask);
}
}  // namespace

SynthLane::SynthLane(std::shared_ptr<SynthEngine> engine, SynthLaneState* state)
    : engine_(std::move(engine)), s_(state) {}

SynthLane::~SynthLane() {
  engine_->unregisterLane(s_);
  // A start of this lane claimed the song played ahead and never began: nothing takes it now.
  if (claimed_) engine_->endPlayAhead(true);
}

void SynthLane::setMutedChannels(const std::atomic<uint16_t>* mask) { s_->muted.store(mask); }

void SynthLane::beginWrite() { beginWantedWrite(*s_); }

void SynthLane::endWrite() { endWantedWrite(*s_); }

void SynthLane::publish(const MidiQueuedMessage* messages, size_t count, bool newStart, uint64_t ticket,
                        SynthLaneState* takesOver, bool continuesIt) {
  // A lane played ahead that an earlier start claimed and the render loop has not taken yet (that
  // start was replaced before it began): this one takes it, and cuts it, so that it never plays on
  // beside this lane.
  if (newStart && !takesOver && claimed_ && !claimed_->retired.load(std::memory_order_acquire)) takesOver = claimed_;
  if (newStart) claimed_ = takesOver;
  beginWrite();
  if (newStart) {
    s_->takesOver.store(takesOver, std::memory_order_relaxed);
    s_->continuesIt.store(takesOver && continuesIt, std::memory_order_relaxed);
    messages_ = messages;
    count_ = count;
    gateFrom_ = SIZE_MAX;
    gateTicket_ = 0;
    s_->complete.store(true, std::memory_order_relaxed);
    s_->gateFrom.store(gateFrom_, std::memory_order_relaxed);
    s_->gateTicket.store(gateTicket_, std::memory_order_relaxed);
    // 0 names no start, also in the 20 bits the progress carries.
    if ((++serial_ & 0xFFFFF) == 0) ++serial_;
    s_->messages.store(messages, std::memory_order_relaxed);
    s_->count.store(count, std::memory_order_relaxed);
    s_->ticket.store(ticket, std::memory_order_relaxed);
    s_->serial.store(serial_, std::memory_order_relaxed);
  }
  s_->centi.store(centi_, std::memory_order_relaxed);
  s_->paused.store(paused_, std::memory_order_relaxed);
  endWrite();
}

void SynthLane::extend(const MidiQueuedMessage* messages, size_t count, bool complete) {
  if (!messages_ || !messages || count < count_) return;
  if (count > count_) {
    const uint64_t ticket = engine_->requestPresets(
        engine_->presetsOfQueue(messages + count_, count - count_, s_->channelBase, &programmed_));
    const uint64_t done = engine_->presetsDone_.load(std::memory_order_acquire);
    if (ticket > done) {
      if (gateTicket_ <= done) gateFrom_ = count_;
      gateTicket_ = std::max(gateTicket_, ticket);
    }
  }
  const bool moved = messages != messages_;
  messages_ = messages;
  count_ = count;
  beginWrite();
  s_->messages.store(messages, std::memory_order_relaxed);
  s_->count.store(count, std::memory_order_relaxed);
  s_->complete.store(complete, std::memory_order_relaxed);
  s_->gateFrom.store(gateFrom_, std::memory_order_relaxed);
  s_->gateTicket.store(gateTicket_, std::memory_order_relaxed);
  endWrite();
  // A render loop that may still read the old place is done with it once its buffer is.
  if (moved) engine_->quiesce();
  engine_->wake();
}

void SynthLane::start(const MidiQueuedMessage* messages, size_t count, int centiFactor) {
  // An empty queue still starts (and ends at once); only a stop names no messages.
  static const MidiQueuedMessage none{};
  if (!messages) {
    messages = &none;
    count = 0;
  }
  centi_ = centiFactor > 0 ? centiFactor : 100;
  paused_ = false;
  // Whatever is still loading would hold the synth's lock under the song's first notes: the
  // queue's clock starts once it is done.
  programmed_ = 0;
  const uint64_t ticket =
      std::max(engine_->requestPresets(engine_->presetsOfQueue(messages, count, s_->channelBase, &programmed_)),
               engine_->presetsAsked());
  bool continuesIt = false;
  SynthLaneState* ahead = engine_->claimPlayAhead(s_->channelBase, messages, count, &continuesIt);
  publish(messages, count, true, ticket, ahead, continuesIt);
  engine_->load();
  engine_->wake();
}

void SynthLane::setSpeed(int centiFactor) {
  if (centiFactor <= 0) return;
  centi_ = centiFactor;
  publish(nullptr, 0, false, 0, nullptr, false);
}

void SynthLane::pause() {
  paused_ = true;
  publish(nullptr, 0, false, 0, nullptr, false);
}

void SynthLane::resume() {
  paused_ = false;
  publish(nullptr, 0, false, 0, nullptr, false);
  engine_->wake();
}

void SynthLane::stop() {
  paused_ = false;
  publish(nullptr, 0, true, 0, nullptr, false);
  engine_->quiesce();
}

size_t SynthLane::dispatched() const {
  if (!messages_) return 0;
  const uint64_t p = s_->progress.load(std::memory_order_acquire);
  if ((p >> kSerialShift) != (serial_ & 0xFFFFF)) return 0;
  return size_t(p & kCountMask);
}

double SynthLane::positionMs() const {
  if (!messages_ || s_->appliedSerial.load(std::memory_order_acquire) != serial_) return 0;
  return double(s_->positionNs.load(std::memory_order_relaxed)) / 1e6;
}

bool SynthLane::waiting() const {
  return messages_ && s_->appliedSerial.load(std::memory_order_acquire) != serial_ &&
         engine_->state() != SynthEngine::State::Failed;
}

bool SynthLane::fallenSilent() const {
  // A synth that could not load sounds nothing: there is no tail to wait for.
  return messages_ && (s_->silentSerial.load(std::memory_order_acquire) == serial_ ||
                       engine_->state() == SynthEngine::State::Failed);
}
// ---------------------------------------------------------------------------------------------
// The render loop's side of a lane: before each block it takes the lane's wanted state and hands
// the synth the lane's messages due within the block.

void SynthEngine::renderLane(SynthLaneState& l, int64_t frame) {
  const uint32_t s1 = l.seq.load(std::memory_order_acquire);
  if (s1 & 1) return;  // being written: this block leaves the lane alone
  const MidiQueuedMessage* messages = l.messages.load(std::memory_order_relaxed);
  const size_t count = l.count.load(std::memory_order_relaxed);
  const uint32_t serial = l.serial.load(std::memory_order_relaxed);
  const uint64_t ticket = l.ticket.load(std::memory_order_relaxed);
  const int centi = l.centi.load(std::memory_order_relaxed);
  const bool paused = l.paused.load(std::memory_order_relaxed);
  const bool complete = l.complete.load(std::memory_order_relaxed);
  const size_t gateFrom = l.gateFrom.load(std::memory_order_relaxed);
  const uint64_t gateTicket = l.gateTicket.load(std::memory_order_relaxed);
  SynthLaneState* const takesOver = l.takesOver.load(std::memory_order_relaxed);
  const bool continuesIt = l.continuesIt.load(std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (l.seq.load(std::memory_order_relaxed) != s1) return;
  if (l.retired.load(std::memory_order_relaxed)) return;

  const int rate = options_.sampleRate;
  auto queueAt = [&](int64_t f) {
    return l.curPaused ? l.anchorQueueNs : synthQueueNsAt(l.anchorQueueNs, l.anchorFrame, f, l.curCenti, rate);
  };
  bool changed = false;
  if (serial != l.curSerial) {
    l.cur = nullptr;
    if (messages && ticket > presetsDone_.load(std::memory_order_acquire)) return;  // instruments still loading
    l.curSerial = serial;
    l.cur = messages;
    l.curCount = messages ? count : 0;
    l.next = 0;
    l.anchorFrame = frame;
    l.anchorQueueNs = 0;
    l.curCenti = centi;
    l.curPaused = paused;
    l.finished = l.silentDone = false;
    if (takesOver && !takesOver->retired.load(std::memory_order_relaxed)) takeOver(l, *takesOver, continuesIt, frame);
    l.positionNs.store(queueAt(frame), std::memory_order_relaxed);
    l.progress.store(packProgress(serial, l.next), std::memory_order_release);
    if (l.silentDone) l.silentSerial.store(serial, std::memory_order_release);
    l.appliedSerial.store(serial, std::memory_order_release);
    changed = messages != nullptr;
  } else if (l.cur && messages) {
    // The same queue, grown (perhaps moved).
    l.cur = messages;
    if (count > l.curCount && !l.silentDone) l.finished = false;
    l.curCount = count;
  }
  if (l.cur) {
    l.curComplete = complete;
    l.curGateFrom = gateFrom;
    l.curGateTicket = gateTicket;
    if (!complete && !l.silentDone) l.finished = false;
  }
  if (!l.cur) return;
  if (centi != l.curCenti) {
    if (!l.curPaused) {
      l.anchorQueueNs = queueAt(frame);
      l.anchorFrame = frame;
    }
    l.curCenti = centi;
  }
  if (paused != l.curPaused) {
    if (paused) {
      l.anchorQueueNs = queueAt(frame);
      l.curPaused = true;
      l.positionNs.store(l.anchorQueueNs, std::memory_order_relaxed);
    } else {
      l.anchorFrame = frame;
      l.curPaused = false;
    }
  }
  if (!l.curPaused) {
    const int64_t end = queueAt(frame + kBlock);
    const std::atomic<uint16_t>* mutedMask = l.muted.load(std::memory_order_relaxed);
    const uint16_t muted = mutedMask ? mutedMask->load(std::memory_order_relaxed) : 0;
    int budget = kBlockBudget;
    const bool gated = l.curGateTicket > presetsDone_.load(std::memory_order_acquire);
    while (l.next < l.curCount && budget-- > 0) {
      if (gated && l.next >= l.curGateFrom) break;  // its instruments are still loading
      const MidiQueuedMessage& m = l.cur[l.next];
      if (m.timeMs * 1000000 >= end) break;
      const uint8_t kind = midi::kindOf(m.status);
      if (!(muted & (1u << (m.status & 0x0F))))
        dispatch(frame, l.channelBase, m.status, m.data1, m.data2);
      else if (kind == midi::kControlChange && m.data1 == midi::kVolume)
        dispatch(frame, l.channelBase, m.status, midi::kVolume, 0);
      else if (!(kind == midi::kNoteOn && m.data2 > 0))
        dispatch(frame, l.channelBase, m.status, m.data1, m.data2);
      ++l.next;
      changed = true;
    }
    if (changed) l.progress.store(packProgress(l.curSerial, l.next), std::memory_order_release);
    l.positionNs.store(queueAt(frame), std::memory_order_relaxed);
    if (!l.finished && l.next >= l.curCount && l.curComplete) {
      l.finished = true;
      l.finishedFrame = frame;
    }
    if (l.finished && !l.silentDone) {
      const int64_t since = frame - l.finishedFrame;
      const int64_t quiet = int64_t(kSilenceAfterLastMs) * rate / 1000;
      if ((since >= quiet && silentFrames_ >= quiet) || since >= int64_t(kLongestTailMs) * rate / 1000) {
        l.silentDone = true;
        l.silentSerial.store(l.curSerial, std::memory_order_release);
        changed = true;
      }
    }
  }
  if (changed && l.changed) l.changed();
}

void SynthEngine::takeOver(SynthLaneState& l, SynthLaneState& ahead, bool continuesIt, int64_t frame) {
  // Both lanes are this thread's between blocks: whatever the lane ahead dispatched, in this block
  // too, is behind the cursor this lane takes, and it dispatches nothing more.
  ahead.retired.store(true, std::memory_order_release);
  if (!continuesIt) {
    // Another song on the bank: the one played ahead leaves nothing sounding, nor its controllers.
    for (uint8_t ch = 0; ch < midi::kChannels; ++ch) {
      const uint8_t cc = uint8_t(midi::kControlChange | ch);
      dispatch(frame, ahead.channelBase, cc, midi::kAllNotesOff, 0);
      dispatch(frame, ahead.channelBase, cc, midi::kAllSoundOff, 0);
      dispatch(frame, ahead.channelBase, cc, midi::kResetControllers, 0);
    }
    return;
  }
  if (!l.cur || !ahead.cur) return;  // it had not begun: this start is its beginning
  l.next = std::min(ahead.next, l.curCount);
  l.anchorFrame = ahead.anchorFrame;
  l.anchorQueueNs = ahead.anchorQueueNs;
  l.curCenti = ahead.curCenti;
  l.curPaused = ahead.curPaused;
  l.finished = ahead.finished;
  l.finishedFrame = ahead.finishedFrame;
  l.silentDone = ahead.silentDone;
}
