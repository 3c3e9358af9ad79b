#pragma once
// Draws the UI of a world with OpenGL (GL 3.3 core or GLES 3.0), after the
// 3D pass, into the framebuffer that is current. A GL context must be
// current; the first call creates the GL objects, the atlas and the font.
#include <glm/glm.hpp>

#include <memory>

namespace engine {

class World;

struct UiRenderStats {
  int draw_calls = 0;
  int triangles = 0;
  int glyphs_rasterized = 0;
};

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // viewport: the letterboxed 9:16 area, x and y from the top-left, in
  // framebuffer pixels (the convention of Input::Viewport).
  void Draw(World& world, glm::ivec2 framebuffer_size, glm::vec4 viewport);
  const UiRenderStats& Stats() const { return stats_; }
  // False when the GL objects could not be made (logged once); drawing then
  // does nothing.
  bool Ok() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  UiRenderStats stats_;
};

// One renderer per process for the window host.
void DrawUi(World& world, glm::ivec2 framebuffer_size, glm::vec4 viewport);
// Frees it while the GL context still exists.
void ShutdownUi();
const UiRenderStats& LastUiStats();

}  // namespace engine
