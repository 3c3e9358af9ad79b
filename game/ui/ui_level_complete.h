#pragma once
// The level-complete screen ("UI_LevelComplete"): the level's title, the
// share of players beaten (by the points lost in the run) and the level bar
// stepping on. Its next button opens the settle screen above it.
#include <string>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/init_callback.h"
#include "game/ui/ui_levels_bar.h"

namespace game {

// What the game controller tells the screen of a won level.
struct LevelFinishDetails {
  int levelNo = 0;
  bool levelPassed = true;
  int currScore = 0;
  int bestScore = 0;
  bool isNewBest = false;
};

class UILevelComplete final : public engine::Component, public IResetToDefaults {
 public:
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> ScoreText;
  engine::Ref<UILevelsBar> m_UILevelBar;
  engine::Ref<UILevelsBar> m_StageUILevelBar;
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Button> replayButton;

  // The band of the beaten share for the points lost, as [low, high].
  static void PercentBand(int loseScore, float& low, float& high);
  // A share as the screen writes it: one decimal (halves to even), "%".
  static std::string PercentText(float percent);

  void ResetToDefaults() override {}
  void Init(const LevelFinishDetails& lfd);
  // The next button: the settle screen opens; the button stays off until
  // the scene reloads, so a second tap opens no second one.
  void LoadNextLevel();
  void ReplayLevel() {}

  const LevelFinishDetails& Details() const { return lfd_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  LevelFinishDetails lfd_;
  engine::Subscriptions subscriptions_;
};

void RegisterLevelCompleteTemplate(engine::World& world);

}  // namespace game
