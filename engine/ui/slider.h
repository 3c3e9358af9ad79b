#pragma once
// A slider: a value in [min, max] (optionally whole numbers) shown by a fill
// rectangle and a handle, draggable when interactable.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

class Slider final : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  // Raised with the new value whenever the value changes (also when a new
  // range clamps it).
  Event<float> onValueChanged;

  float MinValue() const { return min_value_; }
  void SetMinValue(float v);
  float MaxValue() const { return max_value_; }
  void SetMaxValue(float v);
  bool WholeNumbers() const { return whole_numbers_; }
  void SetWholeNumbers(bool on);

  float Value() const { return value_; }
  // Clamped to [min, max] and rounded when whole numbers; NaN is logged and
  // ignored.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0 at min, 1 at max (0 when the range is empty).
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction d);
  // The rectangle stretched from the start to the value, and the handle
  // placed at the value; both optional. Their anchors are driven.
  RectTransform* FillRect() const { return fill_rect_.Get(); }
  void SetFillRect(RectTransform* r);
  RectTransform* HandleRect() const { return handle_rect_.Get(); }
  void SetHandleRect(RectTransform* r);

  void OnPointerDown(const PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  void SetFromPointer(const PointerEventData& e);

  float min_value_ = 0.0f;
  float max_value_ = 1.0f;
  float value_ = 0.0f;
  bool whole_numbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fill_rect_;
  Ref<RectTransform> handle_rect_;
};

}  // namespace engine
