/*
 * Offers to continue the run in exchange for a rewarded video, against a running countdown. Init
 * starts each offer; it ends either in OnContinue's video answer, which raises onContinueGame, or
 * in OnSkip, which runs the callback given to Init. A tap on the decline button, the end of the
 * countdown and an unwatched video all lead to OnSkip. Two flags keep the outcome single: pending_
 * while the video's answer is awaited, done_ once the offer is settled.
 */
#include "game/ui/ui_continue_game_menu.h"

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/services/analytics_manager.h"
#include "game/services/brindle.h"
#include "game/services/ostrel_managers.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_style.h"

namespace game {

KESTO_STATIC_EVENT(UIContinueGameMenu, onContinueGame)

void UIContinueGameMenu::OnEnable() {
  if (continueButton) {
    // OnContinue switches the button off, so a reused menu has to switch it on again.
    continueButton->SetInteractable(true);
    subscriptions_.Add(continueButton->onClick, this, &UIContinueGameMenu::OnContinue);
  }
  if (noThanksButton) subscriptions_.Add(noThanksButton->onClick, this, &UIContinueGameMenu::OnSkip);
}

void UIContinueGameMenu::OnDisable() {
  subscriptions_.Clear();
  CancelCountdown();
}

void UIContinueGameMenu::Init(std::function<void()> negCallback) {
  // A reused menu still carries the flags of its last offer; with done_ left set, both buttons
  // would be ignored.
  pending_ = done_ = false;
  if (NoThanksBtnObj) NoThanksBtnObj->SetActive(false);
  skipCallback = std::move(negCallback);
  auto& tw = engine::Tweens::Of(GetWorld());
  engine::Ref<UIContinueGameMenu> self(this);
  CancelCountdown();
  // Real time: the offer counts down with the game stopped too.
  countdown_ = tw.Value(kCountdown, 0.0f, kCountdown,
                        [self](float v) {
                          // The ring shows the share that is left. The easing empties it faster at
                          // first: after 3.5 of the 7 s the value is about 2.05, a fill of about
                          // 0.29.
                          if (self && self->FillerImg) self->FillerImg->SetFillAmount(v / kCountdown);
                        })
                   .SetEase(engine::Ease::OutSine)
                   .SetUnscaled(true)
                   .SetTarget(&Object())
                   .OnComplete([self] {
                     if (self) self->OnSkip();
                   });
  decline_ = tw.DelayedCall(
                   kDeclineDelay,
                   [self] {
                     if (self && self->NoThanksBtnObj) self->NoThanksBtnObj->SetActive(true);
                   },
                   true)
                 .SetTarget(&Object());
  if (Brindle::IsRewardedVideoAvailable()) AnalyticsManager::Instance().OnRVButtonShowed("ContinueGame");
  if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance())
    tj->TJCustomEvent("onVideoShow", std::string("bz_AD_") + kVideo);
}

void UIContinueGameMenu::CancelCountdown() {
  if (countdown_.IsActive()) countdown_.Kill(false);
  countdown_ = engine::Tween();
}

void UIContinueGameMenu::OnContinue() {
  // A second tap, or one after the offer is settled, must not ask for another video.
  if (pending_ || done_) return;
  pending_ = true;
  if (continueButton) continueButton->SetInteractable(false);
  // Otherwise the countdown could run out during the video and end the offer.
  CancelCountdown();
  if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance())
    tj->TJCustomEvent("onVideoPlay", std::string("bz_AD_") + kVideo);
  engine::Ref<UIContinueGameMenu> self(this);
  Brindle::ShowRewardedVideo(
      [self](bool watched) {
        // Takes one answer at most, and none once the menu is gone, the offer is settled or Init
        // has started a new one.
        if (!self || !self->pending_ || self->done_) return;
        self->pending_ = false;
        if (!watched) {
          self->OnSkip();
          return;
        }
        self->done_ = true;
        onContinueGame().Raise();
        self->CloseMenu();
      },
      kVideo);
}

void UIContinueGameMenu::OnSkip() {
  // pending_ is not checked here: declining while the video's answer is awaited settles the offer,
  // and the late answer is then dropped.
  if (done_) return;
  done_ = true;
  CancelCountdown();
  // Moved out and cleared before the call, so the same callback cannot run a second time.
  std::function<void()> cb = std::move(skipCallback);
  skipCallback = nullptr;
  if (cb) cb();
  CloseMenu();
}

void UIContinueGameMenu::CloseMenu() {
  // Skips the return when the object is already inactive, for example because the callback has
  // closed the menu.
  if (Object().ActiveSelf()) ObjectPool::Instance().ReturnItemToPool(&Object());
}

void RegisterContinueGameMenuTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_ContinueGameMenu", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 450);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* menu = root.AddComponent<UIContinueGameMenu>();
    auto& panel = ui::Panel(root, "Container", {0, 80}, {900, 900});
    auto& header = ui::Panel(panel, "Header", {0, 370}, {900, 160}, ui::colors::kPanelEdge);
    auto& title = ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {860, 140});
    ui::OutlinedText(title, "继续游戏?", 80, ui::colors::kWhite);
    auto& ring = ui::Element(panel, "Countdown", {0.5f, 0.5f}, {0, 80}, {360, 360});
    ui::AddImage(ring, {0.85f, 0.85f, 0.88f, 1.0f}, "circle").SetRaycastTarget(false);
    auto& filler = ui::Element(ring, "Filler", {0.5f, 0.5f}, {0, 0}, {360, 360});
    auto& fill = ui::AddImage(filler, ui::colors::kGreen, "circle");
    // The fill amount set by the countdown shows only on an image of the filled type; the grey
    // circle behind it appears as the green one shrinks.
    fill.SetType(engine::Image::Type::Filled);
    fill.SetFillMethod(engine::Image::FillMethod::Radial360);
    fill.SetRaycastTarget(false);
    menu->FillerImg = &fill;
    auto& watch = ui::PressableButton(panel, "Continue", {0, -200}, {560, 170}, "观看视频复活", ui::colors::kGreen, 64);
    menu->continueButton = &watch;
    auto& skip = ui::PressableButton(panel, "NoThanks", {0, -360}, {380, 110}, "不了,谢谢", ui::colors::kGrey, 50);
    menu->noThanksButton = &skip;
    // Init hides and later shows the whole object, not just the button component.
    menu->NoThanksBtnObj = &skip.Object();
    ui::PopUpAnimator(root, panel, backdrop);
  });
}

}  // namespace game
