/*
 * Walks the canvases and writes their graphics as one list of vertices, indices and draw commands
 * in framebuffer pixels, y up. Build lays the UI out, then sends each layer through Node, which
 * hands matrix, alpha and clip down the tree by value and draws a parent before its children.
 * Geometry joins the last command, so state has to be set before the quads it applies to. Drawing
 * code relies on the standing state being texture 0 with the clip in current_, and whoever
 * switches texture puts that back.
 */
#include "engine/ui/ui_draw_list.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/icon_atlas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

glm::vec2 Apply(const glm::mat4& m, glm::vec2 p) { return glm::vec2(m * glm::vec4(p, 0.0f, 1.0f)); }

glm::u8vec4 Premultiplied(const glm::vec4& c, float alpha) {
  // Example: colour (1, 0.5, 0, 0.5) with alpha 0.5 gives a = 0.25 and is stored as (64, 32, 0,
  // 64).
  const float a = std::clamp(c.a * alpha, 0.0f, 1.0f);
  const glm::vec3 rgb = glm::clamp(glm::vec3(c), 0.0f, 1.0f) * a;
  return {static_cast<std::uint8_t>(std::lround(rgb.r * 255.0f)),
          static_cast<std::uint8_t>(std::lround(rgb.g * 255.0f)),
          static_cast<std::uint8_t>(std::lround(rgb.b * 255.0f)), static_cast<std::uint8_t>(std::lround(a * 255.0f))};
}

// Framebuffer pixels from canvas units for a canvas of this reference size.
glm::mat4 CanvasToFramebuffer(const UiDrawContext& ctx, glm::vec2 reference) {
  const glm::vec4 v = ctx.viewport;
  // The smaller ratio makes the whole reference area fit: 1920x1080 in a 960x1080 viewport gives
  // 0.5, a 960x540 area centred in the viewport. The tiny floor keeps the scale positive for an
  // empty viewport.
  const float s = std::max(1e-6f, std::min(v.z / reference.x, v.w / reference.y));
  // The viewport's y counts from the top and the result's from the bottom: height 1000 at y 0 in a
  // 1080 framebuffer starts at 80.
  const glm::vec2 view_origin{v.x, static_cast<float>(ctx.framebuffer_size.y) - v.y - v.w};
  // Read from the last step to the first: the canvas centre moves to the origin, is scaled there,
  // then lands on the viewport's centre.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(view_origin + glm::vec2(v.z, v.w) * 0.5f, 0.0f));
  m = glm::scale(m, glm::vec3(s, s, 1.0f));
  return glm::translate(m, glm::vec3(-reference * 0.5f, 0.0f));
}

UiRect Bounds(const glm::mat4& m, const UiRect& r) {
  // All four corners are needed because the matrix may rotate; the result is the axis-aligned box
  // around them.
  const std::array<glm::vec2, 4> c{Apply(m, r.min), Apply(m, {r.min.x, r.max.y}), Apply(m, r.max),
                                   Apply(m, {r.max.x, r.min.y})};
  UiRect b{c[0], c[0]};
  for (const auto& p : c) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

UiRect Intersect(const UiRect& a, const UiRect& b) {
  UiRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  // Disjoint rectangles give an empty one instead of a negative size: 0..10 and 20..30 become
  // 20..20.
  r.max = glm::max(r.max, r.min);
  return r;
}

// The point where a ray from the rectangle's centre at angle a leaves it.
glm::vec2 RayToEdge(const UiRect& r, float a) {
  const glm::vec2 c = r.Center();
  const glm::vec2 half = r.Size() * 0.5f;
  const glm::vec2 d{std::cos(a), std::sin(a)};
  // The nearer side wins. With half size (50, 20) at 45 degrees the sides are about 70.7 and 28.3
  // away, so the ray leaves at (20, 20) from the centre. A direction almost parallel to a side
  // skips it, which avoids dividing by zero.
  float t = 1e30f;
  if (std::abs(d.x) > 1e-6f) t = std::min(t, half.x / std::abs(d.x));
  if (std::abs(d.y) > 1e-6f) t = std::min(t, half.y / std::abs(d.y));
  return c + d * t;
}

}  // namespace

