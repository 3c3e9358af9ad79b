/*
 * Runs a stop-the-mark game that starts on enable and takes one stop each time. OnEnable starts an
 * endless tween on the mark and a timer for the hint; the first tap kills the tween, shifts the
 * mark by the help rules and plays the stop effect. The runner's kick returns the object to the
 * pool, and OnDisable puts the mark back for the next use. canInput is what separates the first
 * tap from later ones.
 */
#include "game/ui/ui_timing_meter.h"

#include <cmath>

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/data/game_statistics.h"
#include "game/run/player_controller.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_burst_fx.h"
#include "game/ui/ui_style.h"

namespace game {

float UITimingMeter::HelpedX(float x, int playCount, int perfectStops, int lastPerfect) {
  // In the first game a stop keeps its side but is pulled to within 40 of the centre: -120 becomes
  // -40, while 30 stays.
  if (playCount <= 1 && std::abs(x) > 40.0f) x = x < 0.0f ? -40.0f : 40.0f;
  // This rule comes second and wins over the clamp. It centres the mark in game 2 with at most 2
  // perfect stops, or when the last perfect is more than 2 games back: game 6 with the last at 3
  // gives 0, with the last at 4 it leaves x alone.
  if ((playCount == 2 && perfectStops <= 2) || playCount - lastPerfect > 2) x = 0.0f;
  return x;
}

void UITimingMeter::OnCreate() {
  // The resting place that OnDisable restores; without a slider it stays at (0, 0).
  if (slider) defSliderPos = slider->AnchoredPosition();
}

void UITimingMeter::OnEnable() {
  subscriptions_.Add(PlayerController::onStackKicked(), this, [this](int) {
    if (Object().ActiveSelf()) ObjectPool::Instance().ReturnItemToPool(&Object());
  });
  if (stopButton) subscriptions_.Add(stopButton->onClick, this, &UITimingMeter::OnSliderStop);
  // Scaled to nothing rather than deactivated, so that a text can pop up by growing to 1.
  if (stopTypeText) stopTypeText->GetTransform().SetLocalScale(glm::vec3(0.0f));
  if (onStopFXAnim) onStopFXAnim->SetBool("Perfect", false);
  if (perfectPFX) perfectPFX->Stop();
  canInput = true;
  if (slider) {
    // The tween's lambdas hold their own Ref, so they turn harmless if the mark is destroyed
    // before the tween.
    engine::Ref<engine::RectTransform> mark = slider;
    // The tween runs from wherever the mark stands to kSwingX. From the template's 145 it reaches
    // -145 in 1.05 seconds and Yoyo brings it back, so a full swing takes 2.1 seconds. The loop
    // count of -1 keeps it going until Kill.
    swing_ = engine::Tweens::Of(GetWorld())
                 .To([mark] { return mark ? mark->AnchoredPosition().x : 0.0f; },
                     [mark](float x) {
                       if (mark) mark->SetAnchoredPosition({x, mark->AnchoredPosition().y});
                     },
                     kSwingX, kSwingSeconds)
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo)
                 .SetTarget(this);
  }
  hint_ = StartRoutine(ShowHint());
}

engine::Routine UITimingMeter::ShowHint() {
  co_await engine::Seconds{kHintSeconds};
  if (TapHelper) TapHelper->SetActive(true);
}

void UITimingMeter::OnDisable() {
  subscriptions_.Clear();
  canInput = false;
  // Kill comes before the reset, or the tween could move the mark again. The reset matters because
  // the next swing starts from the mark's position: left at 40, it would only cover 40 to -145.
  swing_.Kill();
  if (slider) slider->SetAnchoredPosition(defSliderPos);
  if (TapHelper) TapHelper->SetActive(false);
}

void UITimingMeter::OnSliderStop() {
  // The hint is stopped and hidden before the canInput check, so even a tap that no longer counts
  // clears it.
  StopRoutine(hint_);
  if (TapHelper) TapHelper->SetActive(false);
  if (!canInput) return;
  canInput = false;
  swing_.Kill();
  if (slider) {
    const GameStatistics* stats = GameStatistics::Existing();
    // Without statistics each value reads 0, which HelpedX treats like a first game: the mark is
    // held within 40 of the centre.
    auto stat = [stats](const char* id) { return stats ? stats->GetStatValue(id) : 0; };
    const glm::vec2 at = slider->AnchoredPosition();
    slider->SetAnchoredPosition(
        {HelpedX(at.x, stat(GameStatistics::PLAY_COUNT), stat(GameStatistics::PERFECT_SLIDER_STOPS),
                 stat(GameStatistics::LAST_PERFECT)),
         at.y});
  }
  // No position is rated better than a plain stop.
  ShowStop(StopType::Normal);
}

