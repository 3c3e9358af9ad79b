#pragma once
// Clips everything below it to its rectangle (the viewport of a scroll
// view): outside it nothing is drawn and nothing is hit. The clip is the
// rectangle's axis-aligned bounds on the canvas.
#include "engine/core/object.h"
#include "engine/ui/ui_changes.h"

namespace engine {

class RectMask final : public Component {
 public:
  void OnEnable() override { UiChanged(Object()); }
  void OnDisable() override { UiChanged(Object()); }
};

}  // namespace engine
