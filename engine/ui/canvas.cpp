/*
 * Answers which canvas an object belongs to, maps pointer positions into canvas units, and counts
 * UI changes. The canvas queries walk up the parent chain, so reparenting needs no cached state to
 * be updated. Enabling or disabling a canvas counts a change and then tells the UiSystem, if the
 * world has one.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
  // Written as !(x > 0) so that NaN is refused along with zero and negatives; FitScale divides by
  // both components.
  if (!(resolution.x > 0.0f) || !(resolution.y > 0.0f)) {
    Log::WarningF("Canvas '{}': reference resolution {}x{} is not positive, keeping {}x{}", Object().Name(),
                  resolution.x, resolution.y, reference_resolution_.x, reference_resolution_.y);
    return;
  }
  SetUiValue(Object(), reference_resolution_, resolution);
}

bool Canvas::IsRootCanvas() const {
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (t->Object().GetComponent<Canvas>()) return false;
  return true;
}

Canvas& Canvas::RootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (auto* c = t->Object().GetComponent<Canvas>()) root = c;
  return *root;
}

Canvas& Canvas::SortingCanvas() const {
  Canvas& self = const_cast<Canvas&>(*this);
  if (override_sorting_) return self;
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    // Nested canvases that don't override sorting are passed over, so the walk ends at an
    // overriding canvas or the root.
    if (auto* c = t->Object().GetComponent<Canvas>(); c && (c->override_sorting_ || c->IsRootCanvas())) return *c;
  }
  return self;
}

namespace {
float FitScale(glm::vec4 viewport_px, glm::vec2 reference) {
  const float s = std::min(viewport_px.z / reference.x, viewport_px.w / reference.y);
  // An empty viewport gives scale 0, and callers divide by the result, so 1 stands in.
  return s > 0.0f ? s : 1.0f;
}
}  // namespace

float Canvas::ScaleFactor(glm::vec4 viewport_px) const { return FitScale(viewport_px, reference_resolution_); }

glm::vec2 WindowToCanvasSpace(glm::vec2 window_px, glm::vec4 viewport_px, glm::vec2 reference_resolution) {
  const float s = FitScale(viewport_px, reference_resolution);
  // Viewport pixels with y up, then around the centre into canvas units.
  const glm::vec2 in_view{window_px.x - viewport_px.x, viewport_px.w - (window_px.y - viewport_px.y)};
  const glm::vec2 half_view{viewport_px.z * 0.5f, viewport_px.w * 0.5f};
  // With reference 1080x1920 and viewport (0, 0, 540, 1200), s is min(0.5, 0.625) = 0.5. Window
  // pixel (0, 0) becomes (-270, 600) / 0.5 + (540, 960) = (0, 2160), above the reference
  // rectangle.
  return (in_view - half_view) / s + reference_resolution * 0.5f;
}

glm::vec2 ScreenToCanvasSpace(glm::vec2 screen_px, glm::vec4 viewport_px, glm::vec2 reference_resolution) {
  // The same point as a window pixel: x from the viewport's left, y from its top.
  const glm::vec2 window{viewport_px.x + screen_px.x, viewport_px.y + viewport_px.w - screen_px.y};
  return WindowToCanvasSpace(window, viewport_px, reference_resolution);
}

glm::vec2 Canvas::WindowToCanvas(glm::vec2 window_px, glm::vec4 viewport_px) const {
  return WindowToCanvasSpace(window_px, viewport_px, reference_resolution_);
}

void Canvas::OnEnable() {
  UiChanged(Object());
  if (auto* ui = GetWorld().GetSystem<UiSystem>()) ui->RegisterCanvas(*this);
}

void Canvas::OnDisable() {
  UiChanged(Object());
  if (auto* ui = GetWorld().GetSystem<UiSystem>()) ui->UnregisterCanvas(*this);
}

void UiChanged(const SceneObject& at) {
  bool counted = false;
  for (const Transform* t = &at.GetTransform(); t; t = t->Parent())
    if (auto* c = t->Object().GetComponent<Canvas>()) {
      // Outer canvases count the change too, not just the nearest one.
      c->CountChange();
      counted = true;
    }
  // With no canvas above, the shared counter records the change instead.
  if (!counted) ++ui_change_count;
}

Canvas* FindCanvasOf(const SceneObject& object) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
    if (auto* c = t->Object().GetComponent<Canvas>()) return c;
  return nullptr;
}

}  // namespace engine
