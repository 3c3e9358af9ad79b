#pragma once
// What the UI draws this frame, as batched quads: every canvas layer in
// sort order, each tree depth first (parents under children), with canvas
// group alpha, button tints, image fills and rectangle-mask clipping.
// Building it needs no GL, so it is tested headless; the GL renderer only
// uploads and draws it.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/ui/rect_transform.h"

namespace engine {

class IconAtlas;
class Text;
class UiSystem;

struct UiVertex {
  glm::vec2 pos;      // framebuffer pixels, origin lower-left
  glm::vec2 uv;       // texture coordinates
  glm::u8vec4 color;  // premultiplied
};

struct UiDrawCommand {
  unsigned texture = 0;         // 0: the UI atlas (icons and glyphs)
  bool straight_alpha = false;  // a game texture (video frame) not premultiplied
  bool scissor = false;
  glm::ivec4 scissor_rect{0};  // x, y (from the bottom), w, h in framebuffer pixels
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
};

class UiDrawList {
 public:
  void Clear();
  // Starts a new command when texture or clip differ from the last one.
  void SetState(unsigned texture, bool straight_alpha, bool scissor, const glm::ivec4& rect);
  // A quad from four corners (lower-left, upper-left, upper-right,
  // lower-right) and their texture coordinates.
  void AddQuad(const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], glm::u8vec4 color);
  // A triangle fan around pos[0].
  void AddFan(const glm::vec2* pos, const glm::vec2* uv, int count, glm::u8vec4 color);

  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDrawCommand> commands;

 private:
  void Grow(std::uint32_t index_count);
};

// Draws the glyphs of a text (the backend's font and glyph atlas).
class UiTextSource {
 public:
  virtual ~UiTextSource() = default;
  // rect is the text's rectangle in its own space; to_fb maps that space to
  // framebuffer pixels; scale is framebuffer pixels per canvas unit.
  // With color_override set (a shadow), every glyph takes that colour.
  virtual void AppendText(const Text& text, const UiRect& rect, const glm::mat4& to_fb, float scale, float alpha,
                          UiDrawList& out, const glm::vec4* color_override = nullptr) = 0;
};

struct UiDrawContext {
  glm::ivec2 framebuffer_size{540, 960};
  glm::vec4 viewport{0.0f, 0.0f, 540.0f, 960.0f};  // x, y from top-left, w, h in framebuffer pixels
  const IconAtlas* icons = nullptr;
  glm::vec2 atlas_size{1.0f};  // pixels of the atlas texture the icons sit in (at its top)
  UiTextSource* text = nullptr;
};

class UiDrawListBuilder {
 public:
  // Lays the UI out and fills out.
  void Build(UiSystem& ui, const UiDrawContext& ctx, UiDrawList& out);

 private:
  struct State {
    glm::mat4 m;
    float alpha;
    bool clipped;
    UiRect clip;  // framebuffer pixels
  };
  void Node(const Transform& t, State s, const UiRect& parent, bool layer_root);
  void DrawImage(const class Image& img, const UiRect& r, const glm::mat4& m, float alpha,
                 const glm::vec4* color_override);
  void DrawRawImage(const class RawImage& img, const UiRect& r, const glm::mat4& m, float alpha,
                    const glm::vec4* color_override);
  void DrawGraphic(const Component& graphic, const UiRect& r, const glm::mat4& m, float alpha,
                   const glm::vec4* color_override);
  void ApplyClip(const State& s);
  static glm::ivec4 ClipRect(const State& s);

  const UiDrawContext* ctx_ = nullptr;
  UiDrawList* out_ = nullptr;
  State current_{};
  float layer_scale_ = 1.0f;
  std::unordered_set<std::string> warned_sprites_;
};

}  // namespace engine
