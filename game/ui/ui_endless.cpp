/*
 * Runs two pooled screens, the challenge panel and the reward pop-up it opens. OnEnable only wires
 * the buttons; init fills the panel from the data managers and starts the countdown, which
 * OnUpdate redraws and which calls init again when it runs out. BeginPlay enters endless mode on
 * an attempt or after a rewarded video, with videoPending_ marking the wait for the video's
 * answer. The panel's GetReward only hands the reward id to the pop-up, whose own GetReward pays
 * it and resets the endless score. An empty id stands for coins in both.
 */
#include "game/ui/ui_endless.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/data/character_data_manager.h"
#include "game/data/game_data_manager.h"
#include "game/run/game_manager.h"
#include "game/services/brindle.h"
#include "game/services/ostrel_managers.h"
#include "game/services/ostrel_mgr.h"
#include "game/ui/sprites_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_burst_fx.h"
#include "game/ui/ui_float_text.h"
#include "game/ui/ui_style.h"

namespace game {
namespace {

// Unset references are skipped, so a template may leave parts out.
void SetShown(const engine::Ref<engine::SceneObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

void SendStat(const std::string& what, const std::string& label) {
  if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance()) tj->TJCustomEvent(what, label);
}

// Also false when there is no ad manager; the panel then falls back to its grey look.
bool VideoReady() {
  Ostrel::ADManager* ads = Ostrel::ADManager::Instance();
  return ads && ads->IsAdReady(UIEndless::kVideo);
}

// The notice is dropped silently when the pool gives no object or the object has no UIFloatText.
void FloatText(const std::string& text) {
  engine::SceneObject* o = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_FloatText");
  if (UIFloatText* f = o ? o->GetComponent<UIFloatText>() : nullptr) f->Init(text);
}

}  // namespace

// ------------------------------------------------------------ UIEndless

int UIEndless::GetRequireLv(const std::string& id) {
  if (id == "StickmanPengke") return 5;
  if (id == "StickmanXiaochou") return 7;
  return 10;
}

int UIEndless::SecondsToReset(const engine::LocalDateTime& now) {
  // 86405 is a day of 86400 s plus the 5 s margin. At 23:59:50 it leaves 86405 - 82800 - 3540 - 50
  // = 15.
  return 86405 - 3600 * now.hour - 60 * now.minute - now.second;
}

std::string UIEndless::TimeText(int t) {
  const int h = t / 3600;
  // Minutes and seconds are what remains after the larger units: 3725 gives 1, 62 - 60 = 2 and
  // 3725 - 120 - 3600 = 5, so "01:02:05". Hours are not wrapped, so 86405 reads "24:00:05".
  const int m = t / 60 - 60 * h;
  const int s = t - 60 * m - 3600 * h;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  return buf;
}

void UIEndless::OnEnable() {
  // The video callback does nothing while this is false, so a late answer from an earlier showing
  // cannot start a run.
  videoPending_ = false;
  if (playButton) subscriptions_.Add(playButton->onClick, this, &UIEndless::BeginPlay);
  if (claimButton) subscriptions_.Add(claimButton->onClick, this, &UIEndless::GetReward);
  if (closeButton) subscriptions_.Add(closeButton->onClick, this, &UIEndless::CloseView);
}

void UIEndless::OnDisable() {
  // Pairs with OnEnable; otherwise a panel reused from the pool would handle each tap more than
  // once.
  subscriptions_.Clear();
  counting_ = false;
  StopAllRoutines();
}

void UIEndless::OnFocus(bool has_focus) {
  // A panel resting in the pool must not start counting when the game regains focus.
  if (!Object().ActiveInHierarchy()) return;
  // Back from the background: the countdown is read again, unless a video
  // is playing (the focus came back from it) and its answer is pending.
  if (has_focus && !videoPending_)
    init();
  else
    counting_ = false;
}

void UIEndless::init() {
  const engine::LocalDateTime now = engine::Clock::LocalNow();
  // Whole seconds only, so the milliseconds are taken off the target below. At 23:59:50.400 this
  // is 15 and the target lies 14.6 s ahead, which ShowCountdown rounds up to 15 again.
  leftTime = SecondsToReset(now);
  // The countdown runs to an instant of the wall clock, read again on every
  // frame: counted down in game time it would lag behind the clock and
  // stand still while the game is paused.
  resetAt_ = engine::Clock::UtcNow() - std::chrono::milliseconds(now.millisecond) + std::chrono::seconds(leftTime);

  rewardID = CharacterDataManager::Instance().ReturnUnlockEndlessID();
  const int need = GetRequireLv(rewardID);
  if (requireTxt)
    requireTxt->SetText("通过关卡数达到<color=#ff0000>" + std::to_string(need) +
                        (rewardID.empty() ? "</color>可获得金币奖励！" : "</color>可获得皮肤奖励！"));
  SetShown(skinIcon, !rewardID.empty());
  SetShown(coinIcon, rewardID.empty());

  GameDataManager& data = GameDataManager::Instance();
  const int score = data.GetEndlessScore();
  if (todayHight) todayHight->SetText(std::to_string(score));
  // Reaching the need is enough: with a need of 5, a score of 4 hides the claim button and 5 shows
  // it.
  if (score < need) {
    SetShown(getBtn, false);
  } else {
    if (getTxt) getTxt->SetText("领取奖励");
    SetShown(getBtn, true);
    SetShown(normalImg2, true);
    SetShown(grayImg2, false);
  }
  const int attempts = data.GetEndlessTimes();
  if (timesTxt) timesTxt->SetText("开始挑战(" + std::to_string(attempts) + "/" + std::to_string(kAttemptsADay) + ")");
  ShowPlayLook(attempts);
  // Sent on every init that finds no attempts and a ready video, so a return from the background
  // can report it again.
  if (attempts <= 0 && VideoReady()) SendStat("onVideoShow", std::string("bz_AD_") + kVideo);

  if (reTimesTxt) reTimesTxt->SetText("");
  StopAllRoutines();
  // No running countdown equals -1, so the call below is sure to write the text that was just
  // emptied.
  shown_ = -1;
  counting_ = true;
  ShowCountdown();

  if (GameManager* gm = GameManager::Existing()) gm->InEndless = false;
  // BeginPlay ignores taps while this button is hidden, so showing it is what allows the next
  // start.
  SetShown(playBtn, true);
  videoPending_ = false;
}

// Shows exactly one of three looks: attempts left, a video to watch, or grey. The video is asked
// about only when no attempts are left. Grey does not disable the button; a tap then brings up the
// notice from BeginPlay.
void UIEndless::ShowPlayLook(int attempts) {
  const bool left = attempts > 0;
  const bool video = !left && VideoReady();
  SetShown(normalImg, left);
  SetShown(videoObj, video);
  SetShown(grayImg, !left && !video);
}

void UIEndless::ShowCountdown() {
  const auto remaining = resetAt_ - engine::Clock::UtcNow();
  const double seconds = std::chrono::duration<double>(remaining).count();
  // Rounded up, so 0.2 s left still reads as 1 and zero comes only once the instant has passed.
  leftTime = seconds > 0.0 ? static_cast<int>(std::ceil(seconds)) : 0;
  if (leftTime <= 0) {
    // The reset is due: a new local day gives the attempts back.
    counting_ = false;
    // Must come before init, which reads the attempts this call may have renewed. The two
    // functions call each other but do not loop: even at 23:59:59 init sets a target more than 5 s
    // ahead.
    GameDataManager::Instance().CheckAnotherDay();
    init();
    return;
  }
  // This runs every frame, but the text is rebuilt only when the whole second changes.
  if (leftTime == shown_) return;
  shown_ = leftTime;
  if (reTimesTxt)
    reTimesTxt->SetText("倒计时结束后恢复挑战次数      <color=#ff0000>" + TimeText(leftTime) + "</color>");
}

void UIEndless::OnUpdate() {
  if (counting_) ShowCountdown();
}

void UIEndless::BeginPlay() {
  // A hidden play button means a start is already under way, so a second quick tap cannot spend
  // another attempt.
  if (videoPending_ || (playBtn && !playBtn->ActiveSelf())) return;
  GameDataManager& data = GameDataManager::Instance();
  GameManager& gm = GameManager::Instance();
  const int attempts = data.GetEndlessTimes();
  if (attempts > 0) {
    SetShown(playBtn, false);
    gm.IntoEndless();
    OSTRELMgr::ShowPushItem(false);
    // Uses the count read before the run began, so 2 becomes 1 whatever IntoEndless does to the
    // stored value.
    data.SetEndlessTimes(attempts - 1);
    return;
  }
  if (!VideoReady()) {
    FloatText(kNoAttemptsText);
    return;
  }
  SendStat("onVideoPlay", std::string("bz_AD_") + kVideo);
  SetShown(playBtn, false);
  // Set before the request, because the callback drops its answer when this is false, and an
  // answer may come at once.
  videoPending_ = true;
  // The panel may be gone by the time the answer comes, so the callback holds a Ref and tests it.
  engine::Ref<UIEndless> self(this);
  Brindle::ShowRewardedVideo(
      [self](bool watched) {
        // Clearing the flag below makes a repeated answer stop here, so one video starts at most
        // one run.
        if (!self || !self->videoPending_) return;
        self->videoPending_ = false;
        // A watched video starts the run without touching the attempt count, which is already used
        // up.
        if (watched) {
          GameManager::Instance().IntoEndless();
          OSTRELMgr::ShowPushItem(false);
          return;
        }
        SetShown(self->playBtn, true);
        // This path is reached only with no attempts left, hence the 0. Readiness is asked again,
        // so the button may turn grey if no further video is available.
        self->ShowPlayLook(0);
      },
      kVideo);
}

// Pays nothing itself. If the pop-up cannot be opened, the score stays as it was, so a later init
// can offer the reward again.
void UIEndless::GetReward() {
  if (!getBtn || !getBtn->ActiveSelf()) return;
  // Hidden before anything else, so a second tap stops at the check above.
  SetShown(getBtn, false);
  engine::SceneObject* o = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_Reward");
  if (UIRewardView* view = o ? o->GetComponent<UIRewardView>() : nullptr)
    view->init(rewardID);
  else
    engine::Log::Error("No \"UI_Reward\" screen: the endless reward cannot be claimed now");
  CloseView();
}

void UIEndless::CloseView() {
  // May be called twice, for example by a button and by GetReward; only the first call finds the
  // object active and returns it.
  if (Object().ActiveSelf()) ObjectPool::Instance().ReturnItemToPool(&Object());
}

// --------------------------------------------------------- UIRewardView

void UIRewardView::OnEnable() {
  if (claimButton) subscriptions_.Add(claimButton->onClick, this, &UIRewardView::GetReward);
  if (closeButton) subscriptions_.Add(closeButton->onClick, this, &UIRewardView::CloseView);
}

void UIRewardView::OnDisable() { subscriptions_.Clear(); }

void UIRewardView::init(const std::string& reward) {
  // The pop-up is pooled, so the claim mark and the button hidden by the last claim have to be
  // restored here.
  claimed_ = false;
  SetShown(getBtn, true);
  rewardID = reward;
  const bool skin = !rewardID.empty();
  SetShown(coinObj, !skin);
  SetShown(skinObj, skin);
  if (skin) {
    if (skinIcon) skinIcon->SetSprite(SpritesManager::Instance().GetUIIconFor(rewardID));
  } else if (coinCount) {
    coinCount->SetText("+" + std::to_string(gainCount));
  }
}

void UIRewardView::GetReward() {
  // One claim per opening, however fast the taps come.
  if (claimed_) return;
  // Set before anything is paid. The coin branch leaves the pop-up open for another second, when
  // more taps could still arrive.
  claimed_ = true;
  SetShown(getBtn, false);
  GameDataManager& data = GameDataManager::Instance();
  if (rewardID.empty()) {
    if (CoinsBurstFX) CoinsBurstFX->Play();
    GameManager::GiveVirtualCurrency(CurrencyType::Coins, gainCount);
    engine::Ref<UIRewardView> self(this);
    // The delay leaves the coin burst a second on screen before the pop-up closes. The call is
    // targeted at this object, so killing the object's tweens cancels it too.
    engine::Tweens::Of(GetWorld())
        .DelayedCall(1.0f,
                     [self] {
                       if (self) self->CloseView();
                     })
        .SetTarget(&Object());
  } else {
    // A skin has no burst to wait for, so this branch closes the pop-up at once.
    data.SetCharacterBought(rewardID);
    FloatText(kSkinUnlocked);
    if (rewardID == "StickmanPengke")
      SendStat("skin1", "");
    else if (rewardID == "StickmanXiaochou")
      SendStat("skin2", "");
    else if (rewardID == "StickmanZhizhuxia")
      SendStat("skin3", "");
    // rewardID is still read after this, so the pool must keep the returned object alive.
    CloseView();
  }
  engine::Trace::Emit("endless", {{"event", "reward"}, {"reward", rewardID.empty() ? "coins" : rewardID}});
  // Without the reset the same score would qualify for another reward. It happens right after
  // payment, not when the delayed close comes.
  data.reSetEndlessScore();
}

void UIRewardView::CloseView() {
  if (Object().ActiveSelf()) ObjectPool::Instance().ReturnItemToPool(&Object());
}

// ------------------------------------------------------------ Templates

void RegisterEndlessTemplates(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_Endless", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 300);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* endless = root.AddComponent<UIEndless>();
    auto& panel = ui::Panel(root, "Container", {0, 60}, {960, 1320});
    auto& header = ui::Panel(panel, "Header", {0, 580}, {960, 160}, ui::colors::kPanelEdge);
    auto& title = ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {900, 140});
    ui::OutlinedText(title, "无尽挑战", 80, ui::colors::kWhite);

