#pragma once
// Sets the application's target frame rate when it starts; nothing per frame.
#include "engine/core/world.h"

namespace game {

class FrameRate final : public engine::Component {
 public:
  static constexpr int kTargetFrameRate = 60;
  void OnStart() override;
};

}  // namespace game
