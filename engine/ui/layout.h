#pragma once
// A horizontal row: places the active children side by side in sibling
// order, left to right, with padding and spacing, aligned inside the row by
// the child alignment. Children keep their own sizes. With fit width on, the
// row's own width follows its children (the content of a scroll view).
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/ui/text.h"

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
  void SetSpacing(float s) { spacing_ = s; }
  const Padding& GetPadding() const { return padding_; }
  void SetPadding(const Padding& p) { padding_ = p; }
  TextAnchor ChildAlignment() const { return alignment_; }
  void SetChildAlignment(TextAnchor a) { alignment_ = a; }
  bool FitWidth() const { return fit_width_; }
  void SetFitWidth(bool on) { fit_width_ = on; }

  // Places the children now. The UI system does this every frame before
  // routing input and before drawing; code that reads positions right after
  // adding children can call it itself.
  void Apply();

  // The width the children, spacing and padding need.
  float PreferredWidth() const;

 private:
  float spacing_ = 0.0f;
  Padding padding_;
  TextAnchor alignment_ = TextAnchor::MiddleLeft;
  bool fit_width_ = false;
};

}  // namespace engine
