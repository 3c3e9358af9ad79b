#include "engine/core/noise.h"

#include <cmath>

namespace engine {

namespace {

// floorf without the call: exact for every float (a float of magnitude
// 2^23 or more is whole already; -0 stays -0).
inline float Floor(float x) {
  if (!(std::fabs(x) < 8388608.0f)) return x;
  const float t = static_cast<float>(static_cast<int>(x));
  const float f = t > x ? t - 1.0f : t;
  return f == 0.0f ? std::copysign(0.0f, x) : f;
}

inline float Fract(float x) { return x - Floor(x); }

// The steps below are glm's, one lane at a time, in its order of operations
// (its constants rounded to float as it rounds them), so the result is
// bit for bit the same.
inline float Mod289(float x) { return x - Floor(x * (1.0f / 289.0f)) * 289.0f; }
inline float Permute(float x) { return Mod289(((x * 34.0f) + 1.0f) * x); }
inline float Wrap289(float x) { return x - 289.0f * Floor(x / 289.0f); }
inline float TaylorInvSqrt(float r) {
  return static_cast<float>(1.79284291400159) - static_cast<float>(0.85373472095314) * r;
}
inline float Fade(float t) { return (t * t * t) * (t * (t * 6.0f - 15.0f) + 10.0f); }
inline float Mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }

// The corner's contribution: its hashed gradient, normalised, dotted with
// the offset from the corner.
inline float Corner(float hash, float fx, float fy) {
  float gx = 2.0f * Fract(hash / 41.0f) - 1.0f;
  const float gy = std::fabs(gx) - 0.5f;
  gx = gx - Floor(gx + 0.5f);
  const float norm = TaylorInvSqrt(gx * gx + gy * gy);
  return (gx * norm) * fx + (gy * norm) * fy;
}

}  // namespace

float Perlin(glm::vec2 p) {
  const float x0 = Floor(p.x), y0 = Floor(p.y);
  const float ix0 = Wrap289(x0), iy0 = Wrap289(y0);
  const float ix1 = Wrap289(x0 + 1.0f), iy1 = Wrap289(y0 + 1.0f);
  const float fx0 = p.x - x0, fy0 = p.y - y0;
  const float fx1 = fx0 - 1.0f, fy1 = fy0 - 1.0f;
  const float px0 = Permute(ix0), px1 = Permute(ix1);
  const float n00 = Corner(Permute(px0 + iy0), fx0, fy0);
  const float n10 = Corner(Permute(px1 + iy0), fx1, fy0);
  const float n01 = Corner(Permute(px0 + iy1), fx0, fy1);
  const float n11 = Corner(Permute(px1 + iy1), fx1, fy1);
  const float u = Fade(fx0), v = Fade(fy0);
  return 2.3f * Mix(Mix(n00, n10, u), Mix(n01, n11, u), v);
}

}  // namespace engine
