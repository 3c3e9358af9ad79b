/*
 * Synthesises a 16-bit sine clip in memory and writes it behind a 44-byte RIFF header. Integers go
 * out in the host's own byte order, which matches the format only on a little-endian machine.
 */
#pragma once
// Writes small PCM .wav files for the clip-loading tests, independent of the
// decoder under test.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kesto_test {

inline void WriteTestWav(const std::filesystem::path& file, double seconds, int rate = 8000, int channels = 1) {
  // Rounded rather than truncated, so a product just below a whole number keeps its last frame.
  // For example, 0.5 s at 8000 Hz in stereo gives 4000 frames, 8000 samples and 16000 data bytes.
  const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  // Samples are interleaved by frame, and each channel has its own pitch, so mixed-up channels can
  // be told apart.
  for (std::uint32_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      pcm[f * static_cast<std::uint32_t>(channels) + static_cast<std::uint32_t>(c)] =
          static_cast<std::int16_t>(8000.0 * std::sin(f * 0.05 * (c + 1)));
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(pcm.size() * 2);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  u32(36 + data_bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * channels * 2));
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(data_bytes);
  out.write(reinterpret_cast<const char*>(pcm.data()), data_bytes);
}

// A clip in memory of the given length (8 kHz mono).
inline std::vector<std::int16_t> Silence(double seconds) {
  return std::vector<std::int16_t>(static_cast<std::size_t>(std::lround(seconds * 8000)), 0);
}

}  // namespace kesto_test
