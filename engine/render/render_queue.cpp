/*
 * Turns one camera's view into an ordered list of instanced draws and keeps the counters of the
 * last published frame. BuildRenderList filters the enabled mesh renderers down to DrawItems;
 * GroupIntoBatches then sorts these and merges neighbours that share a key. FrameRenderStats
 * returns the published counters when they belong to its world, and otherwise runs the same
 * planning for each active camera and counts the result.
 */
#include "engine/render/render_queue.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/core/world_serial.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

// Equal keys may share a draw call.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
  return a.queue == b.queue && a.blend == b.blend && a.shader == b.shader && a.mesh == b.mesh &&
         a.uniforms == b.uniforms;
}

// Compares the SameBatch fields before distance, so items that can merge end up side by side; the
// caller has already separated queue and blend. std::less is needed for the materials because a
// plain < on unrelated pointers gives no guaranteed order.
bool OpaqueOrder(const DrawItem& a, const DrawItem& b) {
  if (a.shader != b.shader) return a.shader < b.shader;
  if (a.mesh != b.mesh) return a.mesh->Id() < b.mesh->Id();
  if (a.uniforms != b.uniforms) return std::less<const Material*>()(a.uniforms, b.uniforms);
  if (a.distance != b.distance) return a.distance < b.distance;  // front to back helps early depth rejection
  return a.order < b.order;
}

}  // namespace

std::int64_t RenderList::Triangles() const {
  std::int64_t t = 0;
  for (const DrawBatch& b : batches) t += std::int64_t(b.mesh->TriangleCount()) * b.count;
  return t;
}

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // Rows of the matrix (glm is column major: m[col][row]).
  auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  // A point is inside the clip volume when -w <= x <= w, and likewise for y and z. The left side,
  // x + w >= 0, is row 3 plus row 0 applied to the point. Dividing by the normal's length turns
  // the result into a distance that can be compared with a radius.
  f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (auto& p : f.planes) {
    const float len = glm::length(glm::vec3(p));
    if (len > 0.0f) p /= len;
  }
  return f;
}

// Errs towards drawing: a sphere just outside a corner of the view may pass all six tests, but one
// that reaches inside is not rejected.
bool Frustum::IntersectsSphere(const glm::vec3& c, float radius) const {
  for (const auto& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
  return true;
}

void GroupIntoBatches(std::vector<DrawItem>& items, RenderList& out, std::uint32_t max_per_batch) {
  max_per_batch = std::max<std::uint32_t>(1, max_per_batch);
  // Queues in order; within a queue opaque batches by key, then blended
  // ones from far to near.
  // (std::sort with a total order: stable_sort would allocate every frame.)
  for (std::size_t i = 0; i < items.size(); ++i) items[i].order = static_cast<std::uint32_t>(i);
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    const bool ao = a.blend == BlendMode::Opaque, bo = b.blend == BlendMode::Opaque;
    if (ao != bo) return ao;
    if (ao) return OpaqueOrder(a, b);
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order < b.order;
  });
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    const auto index = static_cast<std::uint32_t>(out.instances.size());
    out.instances.push_back(it.instance);
    // The i > 0 test keeps the first item from joining a batch that `out` already held. With a
    // limit of 1024, a run of 2500 matching items becomes batches of 1024, 1024 and 452.
    if (i > 0 && !out.batches.empty() && SameBatch(items[i - 1], it) && out.batches.back().count < max_per_batch) {
      ++out.batches.back().count;
      continue;
    }
    out.batches.push_back({it.queue, it.blend, it.shader, it.mesh, it.uniforms, index, 1});
  }
}

void BuildRenderList(const Camera& camera, RenderList& out) {
  out.Clear();
  const World& world = camera.GetWorld();
  const Frustum frustum = Frustum::FromMatrix(camera.ViewProjection());
  const glm::vec3 cam_pos = camera.GetTransform().Position();
  const glm::vec3 cam_fwd = camera.GetTransform().Forward();
  const unsigned mask = camera.CullingMask();
  for (MeshRenderer* r : MeshRenderer::AllEnabled()) {
    if (&r->GetWorld() != &world) continue;
    r->SetVisibleThisFrame(false);
    const Mesh* mesh = r->GetMesh().get();
    const Material* mat = r->SharedMaterial().get();
    if (!mesh || !mat || mesh->Indices().empty() || !r->IsActiveAndEnabled()) continue;
    const int layer = r->Object().Layer();
    // Layers outside 0..31 have no bit in the mask, and shifting by them would be undefined, so
    // such renderers are kept for any mask.
    if (layer >= 0 && layer < 32 && !(mask & (1u << layer))) continue;
    const glm::mat4 model = r->GetTransform().LocalToWorld();
    const Bounds wb = mesh->GetBounds().Transformed(model);
    if (!frustum.IntersectsSphere(wb.center, glm::length(wb.extents))) {
      ++out.culled;
      continue;
    }
    const glm::vec4 color = r->EffectiveColor();
    if (mat->Blend() != BlendMode::Opaque && color.a <= 0.0f) continue;  // invisible: not worth a draw
    r->SetVisibleThisFrame(true);
    DrawItem item;
    item.queue = mat->RenderQueue();
    item.blend = mat->Blend();
    item.shader = mat->Shader();
    item.mesh = mesh;
    item.uniforms = mat->HasBatchUniforms() ? mat : nullptr;
    // Depth along the view axis, not straight-line distance: an object 10 ahead and 5 to the side
    // gets 10.
    item.distance = glm::dot(wb.center - cam_pos, cam_fwd);
    item.instance = {model, color};
    out.items.push_back(item);
  }
  GroupIntoBatches(out.items, out);
}

namespace {

struct Published {
  std::uint64_t world = 0;  // serial of the world, 0: none
  RenderStats stats;
};

// Holds one world's counters at a time; publishing for a second world sends the first back to the
// planning path in FrameRenderStats.
Published& LastPublished() {
  static Published p;
  return p;
}

}  // namespace

void PublishFrameRenderStats(const World& world, const RenderStats& stats) {
  LastPublished() = {WorldSerial(&world), stats};
}

RenderStats FrameRenderStats(const World& world) {
  if (LastPublished().world != 0 && LastPublished().world == WorldSerial(&world)) return LastPublished().stats;
  RenderStats stats;
  RenderList list;
  for (const Camera* camera : Camera::AllEnabled()) {
    if (&camera->GetWorld() != &world || !camera->IsActiveAndEnabled()) continue;
    BuildRenderList(*camera, list);
    stats.draw_calls += static_cast<int>(list.batches.size());
    stats.triangles += list.Triangles();
    stats.instances += static_cast<int>(list.instances.size());
    stats.culled += list.culled;
  }
  return stats;
}

}  // namespace engine
