/*
 * Shows the result of a finished run with its coins, offers a rewarded video for a larger amount,
 * and then leads on to the next or the same level. Init fills the screen and decides whether the
 * video is offered; the tick and the main button then work through one shared choice, ifVideo. A
 * press on the main button ends in IntoNextLv, directly or after the coins have been collected,
 * except that an unwatched video hands control back to the player. The flags pending_ and leaving_
 * keep one press from being acted on twice, and since the screen is pooled they are reset each
 * time it is enabled.
 */
#include "game/ui/ui_settle.h"

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/core/current_game.h"
#include "game/data/game_data_manager.h"
#include "game/run/game_manager.h"
#include "game/services/brindle.h"
#include "game/services/ostrel_managers.h"
#include "game/services/ostrel_mgr.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_currency_reader.h"
#include "game/ui/ui_style.h"

namespace game {
namespace {

// The placement is sent with a prefix, for example "bz_AD_level_win_mfzs"; without a manager the
// statistic is simply dropped.
void SendStat(const char* what, const std::string& adID) {
  if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance()) tj->TJCustomEvent(what, "bz_AD_" + adID);
}

}  // namespace

void UISettle::OnEnable() {
  if (MoreGameBtn) MoreGameBtn->SetActive(OSTRELMgr::channel() == OSTRELMgr::Channel::oppo);
  if (RVObj) RVObj->SetActive(true);
  // A screen that led on to a level was parked with both flags still set; left so, it would ignore
  // the main button the next time.
  pending_ = leaving_ = false;
  if (mainButton) {
    // The last press on the earlier visit switched the button off.
    mainButton->SetInteractable(true);
    subscriptions_.Add(mainButton->onClick, this, &UISettle::OnRVClick);
  }
  if (chooseButton) subscriptions_.Add(chooseButton->onClick, this, &UISettle::OnChooseClick);
  if (moreGameButton) subscriptions_.Add(moreGameButton->onClick, this, &UISettle::MoreGameClick);
}

void UISettle::OnDisable() {
  subscriptions_.Clear();
  UICoinsPanel::OnDisable();
  // Letting go of the coins also stops a late video answer: OnVideoAnswer returns at once while
  // scd_ is empty.
  scd_.reset();
}

void UISettle::ResetToDefaults() { UICoinsPanel::ResetToDefaults(); }

// Must run after the screen is enabled and before the player can press anything, because OnRVClick
// does nothing without the coins stored here.
void UISettle::Init(bool result, std::shared_ptr<CoinDetails> scd) {
  if (loadmsg) {
    const glm::vec2 size = loadmsg->SizeDelta();
    // The template's 900 x 500 slot becomes 900 x 504, before the advertisement is opened in it.
    loadmsg->SetSizeDelta({size.x, size.x * 0.56f});
  }
  success = result;
  scd_ = std::move(scd);
  // Chosen before the readiness check further down, which asks about this very placement. The same
  // id goes into the statistics and the video request.
  adID = success ? "level_win_mfzs" : "level_fail_mfzs";
  if (!scd_) {
    engine::Log::Error("The settle screen opened without its coins; it only leads on");
    // An empty record lets the code below read scd_ without testing it each time.
    scd_ = std::make_shared<CoinDetails>();
  }
  GameManager& gm = GameManager::Instance();
  Ostrel::ADManager* ads = Ostrel::ADManager::Instance();
  // An endless run shows two numbers, this run's coins and passLight, which is also stored as the
  // endless score. A normal run shows the coin line and possibly the video.
  if (gm.battleType == BattleType::endless) {
    GameDataManager::Instance().SetEndlessScore(gm.passLight);
    if (endlessObj) endlessObj->SetActive(true);
    if (normalObj) normalObj->SetActive(false);
    if (endlessNowScore) endlessNowScore->SetText(std::to_string(scd_->totalCoinsGained));
    if (endlessTodayHight) endlessTodayHight->SetText(std::to_string(gm.passLight));
    // Mended: an endless run offers no video, so the choice left from an
    // earlier run must not play one.
    if (ChooseGiftBtn) ChooseGiftBtn->SetActive(false);
    ShowChoice(false);
  } else {
    if (endlessObj) endlessObj->SetActive(false);
    if (normalObj) normalObj->SetActive(true);
    // All four must hold: a manager, a loaded video, coins to multiply, and a saved level strictly
    // above showPlaque. With 0 coins, for instance, the tick is hidden and the button just
    // continues.
    const bool offered =
        ads && ads->IsAdReady(adID) && scd_->totalCoinsGained > 0 && ui::SavedPlayerLevel() > OSTRELMgr::showPlaque;
    if (ChooseGiftBtn) ChooseGiftBtn->SetActive(offered);
    if (RVObj) RVObj->SetActive(true);
    // When a video is offered it starts out ticked, so the player has to untick it to go on
    // without one.
    ShowChoice(offered);
    // Sent once per opening; ticking and unticking later does not count as another showing.
    if (offered) SendStat("onVideoShow", adID);
  }
  if (CoinsText) CoinsText->Object().SetActive(true);
  if (ads && loadmsg) ads->OpenNativeAd(*loadmsg, "load_msg");
}

