#pragma once
// The timing tap ("UI_TimingTap"), a timing game a template may put before
// the kick (nothing opens it yet): three turns of a shrinking circle to tap
// in time, whose average becomes the kick's power. It goes back to the pool
// when the runner kicks its stack.
//
// Its own clock is real time: it runs while the game is slowed for it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

// A circle drawn as a ring or filled, of a size, ring thickness and colour.
class UICircleGraphic final : public engine::Component {
 public:
  engine::Ref<engine::Image> image;

  float Size() const { return size_; }
  float Thickness() const { return thickness_; }
  bool Filled() const { return filled_; }
  const glm::vec4& Color() const { return color_; }
  void SetSize(float size);
  void SetThickness(float thickness) { thickness_ = thickness; }
  void SetFilled(bool filled);
  void SetColor(const glm::vec4& color);

 private:
  float size_ = 0.0f;
  float thickness_ = 0.0f;
  bool filled_ = false;
  glm::vec4 color_{1.0f};
};

// A mark of a fill range inside the circle; authored, not read.
class TimingInnerCircle final : public engine::Component {
 public:
  float m_MinAmount = 0.0f;
  float m_MaxAmount = 1.0f;
  engine::Ref<engine::Image> m_Image;
  void OnCreate() override;
};

class UITimingTap final : public engine::Component {
 public:
  static constexpr float kFovSeconds = 0.4f;
  static constexpr float kFlashStep = 0.06f;
  static constexpr float kReplayDelay = 0.25f;

  engine::Ref<UICircleGraphic> m_OuterCircle;
  float m_FillSpeed = 0.5f;
  float m_CircleSize = 520.0f;
  float m_CircleThickness = 15.0f;
  int m_Steps = 3;
  float m_perfectScore = 0.75f;
  engine::Ref<engine::Text> rewardText;
  engine::Ref<engine::SceneObject> m_TapObject;
  engine::Ref<engine::Button> tapButton;
  glm::vec4 m_CircleValueStartingColor{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 m_CircleValueEndColor{1.0f, 0.3f, 0.3f, 1.0f};
  // The colour blend by fill, 0..1 in and out.
  std::function<float(float)> m_ColorAnimationCurve = [](float f) { return f; };
  engine::Ref<engine::Image> m_TotalPowerBar;
  engine::Ref<engine::SceneObject> m_TotalPowerTransform;
  engine::Ref<engine::SceneObject> m_objectiveZoneTransform;
  std::vector<engine::Ref<TimingInnerCircle>> m_TimingInnerCircle;

  bool m_CanFill = false;
  float m_FillAmount = 0.0f;
  float m_currentSpeed = 0.0f;
  std::vector<float> m_FillScores;
  engine::Tween m_bumpTween;
  engine::Ref<engine::Camera> m_mainCamera;
  float m_initialFOV = 0.0f;

  // The rating shown for a tap at this fill, with the scores so far.
  static std::string RatingText(float fill, const std::vector<float>& scores, float perfectScore);

  void Init();
  void OnTap();
  void Replay();
  float AverageScore() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void AddScore(float amount);
  void TweenFov(float to);
  void ScaleGauge(float factor, bool forever);
  engine::Routine Flash();
  engine::RoutineHandle flash_;
  glm::vec3 gaugeScale_{1.0f};
  glm::vec3 zoneScale_{1.0f};
  engine::Subscriptions subscriptions_;
};

void RegisterTimingTapTemplate(engine::World& world);

}  // namespace game
