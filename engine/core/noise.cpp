#include "engine/core/noise.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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
inline F4 Fade4(F4 t) { return (t * t * t) * (t * (t * Splat(6.0f) - Splat(15.0f)) + Splat(10.0f)); }
inline F4 Mix4(F4 a, F4 b, F4 t) { return a * (Splat(1.0f) - t) + b * t; }

// The gradient of lattice corners with hashes i, scaled as glm weighs the
// offsets to them: a corner adds wx * fx + wy * fy.
inline void Gradient(F4 i, F4& wx, F4& wy) {
  const F4 q = i / Splat(41.0f);
  F4 gx = Splat(2.0f) * (q - Floor4(q)) - Splat(1.0f);
  const F4 gy = Abs4(gx) - Splat(0.5f);
  gx = gx - Floor4(gx + Splat(0.5f));
  const F4 norm =
      Splat(static_cast<float>(1.79284291400159)) - Splat(static_cast<float>(0.85373472095314)) * (gx * gx + gy * gy);
  wx = gx * norm;
  wy = gy * norm;
}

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
  F4 wx, wy;
  Gradient(Permute(Permute(ix) + iy), wx, wy);
  const F4 n = wx * fx + wy * fy;
  const float u = Fade(fx0), v = Fade(fy0);
  return 2.3f * Mix(Mix(n[0], n[1], u), Mix(n[2], n[3], u), v);
}

namespace {

// The hash of a lattice corner in glm's order is Permute(Permute(ix) + iy)
// of whole numbers, ix and iy in 0..288: tabled once, the gradient a corner
// weighs its offset by is two look-ups (the same floats glm works out).
struct Lattice {
  static constexpr int kLow = -289, kHigh = 2 * 289 + 289;  // sums the table covers
  int perm[289];
  glm::vec2 grad[kHigh - kLow];
  bool ok = true;

  Lattice() {
    for (int k = 0; k < 289; k += 4) {
      const F4 ix{float(k), float(k + 1), float(k + 2), float(k + 3)};
      const F4 p = Permute(ix);
      for (int l = 0; l < 4 && k + l < 289; ++l) {
        perm[k + l] = static_cast<int>(p[l]);
        ok = ok && p[l] == static_cast<float>(perm[k + l]) && perm[k + l] >= kLow && perm[k + l] + 288 < kHigh;
      }
    }
    for (int k = kLow; k < kHigh; k += 4) {
      const F4 s{float(k), float(k + 1), float(k + 2), float(k + 3)};
      F4 wx, wy;
      Gradient(Permute(s), wx, wy);
      for (int l = 0; l < 4 && k + l < kHigh; ++l) grad[k + l - kLow] = {wx[l], wy[l]};
    }
  }
  const glm::vec2& Grad(int sum) const { return grad[sum - kLow]; }
};

const Lattice& TheLattice() {
  static const Lattice lattice;
  return lattice;
}

// Within this, a point's lattice corner is whole and wraps to x mod 289
// exactly in glm's float steps, so the wrap can be done without them.
constexpr float kExactWrap = 4194000.0f;

// x mod 289 of whole lanes under kExactWrap: the reciprocal's rounding puts
// the quotient at most one off, which the two corrections take back.
inline I4 WholeMod289(F4 x) {
  F4 r = x - Floor4(x * Splat(1.0f / 289.0f)) * Splat(289.0f);
  r = r + reinterpret_cast<F4>(reinterpret_cast<I4>(Splat(289.0f)) & (r < Splat(0.0f)));
  r = r - reinterpret_cast<F4>(reinterpret_cast<I4>(Splat(289.0f)) & (r >= Splat(289.0f)));
  return __builtin_convertvector(r, I4);
}

inline I4 Next289(I4 i) {
  const I4 one{1, 1, 1, 1};
  return (i + one) & ~(i == I4{288, 288, 288, 288});
}

}  // namespace

void Perlin(const float* x, const float* y, float* out, std::size_t count) {
  const Lattice& lat = TheLattice();
  std::size_t k = 0;
  for (; lat.ok && k + 4 <= count; k += 4) {
    F4 px, py;
    std::memcpy(&px, x + k, sizeof px);
    std::memcpy(&py, y + k, sizeof py);
    const I4 near = (Abs4(px) < Splat(kExactWrap)) & (Abs4(py) < Splat(kExactWrap));
    if (!(near[0] & near[1] & near[2] & near[3])) {
      for (std::size_t l = 0; l < 4; ++l) out[k + l] = Perlin(glm::vec2(x[k + l], y[k + l]));
      continue;
    }
    const F4 x0 = Floor4(px), y0 = Floor4(py);
    const F4 fx0 = px - x0, fy0 = py - y0;
    const F4 fx1 = fx0 - Splat(1.0f), fy1 = fy0 - Splat(1.0f);
    const I4 ix0 = WholeMod289(x0), iy0 = WholeMod289(y0);
    const I4 ix1 = Next289(ix0), iy1 = Next289(iy0);
    // The corners' gradients, looked up lane by lane.
    F4 gx00, gy00, gx10, gy10, gx01, gy01, gx11, gy11;
    for (int l = 0; l < 4; ++l) {
      const int p0 = lat.perm[ix0[l]], p1 = lat.perm[ix1[l]];
      const glm::vec2& g00 = lat.Grad(p0 + iy0[l]);
      const glm::vec2& g10 = lat.Grad(p1 + iy0[l]);
      const glm::vec2& g01 = lat.Grad(p0 + iy1[l]);
      const glm::vec2& g11 = lat.Grad(p1 + iy1[l]);
      gx00[l] = g00.x, gy00[l] = g00.y, gx10[l] = g10.x, gy10[l] = g10.y;
      gx01[l] = g01.x, gy01[l] = g01.y, gx11[l] = g11.x, gy11[l] = g11.y;
    }
    const F4 n00 = gx00 * fx0 + gy00 * fy0;
    const F4 n10 = gx10 * fx1 + gy10 * fy0;
    const F4 n01 = gx01 * fx0 + gy01 * fy1;
    const F4 n11 = gx11 * fx1 + gy11 * fy1;
    const F4 u = Fade4(fx0), v = Fade4(fy0);
    const F4 n = Splat(2.3f) * Mix4(Mix4(n00, n10, u), Mix4(n01, n11, u), v);
    std::memcpy(out + k, &n, sizeof n);
  }
  for (; k < count; ++k) out[k] = Perlin(glm::vec2(x[k], y[k]));
}

}  // namespace engine
