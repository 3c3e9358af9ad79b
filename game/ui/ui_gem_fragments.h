#pragma once
// The gem burst: gem images explode from the centre, then fly to a target
// and disappear there one by one; the caller hears back after a fixed time.
#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace game {

class UIGemFragments final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Image>> gems;  // authored
  int gemTweensCompleted = 0;
  float spreadTime = 0.5f;
  float moveTime = 1.0f;

  // A burst of `count` gem images under object.
  static UIGemFragments& Build(engine::SceneObject& object, int count);

  // Bursts the gems and flies them to target; callback runs after
  // spreadTime + moveTime + 0.5 s (unscaled time).
  void Initialize(engine::SceneObject& target, std::function<void()> callback);
};

}  // namespace game
