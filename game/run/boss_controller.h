#pragma once
// The boss of boss levels and endless runs: it appears, starts the run by
// itself, runs ahead of the runner at its speed dropping tile lanes onto the
// platforms, takes the colour of every gate it passes, jumps onto a perch
// beyond the finish whose height grows with the tiles of its colour it
// dropped, and at the kick either escapes (the level is lost) or is knocked
// down by a kicked block (its chest then pays the multiplier).
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "game/core/boss_data.h"
#include "game/core/color_lane_types.h"
#include "game/core/init_callback.h"
#include "game/run/boss_events.h"

namespace engine {
class Collider;
}

namespace game {

class SplineHelper;
class SplineFollowerHelper;
class BossVisual;
struct ReviveDetails;

class BossController final : public engine::Component, public IResetToDefaults, public BossControllerEvents {
 public:
  // The perch never sits lower than this, so an empty or short count of
  // tiles still leaves the boss above the zone's floor.
  static constexpr float kMinPerchHeight = 1.0f;
  static constexpr float kEscapeDelay = 2.5f;
  static constexpr float kApparitionTime = 1.0f;
  static constexpr float kAutoStartDelay = 0.5f;
  static constexpr float kPerchTime = 0.5f;
  static constexpr float kFallTime = 1.3f;

  engine::Ref<SplineFollowerHelper> m_SplineFollower;
  engine::Ref<BossVisual> m_Visual;
  bool m_CanGenerate = false;
  float m_GenerationDistance = 0.0f;
  float m_GenerationStartDelay = 1.0f;
  float m_CurrentGenerationDistance = 0.0f;
  float m_Speed = 0.0f;
  BlockColor m_CurrentColor = BlockColor::Color1;
  bool isEnd = false;
  bool isCollided = false;
  float m_MaximumHeight = 0.0f;
  engine::Tween m_EscapeTween;
  BossData m_BossData;
  BossBaseData m_BossBaseData;

  const BossChestData& ChestData() const { return m_BossData.chestData; }

  // A horizontal throw from height h at speed h x k: where it is at half its
  // range. In closed form, so h = 0 or k = 0 give a throw of no length
  // instead of 0 / 0.
  struct Throw {
    float height = 0.0f;  // 0.75 h
    float ahead = 0.0f;   // half the range: 0.5 h k sqrt(2h / |g|)
  };
  static Throw PerchThrow(float h, float k);
  // Where the perch is for a path end and a throw.
  static glm::vec3 PerchPosition(const glm::vec3& end, const Throw& t);

  void Init(SplineHelper* spline, float speed, BlockColor color, const BossData& data, float yOffset, float distance);
  void ResetToDefaults() override;

  // The handlers, public so a test can drive a phase without its raiser.
  void OnGameStart();
  void OnBossFinishLineCrossed();
  void OnPlayerStackKicked(int pieces);
  // The kick of a stack this high with this force: the escape when its top
  // cannot reach the boss's height, else the wait for a touch.
  void OnStackKickedWith(float stackHeight, float force, int pieces);
  void OnHitObstacle();
  void OnSpeedChange(float speed);
  void OnRevive(SplineHelper* spline, const ReviveDetails& details);
  void IncreaseColorTileCount(ColorBlockHeight height);
  void OnEscapeComplete();
  // A gate the boss passed.
  void SetColor(BlockColor color) { m_CurrentColor = color; }
  // Fires the escape now (the pending one, or the one after a kick that was
  // judged to reach the perch but touched nothing).
  void RunEscape();
  // The perch position the finish line gave, for the camera and tests.
  const glm::vec3& PerchTarget() const { return perch_; }
  bool EscapeScheduled() const { return m_EscapeTween.IsActive() || settleEscape_.IsActive(); }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Reset();
  void ProcessApparition();
  void ProcessGeneration(float dt);
  void StartRunning();
  void KillTweens();
  engine::Tween Delayed(float seconds, void (BossController::*fn)());
  void EnableGeneration() { m_CanGenerate = true; }
  void AutoStart();

  bool escaping_ = false;
  float yOffset_ = 0.0f;
  float distance_ = 0.0f;
  glm::vec3 perch_{0.0f};
  // The escape after a kick judged to reach the perch, once the stack had
  // the time a normal level gives it to settle.
  engine::Tween settleEscape_;
  engine::Subscriptions life_;
  engine::Subscriptions enabled_;
};

}  // namespace game