// ---- UiDrawList

void UiDrawList::Clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
}

void UiDrawList::SetState(unsigned texture, bool straight_alpha, bool scissor, const glm::ivec4& rect) {
  if (!commands.empty()) {
    UiDrawCommand& last = commands.back();
    // The rectangle counts only while scissoring is on, so unclipped draws merge whatever rect
    // they pass.
    const bool same = last.texture == texture && last.straight_alpha == straight_alpha && last.scissor == scissor &&
                      (!scissor || last.scissor_rect == rect);
    if (same) return;
    // A command that has drawn nothing is overwritten, so repeated state changes leave at most one
    // empty command, at the end of the list.
    if (last.index_count == 0) {
      last = {texture, straight_alpha, scissor, rect, last.first_index, 0};
      return;
    }
  }
  commands.push_back({texture, straight_alpha, scissor, rect, static_cast<std::uint32_t>(indices.size()), 0});
}

void UiDrawList::Grow(std::uint32_t index_count) {
  // Geometry added before any SetState still needs a command to be counted in.
  if (commands.empty()) commands.push_back({});
  commands.back().index_count += index_count;
}

void UiDrawList::AddQuad(const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], glm::u8vec4 color) {
  // The base is read before the vertices go in, since indices count from the start of the whole
  // list. Corners must go round the quad in order, because the two triangles share the diagonal
  // from 0 to 2.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({pos[i], uv[i], color});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  Grow(6);
}

void UiDrawList::AddFan(const glm::vec2* pos, const glm::vec2* uv, int count, glm::u8vec4 color) {
  if (count < 3) return;
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (int i = 0; i < count; ++i) vertices.push_back({pos[i], uv[i], color});
  // Every triangle starts at the first point, so the others must follow in order round it. Seven
  // points give five triangles, 15 indices.
  for (int i = 1; i + 1 < count; ++i) {
    indices.push_back(base);
    indices.push_back(base + static_cast<std::uint32_t>(i));
    indices.push_back(base + static_cast<std::uint32_t>(i + 1));
  }
  Grow(static_cast<std::uint32_t>((count - 2) * 3));
}

// ---- Builder

glm::ivec4 UiDrawListBuilder::ClipRect(const State& s) {
  if (!s.clipped) return glm::ivec4(0);
  // Rounding goes outward so that partly covered edge pixels stay visible: 10.4 to 20.2 becomes
  // start 10, width 11.
  const glm::ivec2 lo = glm::ivec2(glm::floor(s.clip.min));
  const glm::ivec2 hi = glm::ivec2(glm::ceil(s.clip.max));
  return {lo.x, lo.y, std::max(0, hi.x - lo.x), std::max(0, hi.y - lo.y)};
}

void UiDrawListBuilder::ApplyClip(const State& s) { out_->SetState(0, false, s.clipped, ClipRect(s)); }

