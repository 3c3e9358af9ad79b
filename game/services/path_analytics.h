#pragma once
// On a track piece with a fork: reports the path the runner took.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace game {

class SplineHelper;

enum class SplinePathType { Default = 0, Upper = 1, Lower = 2 };
const char* SplinePathTypeName(SplinePathType type);

class PathAnalytics final : public engine::Component {
 public:
  engine::Ref<SplineHelper> m_Spline;
  SplinePathType m_pathType = SplinePathType::Default;

  void OnEnable() override;
  void OnDisable() override { subscriptions_.Clear(); }

 private:
  void OnSplineSwitched(SplineHelper* spline);
  engine::Subscriptions subscriptions_;
};

}  // namespace game
