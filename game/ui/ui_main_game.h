#pragma once
// The in-run display ("UI_MainGame"): the score and its floating texts, the
// endless panel, the red flash when the stack is hurt, a coin flying to the
// balance for every pickup, the power-up badges, the fever meter and text,
// and at the end of a won level the multiplier and the final count-up. It
// listens to the run's events and owns no game state.
#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/init_callback.h"
#include "game/run/pickup.h"
#include "game/run/power_ups.h"
#include "game/ui/ui_effect.h"

namespace game {

class UIPowerUp;

class UIMainGame final : public engine::Component, public IResetToDefaults {
 public:
  static constexpr float kScoreTextSize = 75.0f;
  static constexpr glm::vec2 kScoreTextOffset{-50.0f, 250.0f};
  static constexpr float kScoreTextWait = 0.1f;
  static constexpr float kBridgeTextWait = 0.2f;
  static constexpr float kFlashFadePerSecond = 3.0f;
  static constexpr float kCountUpSeconds = 2.0f;

  engine::Ref<engine::CanvasGroup> CG;
  engine::Ref<engine::Text> ScoreText;
  engine::Ref<engine::SceneObject> ScoreTextPos;
  engine::Ref<engine::CanvasGroup> FXPanelCG;
  engine::Ref<engine::Image> FXPanel;
  engine::Ref<UIEffect> impactFX;
  engine::Ref<engine::SceneObject> FeverModeText;
  engine::Ref<engine::SceneObject> endlessObj;
  engine::Ref<engine::Text> endlessScore;
  engine::Ref<engine::Text> endlessSpeed;
  engine::Ref<engine::SceneObject> progressObj;
  engine::Ref<engine::Text> progressText;
  engine::Ref<engine::SceneObject> VCUI;
  engine::Ref<engine::SceneObject> PowerUpsContainer;

  int currScore = 0;
  int endlessCurScore = 0;
  float fxPanelAlpha = 0.0f;
  bool uiTextWait = false;
  bool uiTextWait2 = false;
  // A type may map to no badge (after its badge restarted and ended).
  std::map<PowerUpType, engine::Ref<UIPowerUp>> activePowerupsDict;

  void Initialize();
  void ShowGenericText(const std::string& msg, float fontSize, glm::vec2 offset);
  void ShowStyledText(const std::string& msg, float fontSize, glm::vec2 offset);
  void ShowGenericText2(const std::string& msg, float fontSize, glm::vec2 offset);
  void ProcessFinalScoreMultUX(float mult, int finalScore, std::function<void()> callback);
  void AnimateScore(int toScore, std::function<void()> cb);
  // N% of the endless panel for a running speed.
  static int SpeedPercent(float speed);
  // The multiplier as the platform writes a number: 2, 1.5.
  static std::string MultiplierText(float mult);

  void ResetToDefaults() override {}
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void ShowText(const std::string& templateName, const std::string& msg, float fontSize, glm::vec2 offset);
  void OnNormalScore(int amt, bool notifyUI);
  void OnHurt();
  void OnFeverMode(bool on);
  void OnPickup(PickupType type, int amount, glm::vec3 position);
  void OnBridgeTilePlaced();
  void OnPowerUpStatus(const PowerUpData& data, bool active);
  void OnPowerUpTaken(const PowerUpData& data);
  void OnColorGateTouch(int);
  void OnSpeedChange(float speed);
  void Later(float seconds, std::function<void()> fn);
  bool Endless() const;

  double textWaitEnd_ = 0.0;
  double bridgeWaitEnd_ = 0.0;
  engine::Subscriptions subscriptions_;
};

void RegisterMainGameTemplate(engine::World& world);

}  // namespace game
