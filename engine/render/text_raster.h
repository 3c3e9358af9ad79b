#pragma once
// Rasterises world-space text with SDL2_ttf in the CJK-capable font that
// fontconfig finds (WenQuanYi Micro Hei, else any sans-serif font that
// covers Chinese). Backend only: lives in kesto_engine_sdl.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/text_mesh.h"

namespace engine {

struct AlphaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // coverage, top row first
};

class WorldTextRasterizer {
 public:
  WorldTextRasterizer();
  ~WorldTextRasterizer();
  WorldTextRasterizer(const WorldTextRasterizer&) = delete;
  WorldTextRasterizer& operator=(const WorldTextRasterizer&) = delete;

  // False (logged once) when no font could be found or opened.
  bool Ready();
  const std::string& FontPath() const { return font_path_; }

  // Lines split at '\n', each aligned inside the block, line_spacing times
  // the font's line height apart. False for empty text or when not ready.
  bool Render(const std::string& utf8, int pixel_size, TextMesh::Alignment alignment, float line_spacing,
              AlphaImage& out);

  // The file fontconfig picks for the family (empty when none).
  static std::string FindFontFile(const std::string& family, const std::string& lang);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string font_path_;
  bool tried_ = false;
  bool ready_ = false;
};

}  // namespace engine
