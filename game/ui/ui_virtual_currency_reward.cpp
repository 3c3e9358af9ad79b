/*
 * Runs the gem reward as a chain of callbacks and builds the prefab for it. Initialize resets the
 * pop-up and shows the big gem, whose enter animator reports its end through a shared event.
 * OnEnterAnimComplete then swaps the gem for the amount and the flying fragments and schedules the
 * grant. The fragments' completion hands the object back to the pool together with the caller's
 * callback. As the object is pooled, Initialize has to restore everything that an earlier showing
 * changed.
 */
#include "game/ui/ui_virtual_currency_reward.h"

#include <string>

#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/run/game_manager.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_component_enter_animator.h"
#include "game/ui/ui_currency_reader.h"

namespace game {

// The event is static and serves all enter animators, so the handler has to pick out its own gem.
void UIVirtualCurrencyReward::OnEnable() {
  subscriptions_.Add(UIComponentEnterAnimator::enterAnimComplete(), this,
                     &UIVirtualCurrencyReward::OnEnterAnimComplete);
}

void UIVirtualCurrencyReward::OnDisable() { subscriptions_.Clear(); }

void UIVirtualCurrencyReward::Initialize(int rewardAmt, std::function<void()> onComplete) {
  // Looked up at each showing, so the canvas follows whichever camera is the main one at that
  // time.
  if (canvas) canvas->SetWorldCamera(engine::Camera::Main());
  if (BurstFX) BurstFX->Stop(true);
  // Amount and callback are stored before the gem is shown, because the end of its animation leads
  // to code that reads both.
  amt = rewardAmt;
  onCompleteCallback = std::move(onComplete);
  if (GemFragmentsObj) GemFragmentsObj->SetActive(false);
  // Switched off here and on again in the last step, so that a reused pop-up goes through a fresh
  // activation.
  if (BigGem) BigGem->SetActive(false);
  if (GemsGainedObj) GemsGainedObj->SetActive(false);
  if (AudioManager* audio = AudioManager::Existing()) audio->PlayAudioClip("Whoosh", 1.0f, 1.0f);
  // An amount of 25 reads "+25" and 0 reads "+0"; a negative one shows a bare "-".
  if (GemsGainedText) GemsGainedText->SetText(amt >= 0 ? "+" + std::to_string(amt) : std::string("-"));
  // Its enter animator plays as it is shown.
  if (BigGem) BigGem->SetActive(true);
}

void UIVirtualCurrencyReward::OnEnterAnimComplete(engine::SceneObject* element) {
  // Drops the events of other elements' animators, which would otherwise start the burst too
  // early.
  if (!element || element != BigGem.Get()) return;
  BigGem->SetActive(false);
  if (GemsGainedObj) GemsGainedObj->SetActive(true);
  if (GemFragmentsObj) GemFragmentsObj->SetActive(true);
  if (BurstFX) BurstFX->Play(true);
  engine::Ref<UIVirtualCurrencyReward> self(this);
  if (gemFragmentsScript && TargetTweenObj) {
    // The pop-up closes when the fragments report that they are done. The Ref covers the case that
    // it was destroyed before then.
    gemFragmentsScript->Initialize(*TargetTweenObj, [self] {
      if (!self) return;
      ObjectPool::Instance().ReturnItemToPool(&self->Object(), self->onCompleteCallback);
    });
  }
  // The amount is copied, so a later Initialize on the same pooled object cannot alter a grant
  // that is already scheduled.
  const int gems = amt;
  engine::Tweens::Of(GetWorld())
      .DelayedCall(
          kGrantDelay, [gems] { GameManager::GiveVirtualCurrency(gems); }, true)
      .SetTarget(&Object());
}

void RegisterVirtualCurrencyRewardTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_VirtualCurrencyReward", [](engine::SceneObject& root) {
    root.SetTag("UI");
    auto& canvas = ui::MakeCanvas(root, 40);
    auto& dim = ui::Stretched(root, "Dim");
    ui::AddImage(dim, {0.05f, 0.06f, 0.12f, 0.72f});
    auto& box = ui::Element(root, "Container", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    auto& title = ui::Element(box, "Title", {0.5f, 0.5f}, {0, 520}, {900, 140});
    ui::AddText(title, "获得钻石", 96, {1.0f, 0.93f, 0.55f, 1.0f});

    auto& glow = ui::Element(box, "Glow", {0.5f, 0.5f}, {0, 60}, {620, 620});
    ui::AddImage(glow, {0.45f, 0.85f, 1.0f, 0.18f}, "circle").SetRaycastTarget(false);
    auto& burst = ui::Element(box, "BurstFX", {0.5f, 0.5f}, {0, 60}, {10, 10});
    UIBurstFX& fx = UIBurstFX::Build(burst, 16, "star", {1.0f, 0.95f, 0.6f, 1.0f}, 56);
    fx.radius = 320.0f;

    auto& bigGem = ui::Element(box, "BigGem", {0.5f, 0.5f}, {0, 60}, {420, 420});
    ui::AddImage(bigGem, {0.45f, 0.85f, 1.0f, 1.0f}, "gem").SetPreserveAspect(true);
    auto* gemGroup = bigGem.AddComponent<engine::CanvasGroup>();
    // The end of this animator is what OnEnterAnimComplete waits for; without it the pop-up would
    // stop at the big gem.
    auto* enter = bigGem.AddComponent<UIComponentEnterAnimator>();
    enter->animType = UIComponentEnterAnimator::AnimType::SmallToNormal;
    enter->easeType = engine::Ease::OutBack;
    enter->CG = gemGroup;

    auto& gained = ui::Element(box, "GemsGained", {0.5f, 0.5f}, {0, -260}, {700, 160});
    auto& gainedText = ui::AddText(gained, "+0", 120, {1, 1, 1, 1});

    auto& fragments = ui::Element(box, "GemFragments", {0.5f, 0.5f}, {0, 60}, {10, 10});
    UIGemFragments& gemsBurst = UIGemFragments::Build(fragments, 10);

    UICurrencyReader& balance = UICurrencyReader::Build(box, "GemsBalance", UICurrencyReader::VID::Gems,
                                                        {0.5f, 0.5f}, {330, 820});

    auto* animator = root.AddComponent<UIAnimator>();
    animator->openType = UIAnimator::OpenType::Fade;
    // The animator gets the container and the dim background separately, which is why the dim
    // hangs from the root and not from the box.
    animator->MainUIContainer = &engine::RectTransform::Of(box);
    animator->focusBG = dim.GetComponent<engine::Image>();

    auto* reward = root.AddComponent<UIVirtualCurrencyReward>();
    reward->canvas = &canvas;
    reward->GemsGainedObj = &gained;
    reward->GemsGainedText = &gainedText;
    reward->GemFragmentsObj = &fragments;
    reward->gemFragmentsScript = &gemsBurst;
    reward->BigGem = &bigGem;
    // The gems fly to the icon of the balance. Find's result is dereferenced at once, so
    // UICurrencyReader::Build has to provide a child named "Icon".
    reward->TargetTweenObj = &balance.Object().GetTransform().Find("Icon")->Object();
    reward->BurstFX = &fx;
  });
}

}  // namespace game
