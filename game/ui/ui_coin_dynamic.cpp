/*
 * Moves one pooled coin to its target with a single tween held in flight_. On arrival the coin
 * raises the static event and hands itself back to the pool, so whoever launched it need not keep
 * track of it.
 */
#include "game/ui/ui_coin_dynamic.h"

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/core/object_pool.h"
#include "game/ui/ui_build.h"

namespace game {

KESTO_STATIC_EVENT(UICoinDynamic, EventOnUICoinAnim)

void UICoinDynamic::OnCreate() { rt = &engine::RectTransform::Of(Object()); }

void UICoinDynamic::AnimTo(glm::vec2 screenPos) {
  if (!rt) rt = &engine::RectTransform::Of(Object());
  const float seconds = engine::Random::Range(0.5f, 0.55f);
  engine::Ref<engine::RectTransform> box = rt;
  engine::Ref<UICoinDynamic> self(this);
  // Ends an earlier flight first, since two tweens would both write the anchored position of a
  // reused coin.
  flight_.Kill();
  flight_ = engine::Tweens::Of(GetWorld())
                .To([box] { return box ? box->AnchoredPosition() : glm::vec2(0.0f); },
                    [box](const glm::vec2& p) {
                      if (box) box->SetAnchoredPosition(p);
                    },
                    screenPos, seconds)
                .SetEase(engine::Ease::InSine)
                .SetTarget(&Object())
                .SetLink(Object())
                .OnComplete([self] {
                  if (!self) return;
                  // The handle is cleared before the coin goes back, so the next user starts
                  // without the finished tween. Listeners are told while the coin is still out of
                  // the pool.
                  self->flight_ = {};
                  EventOnUICoinAnim().Raise();
                  ObjectPool::Instance().ReturnItemToPool(&self->Object());
                });
}

void UICoinDynamic::ResetToDefaults() { flight_.Kill(); }

void RegisterCoinDynamicTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_CoinDynamic", [](engine::SceneObject& root) {
    root.SetTag("UI");
    auto& rt = engine::RectTransform::Of(root);
    rt.SetSizeDelta({78.0f, 78.0f});
    auto& image = ui::AddImage(root, {1.0f, 0.80f, 0.18f, 1.0f}, "coin");
    image.SetRaycastTarget(false);
    image.SetPreserveAspect(true);
    root.AddComponent<UICoinDynamic>();
  });
}

}  // namespace game
