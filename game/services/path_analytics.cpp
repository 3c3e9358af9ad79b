/*
 * Sends an analytics event named after m_pathType when the runner switches to this component's
 * spline, listening only between OnEnable and OnDisable.
 */
#include "game/services/path_analytics.h"

#include "game/run/spline_follower_helper.h"
#include "game/services/analytics_manager.h"

namespace game {

const char* SplinePathTypeName(SplinePathType type) {
  switch (type) {
    case SplinePathType::Upper: return "Upper";
    case SplinePathType::Lower: return "Lower";
    case SplinePathType::Default: break;
  }
  return "Default";
}

void PathAnalytics::OnEnable() {
  subscriptions_.Add(SplineFollowerHelper::onSplineSwitched(), this, &PathAnalytics::OnSplineSwitched);
}

void PathAnalytics::OnSplineSwitched(SplineHelper* spline) {
  // The null test comes first because an unset m_Spline would otherwise match a null spline.
  if (!spline || spline != m_Spline.Get()) return;
  AnalyticsManager::Instance().SendEvent(std::string("VerticalityPathChosen-") + SplinePathTypeName(m_pathType));
}

}  // namespace game
