#pragma once
// One tile of the level progress bar: a level's number, its boss or bonus
// mark, the current-level mark and the finished look. Pooled
// ("UILevelProgressTile" for the plain bar, "UIStagesLevelProgressTile"
// for the stages bar).
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "game/ui/ui_burst_fx.h"

namespace engine {
class World;
}

namespace game {

struct LevelProgressTileDetails {
  // The number shown and matched: a level, or a stage on end tiles.
  int levelId = 0;
  int stageId = 0;
  bool isEndTile = false;
  bool isCurrent = false;
  bool isComplete = false;
  bool isBonus = false;
  bool isBoss = false;
};

class UILevelProgressTile final : public engine::Component {
 public:
  static constexpr float kCompleteDelay = 1.0f;
  static constexpr float kNextCurrentDelay = 3.0f;
  static constexpr float kEndTileScale = 1.5f;

  engine::Ref<engine::Text> MainText;
  engine::Ref<engine::Image> BonusLevelImg;
  engine::Ref<engine::Image> BossLevelImg;
  engine::Ref<engine::Image> CurrLevelIndicator;
  engine::Ref<engine::Image> BG;
  engine::Ref<engine::Shadow> m_ShadowBackground;
  glm::vec4 m_BackgroundColor{1.0f};
  glm::vec4 m_BackgroundShadowColor{0.0f, 0.0f, 0.0f, 0.5f};
  glm::vec4 m_BackgroundCompletedColor{1.0f};
  glm::vec4 m_BackgroundCompletedShadowColor{0.0f, 0.0f, 0.0f, 0.5f};
  engine::Ref<UIBurstFX> LevelCompleteFX;
  glm::vec4 defTextColor{90.0f / 255.0f, 90.0f / 255.0f, 90.0f / 255.0f, 1.0f};
  glm::vec4 completeBGColor{80.0f / 255.0f, 238.0f / 255.0f, 80.0f / 255.0f, 1.0f};
  int level = 0;
  LevelProgressTileDetails lptd;

  void Init(const LevelProgressTileDetails& details);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLevelFinished(int finished);
  void SetTextColor();
  void SetBackground();
  engine::Subscriptions subscriptions_;
};

// Whether the stages form of the bar is on (the cohort flag "Stages").
bool LevelBarStagesOn();

void RegisterLevelProgressTileTemplates(engine::World& world);

}  // namespace game