    auto& best = ui::Element(panel, "TodayLabel", {0.5f, 0.5f}, {-160, 400}, {420, 110});
    ui::AddText(best, "最高通过关卡", 54, ui::colors::kInk);
    auto& high = ui::Element(panel, "TodayHight", {0.5f, 0.5f}, {220, 400}, {300, 120});
    endless->todayHight = &ui::AddText(high, "0", 90, ui::colors::kPanelEdge);

    // Both icons sit at the same spot, and init shows one of them depending on the reward.
    auto& reward = ui::Element(panel, "Reward", {0.5f, 0.5f}, {0, 200}, {220, 220});
    auto& skin = ui::Element(reward, "SkinIcon", {0.5f, 0.5f}, {0, 0}, {200, 200});
    // The mark of a skin reward: the start screen's skin sign on a plate.
    ui::AddImage(skin, ui::colors::kPanelEdge, "rounded");
    auto& skinSign = ui::Element(skin, "Sign", {0.5f, 0.5f}, {0, 0}, {140, 140});
    ui::AddImage(skinSign, ui::colors::kWhite, "skin").SetRaycastTarget(false);
    endless->skinIcon = &skin;
    auto& coin = ui::Element(reward, "CoinIcon", {0.5f, 0.5f}, {0, 0}, {180, 180});
    ui::AddImage(coin, ui::colors::kGold, "coin").SetPreserveAspect(true);
    endless->coinIcon = &coin;
    auto& require = ui::Element(panel, "RequireTxt", {0.5f, 0.5f}, {0, 40}, {900, 100});
    endless->requireTxt = &ui::AddText(require, "", 46, ui::colors::kInk);

