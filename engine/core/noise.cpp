#include "engine/core/noise.h"

#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// floorf without the call: exact for every float (a float of magnitude
// 2^23 or more is whole already; -0 stays -0, and the floor of any other
// number has the number's sign).
inline float Floor(float x) {
  if (!(std::fabs(x) < 8388608.0f)) return x;
  const float t = static_cast<float>(static_cast<int>(x));
  return std::copysign(t - static_cast<float>(t > x), x);
}

// The four corners of a lattice cell go through the hash side by side, one
// lane each (SSE2 on a PC, NEON on a phone: plain vector arithmetic, no
// library calls). Each lane does what glm does in its order of operations,
// so the result is bit for bit glm's.
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

inline F4 Splat(float v) { return F4{v, v, v, v}; }

// Floor of lanes known to lie well inside the int range (the hash's own
// numbers: under 2^23 for any position under 2^23).
inline F4 Floor4(F4 x) {
  const F4 t = __builtin_convertvector(__builtin_convertvector(x, I4), F4);
  // A true comparison is all ones, -1 as an int: one less where t is above.
  const F4 f = t + __builtin_convertvector(t > x, F4);
  const I4 sign = reinterpret_cast<I4>(x) & I4{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  return reinterpret_cast<F4>((reinterpret_cast<I4>(f) & I4{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}) | sign);
}

inline F4 Abs4(F4 x) {
  return reinterpret_cast<F4>(reinterpret_cast<I4>(x) & I4{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX});
}

inline F4 Mod289(F4 x) { return x - Floor4(x * Splat(1.0f / 289.0f)) * Splat(289.0f); }
inline F4 Permute(F4 x) { return Mod289(((x * Splat(34.0f)) + Splat(1.0f)) * x); }
inline float Wrap289(float x) { return x - 289.0f * Floor(x / 289.0f); }
inline float Fade(float t) { return (t * t * t) * (t * (t * 6.0f - 15.0f) + 10.0f); }
inline float Mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }

}  // namespace

float Perlin(glm::vec2 p) {
  const float x0 = Floor(p.x), y0 = Floor(p.y);
  const float fx0 = p.x - x0, fy0 = p.y - y0;
  const float fx1 = fx0 - 1.0f, fy1 = fy0 - 1.0f;
  const float ix0 = Wrap289(x0), iy0 = Wrap289(y0);
  const float ix1 = Wrap289(x0 + 1.0f), iy1 = Wrap289(y0 + 1.0f);
  // Lanes: corners (0,0), (1,0), (0,1), (1,1).
  const F4 ix{ix0, ix1, ix0, ix1}, iy{iy0, iy0, iy1, iy1};
  const F4 fx{fx0, fx1, fx0, fx1}, fy{fy0, fy0, fy1, fy1};
  const F4 i = Permute(Permute(ix) + iy);
  const F4 q = i / Splat(41.0f);
  F4 gx = Splat(2.0f) * (q - Floor4(q)) - Splat(1.0f);
  const F4 gy = Abs4(gx) - Splat(0.5f);
  gx = gx - Floor4(gx + Splat(0.5f));
  const F4 norm =
      Splat(static_cast<float>(1.79284291400159)) - Splat(static_cast<float>(0.85373472095314)) * (gx * gx + gy * gy);
  const F4 n = (gx * norm) * fx + (gy * norm) * fy;
  const float u = Fade(fx0), v = Fade(fy0);
  return 2.3f * Mix(Mix(n[0], n[1], u), Mix(n[2], n[3], u), v);
}

}  // namespace engine
