#pragma once
// The engine's shared random generator. Integers come from [min, max),
// floats from [min, max]. Seeded from the command line for reproducible runs.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  // Integer in [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // Float in [min, max], both ends included.
  static float Range(float min, float max);
  // Float in [0, 1].
  static float Value();
  static std::uint64_t NextU64();
};

}  // namespace engine
