#pragma once
// One platform's path: its joints, its saved end points, and the evaluation
// and travel helpers the track and the runner use.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/spline/spline_path.h"
#include "game/core/init_callback.h"

namespace game {

class ISplinePlatform;

struct SplineJoint {
  glm::vec3 Position{0.0f};
  glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct SplineResult {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class SplineHelper final : public engine::Component, public IResetToDefaults {
 public:
  engine::Ref<engine::SplinePath> spline;
  SplineJoint endJoint;
  engine::SplinePoint defStartPoint;
  engine::SplinePoint defEndPoint;
  ISplinePlatform* attatchedPlatform = nullptr;

  static engine::Event<SplineHelper*>& onNextSpline();
  static engine::Event<SplineHelper*>& onDirty();

  void OnCreate() override;
  void Init(ISplinePlatform* plat);
  // Position and rotation at min(percentage, 1), and at least 0.
  SplineResult GetEvaluatedResult(float percentage) const;
  double Travel(float worldDistance) const;
  double GetPercentForPosition(const glm::vec3& worldPos) const;
  float GetWorldDistance() const;
  const SplineJoint& GetEndJoint() const { return endJoint; }
  // Moves the last point to local z = zVal, keeping its tangent offsets.
  void AdjustEndLength(float zVal);
  // Back to the points the template had.
  void ResetSpine();
  void OnSplineEndReached();
  void ForceDirtySpline();
  void ResetToDefaults() override {}

 private:
  bool has_defaults_ = false;
};

}  // namespace game
