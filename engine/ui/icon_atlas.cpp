/*
 * Paints the UI icons into one RGBA image in memory, from shapes given as signed distances.
 * Icons() pairs each name with a paint function, and the constructor runs that function for every
 * pixel of the icon's cell, with a fresh Painter that layers the shapes and turns distance into
 * coverage. Cells follow the order of Icons(), and Find relies on that shared order to turn a name
 * into a frame. A solid white block takes the cell after the last icon.
 */
#include "engine/ui/icon_atlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace engine {

namespace {

using glm::vec2;
using glm::vec4;

constexpr float kPi = 3.14159265358979f;

// Reads 0xRRGGBB into channels from 0 to 1 with alpha 1: 0xFFC633 gives about (1, 0.776, 0.2, 1).
vec4 Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

// ---- Signed distances (negative inside), in icon units: the cell spans
// -1..1 on both axes, y up.
float Circle(vec2 p, float r) { return glm::length(p) - r; }

float Box(vec2 p, vec2 half) {
  // d is how far p lies beyond the sides on each axis, negative when within them. Outside, the
  // length of the positive parts is the distance to the side or corner. Inside, that length is 0
  // and the larger negative gives the nearest side.
  const vec2 d = glm::abs(p) - half;
  return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}

// Shrinks the box by r, then moves the edge back out by r, so the corners round while the outer
// size stays at half. Keep r no larger than the smaller half extent.
float RoundBox(vec2 p, vec2 half, float r) { return Box(p, half - vec2(r)) - r; }

float Segment(vec2 p, vec2 a, vec2 b, float r) {
  const vec2 pa = p - a;
  const vec2 ba = b - a;
  // h is where the nearest point lies between a (0) and b (1); clamping it is what gives the line
  // round ends. The two points must differ, or this divides by zero.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

// Any simple polygon (even-odd winding test for the sign).
template <std::size_t N>
float Polygon(vec2 p, const std::array<vec2, N>& v) {
  // d holds the smallest squared distance so far, which leaves a single square root for the end.
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
    const vec2 e = v[j] - v[i];
    const vec2 w = p - v[i];
    const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    // The argument order matters: a repeated vertex makes e zero and b NaN, and std::min(d, NaN)
    // returns d, so that edge adds nothing.
    d = std::min(d, glm::dot(b, b));
    // Each edge that crosses p's height on one given side of p flips the sign, so an odd number of
    // crossings ends negative, which is inside. Pairing >= with < makes an edge own only its lower
    // end, so a crossing through a shared vertex is not counted twice.
    const bool c1 = p.y >= v[i].y;
    const bool c2 = p.y < v[j].y;
    const bool c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float Star(vec2 p, float outer, float inner) {
  std::array<vec2, 10> v;
  for (int i = 0; i < 10; ++i) {
    // Points step by 36 degrees from straight up, alternating the radii: i = 0 is the outer tip at
    // 90 degrees, i = 1 the inner notch at 126.
    const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
    const float r = (i % 2 == 0) ? outer : inner;
    v[static_cast<std::size_t>(i)] = {std::cos(a) * r, std::sin(a) * r};
  }
  return Polygon(p, v);
}

float Triangle(vec2 p, vec2 a, vec2 b, vec2 c) { return Polygon(p, std::array<vec2, 3>{a, b, c}); }

// An arc of a ring: centre radius r, half thickness t, kept where the angle
// from +x lies within [from, to] radians.
float Arc(vec2 p, float r, float t, float from, float to) {
  const float ring = std::abs(glm::length(p) - r) - t;
  // atan2 returns angles from -pi to pi, so passing exactly that span, as the bonus icon does,
  // gives a closed ring.
  const float a = std::atan2(p.y, p.x);
  if (a >= from && a <= to) return ring;
  const vec2 e0 = vec2(std::cos(from), std::sin(from)) * r;
  const vec2 e1 = vec2(std::cos(to), std::sin(to)) * r;
  // Past the ends, the distance to the nearer end point less t gives the arc round caps.
  return std::min(glm::length(p - e0), glm::length(p - e1)) - t;
}

float Union(float a, float b) { return std::min(a, b); }
// Negating b swaps its inside and outside. Where a = -0.2 and b = -0.5 the result is 0.5, so the
// point falls in the cut.
float Subtract(float a, float b) { return std::max(a, -b); }
float Intersect(float a, float b) { return std::max(a, b); }

// Paints shapes over each other with an anti-aliased edge one pixel wide.
class Painter {
 public:
  // px is the width of one pixel in icon units, the same units as the distances passed in.
  explicit Painter(float px) : px_(px) {}
  void Over(float d, const vec4& color) {
    // Coverage is 1 from half a pixel inside the edge, 0.5 on it and 0 from half a pixel outside.
    // A quarter pixel outside gives 0.25.
    const float cover = std::clamp(0.5f - d / px_, 0.0f, 1.0f) * color.a;
    // Premultiplied "over".
    out_ = vec4(vec3(color) * cover, cover) + out_ * (1.0f - cover);
  }
  // Punches a hole (the layers below show through as transparent).
  void Erase(float d) {
    const float cover = std::clamp(0.5f - d / px_, 0.0f, 1.0f);
    // Scales colour and alpha together, which keeps the result premultiplied. Shapes painted later
    // are not affected by the hole.
    out_ *= 1.0f - cover;
  }
  const vec4& Result() const { return out_; }

 private:
  using vec3 = glm::vec3;
  float px_;
  vec4 out_{0.0f};
};

using IconFn = std::function<void(Painter&, vec2)>;

const vec4 kWhite{1.0f};
const vec4 kGold = Hex(0xFFC633);
const vec4 kDarkGold = Hex(0xE08A1A);
const vec4 kLightGold = Hex(0xFFE68A);

void Arrow(Painter& g, vec2 p) {  // points right
  g.Over(
      Union(Segment(p, {-0.6f, 0.0f}, {0.25f, 0.0f}, 0.13f), Triangle(p, {0.75f, 0.0f}, {0.1f, 0.55f}, {0.1f, -0.55f})),
      kWhite);
}

void Speaker(Painter& g, vec2 p) {
  g.Over(Union(RoundBox(p - vec2(-0.62f, 0.0f), {0.16f, 0.22f}, 0.04f),
               Polygon(p, std::array<vec2, 4>{vec2(-0.5f, 0.22f), vec2(-0.1f, 0.55f), vec2(-0.1f, -0.55f),
                                              vec2(-0.5f, -0.22f)})),
         kWhite);
}

void Phone(Painter& g, vec2 p) {
  g.Over(Subtract(RoundBox(p, {0.3f, 0.55f}, 0.1f), RoundBox(p - vec2(0, 0.03f), {0.2f, 0.4f}, 0.03f)), kWhite);
  g.Over(Circle(p - vec2(0.0f, -0.47f), 0.04f), kWhite);
}

struct IconDef {
  std::string_view name;
  IconFn paint;
  int border = 0;  // for sliced panels
};

// The table is built on the first call and kept for the rest of the program. Its order fixes each
// icon's cell and its index in Names(), so new entries need no other bookkeeping.
const std::vector<IconDef>& Icons() {
  static const std::vector<IconDef> icons = {
      {"coin",
       [](Painter& g, vec2 p) {
         g.Over(Circle(p, 0.9f), kDarkGold);
         // Layers go from back to front: the smaller disc leaves a rim 0.9 - 0.74 = 0.16 wide.
         g.Over(Circle(p, 0.74f), kGold);
         g.Over(Segment(p, {0.0f, -0.38f}, {0.0f, 0.38f}, 0.12f), kDarkGold);
         g.Over(Arc(p, 0.6f, 0.06f, 1.7f, 2.6f), kLightGold);
       }},
      {"gem",
       [](Painter& g, vec2 p) {
         const std::array<vec2, 5> outline{vec2(-0.85f, 0.3f), vec2(-0.45f, 0.75f), vec2(0.45f, 0.75f),
                                           vec2(0.85f, 0.3f), vec2(0.0f, -0.85f)};
         g.Over(Polygon(p, outline), Hex(0x1E8FE0));
         // The last point is given twice, so this four-point outline is really a triangle.
         g.Over(Polygon(p, std::array<vec2, 4>{vec2(-0.68f, 0.3f), vec2(0.68f, 0.3f), vec2(0.0f, -0.62f),
                                               vec2(0.0f, -0.62f)}),
                Hex(0x3FD0FF));
         g.Over(Polygon(p, std::array<vec2, 4>{vec2(-0.4f, 0.65f), vec2(0.4f, 0.65f), vec2(0.62f, 0.38f),
                                               vec2(-0.62f, 0.38f)}),
                Hex(0xA8EEFF));
       }},
      {"star",
       [](Painter& g, vec2 p) {
         // A star of radius 0.95 reaches 0.95 up but only about 0.77 down. Moving it by -0.05
         // gives 0.90 and -0.82, closer to centred.
         g.Over(Star(p - vec2(0, -0.05f), 0.95f, 0.42f), Hex(0xF0A020));
         g.Over(Star(p - vec2(0, -0.05f), 0.72f, 0.32f), Hex(0xFFD83F));
       }},
      {"lock",
       [](Painter& g, vec2 p) {
         g.Over(Arc(p - vec2(0, 0.15f), 0.38f, 0.1f, 0.0f, kPi), Hex(0xC8CDD6));
         g.Over(Union(Segment(p, {-0.38f, 0.15f}, {-0.38f, -0.05f}, 0.1f),
                      Segment(p, {0.38f, 0.15f}, {0.38f, -0.05f}, 0.1f)),
                Hex(0xC8CDD6));
         // Painted after the shackle to hide its lower ends: the body's top is at -0.38 + 0.46 =
         // 0.08, and the legs run down to -0.05.
         g.Over(RoundBox(p - vec2(0, -0.38f), {0.62f, 0.46f}, 0.12f), kGold);
         g.Over(Union(Circle(p - vec2(0, -0.3f), 0.12f), Segment(p, {0, -0.3f}, {0, -0.55f}, 0.06f)), Hex(0x6B4A12));
       }},
      {"arrow_right", [](Painter& g, vec2 p) { Arrow(g, p); }},
      {"arrow_left",
       [](Painter& g, vec2 p) {
         Arrow(g, {-p.x, p.y});
       }},
      {"arrow_up",
       [](Painter& g, vec2 p) {
         // Swapping the axes turns the arrow: the point (0, 0.75) is looked up at (0.75, 0), which
         // is the tip.
         Arrow(g, {p.y, p.x});
       }},
      {"arrow_down",
       [](Painter& g, vec2 p) {
         // Here (0, -0.75) is looked up at (0.75, 0), so the tip points down.
         Arrow(g, {-p.y, p.x});
       }},
      {"gear",
       [](Painter& g, vec2 p) {
         const float a = std::atan2(p.y, p.x);
         // Eight teeth: the radius steps between 0.62 and 0.86 with soft flanks.
         const float tooth = std::clamp(std::cos(a * 8.0f) * 2.5f + 0.6f, -1.0f, 1.0f) * 0.5f + 0.5f;
         const float body = glm::length(p) - (0.62f + 0.24f * tooth);
         // On the flanks body changes faster than true distance, which would sharpen the edge; the
         // factor 0.8 softens it.
         g.Over(Subtract(body * 0.8f, Circle(p, 0.28f)), kWhite);
       }},
      {"sound_on",
       [](Painter& g, vec2 p) {
         Speaker(g, p);
         g.Over(Arc(p - vec2(-0.05f, 0), 0.3f, 0.07f, -0.8f, 0.8f), kWhite);
         g.Over(Arc(p - vec2(-0.05f, 0), 0.58f, 0.07f, -0.85f, 0.85f), kWhite);
       }},
      {"sound_off",
       [](Painter& g, vec2 p) {
         Speaker(g, p);
         g.Over(
             Union(Segment(p, {0.15f, 0.3f}, {0.75f, -0.3f}, 0.08f), Segment(p, {0.15f, -0.3f}, {0.75f, 0.3f}, 0.08f)),
             kWhite);
       }},
      {"vibration_on",
       [](Painter& g, vec2 p) {
         Phone(g, p);
         for (float s : {-1.0f, 1.0f}) {
           g.Over(Segment(p, {s * 0.5f, 0.3f}, {s * 0.5f, -0.3f}, 0.05f), kWhite);
           g.Over(Segment(p, {s * 0.7f, 0.2f}, {s * 0.7f, -0.2f}, 0.05f), kWhite);
         }
       }},
      {"vibration_off",
       [](Painter& g, vec2 p) {
         Phone(g, p);
         // The erased stroke is wider than the white one drawn next, leaving a clear gap of 0.07
         // on both sides so the slash stands out from the phone.
         g.Erase(Segment(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.14f));
         g.Over(Segment(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.07f), kWhite);
       }},
      {"play",
       [](Painter& g, vec2 p) {
         // Subtracting from a distance moves the outline out by that much and rounds its corners.
         g.Over(Triangle(p, {-0.5f, 0.7f}, {0.75f, 0.0f}, {-0.5f, -0.7f}) - 0.04f, kWhite);
       }},
      {"skin",
       [](Painter& g, vec2 p) {
         const std::array<vec2, 10> shirt{
             vec2(-0.3f, 0.7f),   vec2(-0.85f, 0.42f), vec2(-0.65f, 0.05f), vec2(-0.48f, 0.15f), vec2(-0.48f, -0.75f),
             vec2(0.48f, -0.75f), vec2(0.48f, 0.15f),  vec2(0.65f, 0.05f),  vec2(0.85f, 0.42f),  vec2(0.3f, 0.7f)};
         g.Over(Polygon(p, shirt) - 0.03f, Hex(0xFF6B6B));
         // Cuts the neckline, so whatever lies behind the icon shows there.
         g.Erase(Circle(p - vec2(0, 0.78f), 0.2f));
       }},
      {"chest",
       [](Painter& g, vec2 p) {
         g.Over(RoundBox(p - vec2(0, -0.25f), {0.82f, 0.45f}, 0.08f), Hex(0xB86B2E));
         // The lid is the part of the disc that lies within the box, from y = 0 up to the disc's
         // top at 0.77.
         g.Over(Intersect(Circle(p - vec2(0, -0.05f), 0.82f), Box(p - vec2(0, 0.4f), {0.82f, 0.4f})), Hex(0xC97A38));
         g.Over(Box(p - vec2(0, 0.22f), {0.84f, 0.06f}), kDarkGold);
         g.Over(Union(Box(p - vec2(-0.55f, 0.0f), {0.07f, 0.72f}), Box(p - vec2(0.55f, 0.0f), {0.07f, 0.72f})), kGold);
         g.Over(RoundBox(p - vec2(0, 0.12f), {0.16f, 0.2f}, 0.05f), kGold);
         g.Over(Circle(p - vec2(0, 0.1f), 0.05f), Hex(0x6E3B12));
       }},
      {"boss",
       [](Painter& g, vec2 p) {
         g.Over(Union(Circle(p - vec2(0, 0.15f), 0.68f), RoundBox(p - vec2(0, -0.55f), {0.36f, 0.3f}, 0.08f)), kWhite);
         const vec4 dark = Hex(0x2B2B2B);
         g.Over(Circle(p - vec2(-0.27f, 0.1f), 0.19f), dark);
         g.Over(Circle(p - vec2(0.27f, 0.1f), 0.19f), dark);
         g.Over(Triangle(p, {0.0f, -0.08f}, {-0.09f, -0.25f}, {0.09f, -0.25f}), dark);
         g.Over(Union(Segment(p, {-0.13f, -0.6f}, {-0.13f, -0.82f}, 0.035f),
                      Segment(p, {0.13f, -0.6f}, {0.13f, -0.82f}, 0.035f)),
                dark);
       }},
      {"bonus",
       [](Painter& g, vec2 p) {
         const vec4 red = Hex(0xFF4D5E);
         g.Over(RoundBox(p - vec2(0, -0.3f), {0.68f, 0.48f}, 0.06f), red);
         g.Over(RoundBox(p - vec2(0, 0.28f), {0.8f, 0.16f}, 0.05f), Hex(0xFF6B78));
         g.Over(Box(p - vec2(0, -0.15f), {0.12f, 0.64f}), kGold);
         g.Over(Arc(p - vec2(-0.22f, 0.58f), 0.18f, 0.06f, -kPi, kPi), kGold);
         g.Over(Arc(p - vec2(0.22f, 0.58f), 0.18f, 0.06f, -kPi, kPi), kGold);
       }},
      {"check",
       [](Painter& g, vec2 p) {
         g.Over(Union(Segment(p, {-0.62f, 0.02f}, {-0.18f, -0.45f}, 0.14f),
                      Segment(p, {-0.18f, -0.45f}, {0.68f, 0.52f}, 0.14f)),
                Hex(0x3ED25A));
       }},
      {"close",
       [](Painter& g, vec2 p) {
         g.Over(Union(Segment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.13f),
                      Segment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.13f)),
                kWhite);
       }},
      {"video",
       [](Painter& g, vec2 p) {
         g.Over(RoundBox(p - vec2(-0.15f, 0), {0.55f, 0.42f}, 0.12f), kWhite);
         g.Over(Triangle(p, {0.45f, 0.0f}, {0.9f, 0.35f}, {0.9f, -0.35f}), kWhite);
         // Erased rather than painted, so this triangle stays transparent when the icon is tinted.
         g.Erase(Triangle(p, {-0.32f, 0.2f}, {0.05f, 0.0f}, {-0.32f, -0.2f}));
       }},
      {"cloud",
       [](Painter& g, vec2 p) {
         const float puffs = Union(Union(Circle(p - vec2(-0.42f, -0.12f), 0.36f), Circle(p - vec2(0.05f, 0.14f), 0.5f)),
                                   Circle(p - vec2(0.5f, -0.14f), 0.34f));
         g.Over(Union(puffs, RoundBox(p - vec2(0.02f, -0.3f), {0.8f, 0.2f}, 0.18f)), kWhite);
       }},
      {"empty", [](Painter&, vec2) {}},
      {"circle", [](Painter& g, vec2 p) { g.Over(Circle(p, 0.97f), kWhite); }},
      {"ring", [](Painter& g, vec2 p) { g.Over(std::abs(Circle(p, 0.86f)) - 0.1f, kWhite); }},
      // A panel: its corners (radius 0.35 of the half cell, 22 pixels) stay
      // round when sliced.
      {"rounded",
       [](Painter& g, vec2 p) {
         // With 22-pixel corners the curve ends about 2 + 1 + 22 = 25 pixels from the cell's edge
         // (margin, the gap left by 0.98, radius), just within the border of 26. Raise the border
         // if the radius grows.
         g.Over(RoundBox(p, {0.98f, 0.98f}, 0.35f), kWhite);
       },
       26},
      // The power-ups' badges.
      {"magnet",
       [](Painter& g, vec2 p) {
         g.Over(Arc(p - vec2(0, 0.05f), 0.48f, 0.2f, kPi, 2.0f * kPi), Hex(0xE8283A));
         g.Over(Union(Segment(p, {-0.48f, -0.05f}, {-0.48f, 0.45f}, 0.2f),
                      Segment(p, {0.48f, -0.05f}, {0.48f, 0.45f}, 0.2f)),
                Hex(0xE8283A));
         g.Over(Union(Box(p - vec2(-0.48f, 0.62f), {0.2f, 0.14f}), Box(p - vec2(0.48f, 0.62f), {0.2f, 0.14f})),
                Hex(0xE6E9EE));
       }},
      {"x2",
       [](Painter& g, vec2 p) {
         g.Over(Union(Segment(p, {-0.8f, -0.45f}, {-0.1f, 0.45f}, 0.12f),
                      Segment(p, {-0.8f, 0.45f}, {-0.1f, -0.45f}, 0.12f)),
                kGold);
         // The curve stops at -45 degrees, at about (0.627, 0.023), where the diagonal stroke
         // starts, so the two join without a gap.
         g.Over(Union(Union(Arc(p - vec2(0.45f, 0.2f), 0.25f, 0.1f, -0.25f * kPi, kPi),
                            Segment(p, {0.63f, 0.02f}, {0.2f, -0.5f}, 0.1f)),
                      Segment(p, {0.2f, -0.5f}, {0.75f, -0.5f}, 0.1f)),
                kGold);
       }},
      {"size_up",
       [](Painter& g, vec2 p) {
         g.Over(Union(Segment(p, {0.0f, -0.7f}, {0.0f, 0.3f}, 0.16f),
                      Triangle(p, {0.0f, 0.8f}, {-0.55f, 0.15f}, {0.55f, 0.15f})),
                Hex(0x3ED25A));
       }},
      {"shield",
       [](Painter& g, vec2 p) {
         const std::array<vec2, 6> outline{vec2(-0.65f, 0.7f), vec2(0.65f, 0.7f), vec2(0.65f, 0.05f),
                                           vec2(0.0f, -0.8f), vec2(-0.65f, 0.05f), vec2(-0.65f, 0.7f)};
         g.Over(Polygon(p, outline), Hex(0x2A8CFF));
         g.Over(Union(Box(p - vec2(0, 0.05f), {0.08f, 0.5f}), Box(p - vec2(0, 0.25f), {0.4f, 0.08f})), kWhite);
       }},
  };
  return icons;
}

std::vector<std::string_view> MakeNames() {
  std::vector<std::string_view> names;
  for (const IconDef& d : Icons()) names.push_back(d.name);
  return names;
}

}  // namespace

