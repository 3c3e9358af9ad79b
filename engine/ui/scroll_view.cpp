/*
 * Moves the content by changing its anchored position, either to follow a drag or to glide and
 * spring back afterwards. OnBeginDrag records where pointer and content started, and OnDrag places
 * the content relative to those. OnLateUpdate samples the speed while dragging and spends it once
 * the drag has ended. Both measure afresh with ComputeBounds, ask OverflowOffset how far the
 * content is out of range, and hand the resulting step to MoveContent, which also raises the
 * change event.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace engine {

namespace {

// Resistance past the edge: the further out, the less the content follows.
float RubberDelta(float over, float view_size) {
  // Written as a negation so that NaN is refused along with zero, which would divide by zero
  // below.
  if (!(view_size > 0.0f)) return 0.0f;
  // The result nears view_size but never reaches it: 100 units out in a view of 200 gives about
  // 43.
  return (1.0f - 1.0f / (std::abs(over) * 0.55f / view_size + 1.0f)) * view_size * (over < 0.0f ? -1.0f : 1.0f);
}

// Critically damped spring towards target (the classic game smoothing step).
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt) {
  // The floor keeps omega finite when the elasticity is set to zero.
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float x = omega * dt;
  // The polynomial approximates exp(x), so e shrinks smoothly towards zero and a long frame cannot
  // make the spring blow up.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Never overshoot the target.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

}  // namespace

RectTransform* ScrollView::Viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return GetComponent<RectTransform>();
}

// Measures both rectangles in the viewport's local space, with the content as the box around its
// four transformed corners. On false, b may be only partly filled and must not be used.
bool ScrollView::ComputeBounds(Bounds& b) const {
  RectTransform* content = content_.Get();
  RectTransform* view = Viewport();
  if (!content || !view) return false;
  b.view = view->Rect();
  const glm::mat4 view_m = view->CanvasMatrix();
  const auto corners = content->CanvasCorners();
  glm::vec2 first;
  if (!CanvasToLocalOf(view_m, corners[0], first)) return false;
  b.content = {first, first};
  for (const auto& c : corners) {
    glm::vec2 p;
    CanvasToLocalOf(view_m, c, p);
    b.content.min = glm::min(b.content.min, p);
    b.content.max = glm::max(b.content.max, p);
  }
  // Content smaller than the view is treated as view-sized around its pivot,
  // so it rests where its pivot puts it instead of sliding freely.
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = b.view.Size()[axis] - b.content.Size()[axis];
    if (excess > 0.0f) {
      const float pivot = content->Pivot()[axis];
      // With a view 300 wide, content 100 wide and pivot 0, all 200 spare units go to the right,
      // so the left edges rest together; pivot 0.5 puts 100 on each side.
      b.content.min[axis] -= excess * pivot;
      b.content.max[axis] += excess * (1.0f - pivot);
    }
  }
  return true;
}

float ScrollView::NormalizedPosition(int axis) const {
  Bounds b;
  if (!ComputeBounds(b)) return 0.0f;
  const float hidden = b.content.Size()[axis] - b.view.Size()[axis];
  if (hidden <= 0.0001f) return b.view.min[axis] > b.content.min[axis] ? 1.0f : 0.0f;
  // With 1000 units of content in a view of 300, 700 are hidden; content starting 350 before the
  // view's edge reads 0.5.
  return (b.view.min[axis] - b.content.min[axis]) / hidden;
}

void ScrollView::SetNormalizedPosition(int axis, float t) {
  RectTransform* content = content_.Get();
  // NaN would pass through the clamp below and end up in the content's position.
  if (!content || std::isnan(t)) return;
  if (auto* row = content->GetComponent<HorizontalLayout>()) row->Apply();
  Bounds b;
  if (!ComputeBounds(b)) return;
  t = std::clamp(t, 0.0f, 1.0f);
  const float hidden = b.content.Size()[axis] - b.view.Size()[axis];
  if (hidden <= 0.0001f) return;
  const float wanted_min = b.view.min[axis] - t * hidden;
  glm::vec2 delta{0.0f};
  delta[axis] = wanted_min - b.content.min[axis];
  MoveContent(delta);
  // Leftover speed would carry the content away from the requested position in the next
  // OnLateUpdate.
  velocity_[axis] = 0.0f;
}

// Tests the content as if already moved by delta. For a view of 0 to 300 and content of 20 to 720
// it returns -20. ComputeBounds makes the content at least view-sized, so one correction per axis
// is enough, and the small tolerance keeps rounding errors from counting as overflow.
glm::vec2 ScrollView::OverflowOffset(const Bounds& b, glm::vec2 delta) const {
  glm::vec2 offset{0.0f};
  if (movement_ == Movement::Unrestricted) return offset;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal_ : vertical_)) continue;
    const float min = b.content.min[axis] + delta[axis];
    const float max = b.content.max[axis] + delta[axis];
    if (min > b.view.min[axis] + 0.001f) {
      offset[axis] = b.view.min[axis] - min;
    } else if (max < b.view.max[axis] - 0.001f) {
      offset[axis] = b.view.max[axis] - max;
    }
  }
  return offset;
}

glm::vec2 ScrollView::PointerInViewport(const PointerEventData& e, bool at_press) const {
  RectTransform* view = Viewport();
  const glm::vec2 fallback = at_press ? e.press_position : e.position;
  if (!view) return fallback;
  const Canvas* canvas = FindCanvasOf(view->Object());
  const glm::vec2 p =
      canvas ? canvas->RootCanvas().WindowToCanvas(at_press ? e.press_window_position : e.window_position, e.viewport)
             : fallback;
  glm::vec2 local = p;
  CanvasToLocalOf(view->CanvasMatrix(), p, local);
  return local;
}

void ScrollView::MoveContent(glm::vec2 delta) {
  RectTransform* content = content_.Get();
  if (!content || delta == glm::vec2(0.0f)) return;
  // A step measured in viewport space can be added directly because the content is the viewport's
  // direct child.
  content->SetAnchoredPosition(content->AnchoredPosition() + delta);
  const glm::vec2 now = NormalizedPositions();
  if (now != last_reported_) {
    // Stored before raising, so a handler that moves the content again compares against the
    // current position.
    last_reported_ = now;
    onValueChanged.Raise(now);
  }
}

void ScrollView::OnInitializePotentialDrag(PointerEventData&) { velocity_ = glm::vec2(0.0f); }

void ScrollView::OnBeginDrag(const PointerEventData& e) {
  RectTransform* content = content_.Get();
  if (!content || !IsActiveAndEnabled()) return;
  dragging_ = true;
  // From where the finger went down: the movement that crossed the drag
  // threshold is not lost.
  drag_start_pointer_ = PointerInViewport(e, true);
  drag_start_content_ = content->AnchoredPosition();
}

void ScrollView::OnDrag(const PointerEventData& e) {
  RectTransform* content = content_.Get();
  if (!dragging_ || !content || !IsActiveAndEnabled()) return;
  const glm::vec2 pointer_delta = PointerInViewport(e, false) - drag_start_pointer_;
  const glm::vec2 current = content->AnchoredPosition();
  // Derived from the drag's start rather than from the last event, so edge corrections do not add
  // up over a long drag.
  glm::vec2 target = drag_start_content_ + pointer_delta;
  if (!horizontal_) target.x = current.x;
  if (!vertical_) target.y = current.y;
  Bounds b;
  if (ComputeBounds(b)) {
    const glm::vec2 offset = OverflowOffset(b, target - current);
    // This puts the content exactly on the edge; the elastic case then lets it out again by the
    // resisted amount. In a view of 200, a target 100 too far right ends about 43 past the edge.
    target += offset;
    if (movement_ == Movement::Elastic) {
      for (int axis = 0; axis < 2; ++axis)
        if (offset[axis] != 0.0f) target[axis] -= RubberDelta(offset[axis], b.view.Size()[axis]);
    }
  }
  MoveContent(target - current);
}

void ScrollView::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollView::OnDisable() {
  dragging_ = false;
  velocity_ = glm::vec2(0.0f);
  // Otherwise a drag after enabling again could measure its speed from a position held before the
  // disable.
  has_prev_ = false;
}

void ScrollView::OnLateUpdate() {
  RectTransform* content = content_.Get();
  const float dt = Time::UnscaledDeltaTime();
  if (!content || !(dt > 0.0f)) return;
  Bounds b;
  if (!ComputeBounds(b)) return;
  const glm::vec2 start = content->AnchoredPosition();
  glm::vec2 pos = start;
  const glm::vec2 offset = OverflowOffset(b, glm::vec2(0.0f));
  if (!dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
    for (int axis = 0; axis < 2; ++axis) {
      if (movement_ == Movement::Elastic && offset[axis] != 0.0f) {
        float speed = velocity_[axis];
        pos[axis] = SmoothDamp(pos[axis], pos[axis] + offset[axis], speed, elasticity_, dt);
        velocity_[axis] = std::abs(speed) < 1.0f ? 0.0f : speed;
      } else if (inertia_) {
        // Raising the rate to dt makes the glide independent of frame rate: at 0.135, a speed of
        // 1000 is about 367 after half a second, however many frames that took.
        velocity_[axis] *= std::pow(deceleration_rate_, dt);
        if (std::abs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
        pos[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0.0f;
      }
    }
    if (movement_ == Movement::Clamped) {
      const glm::vec2 clamp = OverflowOffset(b, pos - start);
      pos += clamp;
      for (int axis = 0; axis < 2; ++axis)
        if (clamp[axis] != 0.0f) velocity_[axis] = 0.0f;
    }
  }
  if (dragging_ && inertia_ && has_prev_) {
    // The block above is skipped while dragging, so pos is where OnDrag left the content and the
    // difference is the pointer's work since the last frame.
    const glm::vec2 v = (pos - prev_content_pos_) / dt;
    // Blending evens out jumpy frames, with a weight of about 1/6 at 60 frames a second. Holding
    // still before release lets the speed fade, so the content does not fly off.
    velocity_ = glm::mix(velocity_, v, std::min(1.0f, dt * 10.0f));
  }
  if (!horizontal_) velocity_.x = 0.0f;
  if (!vertical_) velocity_.y = 0.0f;
  MoveContent(pos - start);
  prev_content_pos_ = pos;
  has_prev_ = true;
}

}  // namespace engine