void UITimingMeter::ShowStop(StopType type) {
  auto popText = [this](const char* text) {
    if (!stopTypeText) return;
    stopTypeText->SetText(text);
    engine::Tweens::Of(GetWorld())
        .Scale(stopTypeText->GetTransform(), 1.0f, 0.5f)
        .SetEase(engine::Ease::OutBack)
        .SetTarget(this);
  };
  switch (type) {
    case StopType::Great:
      popText("Good!");
      if (onStopFXAnim) onStopFXAnim->SetTrigger("Normal");
      break;
    case StopType::Perfect:
      if (onStopFXAnim) onStopFXAnim->SetBool("Perfect", true);
      popText("PERFECT!");
      if (perfectPFX) perfectPFX->Play();
      break;
    // No text pops up here, so stopTypeText keeps the zero scale from OnEnable and only the
    // animator reacts.
    case StopType::Normal:
      if (onStopFXAnim) onStopFXAnim->SetTrigger("Normal");
      break;
  }
}

// -------------------------------------------------------------- Template

void RegisterTimingMeterTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_TimingMeter", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 60);
    root.AddComponent<engine::CanvasGroup>();
    auto* meter = root.AddComponent<UITimingMeter>();
    auto& bar = ui::Element(root, "Bar", {0.5f, 0.5f}, {0, 0}, {380, 70});
    ui::AddImage(bar, {0.10f, 0.10f, 0.16f, 0.70f}, "rounded").SetType(engine::Image::Type::Sliced);
    // 80 wide, so its edges lie at -40 and 40, the same limit HelpedX uses in the first game.
    // Change them together to keep helped stops on the green.
    auto& centre = ui::Element(bar, "Centre", {0.5f, 0.5f}, {0, 0}, {80, 70});
    ui::AddImage(centre, ui::colors::kGreen, "rounded").SetType(engine::Image::Type::Sliced);
    // kSwingX is negative, so the mark starts at 145, opposite the tween's target. With half its
    // width of 12 it reaches 157, inside the bar's half width of 190.
    auto& mark = ui::Element(bar, "Slider", {0.5f, 0.5f}, {-UITimingMeter::kSwingX, 0}, {24, 110});
    ui::AddImage(mark, ui::colors::kWhite, "rounded").SetType(engine::Image::Type::Sliced);
    meter->slider = &engine::RectTransform::Of(mark);

    auto controller = std::make_shared<engine::AnimatorController>();
    controller->SetName("TimingMeterStop");
    controller->AddParameter("Perfect", engine::AnimParamType::Bool);
    controller->AddParameter("Normal", engine::AnimParamType::Trigger);
    controller->AddState("Idle", 1.0f, true);
    controller->AddState("Stop", 0.5f, false);
    // The trigger fired by a plain stop leads to Stop from whichever state is playing.
    controller->AddAnyStateTransition("Stop").When("Normal");
    controller->SetDefaultState("Idle");
    meter->onStopFXAnim = root.AddComponent<engine::Animator>(controller);

    auto& text = ui::Element(root, "StopType", {0.5f, 0.5f}, {0, 200}, {800, 160});
    meter->stopTypeText = &ui::OutlinedText(text, "", 100, ui::colors::kGold);
    auto& burst = ui::Element(root, "PerfectFX", {0.5f, 0.5f}, {0, 0}, {10, 10});
    meter->perfectPFX = &UIBurstFX::Build(burst, 12, "star", ui::colors::kGold, 50);
    auto& helper = ui::Element(root, "TapHelper", {0.5f, 0.5f}, {0, -220}, {700, 140});
    ui::OutlinedText(helper, "点击停止!", 76, ui::colors::kWhite);
    helper.SetActive(false);
    meter->TapHelper = &helper;

    auto& area = ui::Stretched(root, "TapArea");
    ui::AddImage(area, {0.0f, 0.0f, 0.0f, 0.0f});
    meter->stopButton = area.AddComponent<engine::Button>();
  });
}

}  // namespace game