std::span<const std::string_view> IconAtlas::Names() {
  // The views point at string literals and the vector is static, so the returned span stays valid
  // for the whole run.
  static const std::vector<std::string_view> names = MakeNames();
  return names;
}

IconAtlas::IconAtlas() {
  const auto& icons = Icons();
  const int count = static_cast<int>(icons.size());
  // Rounds up so a partly filled row still gets its space: with 8 columns, 16 icons would need (16
  // + 1 + 7) / 8 = 3 rows.
  const int rows = (count + 1 + kColumns - 1) / kColumns;  // one more cell for the white block
  height_ = rows * kCell;
  // Starts fully transparent, which is how unused cells and the rest of the white block's cell
  // stay.
  pixels_.assign(static_cast<std::size_t>(Width() * height_ * 4), 0);
  // Sampling a cell never bleeds into its neighbour: shapes stay inside a
  // 2-pixel margin.
  const float scale = 2.0f / static_cast<float>(kCell - 4);
  for (int i = 0; i < count; ++i) {
    const glm::ivec2 origin{(i % kColumns) * kCell, (i / kColumns) * kCell};
    const int b = icons[static_cast<std::size_t>(i)].border;
    // Pushed in the order of Icons(), because Find uses an index into Names() as an index into
    // frames_.
    frames_.push_back({origin, {kCell, kCell}, {b, b, b, b}});
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        // Image rows go down; icon space goes up.
        const vec2 p{(static_cast<float>(x) + 0.5f - kCell * 0.5f) * scale,
                     (kCell * 0.5f - static_cast<float>(y) - 0.5f) * scale};
        // Moving one pixel changes p by scale, so scale is also the pixel width the Painter needs.
        // The left edge of pixel 2 maps to exactly -1.
        Painter g(scale);
        icons[static_cast<std::size_t>(i)].paint(g, p);
        const vec4 c = glm::clamp(g.Result(), 0.0f, 1.0f);
        std::uint8_t* px = &pixels_[static_cast<std::size_t>(((origin.y + y) * Width() + origin.x + x) * 4)];
        // Rounds to nearest, so 0.5 is stored as 128. The colour bytes are already multiplied by
        // alpha, and drawing code has to blend them that way.
        for (int k = 0; k < 4; ++k) px[k] = static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
      }
    }
  }
  // The white block: sampled at its centre, so plain rectangles never pick
  // up an edge.
  white_ = {{(count % kColumns) * kCell, (count / kColumns) * kCell}, {8, 8}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      std::fill_n(&pixels_[static_cast<std::size_t>(((white_.origin.y + y) * Width() + white_.origin.x + x) * 4)], 4,
                  std::uint8_t{255});
}

// Matches the name exactly and returns null for an unknown one. The pointer refers into this
// atlas's frames_, so it must not outlive the atlas.
const SpriteFrame* IconAtlas::Find(std::string_view name) const {
  // An alias for the icon that paints nothing: callers get a real frame of transparent pixels, not
  // null.
  if (name == "EmptyIcon") name = "empty";
  const auto names = Names();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return &frames_[i];
  return nullptr;
}

// x and y count from the frame's top-left corner with y down, and must lie within the frame. The
// colour returned is premultiplied, as stored.
glm::u8vec4 IconAtlas::PixelAt(const SpriteFrame& f, int x, int y) const {
  const std::uint8_t* px = &pixels_[static_cast<std::size_t>(((f.origin.y + y) * Width() + f.origin.x + x) * 4)];
  return {px[0], px[1], px[2], px[3]};
}

}  // namespace engine
