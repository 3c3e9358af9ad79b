#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging,
// with optional inertia and an elastic or clamped edge. The content must be
// a direct child of the viewport (the usual set-up: view > viewport > content).
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollView final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
 public:
  enum class Movement { Unrestricted, Elastic, Clamped };

  // Raised with the normalised position whenever the content moves.
  Event<glm::vec2> onValueChanged;

  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  // The viewport; the view's own rectangle when unset.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }

  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  Movement GetMovement() const { return movement_; }
  void SetMovement(Movement m) { movement_ = m; }
  float Elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // Fraction of the glide speed kept after one second.
  float DecelerationRate() const { return deceleration_rate_; }
  void SetDecelerationRate(float r) { deceleration_rate_ = r; }
  glm::vec2 Velocity() const { return velocity_; }
  void SetVelocity(glm::vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = glm::vec2(0.0f); }
  bool Dragging() const { return dragging_; }

  // 0 shows the content's left (bottom) end, 1 its right (top) end. When the
  // content is no larger than the viewport, reads 0 or 1 by the side it
  // sticks out of and setting it does nothing. Out-of-range values are
  // clamped. Setting lays the content out first (a row that just got its
  // children), so the position is right in the same frame.
  float HorizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float t) { SetNormalizedPosition(0, t); }
  float VerticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float t) { SetNormalizedPosition(1, t); }
  glm::vec2 NormalizedPositions() const { return {NormalizedPosition(0), NormalizedPosition(1)}; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  // Glide and spring back, in unscaled time (scrolling works in a pause).
  void OnLateUpdate() override;
  void OnDisable() override;

 private:
  struct Bounds {
    UiRect view;
    UiRect content;
  };
  bool ComputeBounds(Bounds& b) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float t);
  // How far the content must move to sit inside the allowed range.
  glm::vec2 OverflowOffset(const Bounds& b, glm::vec2 delta) const;
  glm::vec2 PointerInViewport(const PointerEventData& e, bool at_press) const;
  void MoveContent(glm::vec2 delta);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = false;
  Movement movement_ = Movement::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float deceleration_rate_ = 0.135f;
  glm::vec2 velocity_{0.0f};
  bool dragging_ = false;
  glm::vec2 drag_start_pointer_{0.0f};
  glm::vec2 drag_start_content_{0.0f};
  glm::vec2 prev_content_pos_{0.0f};
  bool has_prev_ = false;
  glm::vec2 spring_velocity_{0.0f};
  glm::vec2 last_reported_{-1.0f};
};

}  // namespace engine
