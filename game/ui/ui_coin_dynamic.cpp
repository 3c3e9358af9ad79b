#include "game/ui/ui_coin_dynamic.h"

#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "game/core/object_pool.h"
#include "game/ui/ui_build.h"

namespace game {

KESTO_STATIC_EVENT(UICoinDynamic, EventOnUICoinAnim)

void UICoinDynamic::OnCreate() { rt = &engine::RectTransform::Of(Object()); }

void UICoinDynamic::OnDisable() { engine::Tweens::Of(GetWorld()).KillTarget(&Object()); }

void UICoinDynamic::AnimTo(glm::vec2 screenPos) {
  engine::Ref<engine::RectTransform> box = rt;
  engine::Ref<UICoinDynamic> self(this);
  const float seconds = engine::Random::Range(0.5f, 0.55f);
  engine::Tweens::Of(GetWorld())
      .To([box] { return box ? box->AnchoredPosition() : glm::vec2(0.0f); },
          [box](const glm::vec2& p) {
            if (box) box->SetAnchoredPosition(p);
          },
          screenPos, seconds)
      .SetEase(engine::Ease::InSine)
      .SetTarget(&Object())
      .OnComplete([self] {
        if (!self) return;
        EventOnUICoinAnim().Raise();
        ObjectPool::Instance().ReturnItemToPool(&self->Object());
      });
}

void RegisterCoinDynamicTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_CoinDynamic", [](engine::SceneObject& root) {
    root.SetTag("UI");
    auto& rect = engine::RectTransform::Of(root);
    rect.SetSizeDelta({84, 84});
    ui::AddImage(root, {1, 1, 1, 1}, "coin").SetRaycastTarget(false);
    root.AddComponent<UICoinDynamic>();
  });
}

}  // namespace game
