#pragma once
// Glyphs from SDL_ttf with the CJK font fontconfig picks (WenQuanYi Micro
// Hei on Debian), so Chinese and Latin text draw with one font.
#include <string>

#include "engine/ui/text_mesher.h"

struct _TTF_Font;

namespace engine {

class TtfRasterizer final : public GlyphRasterizer {
 public:
  TtfRasterizer();
  ~TtfRasterizer() override;
  TtfRasterizer(const TtfRasterizer&) = delete;
  TtfRasterizer& operator=(const TtfRasterizer&) = delete;

  bool Ok() const { return font_ != nullptr; }
  const std::string& FontFile() const { return file_; }

  FontMetrics Metrics(int px) override;
  bool Render(char32_t cp, int px, FontStyle style, GlyphBitmap& out) override;

  // The file and face index fontconfig offers for Simplified Chinese; empty
  // when there is none.
  static bool FindCjkFont(std::string& file, int& index);

 private:
  void Use(int px, FontStyle style);

  _TTF_Font* font_ = nullptr;
  std::string file_;
  int px_ = 0;
  int style_ = -1;
};

}  // namespace engine
