#pragma once
// Colour gates: a gate the runner passes changes its colour and the colours
// of the lanes that follow; a gate row holds one to four gates.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/world.h"
#include "game/track/color_lane_types.h"

namespace game {

class ColorChanger : public engine::Component {
 public:
  // (gate colour, section id): raised when the runner passes a gate.
  static engine::Event<BlockColor, int>& onChangeColor();
};

class MultiColorChanger : public engine::Component {
 public:
  // Colours the row's gates: the primary first, then the others.
  void Init(BlockColor primary, const std::vector<BlockColor>& others, int sectionID);
  int ColorChangerCount() const;
};

}  // namespace game
