#pragma once
// What one camera draws this frame, worked out without touching the GPU:
// gather the enabled mesh renderers, cull them against the view, sort them
// and group them into instanced batches. The GL renderer draws the batches
// as they come; tests and benchmarks read them directly.
//
// Batching: renderers with the same mesh, shader kind, blend mode and render
// queue share one instanced draw, whatever their colours, because the
// colour travels per instance. Shaders with per-material uniforms (water,
// sky) batch per material. Opaque batches are sorted by key; blended ones are
// drawn back to front, merging only neighbours, so their order holds.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Camera;
class World;

struct DrawInstance {
  glm::mat4 model;
  glm::vec4 color;
};

// One renderer's submission.
struct DrawItem {
  int queue = 2000;
  BlendMode blend = BlendMode::Opaque;
  ShaderKind shader = ShaderKind::Lit;
  const Mesh* mesh = nullptr;
  // Only set for shaders whose other properties are per batch.
  const Material* uniforms = nullptr;
  float distance = 0.0f;    // along the camera's forward axis
  std::uint32_t order = 0;  // submission order, the last tie-break
  DrawInstance instance{};
};

struct DrawBatch {
  int queue = 2000;
  BlendMode blend = BlendMode::Opaque;
  ShaderKind shader = ShaderKind::Lit;
  const Mesh* mesh = nullptr;
  const Material* uniforms = nullptr;
  std::uint32_t first = 0;  // into RenderList::instances
  std::uint32_t count = 0;
};

struct RenderStats {
  int draw_calls = 0;
  std::int64_t triangles = 0;
  int instances = 0;
  int culled = 0;
  void Reset() { *this = RenderStats{}; }
};

// Reused frame to frame: clearing keeps the capacity, so a steady scene
// allocates nothing.
struct RenderList {
  std::vector<DrawItem> items;
  std::vector<DrawInstance> instances;
  std::vector<DrawBatch> batches;
  int culled = 0;
  void Clear() {
    items.clear();
    instances.clear();
    batches.clear();
    culled = 0;
  }
  std::int64_t Triangles() const;
};

// The six planes (x, y, z, d with inside where dot(n, p) + d >= 0) of a
// view-projection matrix in GL clip conventions.
struct Frustum {
  std::array<glm::vec4, 6> planes{};
  static Frustum FromMatrix(const glm::mat4& view_projection);
  bool IntersectsSphere(const glm::vec3& center, float radius) const;
};

// Largest instanced draw; bigger groups split.
inline constexpr std::uint32_t kMaxInstancesPerBatch = 1024;

// Sorts items (in place) and appends their instances and batches to out.
void GroupIntoBatches(std::vector<DrawItem>& items, RenderList& out,
                      std::uint32_t max_per_batch = kMaxInstancesPerBatch);

// Fills `out` for the camera: every enabled mesh renderer of the camera's
// world on a layer it sees, inside its view, with a mesh and a material.
// Marks each renderer visible or not.
void BuildRenderList(const Camera& camera, RenderList& out);

// The counters of what a frame of `world` draws, for traces and tests: those
// the renderer published for its last frame; where no renderer draws (a
// headless run) the 3D pass of every enabled camera is planned and counted
// instead (a batch is a draw call).
RenderStats FrameRenderStats(const World& world);
// The renderer publishes its counters after each frame it draws.
void PublishFrameRenderStats(const World& world, const RenderStats& stats);

}  // namespace engine
