/*
 * Raises one shared event with the target path when the tagged player enters a trigger; a bridge
 * also hides its listed objects, and its reset shows them again.
 */
#include "game/run/spline_switcher.h"

#include "engine/physics/collider.h"
#include "game/core/spline_helper.h"
#include "game/core/tags.h"

namespace game {

engine::Event<SplineHelper*>& SplineSwitcher::switchToSpline() {
  static engine::Event<SplineHelper*> e;
  return e;
}

void SplineSwitcher::OnTriggerEnter(engine::Collider& other) {
  if (entered || !other.Object().CompareTag(Tags::GetTagFor(Tags::GameTags::Player))) return;
  OnSplineEnter();
}

void SplineSwitcher::OnSplineEnter() {
  // Set before the event, so a further contact is ignored.
  entered = true;
  switchToSpline().Raise(TargetSpline.Get());
}

void BridgeSplineSwitcher::OnSplineEnter() {
  SplineSwitcher::OnSplineEnter();
  for (auto& o : m_BridgeFallGOs)
    if (o) o->SetActive(false);
}

void BridgeSplineSwitcher::ResetToDefaults() {
  for (auto& o : m_BridgeFallGOs)
    if (o) o->SetActive(true);
}

}  // namespace game
