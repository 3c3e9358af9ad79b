#pragma once
// Drives one character (the runner or the boss) along the platforms' paths
// with a sideways offset, and hands it to the next platform's path at the end.
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/spline/spline_follower.h"
#include "game/core/init_callback.h"

namespace game {

class SplineHelper;
class PlatformV2;

class SplineFollowerHelper final : public engine::Component, public IResetToDefaults {
 public:
  engine::Ref<engine::SplineFollower> follower;
  glm::vec3 offset{0.0f};
  glm::vec3 baseOffset{0.0f};
  float maxXOffset = 0.0f;
  bool manualFollow = false;
  bool isInit = false;
  bool blendCooldown = false;
  bool isPlayer = false;

  static engine::Event<SplineHelper*>& onSplineSwitched();

  PlatformV2* CurrentPlatform() const { return m_CurrentPlatform.Get(); }
  SplineHelper* CurrentSpline() const { return currSplineHelper.Get(); }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  void Init(SplineHelper* helper);
  void SetSpline(SplineHelper* helper);
  void StartFollow(float speed, bool isManual);
  void StopFollow();
  void SetFollowSpeed(float speed);
  void OnTouchStart() { baseOffset = offset; }
  void SetOffset(const glm::vec3& off);
  void SetRawOffset(const glm::vec3& rawOff);
  void ResetOffset();
  const glm::vec3& GetOffset() const { return offset; }
  void SetPercent(double percent);
  void SetDistance(float distance);
  void ResetSpline(double percent);
  void ForceUpdate();
  double GetPercent() const;
  glm::vec3 GetSplinePos() const;
  glm::vec3 GetSplinePosAtPercent(float percent) const;
  void BlendToSpline(SplineHelper* sh, float delay);
  void ResetToDefaults() override;

 private:
  void OnFollowerEndReached();
  // Hands over to the next platform's path; false when nothing changed.
  bool HandOver();
  void UpdateMaxOffset();
  glm::vec3 TargetPosition() const;
  engine::Routine EndCooldown(float delay);

  engine::Ref<PlatformV2> m_CurrentPlatform;
  engine::Ref<SplineHelper> currSplineHelper;
  engine::Subscriptions subscriptions_;
};

}  // namespace game
