/*
 * Combines group settings by walking from an object up through its ancestors.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

namespace engine {

// NaN keeps the previous alpha, since clamping alone would not stop it.
void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::isnan(alpha) ? alpha_ : std::clamp(alpha, 0.0f, 1.0f); }

GroupState ResolveGroups(const SceneObject& object) {
  GroupState s;
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    bool stop = false;
    for (const auto& c : t->Object().Components()) {
      const auto* g = SceneObject::ComponentAs<const CanvasGroup>(c.get());
      if (!g || !g->IsAlive() || !g->Enabled()) continue;
      s.alpha *= g->Alpha();
      s.interactable = s.interactable && g->Interactable();
      s.blocks_raycasts = s.blocks_raycasts && g->BlocksRaycasts();
      // Only noted here, so other groups on this same object still count.
      stop = stop || g->IgnoreParentGroups();
    }
    if (stop) break;
  }
  return s;
}

}  // namespace engine
