#pragma once
// The picture of a character skin on the skin screens: the model seen from
// the front, drawn with flat shapes in the model's own colours over a round
// backdrop. Characters without a look show the empty icon.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"

namespace game {

class UICharacterIcon final : public engine::Component {
 public:
  // The colour the suit is shown in (the run recolours it).
  static constexpr glm::vec4 kSuitColor{0.27f, 0.56f, 0.96f, 1.0f};

  // Builds the icon as a child of parent.
  static UICharacterIcon& Build(engine::SceneObject& parent, const std::string& name, glm::vec2 position,
                                float size);

  // Shows the character of that id; false (and the empty icon) when it has
  // no look.
  bool Show(const std::string& id);
  const std::string& ShownId() const { return shown_; }
  // The images of the shapes shown, back to front.
  std::vector<engine::Image*> ShapeImages() const;

  engine::Ref<engine::Image> Icon;  // the catalogue icon, under the figure

 private:
  float size_ = 0.0f;
  std::string shown_;
  std::vector<engine::Ref<engine::Image>> shapes_;
  engine::Ref<engine::SceneObject> figure_;
};

}  // namespace game
