#pragma once
// A horizontal row of tiles that the player drags sideways: a clipped
// viewport holding a content row that grows with its tiles. The skin shop,
// the item list and the unlocked-scenes pop-up share it.
#include <glm/glm.hpp>

#include <string>

#include "engine/core/object.h"
#include "engine/ui/scroll_view.h"

namespace game::ui {

struct ScrollRowParts {
  engine::ScrollView& scroller;
  engine::SceneObject& content;  // the tiles go here
};

ScrollRowParts ScrollRow(engine::SceneObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                         float spacing);

// Puts a pooled tile into a row at scale 1, last in the row.
void PlaceInRow(engine::SceneObject& tile, engine::SceneObject& content);

}  // namespace game::ui
