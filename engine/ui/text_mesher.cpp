/*
 * Turns a Text into atlas-textured quads and appends them to a draw list. AppendText looks up the
 * quads kept for that Text and calls Rebuild when they are stale; Rebuild runs LayoutText, whose
 * width queries come back through Metrics into GetGlyph, so measuring a glyph also rasterises it
 * and queues its pixels. BeginFrame has to run before a frame's texts, since a full atlas is
 * emptied there, and the queued uploads must reach the texture before the quads are drawn.
 * overflow_ asks for that emptying, and generation_ makes the older quads stale.
 */
#include "engine/ui/text_mesher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

std::uint64_t GlyphKey(char32_t cp, int px, FontStyle style) {
  // The pixel size is at most kMaxRasterPx, 200, so px << 2 stays at or below 800 and cannot reach
  // the code point at bit 16; the low two bits are left to the style.
  return (static_cast<std::uint64_t>(cp) << 16) | (static_cast<std::uint64_t>(px) << 2) |
         static_cast<std::uint64_t>(style);
}

FontStyle StyleOf(bool bold, bool italic) {
  if (bold && italic) return FontStyle::BoldItalic;
  if (bold) return FontStyle::Bold;
  if (italic) return FontStyle::Italic;
  return FontStyle::Normal;
}

glm::u8vec4 Premultiplied(const glm::vec4& c, float alpha) {
  // Example: c.a 0.8 with alpha 0.5 gives a = 0.4, stored as 102, and a full red channel also
  // becomes 102.
  const float a = std::clamp(c.a * alpha, 0.0f, 1.0f);
  const glm::vec3 rgb = glm::clamp(glm::vec3(c), 0.0f, 1.0f) * a;
  return {static_cast<std::uint8_t>(std::lround(rgb.r * 255.0f)),
          static_cast<std::uint8_t>(std::lround(rgb.g * 255.0f)),
          static_cast<std::uint8_t>(std::lround(rgb.b * 255.0f)), static_cast<std::uint8_t>(std::lround(a * 255.0f))};
}

// The pixel size a font size is drawn at, and the factor from raster pixels
// to screen pixels when it is too big to rasterise directly.
struct PixelSize {
  int raster;
  float factor;
};
PixelSize PixelsFor(float size, float scale) {
  // At scale 1 a size of 300 gives px 300, raster 200 and factor 1.5; a size of 40 at scale 0.5
  // gives 20 and factor 1. The floor of 1 keeps the raster size, the divisor below, above zero.
  const float px = std::max(1.0f, std::round(size * scale));
  const float raster = std::min(px, static_cast<float>(TextMesher::kMaxRasterPx));
  return {static_cast<int>(raster), px / raster};
}

}  // namespace

// ---- GlyphAtlas

void GlyphAtlas::Reset() {
  shelves_.clear();
  next_y_ = top_;
}

bool GlyphAtlas::Allocate(glm::ivec2 size, glm::ivec2& origin) {
  // One pixel of gutter keeps bilinear sampling off the neighbours.
  const glm::ivec2 padded = size + glm::ivec2(1);
  if (padded.x > size_.x) return false;
  for (Shelf& s : shelves_) {
    // A shelf takes boxes of at least three quarters of its height, so low glyphs do not waste
    // tall rows: a shelf of 20 accepts padded heights 15 to 20.
    if (padded.y <= s.height && padded.y * 4 >= s.height * 3 && s.x + padded.x <= size_.x) {
      origin = {s.x, s.y};
      s.x += padded.x;
      return true;
    }
  }
  if (next_y_ + padded.y > size_.y) return false;
  shelves_.push_back({next_y_, padded.y, padded.x});
  origin = {0, next_y_};
  next_y_ += padded.y;
  return true;
}

// ---- Metrics seen by the layout, in canvas units

class TextMesher::Metrics final : public GlyphMetrics {
 public:
  Metrics(TextMesher& m, float scale, FontStyle base) : m_(m), scale_(scale), base_(base) {}
  float Advance(char32_t cp, float size, bool bold, bool italic) override {
    const PixelSize p = PixelsFor(size, scale_);
    const FontStyle style = StyleOf(bold || Bold(base_), italic || Italic(base_));
    // The factor undoes the raster cap and the division turns screen pixels into canvas units:
    // size 40 at scale 2 is rasterised at 80 px, and an advance of 50 there is 25 units.
    return m_.GetGlyph(cp, p.raster, style).advance * p.factor / scale_;
  }
  float Ascent(float size) override {
    const PixelSize p = PixelsFor(size, scale_);
    return m_.FontAt(p.raster).ascent * p.factor / scale_;
  }
  float LineHeight(float size) override {
    const PixelSize p = PixelsFor(size, scale_);
    return m_.FontAt(p.raster).line_skip * p.factor / scale_;
  }

