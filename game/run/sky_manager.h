#pragma once
// The endless run's sky, as far as the game controller sees it: the event the
// sky raises with its new colour and the colour it shows now. The scenery
// that draws the skies fills allColor and picks lastIndex.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/event.h"
#include "engine/core/world.h"

namespace game {

class SkyManager final : public engine::Component {
 public:
  std::vector<glm::vec4> allColor;
  int lastIndex = -1;  // the current sky; -1 before the first

  static SkyManager* instance();
  // (colour): a new sky was drawn.
  static engine::Event<const glm::vec4&>& changeSky();
  // The current sky's colour; false when no sky has been drawn yet.
  bool GetColor(glm::vec4& out) const;

  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace game