void UiDrawListBuilder::DrawImage(const Image& img, const UiRect& rect, const glm::mat4& m, float alpha,
                                  const glm::vec4* color_override) {
  // An override replaces both colour and tint; only the inherited alpha still applies to it.
  const glm::u8vec4 color = Premultiplied(color_override ? *color_override : img.Color() * img.Tint(), alpha);
  if (color.a == 0) return;
  const SpriteFrame* frame = nullptr;
  if (!img.Sprite().empty() && ctx_->icons) {
    frame = ctx_->icons->Find(img.Sprite());
    // The insert succeeds once per name, so a missing sprite is logged on its first draw and not
    // every frame.
    if (!frame && warned_sprites_.insert(img.Sprite()).second)
      Log::WarningF("UI image '{}': no sprite named '{}', drawing a plain rectangle", img.Object().Name(),
                    img.Sprite());
  }
  // Texture rectangle: the sprite's cell, or the centre of the white block.
  glm::vec2 uv0, uv1;
  const glm::vec2 atlas = glm::max(ctx_->atlas_size, glm::vec2(1.0f));
  if (frame) {
    uv0 = glm::vec2(frame->origin) / atlas;
    uv1 = glm::vec2(frame->origin + frame->size) / atlas;
    // Image rows go down, the UI's y goes up.
    std::swap(uv0.y, uv1.y);
  } else {
    // Both uv corners are the same point, so the whole rectangle samples one texel area and shows
    // the plain colour.
    const SpriteFrame* white = ctx_->icons ? &ctx_->icons->White() : nullptr;
    const glm::vec2 c = white ? (glm::vec2(white->origin) + glm::vec2(white->size) * 0.5f) / atlas : glm::vec2(0.0f);
    uv0 = uv1 = c;
  }
  UiRect r = rect;
  if (frame && img.PreserveAspect()) {
    const float aspect = static_cast<float>(frame->size.x) / static_cast<float>(std::max(1, frame->size.y));
    glm::vec2 size = r.Size();
    // A square sprite in a 200x100 rectangle has the ratio 2 above its aspect 1, so the width
    // shrinks to 100 and the result is centred.
    if (size.x / std::max(size.y, 1e-6f) > aspect) {
      size.x = size.y * aspect;
    } else {
      size.y = size.x / aspect;
    }
    const glm::vec2 c = r.Center();
    r = {c - size * 0.5f, c + size * 0.5f};
  }
  // Positions map to the texture relative to the fitted rectangle r, so a partial fill cuts the
  // picture instead of squeezing it.
  auto uv_at = [&](glm::vec2 p) {
    const glm::vec2 t = (p - r.min) / glm::max(r.Size(), glm::vec2(1e-6f));
    return uv0 + (uv1 - uv0) * t;
  };
  if (frame && img.GetType() == Image::Type::Sliced && frame->border != glm::ivec4(0)) {
    // Nine quads: borders at their size (shrunk together when the
    // rectangle is smaller than both), the middle stretched.
    const glm::vec2 size = r.Size();
    // The border's x, y, z and w are left, bottom, right and top. A multiplier of 2 draws them at
    // half their pixel size.
    const float k = 1.0f / img.PixelsPerUnitMultiplier();
    glm::vec2 lo{static_cast<float>(frame->border.x) * k, static_cast<float>(frame->border.y) * k};
    glm::vec2 hi{static_cast<float>(frame->border.z) * k, static_cast<float>(frame->border.w) * k};
    for (int a = 0; a < 2; ++a) {
      const float total = lo[a] + hi[a];
      // Borders of 30 and 10 in a width of 20 shrink to 15 and 5, which keeps the inner edges from
      // crossing.
      if (total > size[a] && total > 0.0f) {
        lo[a] *= size[a] / total;
        hi[a] *= size[a] / total;
      }
    }
    const float xs[4] = {r.min.x, r.min.x + lo.x, r.max.x - hi.x, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + lo.y, r.max.y - hi.y, r.max.y};
    const glm::vec2 fs(frame->size);
    // Texture cuts use the unscaled border, so a shrunken border still shows its whole strip of
    // the sprite.
    const float us[4] = {uv0.x, uv0.x + (uv1.x - uv0.x) * static_cast<float>(frame->border.x) / fs.x,
                         uv1.x - (uv1.x - uv0.x) * static_cast<float>(frame->border.z) / fs.x, uv1.x};
    const float vs[4] = {uv0.y, uv0.y + (uv1.y - uv0.y) * static_cast<float>(frame->border.y) / fs.y,
                         uv1.y - (uv1.y - uv0.y) * static_cast<float>(frame->border.w) / fs.y, uv1.y};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        // Missing borders and a middle squeezed to nothing give empty cells, which are skipped.
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        const glm::vec2 pos[4] = {Apply(m, {xs[i], ys[j]}), Apply(m, {xs[i], ys[j + 1]}),
                                  Apply(m, {xs[i + 1], ys[j + 1]}), Apply(m, {xs[i + 1], ys[j]})};
        const glm::vec2 uv[4] = {{us[i], vs[j]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j + 1]}, {us[i + 1], vs[j]}};
        out_->AddQuad(pos, uv, color);
      }
    }
    return;
  }
  const float fill = img.GetType() == Image::Type::Filled ? img.FillAmount() : 1.0f;
  if (fill <= 0.0f) return;
  // A full circle skips the fan and falls through to the plain quad below.
  if (img.GetType() == Image::Type::Filled && img.GetFillMethod() == Image::FillMethod::Radial360 && fill < 1.0f) {
    // A fan from the centre over the swept part of the rectangle.
    static constexpr float kStart[] = {-kPi * 0.5f, 0.0f, kPi * 0.5f, kPi};
    // The origins 0 to 3 start at the bottom, right, top and left; other values are clamped. With
    // y up, clockwise means a falling angle, hence the -1.
    const float a0 = kStart[std::clamp(img.FillOrigin(), 0, 3)];
    const float dir = img.FillClockwise() ? -1.0f : 1.0f;
    const float sweep = fill * 2.0f * kPi;
    // Seven points at most: the centre, the start, up to four corners and the end.
    glm::vec2 pts[8];
    glm::vec2 uvs[8];
    int n = 0;
    auto push = [&](glm::vec2 p) {
      pts[n] = Apply(m, p);
      uvs[n] = uv_at(p);
      ++n;
    };
    // The centre goes first because AddFan joins each triangle to the first point.
    push(r.Center());
    push(RayToEdge(r, a0));
    // Corners inside the sweep, in sweep order.
    float corner_t[4];
    int corners = 0;
    const glm::vec2 c = r.Center();
    for (const glm::vec2 k : {r.min, glm::vec2(r.max.x, r.min.y), r.max, glm::vec2(r.min.x, r.max.y)}) {
      float a = std::atan2(k.y - c.y, k.x - c.x);
      // t is how far the sweep has turned when it meets the corner, wrapped to 0..2 pi. On a
      // square with origin 0, clockwise and fill 0.25, the lower-left corner gives 45 degrees,
      // inside the 90 degree sweep, and the lower-right gives 315, outside. A corner exactly at
      // the start or end is left out because that point is pushed anyway.
      float t = (a - a0) * dir;
      t = std::fmod(t, 2.0f * kPi);
      if (t < 0.0f) t += 2.0f * kPi;
      if (t > 0.0f && t < sweep) corner_t[corners++] = t;
    }
    // At most four: an insertion sort (std::sort on a tiny array trips a
    // false bounds warning in GCC 12 at -O2).
    for (int i = 1; i < corners; ++i)
      for (int j = i; j > 0 && corner_t[j] < corner_t[j - 1]; --j) std::swap(corner_t[j], corner_t[j - 1]);
    // The fan needs its rim points in sweep order, or its triangles would overlap. The ray at a
    // corner's angle ends in that corner.
    for (int i = 0; i < corners; ++i) push(RayToEdge(r, a0 + dir * corner_t[i]));
    push(RayToEdge(r, a0 + dir * sweep));
    out_->AddFan(pts, uvs, n, color);
    return;
  }
  UiRect part = r;
  if (img.GetType() == Image::Type::Filled && fill < 1.0f) {
    const bool horizontal = img.GetFillMethod() == Image::FillMethod::Horizontal;
    const int axis = horizontal ? 0 : 1;
    const float len = r.Size()[axis] * fill;
    // Origin 1 keeps the far end and other values the near one: a quarter of 0..200 is 150..200 or
    // 0..50. Methods other than Horizontal are cut along y here.
    if (img.FillOrigin() == 1) {
      part.min[axis] = r.max[axis] - len;
    } else {
      part.max[axis] = r.min[axis] + len;
    }
  }
  const glm::vec2 corners[4] = {part.min, {part.min.x, part.max.y}, part.max, {part.max.x, part.min.y}};
  const glm::vec2 pos[4] = {Apply(m, corners[0]), Apply(m, corners[1]), Apply(m, corners[2]), Apply(m, corners[3])};
  const glm::vec2 uv[4] = {uv_at(corners[0]), uv_at(corners[1]), uv_at(corners[2]), uv_at(corners[3])};
  out_->AddQuad(pos, uv, color);
}

