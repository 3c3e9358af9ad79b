/*
 * Turns UTF-8 text into an 8-bit coverage image. Render first goes through Ready, which on its
 * first call finds a font file and starts SDL_ttf, then remembers the outcome, good or bad. Fonts
 * are opened per pixel size on demand and kept until the rasterizer is destroyed. Nothing here
 * locks, so calls on one object must not overlap.
 */
#include "engine/render/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"

namespace engine {

// Owns the open fonts. Render clamps sizes to 1..512, which bounds the cache at 512 entries.
struct WorldTextRasterizer::Impl {
  std::map<int, TTF_Font*> fonts;  // by pixel size
  bool ttf_started = false;

  // Fonts must close before TTF_Quit, which may shut down the library they rely on.
  ~Impl() {
    for (auto& [size, f] : fonts) TTF_CloseFont(f);
    if (ttf_started) TTF_Quit();
  }
};

WorldTextRasterizer::WorldTextRasterizer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
WorldTextRasterizer::~WorldTextRasterizer() = default;

// fontconfig returns its nearest match even when the family is not installed, so acceptance rests
// on language coverage and the family name of the match is not checked. An empty lang accepts
// whatever matches.
std::string WorldTextRasterizer::FindFontFile(const std::string& family, const std::string& lang) {
  std::string result;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return result;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!lang.empty()) {
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
  }
  // Both substitutions must run before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &res);
  if (match) {
    FcChar8* file = nullptr;
    FcLangSet* have = nullptr;
    // A font listing the same language for another territory also passes; only a different
    // language is refused.
    const bool covers =
        lang.empty() || (FcPatternGetLangSet(match, FC_LANG, 0, &have) == FcResultMatch &&
                         FcLangSetHasLang(have, reinterpret_cast<const FcChar8*>(lang.c_str())) != FcLangDifferentLang);
    // The file string belongs to match, so it is copied into result before match is destroyed.
    if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      result = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return result;
}

bool WorldTextRasterizer::Ready() {
  if (tried_) return ready_;
  // Set before the search so that a failure is neither retried nor logged again.
  tried_ = true;
  for (const char* family : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "sans-serif"}) {
    font_path_ = FindFontFile(family, "zh-cn");
    if (!font_path_.empty()) break;
  }
  if (font_path_.empty()) {
    Log::Error("World text: fontconfig found no font that covers Chinese (install fonts-wqy-microhei)");
    return false;
  }
  // TTF_Init and TTF_Quit count, so this pairs with the UI's own use.
  if (TTF_Init() != 0) {
    Log::ErrorF("World text: SDL_ttf does not start ({})", TTF_GetError());
    return false;
  }
  impl_->ttf_started = true;
  ready_ = true;
  Log::InfoF("World text font: {}", font_path_);
  return true;
}

// On false, out is left untouched.
bool WorldTextRasterizer::Render(const std::string& utf8, int pixel_size, TextMesh::Alignment alignment,
                                 float line_spacing, AlphaImage& out) {
  if (utf8.empty() || !Ready()) return false;
  pixel_size = std::clamp(pixel_size, 1, 512);
  // The lookup inserts a null entry for a new size. It is erased if opening fails, so the
  // destructor meets no null font and a later call tries again.
  TTF_Font*& font = impl_->fonts[pixel_size];
  if (!font) {
    font = TTF_OpenFont(font_path_.c_str(), pixel_size);
    if (!font) {
      Log::ErrorF("World text: cannot open '{}' at {} px ({})", font_path_, pixel_size, TTF_GetError());
      impl_->fonts.erase(pixel_size);
      return false;
    }
  }
  // Render each line on its own, then lay them out: SDL_ttf's own wrapping
  // knows no line spacing.
  std::vector<SDL_Surface*> lines;
  std::size_t start = 0;
  // The <= lets a trailing line break produce a last empty line: "a\n" yields "a" and "".
  while (start <= utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    const std::string line = utf8.substr(start, end - start);
    SDL_Surface* s = nullptr;
    if (!line.empty()) {
      SDL_Surface* raw = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
      if (raw) {
        // RGBA32 means R, G, B, A in byte order on any machine, which puts alpha at offset 3 in
        // the copy loop.
        s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
      }
    }
    // Empty or failed lines go in as null and still take up their row.
    lines.push_back(s);
    start = end + 1;
  }
  // A line skip of 40 at spacing 1.5 gives 60 pixels; zero or negative spacing gives 1.
  const int skip = std::max(1, int(std::lround(float(TTF_FontLineSkip(font)) * std::max(0.0f, line_spacing))));
  const int line_h = TTF_FontHeight(font);
  int width = 0;
  for (SDL_Surface* s : lines)
    if (s) width = std::max(width, s->w);
  // Three lines with skip 60 and font height 38 need 2 * 60 + 38 = 158 rows.
  const int height = skip * int(lines.size() - 1) + line_h;
  if (width <= 0 || height <= 0) {
    for (SDL_Surface* s : lines) SDL_FreeSurface(s);
    return false;
  }
  out.width = width;
  out.height = height;
  out.pixels.assign(std::size_t(width) * height, 0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SDL_Surface* s = lines[i];
    if (!s) continue;
    int x0 = 0;
    if (alignment == TextMesh::Alignment::Center) x0 = (width - s->w) / 2;
    if (alignment == TextMesh::Alignment::Right) x0 = width - s->w;
    const int y0 = int(i) * skip;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h && y0 + y < height; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch;
      for (int x = 0; x < s->w; ++x) {
        std::uint8_t& dst = out.pixels[std::size_t(y0 + y) * width + std::size_t(x0 + x)];
        // Tight spacing makes lines overlap; the maximum keeps a later line's blank pixels from
        // erasing an earlier one.
        dst = std::max(dst, row[x * 4 + 3]);
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  return true;
}

}  // namespace engine
