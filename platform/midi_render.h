#pragma once
// Offline rendering of a MIDI queue through the built-in synth, without real time: a song is
// queued here exactly as into a MidiOutput and rendered to PCM in memory or to a WAV file, so
// that its sound can be measured. Deterministic: no reverb or chorus, a fresh synth state for
// every render, messages in the port's own play order.
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/midi_schedule.h"
#include "platform/midi_sink.h"

struct RenderedAudio {
  int sampleRate = 44100;
  std::vector<float> left, right;

  double durationMs() const { return left.empty() ? 0.0 : left.size() * 1000.0 / sampleRate; }
  // Largest absolute sample over [fromMs, toMs) (toMs < 0: to the end).
  double peak(double fromMs = 0, double toMs = -1) const;
  // Root mean square over [fromMs, toMs) of both channels.
  double rms(double fromMs = 0, double toMs = -1) const;
  // 16-bit stereo PCM WAV, written whole (temporary file, then rename).
  bool writeWav(const QString& path, QString* error = nullptr) const;
};

struct MidiRenderOptions {
  int sampleRate = 44100;
  int speedValue = 0;        // -300..300, as the port's speed
  int tailMs = 1000;         // rendered after the last message
  QString soundFont;         // empty: the built-in synth's SoundFont
  int maxMs = 600000;        // longer renders are refused (memory)
};

class MidiOfflineRender : public MidiEventSink {
 public:
  void queue(int64_t timeStampMs, uint8_t status, uint8_t data1, uint8_t data2, int32_t userValue) override;
  // A pass or a slice is taken message by message, as queue() takes it: a render sorts its queue
  // only when it plays it.
  void queueInOrder(std::vector<MidiQueuedMessage>& messages) override;
  void appendInOrder(std::vector<MidiQueuedMessage>& messages, bool more) override;
  // A render's queue is not played while it grows: nothing to keep in place.
  void reserveQueue(size_t) override {}
  // A render is filled and then played whole, never by slices that could outlive a clear.
  uint64_t queueEpoch() const override { return 0; }
  void clearQueue() override;
  // Sent before the queue, at time 0.
  void send(uint8_t status, uint8_t data1, uint8_t data2) override;
  // A render plays every message it is given: a switched-off channel comes already silenced.
  ChannelSilencer* channelSilencer() override { return nullptr; }

  // The accepted messages in play order (the order render() sends them).
  std::vector<MidiQueuedMessage> playOrder() const;
  int rejectedCount() const { return rejected_; }

  // False with `error` set when no synth or SoundFont is available.
  bool render(RenderedAudio& out, const MidiRenderOptions& options = {}, QString* error = nullptr) const;

 private:
  std::vector<MidiQueuedMessage> immediate_;
  std::vector<MidiQueuedMessage> queue_;
  uint32_t seq_ = 0;
  int rejected_ = 0;
};
