/*
 * Runs a timed badge on one tween: the ring drains from full to empty, then the caller's callback
 * runs and the badge goes back to the pool. The tween is tagged with the badge's own object, and
 * that tag is how a restart, an early finish and a disable all find it. Any further tween given
 * the same target would be stopped along with it.
 */
#include "game/ui/ui_power_up.h"

#include "engine/tween/tweens.h"
#include "game/core/object_pool.h"
#include "game/run/power_ups_manager.h"
#include "game/ui/sprites_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_component_enter_animator.h"
#include "game/ui/ui_style.h"

namespace game {
namespace {
// A type outside these four gets an empty label.
const char* ShortName(PowerUpType t) {
  switch (t) {
    case PowerUpType::Magnet: return "磁铁";
    case PowerUpType::X2: return "双倍";
    case PowerUpType::SizeUp: return "变大";
    case PowerUpType::Shield: return "护盾";
  }
  return "";
}
}  // namespace

void UIPowerUp::Init(const PowerUpData& data, std::function<void()> oncompleteCB) {
  auto& tw = engine::Tweens::Of(GetWorld());
  // A badge started again while its ring still drains would otherwise have two tweens writing the
  // fill, and the older one would send it back too early.
  tw.KillTarget(&Object());
  if (Icon) Icon->SetSprite(SpritesManager::Instance().GetUIIconFor(data.sprite));
  if (Label) Label->SetText(ShortName(data.type));
  if (Filler) Filler->SetFillAmount(1.0f);
  // The lambdas hold Refs and test them before use, since the ring or the badge may be gone when
  // the tween calls back.
  engine::Ref<engine::Image> fill = Filler;
  engine::Ref<UIPowerUp> self(this);
  // The drain is linear, so the ring reads as a clock: at half the adjusted duration the fill is
  // 0.5.
  tw.Value(1.0f, 0.0f, PowerUpsManager::GetDurationBasedOnPlayerSpeed(data.duration),
           [fill](float v) {
             if (fill) fill->SetFillAmount(v);
           })
      .SetEase(engine::Ease::Linear)
      .SetTarget(&Object())
      .OnComplete([self, cb = std::move(oncompleteCB)] {
        // The callback runs first, while the badge is not yet back in the pool, and it runs even
        // if the badge no longer exists. An empty callback is skipped.
        if (cb) cb();
        if (self) ObjectPool::Instance().ReturnItemToPool(&self->Object());
      });
}

// Passing true completes the tween, so the callback and the return to the pool happen here too;
// OnDisable passes false to drop both.
void UIPowerUp::Finish() { engine::Tweens::Of(GetWorld()).KillTarget(&Object(), true); }

void UIPowerUp::OnDisable() {
  // Parked with its display: the timer must not return the badge's next use.
  engine::Tweens::Of(GetWorld()).KillTarget(&Object(), false);
}

void RegisterPowerUpTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_PowerUp", [](engine::SceneObject& root) {
    root.SetTag("UI");
    auto& rect = engine::RectTransform::Of(root);
    rect.SetSizeDelta({150, 190});
    auto& disc = ui::Element(root, "Disc", {0.5f, 1.0f}, {0, -75}, {150, 150});
    // The disc, ring, icon and label all ignore raycasts, so the badge never takes a tap meant for
    // something beneath it.
    ui::AddImage(disc, ui::colors::kToast, "circle").SetRaycastTarget(false);
    auto& fill = ui::Element(disc, "Filler", {0.5f, 0.5f}, {0, 0}, {150, 150});
    auto& filler = ui::AddImage(fill, ui::colors::kGold, "ring");
    // The fill amount set by the tween only shows on a Filled image; here it sweeps around the
    // circle from the top.
    filler.SetType(engine::Image::Type::Filled);
    filler.SetFillMethod(engine::Image::FillMethod::Radial360);
    filler.SetFillOrigin(engine::Image::kOrigin360Top);
    filler.SetRaycastTarget(false);
    auto& icon = ui::Element(disc, "Icon", {0.5f, 0.5f}, {0, 0}, {90, 90});
    auto& iconImage = ui::AddImage(icon, ui::colors::kWhite, "star");
    iconImage.SetPreserveAspect(true);
    iconImage.SetRaycastTarget(false);
    auto& label = ui::Element(root, "Label", {0.5f, 0.0f}, {0, 22}, {180, 44});
    auto& text = ui::OutlinedText(label, "", 34, ui::colors::kWhite);
    text.SetRaycastTarget(false);
    auto* badge = root.AddComponent<UIPowerUp>();
    badge->Icon = &iconImage;
    badge->Filler = &filler;
    badge->Label = &text;
    auto* pop = root.AddComponent<UIComponentEnterAnimator>();
    pop->animType = UIComponentEnterAnimator::AnimType::SmallToNormal;
    pop->animSpeed = UIComponentEnterAnimator::AnimSpeed::Fast;
    pop->easeType = engine::Ease::OutBack;
  });
}

}  // namespace game
