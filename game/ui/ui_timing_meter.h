#pragma once
// The timing meter ("UI_TimingMeter"), a timing game a template may put
// before the kick (nothing opens it yet): a mark swinging left and right
// that the player stops. It goes back to the pool when the runner kicks its
// stack.
#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class UIBurstFX;

class UITimingMeter final : public engine::Component {
 public:
  enum class StopType { Normal, Great, Perfect };
  static constexpr float kSwingX = -145.0f;
  static constexpr float kSwingSeconds = 1.05f;
  static constexpr float kHintSeconds = 3.0f;

  engine::Ref<engine::RectTransform> slider;
  engine::Ref<engine::Animator> onStopFXAnim;
  engine::Ref<engine::Text> stopTypeText;
  engine::Ref<UIBurstFX> perfectPFX;
  engine::Ref<engine::SceneObject> TapHelper;
  engine::Ref<engine::Button> stopButton;
  bool canInput = true;
  glm::vec2 defSliderPos{0.0f};

  // Where the help rules put a stop at x for a player with these
  // statistics (only nearer the centre, never away).
  static float HelpedX(float x, int playCount, int perfectStops, int lastPerfect);

  void OnSliderStop();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowStop(StopType type);
  engine::Routine ShowHint();
  engine::RoutineHandle hint_;
  engine::Tween swing_;
  engine::Subscriptions subscriptions_;
};

void RegisterTimingMeterTemplate(engine::World& world);

}  // namespace game