    auto& claim = ui::PressableButton(panel, "GetBtn", {0, -110}, {480, 140}, "领取奖励", ui::colors::kPanelEdge, 56);
    endless->claimButton = &claim;
    // The claim button's own object doubles as the part that init and GetReward show or hide.
    endless->getBtn = &claim.Object();
    endless->getTxt = claim.Object().GetComponentInChildren<engine::Text>();
    // These two have no image; they give init something to switch and draw nothing themselves.
    auto& claimOn = ui::Element(claim.Object(), "NormalImg2", {0.5f, 0.5f}, {0, 0}, {10, 10});
    endless->normalImg2 = &claimOn;
    auto& claimOff = ui::Element(claim.Object(), "GrayImg2", {0.5f, 0.5f}, {0, 0}, {10, 10});
    claimOff.SetActive(false);
    endless->grayImg2 = &claimOff;

    auto& play = ui::PressableButton(panel, "PlayBtn", {0, -300}, {560, 170}, "", ui::colors::kGreen, 60);
    endless->playButton = &play;
    endless->playBtn = &play.Object();
    // The label PressableButton made from the empty string; init writes the attempts into it.
    endless->timesTxt = play.Object().GetComponentInChildren<engine::Text>();
    auto& normal = ui::Element(play.Object(), "NormalImg", {0.5f, 0.5f}, {0, 0}, {10, 10});
    endless->normalImg = &normal;
    auto& gray = ui::Element(play.Object(), "GrayImg", {0.5f, 0.5f}, {0, 0}, {560, 170});
    // Half transparent and the size of the button, so it dims the button. It takes no raycasts, so
    // taps still reach BeginPlay.
    ui::AddImage(gray, {0.5f, 0.5f, 0.5f, 0.55f}, "rounded").SetRaycastTarget(false);
    gray.SetActive(false);
    endless->grayImg = &gray;
    auto& video = ui::Element(play.Object(), "VideoObj", {0.0f, 0.5f}, {60, 0}, {80, 80});
    ui::AddImage(video, ui::colors::kWhite, "play").SetRaycastTarget(false);
    video.SetActive(false);
    endless->videoObj = &video;

