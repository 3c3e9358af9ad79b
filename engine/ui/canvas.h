#pragma once
// A canvas: the root of one screen's UI tree. Each screen template carries
// its own canvas, and screens are drawn (and hit) in canvas sort order.
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_changes.h"

namespace engine {

class Canvas final : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

  static constexpr glm::vec2 kDefaultReferenceResolution{1080.0f, 1920.0f};

  // Higher sort orders draw later (on top) and are hit first.
  int SortOrder() const { return sort_order_; }
  void SetSortOrder(int order) { SetUiValue(Object(), sort_order_, order); }

  // The canvas's size in its own units; the viewport is scaled to fit it.
  glm::vec2 ReferenceResolution() const { return reference_resolution_; }
  void SetReferenceResolution(glm::vec2 resolution);

  // Screen-space camera canvases are laid out and drawn exactly like overlay
  // ones (the UI pass runs after the 3D pass); the camera and plane distance
  // are kept for game code that reads them back.
  RenderMode GetRenderMode() const { return render_mode_; }
  void SetRenderMode(RenderMode mode) { render_mode_ = mode; }
  float PlaneDistance() const { return plane_distance_; }
  void SetPlaneDistance(float d) { plane_distance_ = d; }
  Component* WorldCamera() const { return world_camera_.Get(); }
  void SetWorldCamera(Component* camera) { world_camera_ = camera; }

  // A canvas under another canvas is an ordinary part of the outer tree
  // unless it overrides sorting; then it draws and hits as its own layer.
  bool OverrideSorting() const { return override_sorting_; }
  void SetOverrideSorting(bool on) { SetUiValue(Object(), override_sorting_, on); }

  // Changes counted on this canvas by the objects in it (see ui_changes.h).
  unsigned long long Changes() const { return changes_; }
  void CountChange() { ++changes_; }

  // True when no ancestor carries a canvas.
  bool IsRootCanvas() const;
  // The outermost canvas this canvas belongs to.
  Canvas& RootCanvas() const;
  // The canvas that draws this one: itself if root or sorting on its own,
  // else the nearest such ancestor.
  Canvas& SortingCanvas() const;

  // The uniform factor from canvas units to viewport pixels and the
  // canvas-space rectangle the viewport covers (centred; the reference
  // rectangle fits inside).
  float ScaleFactor(glm::vec4 viewport_px) const;
  // A window pixel (origin top-left) to this canvas's space (origin
  // lower-left), through the viewport (x, y from top-left, w, h).
  glm::vec2 WindowToCanvas(glm::vec2 window_px, glm::vec4 viewport_px) const;

  // The UI system keeps a list of enabled canvases.
  void OnEnable() override;
  void OnDisable() override;

 private:
  unsigned long long changes_ = 0;
  int sort_order_ = 0;
  glm::vec2 reference_resolution_ = kDefaultReferenceResolution;
  RenderMode render_mode_ = RenderMode::ScreenSpaceOverlay;
  float plane_distance_ = 100.0f;
  Ref<Component> world_camera_;
  bool override_sorting_ = false;
};

// The same mapping for a canvas of the given reference resolution.
glm::vec2 WindowToCanvasSpace(glm::vec2 window_px, glm::vec4 viewport_px, glm::vec2 reference_resolution);

// A screen point of the camera convention (pixels from the viewport's
// lower-left corner, as a world-to-screen conversion gives) to canvas space.
glm::vec2 ScreenToCanvasSpace(glm::vec2 screen_px, glm::vec4 viewport_px, glm::vec2 reference_resolution);

// The nearest canvas at or above the object, or null.
Canvas* FindCanvasOf(const SceneObject& object);

}  // namespace engine