 private:
  static bool Bold(FontStyle s) { return s == FontStyle::Bold || s == FontStyle::BoldItalic; }
  static bool Italic(FontStyle s) { return s == FontStyle::Italic || s == FontStyle::BoldItalic; }
  TextMesher& m_;
  float scale_;
  FontStyle base_;
};

// ---- TextMesher

TextMesher::TextMesher(GlyphRasterizer& font, glm::ivec2 atlas_size, int glyph_top)
    : font_(font), atlas_size_(atlas_size), atlas_(atlas_size, glyph_top) {
  glyphs_.reserve(1024);
  texts_.reserve(256);
  uploads_.reserve(256);
  staging_.reserve(256 * 1024);
  runs_.reserve(16);
  layout_.glyphs.reserve(256);
  layout_.lines.reserve(16);
}

void TextMesher::BeginFrame() {
  ++frame_;
  if (overflow_) {
    Log::InfoF("UI glyph atlas full ({} glyphs): emptying it", glyphs_.size());
    // Emptying waits for the frame start because quads already appended refer to the old cells.
    // Pending uploads go too, as their cells are about to be reassigned, and the new generation_
    // makes AppendText rebuild each cached text when it is next drawn.
    glyphs_.clear();
    atlas_.Reset();
    uploads_.clear();
    staging_.clear();
    ++generation_;
    overflow_ = false;
  }
  // Forget texts that have not been drawn for a while (closed screens).
  if (frame_ % 600 == 0) {
    std::erase_if(texts_,
                  [this](const auto& kv) { return !kv.second.token->alive || frame_ - kv.second.last_frame > 600; });
  }
}

void TextMesher::ClearUploads() {
  uploads_.clear();
  staging_.clear();
}

const GlyphRasterizer::FontMetrics& TextMesher::FontAt(int px) {
  auto it = fonts_.find(px);
  if (it == fonts_.end()) it = fonts_.emplace(px, font_.Metrics(px)).first;
  return it->second;
}

const TextMesher::Glyph& TextMesher::GetGlyph(char32_t cp, int px, FontStyle style) {
  const std::uint64_t key = GlyphKey(cp, px, style);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g;
  ++rasterized_;
  // A failed render is cached too, with advance 0 and no quad, so it is not tried again until
  // glyphs_ is cleared.
  if (font_.Render(cp, px, style, bitmap_)) {
    g.advance = bitmap_.advance;
    g.size = bitmap_.size;
    g.bearing = bitmap_.bearing;
    if (g.size.x > 0 && g.size.y > 0) {
      if (atlas_.Allocate(g.size, g.origin)) {
        g.drawable = true;
        AtlasUpload up{g.origin, g.size, staging_.size()};
        // Staging grows at its end and may move, so the upload keeps an offset and dst is taken
        // after the resize. A 10 by 12 glyph adds 480 bytes.
        staging_.resize(staging_.size() + static_cast<std::size_t>(g.size.x * g.size.y * 4));
        std::uint8_t* dst = &staging_[up.offset];
        for (std::uint8_t a : bitmap_.coverage) {
          // White, premultiplied: every channel is the coverage.
          dst[0] = dst[1] = dst[2] = dst[3] = a;
          dst += 4;
        }
        uploads_.push_back(up);
      } else {
        // The advance is already set, so the line still lays out correctly while this glyph goes
        // undrawn.
        overflow_ = true;
      }
    }
  }
  return glyphs_.emplace(key, g).first->second;
}

