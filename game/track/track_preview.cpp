/*
 * Takes platforms from the object pool one after another, sets each at the end joint of the one
 * before and links their splines in both directions, closing the chain with a finish block.
 */
#include "game/track/track_preview.h"

#include "game/core/object_pool.h"
#include "game/run/spline_helper.h"
#include "game/track/spline_platform.h"

namespace game {

void TrackPreview::OnStart() {
  ISplinePlatform* prev = nullptr;
  // With segments at 6, platforms 3 and 6 are empty, 1, 2, 4 and 5 classic, and the extra 7th is
  // the finish.
  for (int n = 1; n <= segments + 1; ++n) {
    const char* name = n > segments ? "PlatformFinish" : (n % 3 == 0 ? "PlatformEmpty" : "PlatformClassic");
    engine::SceneObject* o = ObjectPool::Instance()->GetItemFromPool("EnvBlock", name);
    // Giving up here leaves a shorter chain; the platforms already laid stay in laid_.
    if (!o) return;
    o->GetTransform().SetParent(&GetTransform(), true);
    ISplinePlatform* p = nullptr;
    for (auto& c : o->Components())
      if ((p = dynamic_cast<ISplinePlatform*>(c.get()))) break;
    if (!p) return;
    if (prev && prev->GetMainSpline()) {
      const SplineJoint& j = prev->GetMainSpline()->GetEndJoint();
      o->GetTransform().SetLocalPosition(j.Position);
      o->GetTransform().SetRotation(j.Rotation);
    } else {
      o->GetTransform().SetLocalPosition({0, 0, 0});
      o->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    SplinePlatformDetails d;
    d.platformNumber = n;
    d.platformType = n > segments ? PlatformType::Finish : PlatformType::Normal;
    d.prevSpline = prev ? prev->GetMainSpline() : nullptr;
    // The previous platform learns its successor before this one is initialized.
    if (prev) prev->SetNextSplne(p->GetMainSpline());
    p->Initialize(d);
    laid_.emplace_back(o);
    prev = p;
  }
}

}  // namespace game
