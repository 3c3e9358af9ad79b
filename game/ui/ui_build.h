#pragma once
// Small helpers for building screen templates in code.
#include <glm/glm.hpp>

#include <string>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game::ui {

// A UI element under parent, anchored at anchor (both anchors at one point)
// with the given size and anchored position.
engine::SceneObject& Element(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                             glm::vec2 size);
// A UI element stretched over its parent.
engine::SceneObject& Stretched(engine::SceneObject& parent, const std::string& name);
// The saved player level, or the running game's before the save is read.
int SavedPlayerLevel();
// Makes root a screen-space canvas with the given sort order.
engine::Canvas& MakeCanvas(engine::SceneObject& root, int sort_order);
engine::Image& AddImage(engine::SceneObject& object, const glm::vec4& color, const std::string& sprite = "");
engine::Text& AddText(engine::SceneObject& object, const std::string& text, float size, const glm::vec4& color,
                      engine::TextAnchor align = engine::TextAnchor::MiddleCenter);

}  // namespace game::ui