void TextMesher::Rebuild(const Text& text, const UiRect& rect, float scale, Cached& c) {
  ++layouts_;
  const FontStyle style = text.Style();
  const bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
  const bool italic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
  if (text.RichText()) {
    ParseRichText(text.GetText(), glm::vec4(1.0f), text.FontSize(), bold, italic, runs_);
  } else {
    runs_.clear();
    TextRun r;
    r.text = text.GetText();
    r.size = text.FontSize();
    r.bold = bold;
    r.italic = italic;
    runs_.push_back(std::move(r));
  }
  TextLayoutParams params;
  params.alignment = text.Alignment();
  params.wrap = text.GetHorizontalOverflow() == Text::HorizontalOverflow::Wrap;
  params.truncate = text.GetVerticalOverflow() == Text::VerticalOverflow::Truncate;
  params.line_spacing = text.LineSpacing();
  params.base_size = text.FontSize();
  // The runs already carry the text's own bold and italic, so the base is Normal and Advance asks
  // for the same glyph keys as the loop below.
  Metrics metrics(*this, scale, FontStyle::Normal);
  LayoutText(runs_, rect, params, metrics, layout_);

  c.quads.clear();
  const glm::vec2 atlas(atlas_size_);
  for (const LaidGlyph& lg : layout_.glyphs) {
    const PixelSize p = PixelsFor(lg.size, scale);
    const Glyph& g = GetGlyph(lg.cp, p.raster, StyleOf(lg.bold, lg.italic));
    if (!g.drawable) continue;
    const float k = p.factor / scale;  // raster pixels to canvas units
    const glm::vec2 top_left = lg.pen + glm::vec2(g.bearing) * k;
    Quad q;
    // The bearing runs up from the baseline: pen y 10, bearing 30, height 35 and k 0.5 give a top
    // of 25 and a bottom of 7.5.
    q.min = {top_left.x, top_left.y - static_cast<float>(g.size.y) * k};
    q.max = {top_left.x + static_cast<float>(g.size.x) * k, top_left.y};
    // Atlas rows go down while y goes up, so the lower-left corner takes the bottom edge of the
    // cell.
    q.uv0 = {static_cast<float>(g.origin.x) / atlas.x, static_cast<float>(g.origin.y + g.size.y) / atlas.y};
    q.uv1 = {static_cast<float>(g.origin.x + g.size.x) / atlas.x, static_cast<float>(g.origin.y) / atlas.y};
    q.color = lg.color;
    q.tagged = lg.tagged_color;
    c.quads.push_back(q);
  }
}

void TextMesher::AppendText(const Text& text, const UiRect& rect, const glm::mat4& to_fb, float scale, float alpha,
                            UiDrawList& out, const glm::vec4* color_override) {
  if (text.GetText().empty() || !(scale > 0.0f)) return;
  Cached& c = texts_[&text];
  // Entries are keyed by address, so the token tells a new Text at a reused address from the old
  // one. A new entry has generation 0, which never matches because generation_ starts at 1.
  const bool fresh = c.token == text.LifeTokenPtr() && c.revision == text.Revision() && c.scale == scale &&
                     c.rect_min == rect.min && c.rect_max == rect.max && c.generation == generation_;
  if (!fresh) {
    c.token = text.LifeTokenPtr();
    c.revision = text.Revision();
    c.scale = scale;
    c.rect_min = rect.min;
    c.rect_max = rect.max;
    Rebuild(text, rect, scale, c);
    // A glyph that did not fit is drawn after the atlas is emptied.
    c.generation = overflow_ ? 0 : generation_;
  }
  c.last_frame = frame_;
  const glm::vec4 base = text.Color() * text.Tint();
  for (const Quad& q : c.quads) {
    // A tagged glyph keeps its own rgb but still fades with the text: tag alpha 0.5 under base
    // alpha 0.5 gives 0.25.
    const glm::vec4 col = color_override ? *color_override
                          : q.tagged     ? glm::vec4(glm::vec3(q.color), q.color.a * base.a)
                                         : base;
    const glm::u8vec4 pm = Premultiplied(col, alpha);
    if (pm.a == 0) continue;
    const glm::vec2 corners[4] = {q.min, {q.min.x, q.max.y}, q.max, {q.max.x, q.min.y}};
    glm::vec2 pos[4];
    for (int i = 0; i < 4; ++i) pos[i] = glm::vec2(to_fb * glm::vec4(corners[i], 0.0f, 1.0f));
    const glm::vec2 uv[4] = {q.uv0, {q.uv0.x, q.uv1.y}, q.uv1, {q.uv1.x, q.uv0.y}};
    out.AddQuad(pos, uv, pm);
  }
}

}  // namespace engine
