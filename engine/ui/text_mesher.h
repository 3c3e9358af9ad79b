#pragma once
// Text into quads of a glyph atlas. Glyphs are rasterised once per code
// point, pixel size and style into the free part of the UI atlas texture;
// each text's quads are kept until its string, style, rectangle or the
// screen scale changes, so a steady frame lays out nothing and allocates
// nothing. When the atlas fills up, the glyph area is emptied at the start
// of the next frame and refilled with what is on screen.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

// The font: metrics and coverage bitmaps at a pixel size.
class GlyphRasterizer {
 public:
  struct FontMetrics {
    float ascent = 0.0f;
    float line_skip = 0.0f;
  };
  struct GlyphBitmap {
    std::vector<std::uint8_t> coverage;  // size.x * size.y, rows top down
    glm::ivec2 size{0};
    glm::ivec2 bearing{0};  // top-left of the bitmap from the pen (x right, y up)
    float advance = 0.0f;
  };
  virtual ~GlyphRasterizer() = default;
  virtual FontMetrics Metrics(int px) = 0;
  // False when the font cannot draw the glyph at all.
  virtual bool Render(char32_t cp, int px, FontStyle style, GlyphBitmap& out) = 0;
};

// Shelf packing of glyph boxes into rows [top, texture height).
class GlyphAtlas {
 public:
  GlyphAtlas(glm::ivec2 texture_size, int top) : size_(texture_size), top_(top) { Reset(); }
  bool Allocate(glm::ivec2 size, glm::ivec2& origin);
  void Reset();

 private:
  struct Shelf {
    int y;
    int height;
    int x;
  };
  glm::ivec2 size_;
  int top_;
  int next_y_ = 0;
  std::vector<Shelf> shelves_;
};

struct AtlasUpload {
  glm::ivec2 origin{0};
  glm::ivec2 size{0};
  std::size_t offset = 0;  // into Staging(), RGBA8 premultiplied rows
};

class TextMesher final : public UiTextSource {
 public:
  // Glyphs go into rows glyph_top.. of an atlas of atlas_size pixels.
  TextMesher(GlyphRasterizer& font, glm::ivec2 atlas_size, int glyph_top);

  void BeginFrame();
  void AppendText(const Text& text, const UiRect& rect, const glm::mat4& to_fb, float scale, float alpha,
                  UiDrawList& out, const glm::vec4* color_override = nullptr) override;

  // Pixels the atlas texture must take before drawing; cleared by the
  // renderer after uploading.
  const std::vector<AtlasUpload>& Uploads() const { return uploads_; }
  const std::vector<std::uint8_t>& Staging() const { return staging_; }
  void ClearUploads();

  // For tests and the log.
  int RasterizedCount() const { return rasterized_; }
  int LayoutCount() const { return layouts_; }
  std::uint64_t Generation() const { return generation_; }

  // Glyphs above this pixel size are drawn from a smaller bitmap, scaled.
  static constexpr int kMaxRasterPx = 200;

 private:
  struct Glyph {
    glm::ivec2 origin{0};
    glm::ivec2 size{0};
    glm::ivec2 bearing{0};
    float advance = 0.0f;
    bool drawable = false;
  };
  struct Quad {
    glm::vec2 min, max;  // in the text's rectangle space
    glm::vec2 uv0, uv1;  // lower-left, upper-right
    glm::vec4 color;
    bool tagged;
  };
  struct Cached {
    std::shared_ptr<LifeToken> token;
    std::uint64_t revision = 0;
    float scale = 0.0f;
    glm::vec2 rect_min{0.0f}, rect_max{0.0f};
    std::uint64_t generation = 0;
    long long last_frame = 0;
    std::vector<Quad> quads;
  };
  class Metrics;

  const Glyph& GetGlyph(char32_t cp, int px, FontStyle style);
  const GlyphRasterizer::FontMetrics& FontAt(int px);
  void Rebuild(const Text& text, const UiRect& rect, float scale, Cached& c);

  GlyphRasterizer& font_;
  glm::ivec2 atlas_size_;
  GlyphAtlas atlas_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::unordered_map<int, GlyphRasterizer::FontMetrics> fonts_;
  std::unordered_map<const Text*, Cached> texts_;
  std::vector<AtlasUpload> uploads_;
  std::vector<std::uint8_t> staging_;
  GlyphRasterizer::GlyphBitmap bitmap_;
  std::vector<TextRun> runs_;
  TextLayout layout_;
  bool overflow_ = false;
  std::uint64_t generation_ = 1;
  long long frame_ = 0;
  int rasterized_ = 0;
  int layouts_ = 0;
};

}  // namespace engine
