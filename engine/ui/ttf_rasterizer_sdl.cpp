/*
 * Finds a Chinese-capable font through fontconfig, opens it with SDL_ttf and turns single glyphs
 * into cropped coverage bitmaps. The constructor does the finding and opening; if either fails,
 * font_ stays null, Metrics answers with estimates and Render returns false. Metrics and Render
 * share one font handle whose size and style Use changes in place, so both call it before they
 * query the font.
 */
#include "engine/ui/ttf_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

bool TtfRasterizer::FindCjkFont(std::string& file, int& index) {
  if (!FcInit()) return false;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei:lang=zh-cn"));
  if (!pattern) return false;
  // Both substitutions must come before FcFontMatch. The match is the closest font rather than an
  // exact one, so its language is checked below.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  bool found = false;
  if (match) {
    FcChar8* path = nullptr;
    FcLangSet* langs = nullptr;
    const bool has_path = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    // Only a face that really covers Chinese will do; a Latin fallback would
    // draw every Chinese string as boxes.
    const bool has_zh = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
    if (has_path && has_zh) {
      // The path belongs to the match, so it is copied before the match is destroyed. The face
      // index stays 0 when the pattern has none, and both outputs are untouched on failure.
      file = reinterpret_cast<const char*>(path);
      int i = 0;
      FcPatternGetInteger(match, FC_INDEX, 0, &i);
      index = i;
      found = true;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

TtfRasterizer::TtfRasterizer() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::ErrorF("UI text: SDL_ttf did not start: {}", TTF_GetError());
    return;
  }
  int index = 0;
  if (!FindCjkFont(file_, index)) {
    Log::Error(
        "UI text: fontconfig found no font for Simplified Chinese (install fonts-wqy-microhei); texts stay blank");
    return;
  }
  font_ = TTF_OpenFontIndex(file_.c_str(), 32, index);
  if (!font_) {
    Log::ErrorF("UI text: cannot open '{}': {}", file_, TTF_GetError());
    return;
  }
  // These record the state the font was opened in, so Use can skip calls that change nothing.
  px_ = 32;
  style_ = TTF_STYLE_NORMAL;
  Log::InfoF("UI text: font '{}' (face {})", file_, index);
}

TtfRasterizer::~TtfRasterizer() {
  if (font_) TTF_CloseFont(font_);
}

void TtfRasterizer::Use(int px, FontStyle style) {
  // Changing the size or style makes SDL_ttf drop its cached glyphs, hence the comparisons. font_
  // must not be null here; both callers check it first.
  if (px != px_) {
    TTF_SetFontSize(font_, px);
    px_ = px;
  }
  int s = TTF_STYLE_NORMAL;
  if (style == FontStyle::Bold || style == FontStyle::BoldItalic) s |= TTF_STYLE_BOLD;
  if (style == FontStyle::Italic || style == FontStyle::BoldItalic) s |= TTF_STYLE_ITALIC;
  if (s != style_) {
    TTF_SetFontStyle(font_, s);
    style_ = s;
  }
}

GlyphRasterizer::FontMetrics TtfRasterizer::Metrics(int px) {
  // Without a font the layout still gets usable line heights: px 40 gives ascent 32 and line skip
  // 48.
  if (!font_) return {static_cast<float>(px) * 0.8f, static_cast<float>(px) * 1.2f};
  Use(px, FontStyle::Normal);
  return {static_cast<float>(TTF_FontAscent(font_)), static_cast<float>(TTF_FontLineSkip(font_))};
}

bool TtfRasterizer::Render(char32_t cp, int px, FontStyle style, GlyphBitmap& out) {
  // The caller reuses one bitmap, so the previous glyph is wiped before any early return.
  out.coverage.clear();
  out.size = {0, 0};
  out.bearing = {0, 0};
  out.advance = 0.0f;
  if (!font_) return false;
  Use(px, style);
  const Uint32 ch = static_cast<Uint32>(cp);
  // A code point the font lacks draws as its missing-glyph box: better
  // than a silent gap.
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font_, ch, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
  out.advance = static_cast<float>(advance);
  // Spaces and tabs keep their advance but have size zero, so they take no atlas room.
  if (cp == U' ' || cp == U'\t' || cp == 0x3000) return true;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, ch, SDL_Color{255, 255, 255, 255});
  if (!s) return true;  // nothing to draw (an empty glyph)
  SDL_Surface* rgba =
      s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!rgba) {
    SDL_FreeSurface(s);
    return true;
  }
  SDL_LockSurface(rgba);
  const auto* base = static_cast<const std::uint8_t*>(rgba->pixels);
  auto alpha = [&](int x, int y) {
    // ARGB8888 holds alpha in the top byte, and for white blended text that alpha is the coverage.
    const Uint32 v = *reinterpret_cast<const Uint32*>(base + y * rgba->pitch + x * 4);
    return static_cast<std::uint8_t>(v >> 24);
  };
  // Crop to the ink: the surface is a whole line tall.
  int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x)
      if (alpha(x, y) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  // A blank surface leaves x1 at -1 and the size at zero. Ink in columns 3 to 12 gives width 10;
  // with ascent 30 and first ink row 5 the vertical bearing is 25.
  if (x1 >= x0 && y1 >= y0) {
    out.size = {x1 - x0 + 1, y1 - y0 + 1};
    out.coverage.resize(static_cast<std::size_t>(out.size.x * out.size.y));
    for (int y = 0; y < out.size.y; ++y)
      for (int x = 0; x < out.size.x; ++x)
        out.coverage[static_cast<std::size_t>(y * out.size.x + x)] = alpha(x0 + x, y0 + y);
    // The surface starts at the pen (or at the glyph's left edge when it
    // reaches left of the pen) and at the line's top, the ascent above the
    // baseline.
    out.bearing = {x0 + std::min(0, minx), TTF_FontAscent(font_) - y0};
  }
  SDL_UnlockSurface(rgba);
  // Conversion makes a second surface; without it rgba is s itself and must be freed just once.
  if (rgba != s) SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace engine