void UiDrawListBuilder::DrawRawImage(const RawImage& img, const UiRect& r, const glm::mat4& m, float alpha,
                                     const glm::vec4* color_override) {
  const glm::u8vec4 color = Premultiplied(color_override ? *color_override : img.Color() * img.Tint(), alpha);
  if (color.a == 0) return;
  const glm::vec4 uvr = img.UvRect();
  float v0 = uvr.y;
  float v1 = uvr.y + uvr.w;
  if (img.FlipY()) std::swap(v0, v1);
  if (img.TextureId() != 0) {
    // The image's own texture needs its own command, under the clip that is already in force.
    out_->SetState(img.TextureId(), true, current_.clipped, ClipRect(current_));
  }
  const glm::vec2 corners[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
  const glm::vec2 pos[4] = {Apply(m, corners[0]), Apply(m, corners[1]), Apply(m, corners[2]), Apply(m, corners[3])};
  glm::vec2 uv[4] = {{uvr.x, v0}, {uvr.x, v1}, {uvr.x + uvr.z, v1}, {uvr.x + uvr.z, v0}};
  if (img.TextureId() == 0 && ctx_->icons) {
    // No texture yet (a video not prepared): the plain colour.
    const SpriteFrame& w = ctx_->icons->White();
    const glm::vec2 c = (glm::vec2(w.origin) + glm::vec2(w.size) * 0.5f) / glm::max(ctx_->atlas_size, glm::vec2(1.0f));
    for (auto& u : uv) u = c;
  }
  out_->AddQuad(pos, uv, color);
  // Back to texture 0, because the images and glyphs that follow do not set a state themselves.
  if (img.TextureId() != 0) ApplyClip(current_);
}

void UiDrawListBuilder::DrawGraphic(const Component& comp, const UiRect& rect, const glm::mat4& m, float alpha,
                                    const glm::vec4* color_override) {
  if (const auto* img = dynamic_cast<const Image*>(&comp)) {
    DrawImage(*img, rect, m, alpha, color_override);
  } else if (const auto* raw = dynamic_cast<const RawImage*>(&comp)) {
    DrawRawImage(*raw, rect, m, alpha, color_override);
  } else if (const auto* text = dynamic_cast<const Text*>(&comp); text && ctx_->text) {
    // Glyphs are rasterised for the screen scale; an element's own scale
    // (a pop animation) stretches them instead of making new bitmaps.
    ctx_->text->AppendText(*text, rect, m, layer_scale_, alpha, *out_, color_override);
  }
}

void UiDrawListBuilder::Node(const Transform& t, State s, const UiRect& parent, bool layer_root) {
  const SceneObject& o = t.Object();
  if (!o.IsAlive() || !o.ActiveInHierarchy()) return;
  const RectTransform* rt = nullptr;
  bool masks = false;
  for (const auto& c : o.Components()) {
    const Component* comp = c.get();
    if (!comp->IsAlive()) continue;
    if (const auto* g = dynamic_cast<const CanvasGroup*>(comp); g && g->Enabled()) {
      // Several groups on one object multiply; one that ignores its parents drops the alpha
      // gathered so far and starts again from 1.
      s.alpha = (g->IgnoreParentGroups() ? 1.0f : s.alpha) * g->Alpha();
    } else if (const auto* r = dynamic_cast<const RectTransform*>(comp)) {
      rt = r;
    } else if (dynamic_cast<const RectMask*>(comp) && comp->Enabled()) {
      masks = true;
    }
  }
  // A fully transparent group hides its whole subtree.
  if (s.alpha <= 0.0f) return;
  // A layer's root has no parent rectangle from this walk, so it uses its own Rect(). An object
  // without a RectTransform draws nothing and hands its children an empty rectangle.
  const UiRect rect = rt ? (layer_root ? rt->Rect() : rt->RectIn(parent)) : UiRect{};
  // Returning from a masked subtree to an unmasked sibling also lands here, since s is a copy per
  // node while current_ is what the list was last told.
  if (s.clipped != current_.clipped ||
      (s.clipped && (s.clip.min != current_.clip.min || s.clip.max != current_.clip.max))) {
    current_.clipped = s.clipped;
    current_.clip = s.clip;
    ApplyClip(current_);
  }
  // An empty clip skips this node's graphics, but the walk still goes on to its children.
  if (rt && !(s.clipped && (s.clip.Width() <= 0.0f || s.clip.Height() <= 0.0f))) {
    for (const auto& c : o.Components()) {
      const Component* comp = c.get();
      if (!comp->IsAlive() || !comp->Enabled() || !dynamic_cast<const Graphic*>(comp)) continue;
      // Shadows and outlines of the graphic first, underneath it.
      for (const auto& e : o.Components()) {
        const auto* shadow = dynamic_cast<const Shadow*>(e.get());
        if (!shadow || !shadow->IsAlive() || !shadow->Enabled()) continue;
        glm::vec4 col = shadow->EffectColor();
        if (shadow->UseGraphicAlpha()) col.a *= static_cast<const Graphic*>(comp)->Color().a;
        for (int i = 0; i < shadow->CopyCount(); ++i) {
          // The offset is applied inside the element's own space, so a shadow turns and scales
          // with its element.
          const glm::mat4 m = s.m * glm::translate(glm::mat4(1.0f), glm::vec3(shadow->CopyOffset(i), 0.0f));
          DrawGraphic(*comp, rect, m, s.alpha, &col);
        }
      }
      DrawGraphic(*comp, rect, s.m, s.alpha, nullptr);
    }
  }
  // A mask clips what lies below it, not its own graphic.
  if (rt && masks) {
    // The clip is an axis-aligned box, so a rotated mask clips to its bounds. Nested masks can
    // only narrow it.
    const UiRect b = Bounds(s.m, rect);
    s.clip = s.clipped ? Intersect(s.clip, b) : b;
    s.clipped = true;
  }
  for (const Transform* child : t.Children()) {
    // A canvas with its own sorting is not drawn as part of its parent's layer.
    if (const auto* c = child->Object().GetComponent<Canvas>(); c && c->OverrideSorting()) continue;
    State cs = s;
    cs.m = s.m * LocalUiMatrix(*child);
    Node(*child, cs, rect, false);
  }
}

void UiDrawListBuilder::Build(UiSystem& ui, const UiDrawContext& ctx, UiDrawList& out) {
  ctx_ = &ctx;
  out_ = &out;
  out.Clear();
  // Layout must run before the walk, which reads the rectangles it settles.
  ui.Layout();
  // current_ and the first command must agree on "no clip", or Node would miss the first change.
  current_ = {glm::mat4(1.0f), 1.0f, false, {}};
  out.SetState(0, false, false, glm::ivec4(0));
  for (Canvas* canvas : ui.Layers()) {
    const Canvas& root = canvas->RootCanvas();
    layer_scale_ = root.ScaleFactor(ctx.viewport);
    State s{
        CanvasToFramebuffer(ctx, root.ReferenceResolution()) * CanvasMatrixOf(canvas->GetTransform()), 1.0f, false, {}};
    // A layer below other objects starts its walk at itself, so the fading of the groups above it
    // is fetched here. No clip is taken over from them.
    if (const Transform* parent = canvas->GetTransform().Parent()) s.alpha = ResolveGroups(parent->Object()).alpha;
    Node(canvas->GetTransform(), s, UiRect{}, true);
  }
  // Restoring the state after the last raw image can leave a command without indices.
  if (!out.commands.empty() && out.commands.back().index_count == 0) out.commands.pop_back();
  ctx_ = nullptr;
  out_ = nullptr;
}

}  // namespace engine
