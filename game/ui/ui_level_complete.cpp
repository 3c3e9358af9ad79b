/*
 * Fills the win screen from the finished run and passes the run's score on to the settle screen.
 * Init must come first: it keeps the level details, picks one of two level bars, writes the title
 * and turns the points lost into a displayed share. LoadNextLevel later reads the score from those
 * kept details. The template at the end builds the widgets that Init fills.
 */
#include "game/ui/ui_level_complete.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/ui/canvas_group.h"
#include "game/run/game_manager.h"
#include "game/services/ab_test_manager.h"
#include "game/track/stage_manager.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_style.h"

namespace game {

// Upper bounds are inclusive and anything at or below zero gets the best band: 10 points lost
// gives 80 to 90, 11 gives 50 to 80.
void UILevelComplete::PercentBand(int loseScore, float& low, float& high) {
  if (loseScore <= 0) {
    low = 90.0f, high = 100.0f;
  } else if (loseScore <= 10) {
    low = 80.0f, high = 90.0f;
  } else if (loseScore <= 20) {
    low = 50.0f, high = 80.0f;
  } else if (loseScore <= 30) {
    low = 20.0f, high = 50.0f;
  } else {
    low = 1.0f, high = 20.0f;
  }
}

// The value is rounded in tenths before formatting, so the formatter only prints a settled digit:
// 87.25 becomes 872.5, then 872, and shows as 87.2%.
std::string UILevelComplete::PercentText(float percent) {
  // nearbyint rounds halves to the even neighbour in the default mode.
  const double tenths = std::nearbyint(static_cast<double>(percent) * 10.0);
  return fmt::format("{:.1f}%", tenths / 10.0);
}

void UILevelComplete::OnEnable() {
  if (nextButton) {
    // LoadNextLevel leaves the button off, so it is switched on again whenever the screen is
    // enabled.
    nextButton->SetInteractable(true);
    subscriptions_.Add(nextButton->onClick, this, &UILevelComplete::LoadNextLevel);
  }
  if (replayButton) subscriptions_.Add(replayButton->onClick, this, &UILevelComplete::ReplayLevel);
}

void UILevelComplete::OnDisable() { subscriptions_.Clear(); }

void UILevelComplete::Init(const LevelFinishDetails& lfd) {
  lfd_ = lfd;
  const bool stages = ABTestManager::Instance().Stages();
  UILevelsBar* shown = stages ? m_StageUILevelBar.Get() : m_UILevelBar.Get();
  UILevelsBar* hidden = stages ? m_UILevelBar.Get() : m_StageUILevelBar.Get();
  // The template puts both bars at the same spot, so the unused one has to be hidden.
  if (hidden) hidden->Object().SetActive(false);
  if (shown) {
    shown->Object().SetActive(true);
    shown->Init();
  }
  std::string title;
  StageManager* sm = StageManager::Existing();
  if (stages && sm && sm->IsOnLastStageLevel())
    title = "关卡 " + std::to_string(sm->CurrentStageLevel()) + " 完成";
  else
    title = GameManager::Instance().GetLevelText() + " 完成";
  if (LevelText) LevelText->SetText(title);
  float low = 0.0f, high = 0.0f;
  PercentBand(GameManager::Instance().loseScore, low, high);
  // The share is a random draw within the band, not a measured figure. Each Init draws again, so
  // the same result can show a different number.
  if (ScoreText) ScoreText->SetText("已超越全国" + PercentText(engine::Random::Range(low, high)) + "的人");
}

void UILevelComplete::LoadNextLevel() {
  if (nextButton) {
    if (!nextButton->Interactable()) return;
    nextButton->SetInteractable(false);
  }
  GameManager::Instance().ShowFinalSettle(true, lfd_.currScore);
}

void RegisterLevelCompleteTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_LevelComplete", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 300);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* screen = root.AddComponent<UILevelComplete>();
    auto& panel = ui::Panel(root, "Container", {0, 60}, {940, 1000});
    auto& header = ui::Panel(panel, "Header", {0, 420}, {940, 170}, ui::colors::kPanelEdge);
    auto& title = ui::Element(header, "LevelText", {0.5f, 0.5f}, {0, 0}, {900, 150});
    screen->LevelText = &ui::OutlinedText(title, "", 84, ui::colors::kWhite);
    auto& score = ui::Element(panel, "ScoreText", {0.5f, 0.5f}, {0, 200}, {880, 140});
    screen->ScoreText = &ui::AddText(score, "", 60, ui::colors::kInk);
    screen->m_UILevelBar = &UILevelsBar::Build(panel, "LevelsBar", {0.5f, 0.5f}, {0, -20}, 720.0f);
    screen->m_StageUILevelBar = &UILevelsBar::Build(panel, "StageLevelsBar", {0.5f, 0.5f}, {0, -20}, 720.0f);
    screen->nextButton = &ui::PressableButton(panel, "Next", {0, -340}, {520, 170}, "下一关", ui::colors::kGreen, 70);
    ui::PopUpAnimator(root, panel, backdrop);
  });
}

}  // namespace game
