#pragma once
// A horizontal row: places the active children side by side in sibling
// order, left to right, with padding and spacing, aligned inside the row by
// the child alignment. Children keep their own sizes. With fit width on, the
// row's own width follows its children (the content of a scroll view).
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_changes.h"

namespace engine {

struct Padding {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

class HorizontalLayout final : public Component {
 public:
  float Spacing() const { return spacing_; }
  void SetSpacing(float s) { SetUiValue(Object(), spacing_, s); }
  const Padding& GetPadding() const { return padding_; }
  void SetPadding(const Padding& p) {
    padding_ = p;
    UiChanged(Object());
  }
  TextAnchor ChildAlignment() const { return alignment_; }
  void SetChildAlignment(TextAnchor a) { SetUiValue(Object(), alignment_, a); }
  bool FitWidth() const { return fit_width_; }
  void SetFitWidth(bool on) { SetUiValue(Object(), fit_width_, on); }

  // Places the children now. The UI system does this before routing input
  // and before drawing whenever something in the canvas changed; code that
  // reads positions right after adding children can call it itself.
  void Apply();

  void OnEnable() override { UiChanged(Object()); }
  void OnDisable() override { UiChanged(Object()); }

  // The width the children, spacing and padding need.
  float PreferredWidth() const;

 private:
  float spacing_ = 0.0f;
  Padding padding_;
  TextAnchor alignment_ = TextAnchor::MiddleLeft;
  bool fit_width_ = false;
};

}  // namespace engine
