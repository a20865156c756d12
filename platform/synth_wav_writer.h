#pragma once
// A 16-bit stereo WAV written as the synth renders its sound; its sizes are brought up to date
// every second and when the output pauses, so the file is whole whenever the program stops writing.
#include <QString>
#include <cstdint>

class SynthWavWriter {
 public:
  SynthWavWriter(const QString& path, int rate);
  ~SynthWavWriter();
  SynthWavWriter(const SynthWavWriter&) = delete;
  SynthWavWriter& operator=(const SynthWavWriter&) = delete;
  bool ok() const { return fd_ >= 0; }
  void write(const float* left, const float* right, int frames);
  void writeHeader();

 private:
  int fd_ = -1;
  int rate_;
  uint32_t frames_ = 0;
  uint32_t framesAtHeader_ = 0;
};
