#pragma once
// The rectangle of a UI element: anchors in the parent's rectangle, a pivot,
// an anchored position and a size delta. Scale and rotation are the object's
// Transform local scale and rotation.
//
// The anchored position is the pivot's offset from the anchor reference
// point (the point of the anchors' box picked by the pivot). The Transform's
// local position is the same pivot relative to the parent's pivot, so the
// two differ by the anchor reference point. Both can be written; the last
// write wins and the other follows. When the parent's rectangle changes, the
// anchored position is kept and the local position moves, so an element
// anchored to an edge stays at that edge.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/ui/ui_changes.h"

namespace engine {

class Canvas;

// An axis-aligned rectangle; min is the lower-left corner (y up).
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  glm::vec2 Size() const { return max - min; }
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // The point at normalised coordinates t (0,0 lower-left, 1,1 upper-right).
  glm::vec2 PointAt(glm::vec2 t) const { return min + (max - min) * t; }
};

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  // The object's rectangle, adding one when it has none yet.
  static RectTransform& Of(SceneObject& object);

  const glm::vec2& AnchorMin() const { return anchor_min_; }
  const glm::vec2& AnchorMax() const { return anchor_max_; }
  const glm::vec2& Pivot() const { return pivot_; }
  const glm::vec2& SizeDelta() const { return size_delta_; }
  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  // Keeps the anchored position, so the box moves around the new pivot.
  void SetPivot(glm::vec2 v);
  void SetSizeDelta(glm::vec2 v);

  glm::vec2 AnchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 p);
  // The anchored position with the local z.
  glm::vec3 AnchoredPosition3D() const;
  void SetAnchoredPosition3D(const glm::vec3& p);

  // Stretches anchors over the whole parent with zero offsets.
  void SetStretchFull();
  // Sets the size along one axis keeping the anchors (changes the size delta).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in the element's own space (origin at the pivot). A root
  // canvas is the reference resolution.
  UiRect Rect() const;
  glm::vec2 Size() const { return Rect().Size(); }

  // Canvas space: reference units with the origin at the lower-left corner of
  // the root canvas (1080 x 1920), the space of Input::PointerCanvasPos.
  glm::mat4 CanvasMatrix() const;
  // Lower-left, upper-left, upper-right, lower-right, in canvas space.
  std::array<glm::vec2, 4> CanvasCorners() const;
  // The axis-aligned bounds of the corners.
  UiRect CanvasBounds() const;
  // Whether a canvas-space point lies inside the (possibly rotated) rectangle.
  bool ContainsCanvasPoint(glm::vec2 p) const;
  // Converts a canvas-space point into the rectangle's own space (origin at
  // the pivot), as game code needs for "position of X in this panel".
  glm::vec2 CanvasToLocal(glm::vec2 p) const;

  // Brings the anchored position and the Transform's local position into
  // step (see the header comment). Every accessor does this; the UI system
  // calls it top-down once per frame.
  void Sync() const;

  // The same as Rect() and Sync() for tree walks that already know the
  // parent's rectangle (the UI system's passes), without walking up. Not
  // for root canvases.
  UiRect RectIn(const UiRect& parent) const;
  void SyncIn(const UiRect& parent) const;

  // An element shown or hidden changes the layout around it.
  void OnEnable() override { UiChanged(Object()); }
  void OnDisable() override { UiChanged(Object()); }

 private:
  UiRect ParentRect() const;

  glm::vec2 anchor_min_{0.5f};
  glm::vec2 anchor_max_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 size_delta_{100.0f, 100.0f};
  mutable glm::vec2 anchored_{0.0f};
  // The local position as last seen or written here, and the reference
  // point it was derived against.
  mutable glm::vec2 seen_local_{0.0f};
  mutable glm::vec2 seen_reference_{0.0f};
  mutable bool synced_ = false;
};

// Local position, rotation and scale of a transform as one matrix.
glm::mat4 LocalUiMatrix(const Transform& t);
// The rectangle a root canvas covers in its own space (the reference
// resolution around the pivot).
UiRect CanvasRootRect(const Canvas& canvas);

// The canvas-space matrix of any object in a UI tree (objects without a
// rectangle contribute their local transform).
glm::mat4 CanvasMatrixOf(const Transform& t);
// A canvas-space point into the space of matrix m; false when m collapses
// the plane (a zero scale), leaving local untouched.
bool CanvasToLocalOf(const glm::mat4& m, glm::vec2 p, glm::vec2& local);

}  // namespace engine
