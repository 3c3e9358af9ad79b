#pragma once
// Helpers for building UI trees in templates and tests.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// A new object with a rectangle under parent.
inline RectTransform& CreateUiObject(World& world, std::string name, Transform* parent = nullptr) {
  SceneObject& o = world.CreateObject(std::move(name), parent);
  return *o.AddComponent<RectTransform>();
}

// A new screen canvas (1080 x 1920) with the given sort order.
inline Canvas& CreateCanvas(World& world, std::string name, int sort_order = 0, Transform* parent = nullptr) {
  SceneObject& o = world.CreateObject(std::move(name), parent);
  o.AddComponent<RectTransform>();
  Canvas& c = *o.AddComponent<Canvas>();
  c.SetSortOrder(sort_order);
  return c;
}

}  // namespace engine
