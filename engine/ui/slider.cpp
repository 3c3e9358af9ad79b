/*
 * Keeps a value within its range and shows it by driving the anchors of the fill and the handle.
 * Value changes meet in Set, which refuses NaN, clamps, updates the visuals and only then raises
 * the event. Pointer input gets there through SetFromPointer and SetNormalizedValue.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
bool Horizontal(Slider::Direction d) {
  return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft;
}
bool Reversed(Slider::Direction d) {
  return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
}  // namespace

void Slider::SetMinValue(float v) {
  if (std::isnan(v)) {
    Log::WarningF("Slider '{}': minimum is not a number, ignored", Object().Name());
    return;
  }
  min_value_ = v;
  Set(value_, true);
  // Needed even when Set returns early: value 5 in 0 to 10 is unchanged by a new minimum of 4, yet
  // its normalised position drops from 0.5 to about 0.17.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v)) {
    Log::WarningF("Slider '{}': maximum is not a number, ignored", Object().Name());
    return;
  }
  max_value_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  whole_numbers_ = on;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::ClampValue(float v) const {
  // A range given upside down still clamps into the span between the two.
  const float lo = std::min(min_value_, max_value_);
  const float hi = std::max(min_value_, max_value_);
  v = std::clamp(v, lo, hi);
  if (whole_numbers_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) {
    Log::WarningF("Slider '{}': value is not a number, keeping {}", Object().Name(), value_);
    return;
  }
  const float clamped = ClampValue(v);
  // No event is raised for an unchanged value, which also ends the loop when a handler sets the
  // same value back.
  if (clamped == value_) return;
  value_ = clamped;
  UpdateVisuals();
  if (notify) onValueChanged.Raise(value_);
}

float Slider::NormalizedValue() const {
  if (min_value_ == max_value_) return 0.0f;
  // An upside-down range works too, as both differences change sign: 7.5 between 10 and 0 gives
  // -2.5 / -10 = 0.25.
  return std::clamp((value_ - min_value_) / (max_value_ - min_value_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  if (std::isnan(t)) {
    Log::WarningF("Slider '{}': normalised value is not a number, ignored", Object().Name());
    return;
  }
  t = std::clamp(t, 0.0f, 1.0f);
  // Going through SetValue applies the rounding, so with whole numbers from 0 to 10 a position of
  // 0.34 snaps to 3.
  SetValue(min_value_ + (max_value_ - min_value_) * t);
}

void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
  fill_rect_ = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handle_rect_ = r;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int axis = Horizontal(direction_) ? 0 : 1;
  const bool rev = Reversed(direction_);
  const float t = NormalizedValue();
  if (RectTransform* fill = fill_rect_.Get()) {
    glm::vec2 mn = fill->AnchorMin();
    glm::vec2 mx = fill->AnchorMax();
    // Only the slider's own axis is driven. At t = 0.25 a reversed fill spans 0.75 to 1 and its
    // handle sits at 0.75.
    mn[axis] = rev ? 1.0f - t : 0.0f;
    mx[axis] = rev ? 1.0f : t;
    fill->SetAnchors(mn, mx);
  }
  if (RectTransform* handle = handle_rect_.Get()) {
    glm::vec2 mn = handle->AnchorMin();
    glm::vec2 mx = handle->AnchorMax();
    mn[axis] = mx[axis] = rev ? 1.0f - t : t;
    handle->SetAnchors(mn, mx);
  }
}

void Slider::SetFromPointer(const PointerEventData& e) {
  // The track is the area the handle (or fill) moves in: its parent.
  const RectTransform* area = nullptr;
  // The parent is measured because the handle and fill themselves move with the value. The handle
  // comes first, and the fill is tried if that yields no rectangle.
  for (const RectTransform* r : {handle_rect_.Get(), fill_rect_.Get()}) {
    if (!r || !r->GetTransform().Parent()) continue;
    area = r->GetTransform().Parent()->Object().GetComponent<RectTransform>();
    if (area) break;
  }
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  const Canvas* canvas = FindCanvasOf(area->Object());
  const glm::vec2 p = canvas ? e.PositionIn(canvas->RootCanvas()) : e.position;
  const glm::vec2 local = area->CanvasToLocal(p);
  const UiRect rect = area->Rect();
  const int axis = Horizontal(direction_) ? 0 : 1;
  const float len = rect.Size()[axis];
  if (!(len > 0.0f)) return;
  float t = std::clamp((local[axis] - rect.min[axis]) / len, 0.0f, 1.0f);
  // A pointer 50 units along a track of 200 gives 0.25, or 0.75 when reversed.
  if (Reversed(direction_)) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  // The base runs first so that the pressed state and tint are set before the value jumps to the
  // pointer.
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.use_drag_threshold = false; }

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e);
}

}  // namespace engine
