#pragma once
// The header of a WAV file: the canonical 44-byte RIFF/WAVE record, or, when other chunks stand
// before "fmt " (JUNK, LIST, bext, ...), the format and data chunks found by walking the chunks.
// Numbers are little-endian signed integers; the four-character fields are single bytes.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

struct WaveHeader {
  static constexpr int size = 44;
  std::array<char, 4> chunkId{};      // 0: "RIFF"
  std::int32_t riffSize = 0;          // 4
  std::array<char, 4> formType{};     // 8: "WAVE"
  std::array<char, 4> formatId{};     // 12: "fmt "
  std::int32_t formatSize = 0;        // 16
  std::int16_t formatTag = 0;         // 20
  std::int16_t channels = 0;          // 22
  std::int32_t sampleRate = 0;        // 24
  std::int32_t bytesPerSecond = 0;    // 28
  std::int16_t blockAlign = 0;        // 32
  std::int16_t bitsPerSample = 0;     // 34
  std::array<char, 4> dataId{};       // 36: "data"
  std::int32_t dataSize = 0;          // 40

  // "RIFF" at 0 and "WAVE" at 8, exactly (case counts).
  bool isRiffWave() const;
  // The bit rate shown for the file: eight times the bytes per second, without overflow.
  std::int64_t bitRate() const { return std::int64_t(bytesPerSecond) * 8; }

  // Bytes beyond the end of a shorter record read as 0; so do the fields of a format chunk that
  // is not among the bytes.
  static WaveHeader parse(const QByteArray& bytes);
};

// Reads the header from the start of the file (a regular file only); false when the file cannot
// be opened or read.
bool readWaveHeader(const QString& path, WaveHeader* header);
