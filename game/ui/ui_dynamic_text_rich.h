#pragma once
// A floating in-run text ("UI_GenericText", "UI_GenericText2",
// "UI_ComboScoreText", "UI_ImpactText"): placed by the in-run display, it
// rises and fades and goes back to the pool by itself, and may flicker its
// glow. The glow is shared by every such text, as one font material is.
#include <glm/glm.hpp>

#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class UIDynamicTextRich final : public engine::Component {
 public:
  static constexpr float kRisePerSecond = 200.0f;
  static constexpr float kFadePerSecond = 1.5f;
  static constexpr int kFlickers = 6;
  static constexpr float kFlickerSeconds = 0.15f;

  engine::Ref<engine::Text> MainText;
  engine::Ref<engine::Text> SecText;
  bool AnimateGlow = false;
  bool fadeOutUpAndReturn = true;
  float defGlowPower = 1.0f;
  engine::Ref<engine::CanvasGroup> cg;
  glm::vec2 defPos{0.0f};
  engine::Ref<engine::RectTransform> rt;
  float yDelta = 0.0f;

  // The glow power of the texts' shared look (0 to 1).
  static float& SharedGlowPower();

  void Initialize(const std::string& mainText, const std::string& secText, float fontSize, float secFontSize);

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;

 private:
  engine::Routine Flicker();
  void ApplyGlow();
  bool returned_ = false;
};

void RegisterDynamicTextTemplates(engine::World& world);

}  // namespace game