    auto& countdown = ui::Element(panel, "ReTimesTxt", {0.5f, 0.5f}, {0, -460}, {920, 90});
    endless->reTimesTxt = &ui::AddText(countdown, "", 40, ui::colors::kInk);
    endless->closeButton = &ui::PressableButton(panel, "Close", {0, -580}, {320, 100}, "关闭", ui::colors::kGrey, 48);
    ui::PopUpAnimator(root, panel, backdrop);
  });

  world.RegisterTemplate("Prefabs/_UI/UI_Reward", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 320);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* view = root.AddComponent<UIRewardView>();
    auto& panel = ui::Panel(root, "Container", {0, 60}, {880, 880});
    auto& header = ui::Panel(panel, "Header", {0, 360}, {880, 160}, ui::colors::kPanelEdge);
    auto& title = ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {840, 140});
    ui::OutlinedText(title, "挑战奖励", 80, ui::colors::kWhite);
    auto& coins = ui::Element(panel, "CoinObj", {0.5f, 0.5f}, {0, 90}, {700, 300});
    auto& coinIcon = ui::Element(coins, "Icon", {0.5f, 0.5f}, {-170, 0}, {180, 180});
    ui::AddImage(coinIcon, ui::colors::kGold, "coin").SetPreserveAspect(true);
    auto& count = ui::Element(coins, "CoinCount", {0.5f, 0.5f}, {110, 0}, {380, 160});
    view->coinCount = &ui::AddText(count, "", 96, ui::colors::kPanelEdge, engine::TextAnchor::MiddleLeft);
    view->coinObj = &coins;
    auto& skin = ui::Element(panel, "SkinObj", {0.5f, 0.5f}, {0, 90}, {300, 300});
    // The plate is only a starting sprite; the pop-up's init replaces it with the skin's icon.
    view->skinIcon = &ui::AddImage(skin, ui::colors::kWhite, "rounded");
    skin.SetActive(false);
    view->skinObj = &skin;
    auto& burst = ui::Element(panel, "CoinsBurstFX", {0.5f, 0.5f}, {0, 90}, {10, 10});
    view->CoinsBurstFX = &UIBurstFX::Build(burst, 14, "coin", ui::colors::kGold, 60);
    auto& claim = ui::PressableButton(panel, "GetBtn", {0, -220}, {480, 150}, "领取", ui::colors::kGreen, 60);
    view->claimButton = &claim;
    view->getBtn = &claim.Object();
    view->closeButton = &ui::PressableButton(panel, "Close", {0, -370}, {300, 90}, "关闭", ui::colors::kGrey, 44);
    ui::PopUpAnimator(root, panel, backdrop);
  });
}

}  // namespace game