// The one place that changes the choice, so the flag, the tick, the caption and the amount cannot
// drift apart. With an RVCoinsGained of 300 the ticked line reads "+300"; unticked it shows the
// ready-made CoinsText.
void UISettle::ShowChoice(bool video) {
  ifVideo = video;
  // Mended: the mark always shows the choice, so a toggle (a tap, a failed
  // video) flips it the right way whatever the template left.
  if (Choose) Choose->SetActive(video);
  if (btnTxt) btnTxt->SetText(video ? kVideoCaption : kContinueCaption);
  if (CoinsText && scd_) CoinsText->SetText(video ? "+" + std::to_string(scd_->RVCoinsGained) : scd_->CoinsText);
}

// Toggles from what the tick shows, and is ignored once the main button has been pressed, so the
// choice cannot change under a running video or coin flight.
void UISettle::OnChooseClick() {
  if (pending_) return;
  const bool shown = Choose && Choose->ActiveSelf();
  ShowChoice(!shown);
}

// Three ways on: play the video, leave at once, or let the coins fly first. The button goes dead
// here and is revived only by an unwatched video or the next OnEnable.
void UISettle::OnRVClick() {
  if (pending_ || !scd_) return;
  pending_ = true;
  if (mainButton) mainButton->SetInteractable(false);
  if (ifVideo) {
    if (RVObj) engine::Tweens::Of(GetWorld()).KillTarget(RVObj.Get());
    SendStat("onVideoPlay", adID);
    // The answer can arrive after the screen is gone, so the callback holds a reference it can
    // test and not a bare this.
    engine::Ref<UISettle> self(this);
    Brindle::ShowRewardedVideo(
        [self](bool watched) {
          if (self) self->OnVideoAnswer(watched);
        },
        adID);
    return;
  }
  // A win, or a run without coins, moves on at once; only a loss that earned coins goes through
  // the collecting below.
  if (success || scd_->totalCoinsGained <= 0) {
    IntoNextLv();
    return;
  }
  if (RVObj) RVObj->SetActive(false);
  // Keeps the record alive while its own callback runs: if that callback led to OnDisable, scd_
  // would be released in the middle of the call.
  std::shared_ptr<CoinDetails> held = scd_;
  if (held->onAnimCompleteCB) held->onAnimCompleteCB();
  engine::Ref<UISettle> self(this);
  StartRoutine(ProcessCoinsCollect(0.0f, [self] {
    if (self) self->IntoNextLv();
  }));
}

void UISettle::OnVideoAnswer(bool watched) {
  // One answer per press: the bridge may answer the same placement again
  // for another screen's request.
  if (!pending_ || leaving_ || !scd_) return;
  std::shared_ptr<CoinDetails> held = scd_;
  // Told of both outcomes, so whoever supplied the coins also learns that the video was not
  // watched.
  if (held->onRVCB) held->onRVCB(watched);
  // After a watched video pending_ stays set, so the button remains dead until the level changes.
  if (watched) {
    if (RVObj) RVObj->SetActive(false);
    engine::Ref<UISettle> self(this);
    StartRoutine(ProcessCoinsCollect(0.0f, [self] {
      if (self) self->IntoNextLv();
    }));
    return;
  }
  // Not watched: on without the video, and the button takes taps again.
  ShowChoice(!(Choose && Choose->ActiveSelf()));
  // The tick was on for the video, so the flip above turned it off and the next press goes on
  // without one. Both click handlers return while this flag is set, so it has to be cleared for
  // the player to continue.
  pending_ = false;
  if (mainButton) mainButton->SetInteractable(true);
}

void UISettle::IntoNextLv() {
  if (leaving_) return;
  leaving_ = true;
  GameManager& gm = GameManager::Instance();
  // Read now, because battleType is overwritten at the end and LastBattleType still needs the old
  // kind.
  const bool wasEndless = gm.battleType == BattleType::endless;
  const char* name = success ? "level_win" : "level_fail";
  if (success)
    gm.LoadNextLevel();
  else
    gm.ReloadCurrentLevel();
  Ostrel::ADManager* ads = Ostrel::ADManager::Instance();
  // This advertisement waits for the same level threshold as the video offer. The native one
  // closes without that condition, just as Init opens it without it.
  if (ads && ui::SavedPlayerLevel() > OSTRELMgr::showPlaque) ads->OpenAd(name, nullptr);
  if (ads) ads->CloseAd("load_msg");
  // Only after the level call above, which therefore still sees the kind of run that has just
  // ended. The next run is a normal one, while LastBattleType remembers an endless one.
  gm.battleType = BattleType::normal;
  gm.LastBattleType = wasEndless ? BattleType::endless : BattleType::normal;
}

void UISettle::MoreGameClick() {
  if (Ostrel::PayManager* pay = Ostrel::PayManager::Instance()) pay->OpenMoreGame();
}

