/*
 * Pays out what was earned offline, in coins or in gems, through two pooled pop-ups. The coin
 * pop-up is a chain: Init stores the details, Collect flies the coins, OfferVideo reports the
 * payout and then either closes or shows the video offer, and Close leads back to the start
 * screen. Three flags guard that chain against repeated taps and late answers, and enabling the
 * object clears them. The gem pop-up hands the payment to a separate reward pop-up and closes when
 * that one calls back. The templates at the end build both layouts and connect the fields used
 * here.
 */
#include "game/ui/ui_offline_reward_menu.h"

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/core/constants.h"
#include "game/core/object_pool.h"
#include "game/core/tags.h"
#include "game/data/incremental_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/brindle.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_currency_reader.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_style.h"
#include "game/ui/ui_virtual_currency_reward.h"

namespace game {

void UIOfflineRewardMenu::OnCreate() {
  UICoinsPanel::OnCreate();
  // OnRVButtonShowed reports the video offer under this id.
  m_TrackingID = Constants::Tracking::RV::c_OFFLINE_EARNINGS_ID;
}

void UIOfflineRewardMenu::OnEnable() {
  // The object is pooled, so the flags still hold the values of its last use. A closing_ left true
  // would make Collect, OnRVClick and Close all return at once.
  collecting_ = pending_ = closing_ = false;
  if (collectButton) subscriptions_.Add(collectButton->onClick, this, &UIOfflineRewardMenu::Collect);
  if (noThanksButton) subscriptions_.Add(noThanksButton->onClick, this, &UIOfflineRewardMenu::Close);
  if (videoButton) {
    videoButton->SetInteractable(true);
    subscriptions_.Add(videoButton->onClick, this, &UIOfflineRewardMenu::OnRVClick);
  }
}

void UIOfflineRewardMenu::OnDisable() {
  // OnEnable subscribes again at each opening; without this a reused pop-up would handle one tap
  // several times.
  subscriptions_.Clear();
  UICoinsPanel::OnDisable();
}

void UIOfflineRewardMenu::Init(std::shared_ptr<CoinDetails> cd) {
  // Unlike the other coin panels nothing runs by itself: the coins wait for
  // the collect button.
  KeepDetails(std::move(cd));
  // Collect hid this button and OfferVideo may have shown the other one during the last use, so
  // both are put back to the starting state.
  if (m_CollectButton) m_CollectButton->SetActive(true);
  if (m_NoThanksButton) m_NoThanksButton->SetActive(false);
}

void UIOfflineRewardMenu::Collect() {
  // Without details there is nothing to pay, so a tap before Init does nothing and leaves the
  // button usable.
  if (collecting_ || closing_ || !Details()) return;
  collecting_ = true;
  if (m_CollectButton) m_CollectButton->SetActive(false);
  engine::Ref<UIOfflineRewardMenu> self(this);
  auto after = [self] {
    if (self) self->AfterCoinsFlew();
  };
  // With zero coins the flight is skipped but the same follow-up runs, so onAnimCompleteCB is
  // still called and the pop-up can still close.
  if (Details()->totalCoinsGained > 0)
    StartRoutine(ProcessCoinsCollect(0.0f, after));
  else
    after();
}

void UIOfflineRewardMenu::AfterCoinsFlew() {
  engine::Ref<UIOfflineRewardMenu> self(this);
  // A short pause of kCreditDelay lies between the end of the flight and the payout callback. The
  // call is tied to this object, so killing the object's tweens cancels it too.
  engine::Tweens::Of(GetWorld())
      .DelayedCall(kCreditDelay,
                   [self] {
                     if (self) self->OfferVideo();
                   })
      .SetTarget(&Object());
}

void UIOfflineRewardMenu::OfferVideo() {
  // The local shared pointer keeps the details alive while the callback runs, even if the callback
  // makes the panel let go of them.
  std::shared_ptr<CoinDetails> held = Details();
  if (!held) return;
  // Called before the video check, so the collected coins are reported whether or not an offer
  // follows.
  if (held->onAnimCompleteCB) held->onAnimCompleteCB();
  // Without an offer the pop-up leaves by itself: 0.5 seconds after the flight comes the callback,
  // and 0.65 seconds later the close, 1.15 seconds in all.
  if (!held->canShowRV) {
    engine::Ref<UIOfflineRewardMenu> self(this);
    engine::Tweens::Of(GetWorld())
        .DelayedCall(kCloseDelay,
                     [self] {
                       if (self) self->Close();
                     })
        .SetTarget(&Object());
    return;
  }
  AnalyticsManager& analytics = AnalyticsManager::Instance();
  analytics.AddNewEvent(Constants::Tracking::RV::c_RV_TYPE, Constants::Tracking::RV::c_OFFLINE_EARNINGS_ID);
  analytics.SendEvent(Constants::Tracking::RV::c_RV_OFFLINE_OPTION);
  ShowRewardedVideoOption();
  OnRVButtonShowed();
  // Shown just on this path; when there is no offer the delayed close above does the same job.
  if (m_NoThanksButton) m_NoThanksButton->SetActive(true);
}

void UIOfflineRewardMenu::OnRVButtonShowed() { AnalyticsManager::Instance().OnRVButtonShowed(m_TrackingID); }

void UIOfflineRewardMenu::OnRVClick() {
  if (pending_ || closing_ || !Details()) return;
  // Set before the video is requested, because OnVideoAnswer drops an answer that arrives while
  // pending_ is false, and that includes one given during the call itself.
  pending_ = true;
  if (videoButton) videoButton->SetInteractable(false);
  // The offer's countdown must not take the button away mid-video.
  if (RVObj) engine::Tweens::Of(GetWorld()).KillTarget(RVObj.Get());
  engine::Ref<UIOfflineRewardMenu> self(this);
  // Mended: the offer was shown but nothing played it, so it never paid.
  Brindle::ShowRewardedVideo(
      [self](bool watched) {
        if (self) self->OnVideoAnswer(watched);
      },
      IncrementalManager::kOfflineVideo);
}

void UIOfflineRewardMenu::OnVideoAnswer(bool watched) {
  // One request takes one answer: the first clears pending_, so a repeated one stops here and
  // cannot pay twice.
  if (!pending_ || closing_) return;
  // Must be cleared before OnRVComplete, since Close refuses to run while pending_ is true.
  pending_ = false;
  std::shared_ptr<CoinDetails> held = Details();
  // The callback hears of both outcomes, so it has to check the flag before it pays anything.
  if (held && held->onRVCB) held->onRVCB(watched);
  if (watched) {
    OnRVComplete();
    return;
  }
  // Not watched: the offer stays for another try, or no thanks.
  if (videoButton) videoButton->SetInteractable(true);
}

void UIOfflineRewardMenu::OnRVComplete() { Close(); }

void UIOfflineRewardMenu::Close() {
  // While the video plays the pop-up waits for its answer: closed now, a
  // watched video would never pay.
  if (closing_ || pending_) return;
  // Stays true until the next OnEnable, so a no-thanks tap together with a delayed close returns
  // the object to the pool once.
  closing_ = true;
  ObjectPool::Instance().ReturnItemToPool(&Object(), [] {
    // Mended: the start screen may still be open (its set-up can come after
    // this pop-up opened); a second one would lie over it.
    if (engine::World::Current().FindObjectOfType<UIMainMenu>()) return;
    // The callback captures nothing of this pop-up, which may already be back in the pool or in
    // use again. If the pool gives no menu, no screen is opened.
    if (engine::SceneObject* menu = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_MainMenu"))
      if (auto* m = menu->GetComponent<UIMainMenu>()) m->Initialize();
  });
}

// ------------------------------------------------------------- Gems offer

void UIOfflineGemsRewardMenu::OnEnable() {
  collecting_ = false;
  if (collectButton) subscriptions_.Add(collectButton->onClick, this, &UIOfflineGemsRewardMenu::CollectReward);
}

void UIOfflineGemsRewardMenu::OnDisable() { subscriptions_.Clear(); }

void UIOfflineGemsRewardMenu::Initialize(int gemsEarned, std::function<void()> callbackOnCollect) {
  // Puts a reused menu back to its state before the tap: the button is shown, the amount that
  // replaces it is hidden, and the next tap counts again.
  collecting_ = false;
  if (CollectObj) CollectObj->SetActive(true);
  if (AfterAmtObj) AfterAmtObj->SetActive(false);
  onCollect = std::move(callbackOnCollect);
  rewardAmt = gemsEarned;
  if (GemsEarnedText) GemsEarnedText->SetText(std::to_string(gemsEarned));
  // 25 shows as "+25" and 0 as "+0"; a negative amount shows as a bare "-" without its number.
  if (AfterCollectAmtDisplayText)
    AfterCollectAmtDisplayText->SetText(gemsEarned >= 0 ? "+" + std::to_string(gemsEarned) : "-");
}

void UIOfflineGemsRewardMenu::CollectReward() {
  if (collecting_) return;
  collecting_ = true;
  if (CollectObj) CollectObj->SetActive(false);
  if (AfterAmtObj) AfterAmtObj->SetActive(true);
  engine::Ref<UIOfflineGemsRewardMenu> self(this);
  // onCollect runs before the menu goes back to the pool. The menu is held by a reference that is
  // tested first, since the answer may come after the menu is gone.
  auto done = [self] {
    if (!self) return;
    if (self->onCollect) self->onCollect();
    self->CloseMenu();
  };
  engine::SceneObject* popup =
      ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, UIVirtualCurrencyReward::kPoolName);
  auto* reward = popup ? popup->GetComponent<UIVirtualCurrencyReward>() : nullptr;
  // Covers both an empty answer from the pool and a pop-up without the component. The menu still
  // calls back and closes, so the player is not left on a screen whose button is hidden.
  if (!reward) {
    engine::Log::Error("The gem reward pop-up is missing; the offline gems are not paid");
    done();
    return;
  }
  reward->Initialize(rewardAmt, done);
}

void UIOfflineGemsRewardMenu::CloseMenu() { ObjectPool::Instance().ReturnItemToPool(&Object()); }

// -------------------------------------------------------------- Templates

void RegisterOfflineRewardTemplates(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_OfflineRewardMenu", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 300);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* menu = root.AddComponent<UIOfflineRewardMenu>();
    // Has to come before the changes below, which move and restyle the score text and the video
    // offer that the shared layout creates.
    UICoinsPanel::BuildLayout(root, *menu);
    auto& caption = ui::Element(root, "Caption", {0.5f, 0.5f}, {0, 360}, {820, 90});
    ui::OutlinedText(caption, "离线收益", 70, ui::colors::kWhite);
    auto& sub = ui::Element(root, "Subtitle", {0.5f, 0.5f}, {0, 290}, {820, 70});
    ui::AddText(sub, "你不在的时候赚到了", 46, {0.85f, 0.88f, 1.0f, 1.0f});
    if (menu->ScoreText) {
      auto& score = engine::RectTransform::Of(menu->ScoreText->Object());
      score.SetAnchoredPosition({0, 180});
      score.SetSizeDelta({860, 150});
      menu->ScoreText->SetFontSize(110);
      menu->ScoreText->SetColor(ui::colors::kWhite);
    }
    // The video offer sits under the coins once they are collected; a tap
    // on it plays the video.
    if (menu->RVObj) {
      // The offer lies almost where the collect button is, at y -190 against -230, so the two must
      // not be visible together. Collect hides its button long before OfferVideo shows this one.
      engine::RectTransform::Of(*menu->RVObj).SetAnchoredPosition({0, -190});
      auto* face = menu->RVObj->GetComponent<engine::Image>();
      menu->videoButton = menu->RVObj->AddComponent<engine::Button>();
      if (face) menu->videoButton->SetTargetGraphic(face);
    }
    engine::Button& collect =
        ui::PressableButton(root, "CollectButton", {0, -230}, {480, 150}, "领取", ui::colors::kGreen, 68);
    menu->collectButton = &collect;
    menu->m_CollectButton = &collect.Object();
    engine::Button& noThanks =
        ui::PressableButton(root, "NoThanksButton", {0, -335}, {300, 96}, "不用了", ui::colors::kGrey, 46);
    // Hidden from the start because OfferVideo decides whether declining makes sense.
    noThanks.Object().SetActive(false);
    menu->noThanksButton = &noThanks;
    menu->m_NoThanksButton = &noThanks.Object();
    auto* anim = root.AddComponent<UIAnimator>();
    anim->openType = UIAnimator::OpenType::Fade;
    anim->focusBG = backdrop.GetComponent<engine::Image>();
  });

  world.RegisterTemplate("Prefabs/_UI/UI_OfflineGemsRewardMenu", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 300);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* menu = root.AddComponent<UIOfflineGemsRewardMenu>();
    auto& panel = ui::Panel(root, "Container", {0, 40}, {880, 760}, {0.16f, 0.20f, 0.36f, 0.96f});
    auto& header = ui::Panel(panel, "Header", {0, 300}, {880, 150}, ui::colors::kPanelEdge);
    ui::OutlinedText(ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {840, 130}), "离线收益", 74,
                     ui::colors::kWhite);
    auto& gem = ui::Element(panel, "Gem", {0.5f, 0.5f}, {-150, 90}, {150, 150});
    ui::AddImage(gem, {0.45f, 0.85f, 1.0f, 1.0f}, "gem").SetPreserveAspect(true);
    auto& earned = ui::Element(panel, "GemsEarnedText", {0.5f, 0.5f}, {80, 90}, {320, 150});
    menu->GemsEarnedText = &ui::OutlinedText(earned, "0", 110, ui::colors::kWhite, engine::TextAnchor::MiddleLeft);
    engine::Button& collect =
        ui::PressableButton(panel, "CollectObj", {0, -180}, {460, 150}, "领取", ui::colors::kGreen, 68);
    menu->collectButton = &collect;
    menu->CollectObj = &collect.Object();
    // Has the same place and size as the collect button, so it takes over its spot when
    // CollectReward swaps the two.
    auto& after = ui::Element(panel, "AfterAmtObj", {0.5f, 0.5f}, {0, -180}, {460, 150});
    menu->AfterCollectAmtDisplayText = &ui::OutlinedText(after, "+0", 90, ui::colors::kGold);
    after.SetActive(false);
    menu->AfterAmtObj = &after;
    UICurrencyReader& balance =
        UICurrencyReader::Build(root, "GemsBalance", UICurrencyReader::VID::Gems, {1.0f, 1.0f}, {-190, -110});
    menu->VCImg = &balance.Object();
    auto& fragments = ui::Element(root, "GemsFragments", {0.5f, 0.5f}, {0, 130}, {10, 10});
    menu->GemsFragmentsScript = &UIGemFragments::Build(fragments, 12);
    ui::PopUpAnimator(root, panel, backdrop);
  });
}

}  // namespace game
