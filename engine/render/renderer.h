#pragma once
// The forward renderer: an engine::System that draws in the frame's render
// phase through the SdlHost's GL context.
//
// Per frame, for every enabled camera of the world in depth order: clear
// (sky gradient, solid colour, depth only or nothing), the opaque mesh
// batches (instanced: one draw per mesh and shader kind, whatever the
// colours), blended mesh batches back to front, trails, particles (one
// instanced draw per blend mode for all effects), world text. Then the UI
// pass hook, then the counters are final for the frame.
//
// Shaders are written to the common subset of GLSL 3.30 and GLSL ES 3.00;
// lighting is one directional light (Light::Main, else a default sun) plus
// the ambient colour; fog and sky come from RenderSettings.
#include <glm/glm.hpp>

#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/render/render_queue.h"

namespace engine {

class SdlHost;
struct GlContextToken;

class Renderer final : public System {
 public:
  // Called after the 3D pass with the game's framebuffer bound, the viewport
  // set to the game area, depth testing off and alpha blending on.
  // framebuffer_size: the whole framebuffer in pixels; viewport: the game
  // area in framebuffer pixels, GL convention (x, y from the bottom left, w, h).
  using UiPass = std::function<void(glm::ivec2 framebuffer_size, glm::ivec4 viewport)>;

  // The host should be open; `world` is the world whose objects are drawn.
  // Once the host closes (or is destroyed) the renderer draws nothing.
  Renderer(SdlHost& host, World& world);
  ~Renderer() override;

  void SetUiPass(UiPass pass) { ui_pass_ = std::move(pass); }

  // Draws one frame (the render phase calls this).
  void OnRender() override;

  // Counters of the last frame drawn: draw calls and triangles over every
  // camera, the sky, particles, trails and text (the UI pass not included;
  // it counts its own).
  const RenderStats& LastFrameStats() const { return stats_; }
  // The last camera's list, for inspection.
  const RenderList& LastRenderList() const { return list_; }

 private:
  struct Gpu;
  bool ContextUsable() const;

  SdlHost& host_;  // touched only while ContextUsable()
  std::shared_ptr<const GlContextToken> context_;
  World& world_;
  std::unique_ptr<Gpu> gpu_;
  UiPass ui_pass_;
  RenderList list_;
  RenderStats stats_;
};

}  // namespace engine