// The normal and endless groups lie in the same place on the panel, so exactly one may be active;
// Init makes that choice.
void RegisterSettleTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_Settle", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 400);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* settle = root.AddComponent<UISettle>();
    settle->m_TrackingID = "ScoreCoins";
    auto& panel = ui::Panel(root, "Container", {0, 120}, {940, 1080});
    auto& header = ui::Panel(panel, "Header", {0, 460}, {940, 160}, ui::colors::kPanelEdge);
    auto& title = ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {900, 140});
    ui::OutlinedText(title, "结算", 80, ui::colors::kWhite);

    auto& normal = ui::Element(panel, "Normal", {0.5f, 0.5f}, {0, 0}, {900, 900});
    auto& coinIcon = ui::Element(normal, "CoinIcon", {0.5f, 0.5f}, {-240, 230}, {150, 150});
    ui::AddImage(coinIcon, ui::colors::kGold, "coin").SetPreserveAspect(true);
    auto& coins = ui::Element(normal, "CoinsText", {0.5f, 0.5f}, {70, 230}, {460, 170});
    settle->CoinsText = &ui::AddText(coins, "", 110, {0.95f, 0.62f, 0.10f, 1.0f}, engine::TextAnchor::MiddleLeft);
    settle->normalObj = &normal;

    auto& endless = ui::Element(panel, "Endless", {0.5f, 0.5f}, {0, 0}, {900, 900});
    auto& nowLabel = ui::Element(endless, "NowLabel", {0.5f, 0.5f}, {-180, 250}, {360, 100});
    ui::AddText(nowLabel, "本次得分", 56, ui::colors::kInk);
    auto& now = ui::Element(endless, "NowScore", {0.5f, 0.5f}, {180, 250}, {360, 110});
    settle->endlessNowScore = &ui::AddText(now, "0", 80, ui::colors::kPanelEdge);
    auto& bestLabel = ui::Element(endless, "TodayLabel", {0.5f, 0.5f}, {-180, 120}, {360, 100});
    ui::AddText(bestLabel, "通过关卡", 56, ui::colors::kInk);
    auto& best = ui::Element(endless, "TodayHigh", {0.5f, 0.5f}, {180, 120}, {360, 110});
    settle->endlessTodayHight = &ui::AddText(best, "0", 80, ui::colors::kPanelEdge);
    endless.SetActive(false);
    settle->endlessObj = &endless;

    // Holds both the tick row and the main button, so hiding this one object clears both away
    // while the coins are collected.
    auto& rv = ui::Element(panel, "RVObj", {0.5f, 0.5f}, {0, -150}, {900, 420});
    settle->RVObj = &rv;
    auto& gift = ui::Element(rv, "ChooseGiftBtn", {0.5f, 0.5f}, {0, 110}, {600, 110});
    // Fully transparent: it gives the row a surface for taps without drawing anything. The box and
    // the tick let taps through to it.
    ui::AddImage(gift, {0, 0, 0, 0});
    settle->chooseButton = gift.AddComponent<engine::Button>();
    auto& box = ui::Element(gift, "Box", {0.0f, 0.5f}, {60, 0}, {80, 80});
    ui::AddImage(box, ui::colors::kWhite, "rounded").SetRaycastTarget(false);
    auto& mark = ui::Element(box, "Choose", {0.5f, 0.5f}, {0, 0}, {60, 60});
    ui::AddImage(mark, ui::colors::kGreen, "check").SetRaycastTarget(false);
    settle->Choose = &mark;
    auto& giftLabel = ui::Element(gift, "Label", {0.5f, 0.5f}, {50, 0}, {460, 100});
    ui::AddText(giftLabel, "观看视频三倍领取", 50, ui::colors::kInk);
    settle->ChooseGiftBtn = &gift;
    auto& main =
        ui::PressableButton(rv, "MainButton", {0, -60}, {560, 170}, UISettle::kVideoCaption, ui::colors::kGreen, 68);
    settle->mainButton = &main;
    // The caption element that PressableButton made; ShowChoice rewrites it, so the caption passed
    // above is only the starting one.
    settle->btnTxt = main.Object().GetComponentInChildren<engine::Text>();

    auto& more = ui::PressableButton(panel, "MoreGameBtn", {0, -430}, {380, 110}, "更多游戏", ui::colors::kGrey, 50);
    settle->moreGameButton = &more;
    settle->MoreGameBtn = &more.Object();

    auto& slot = ui::Element(root, "loadmsg", {0.5f, 0.0f}, {0, 260}, {900, 500});
    settle->loadmsg = &engine::RectTransform::Of(slot);

    // Placed under the normal group at the height of the coin line, so it disappears with that
    // group in an endless run.
    auto& burst = ui::Element(normal, "CoinsBurstFX", {0.5f, 0.5f}, {0, 230}, {10, 10});
    UIBurstFX& fx = UIBurstFX::Build(burst, 14, "coin", ui::colors::kGold, 60);
    fx.radius = 300.0f;
    settle->CoinsBurstFX = &fx;
    UICurrencyReader& balance =
        UICurrencyReader::Build(root, "CoinsBalance", UICurrencyReader::VID::Coins, {1.0f, 1.0f}, {-190, -110});
    settle->VCUI = &balance.Object();

    ui::PopUpAnimator(root, panel, backdrop);
  });
}

}  // namespace game
