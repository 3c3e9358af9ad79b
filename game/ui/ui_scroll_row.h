#pragma once
// A horizontal row of tiles that the player drags sideways: a clipped
// viewport holding a content row that grows with its tiles. The skin shop,
// the item list and the unlocked-scenes pop-up share it.
#include <glm/glm.hpp>

#include <string>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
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

// A tile of a row, sized on its root: a gold frame (hidden) shown on the
// picked tile, and a white card inset in it that takes the tap.
struct RowTileParts {
  engine::SceneObject& frame;
  engine::SceneObject& card;
  engine::Button& button;
};
RowTileParts RowTile(engine::SceneObject& root, const std::string& frameName, glm::vec2 size);

// A rounded, sliced image that lets taps through.
engine::Image& RoundedImage(engine::SceneObject& object, const glm::vec4& color);

// The red cross button at the right end of a panel's header.
engine::Button& HeaderCloseButton(engine::SceneObject& header, float x);

}  // namespace game::ui
