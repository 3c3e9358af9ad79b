#pragma once
// A short message that floats up the screen for 2 s and goes
// ("UI_FloatText"): the light toast of several screens.
#include <string>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace game {

class UIFloatText final : public engine::Component {
 public:
  static constexpr float kSeconds = 2.0f;
  static constexpr float kFrom = -50.0f;
  static constexpr float kTo = 100.0f;

  engine::Ref<engine::Text> realTxt;

  void Init(const std::string& txt);
  void OnDisable() override;
};

void RegisterFloatTextTemplate(engine::World& world);

}  // namespace game
