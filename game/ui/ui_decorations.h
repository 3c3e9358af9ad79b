#pragma once
// Small pieces that dress screen templates: clouds drifting across, a
// blinking indicator, statistic labels, the hourglass icon, a background in
// the runner's colour, and the setters of a canvas's camera.
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/init_callback.h"

namespace game {

// Lends a cloud ("UI_Cloud") under itself every few real seconds.
class UICloudCreator final : public engine::Component {
 public:
  float minInterval = 6.0f;
  float maxInterval = 10.0f;
  float minMoveX = 550.0f;
  float maxMoveX = 700.0f;
  float minLifetime = 35.0f;
  float maxLifetime = 40.0f;
  int minSize = 20;
  int maxSize = 70;
  float lastCloudTime = 0.0f;
  float nextCloudTime = 0.0f;

  // A size in steps of 10: up when its last digit is above 5, else down.
  static int RoundSize(int size);
  // Bigger clouds are nearer, so less see-through: 0.4 at 20, 1 at 60.
  static float AlphaForSize(int size);

  void OnStart() override;
  void OnUpdate() override;

 private:
  void MakeCloud();
};

// One cloud: it fades in, drifts sideways over its lifetime, fades out and
// goes back to the pool.
class UICloud final : public engine::Component, public IResetToDefaults {
 public:
  static constexpr float kFadeSeconds = 3.0f;

  engine::Ref<engine::Image> cloud;
  // A cloud placed on a template drifts with its own values when shown.
  bool isStaticInstantiation = false;
  float lifetimeStatic = 0.0f;
  float moveXStatic = 0.0f;
  float alphaStatic = 1.0f;

  void Init(float lifetime, float moveX, float alpha);

  void OnEnable() override;
  void ResetToDefaults() override;
};

// Blinks its indicator six times a second after it is shown, then hides it.
class UIImageIndicator final : public engine::Component {
 public:
  engine::Ref<engine::Image> indicator;
  void OnEnable() override;

 private:
  engine::Routine Blink();
};

// A statistic's value as a whole number, read when shown.
class UIStatValue final : public engine::Component {
 public:
  std::string StatID;
  engine::Ref<engine::Text> statValueText;
  void OnEnable() override;
};

// The same, for a text with colour markup around it.
class UIStatValueRich final : public engine::Component {
 public:
  std::string StatID;
  engine::Ref<engine::Text> statValueText;
  void OnEnable() override;
};

// The hourglass: its fill runs out in two seconds, it turns over and the
// fill runs in again, for as long as it is shown.
class UITimeIconAnim final : public engine::Component {
 public:
  static constexpr float kFillPerSecond = 0.5f;
  engine::Ref<engine::Image> FillImage;
  void OnEnable() override;
  void OnUpdate() override;

 private:
  bool emptying_ = true;
};

// A background in the display colour of the runner's block colour.
class UIBGEnvColor final : public engine::Component {
 public:
  engine::Ref<engine::Image> bg;
  // Authored on the template; not used.
  engine::Ref<engine::Image> grad;
  void OnEnable() override;
};

// A canvas drawn in front of the main camera.
class UIScreenSpaceCamera final : public engine::Component {
 public:
  engine::Ref<engine::Canvas> canvas;
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;

 private:
  void TakeMainCamera();
};

// A canvas drawn by a given camera, with the best score (no caller yet).
class UIScreenshot final : public engine::Component {
 public:
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::Text> scoreText;
  void Inititalize(engine::Camera* renderCam);
};

void RegisterCloudTemplate(engine::World& world);

}  // namespace game
