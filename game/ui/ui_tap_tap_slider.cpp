/*
 * Mirrors the game manager's end-game amount on a vertical bar and passes taps back to it. Init
 * starts the run of the bar, OnUpdate copies and draws the amount while isInit holds, and the
 * finish line ends that and turns the last amount into a rating. The kick sends the object back to
 * the pool, where OnDisable drops the subscriptions, so a reused bar needs Init again before it
 * follows anything.
 */
#include "game/ui/ui_tap_tap_slider.h"

#include "game/core/object_pool.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/track/finish_block.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_screen_events.h"
#include "game/ui/ui_style.h"

namespace game {

// The haptics listen on the shared screen event, built before the bar.
engine::Event<float>& UITapTapSlider::onTapTap() { return UITapTapSliderEvents::onTapTap(); }

// The two lowest bounds belong to the lower rating, the others to the higher one: 0.5 still gives
// "好", while 0.8 already gives "优秀!" and 0.975 gives "完美!".
std::string UITapTapSlider::RatingText(float fill) {
  if (fill <= 0.25f) return "";
  if (fill <= 0.5f) return "好";
  if (fill < 0.8f) return "不错!";
  if (fill < 0.9f) return "优秀!";
  if (fill < 0.975f) return "不可思议!";
  return "完美!";
}

void UITapTapSlider::Init() {
  tapCount = 0;
  isInit = true;
  if (rewardText) {
    rewardText->SetText("");
    rewardText->Object().SetActive(false);
  }
  if (TapHelper) TapHelper->SetActive(true);
  // Without a game manager the previous fill stays. Drawing right away keeps a reused bar from
  // showing its old level until the next update.
  if (const GameManager* gm = GameManager::Existing()) fillAmt = gm->currEndGameAmt;
  ShowFill();
}

void UITapTapSlider::OnEnable() {
  subscriptions_.Add(FinishBlock::onFinishLineCrossed(), this, &UITapTapSlider::OnFinishLineCrossed);
  subscriptions_.Add(PlayerController::onStackKicked(), this, &UITapTapSlider::OnStackKicked);
  if (tapButton) subscriptions_.Add(tapButton->onClick, this, &UITapTapSlider::Tap);
}

void UITapTapSlider::OnDisable() {
  subscriptions_.Clear();
  isInit = false;
}

void UITapTapSlider::OnUpdate() {
  if (!isInit) return;
  if (const GameManager* gm = GameManager::Existing()) fillAmt = gm->currEndGameAmt;
  ShowFill();
}

void UITapTapSlider::ShowFill() {
  if (!FillImg) return;
  FillImg->SetFillAmount(fillAmt);
  // Blends from green to red as the bar fills: 0.25 gives (0.25, 0.75, 0, 1).
  FillImg->SetColor(glm::mix(glm::vec4(0, 1, 0, 1), glm::vec4(1, 0, 0, 1), fillAmt));
}

void UITapTapSlider::Tap() {
  // Listeners get the amount last drawn, taken before this tap is charged. tapCount goes up after
  // them, so during the event it does not yet include this tap.
  const float shown = fillAmt;
  GameManager::Instance().EndGameTap();
  onTapTap().Raise(shown);
  ++tapCount;
}

void UITapTapSlider::OnFinishLineCrossed() {
  // Cleared first so that OnUpdate can no longer change fillAmt, and the rating matches the level
  // left on the bar.
  isInit = false;
  if (TapHelper) TapHelper->SetActive(false);
  if (!rewardText) return;
  rewardText->SetText(RatingText(fillAmt));
  rewardText->Object().SetActive(true);
}

void UITapTapSlider::OnStackKicked(int) { ObjectPool::Instance().ReturnItemToPool(&Object()); }

void RegisterTapTapSliderTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_TapTapSlider", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 60);
    auto* slider = root.AddComponent<UITapTapSlider>();
    auto& track = ui::Element(root, "Bar", {0.5f, 0.5f}, {0, 360}, {180, 900});
    ui::AddImage(track, {0.10f, 0.10f, 0.16f, 0.70f}, "rounded").SetType(engine::Image::Type::Sliced);
    track.GetComponent<engine::Image>()->SetRaycastTarget(false);
    // 40 units smaller than the track both ways, which leaves a rim of 20 all round.
    auto& fill = ui::Element(track, "Fill", {0.5f, 0.5f}, {0, 0}, {140, 860});
    auto& fillImage = ui::AddImage(fill, {0, 1, 0, 1});
    fillImage.SetType(engine::Image::Type::Filled);
    fillImage.SetFillMethod(engine::Image::FillMethod::Vertical);
    fillImage.SetRaycastTarget(false);
    slider->FillImg = &fillImage;

    auto& helper = ui::Element(root, "TapHelper", {0.5f, 0.5f}, {0, -300}, {700, 160});
    ui::OutlinedText(helper, "快速点击!", 84, ui::colors::kWhite);
    slider->TapHelper = &helper;

    auto& reward = ui::Element(root, "RewardText", {0.5f, 0.5f}, {0, -120}, {900, 200});
    slider->rewardText = &ui::OutlinedText(reward, "", 120, ui::colors::kGold);
    reward.SetActive(false);

    // The whole screen takes the taps, over the bar and its texts: the
    // player hammers anywhere.
    auto& area = ui::Stretched(root, "TapArea");
    // Alpha 0 hides the image, but it still takes raycasts, which the button on the same object
    // needs to be hit.
    ui::AddImage(area, {0.0f, 0.0f, 0.0f, 0.0f});
    slider->tapButton = area.AddComponent<engine::Button>();
  });
}

}  // namespace game
