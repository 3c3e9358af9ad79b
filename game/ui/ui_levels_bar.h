#pragma once
// The level progress bar: the levels of the current stage group as a row of
// pooled tiles over a fill, plain or, for the "Stages" cohort, framed by the
// current and the next stage. On a finished level it animates one step.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "game/core/init_callback.h"
#include "game/ui/ui_level_progress_tile.h"

namespace game {

class StageManager;

class UILevelsBar final : public engine::Component, public IResetToDefaults {
 public:
  static constexpr float kFillDelay = 1.0f;
  static constexpr float kFillSeconds = 2.0f;

  engine::Ref<engine::SceneObject> LevelsParent;
  engine::Ref<engine::Image> FillImg;
  engine::Ref<StageManager> m_StageManager;
  std::vector<engine::Ref<UILevelProgressTile>> tiles;
  std::vector<engine::Ref<UILevelProgressTile>> endTiles;
  int startlevel = 0;

  // A bar under parent (a track, the fill, the row of tiles); width is the
  // distance between the first and the last tile's centres.
  static UILevelsBar& Build(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                            glm::vec2 position, float width);

  void ResetToDefaults() override {}
  // Rebuilds the tiles for the player's current level and sets the fill.
  void Init();
  // After 1 s the fill moves over 2 s to the next level's place.
  void ProcessLevelFinish(int level);

  // The fill of the plain bar for a place (levels past the group's first);
  // a group of one level is full.
  static float PlainFill(int place, int count);
  // The fill of the stages bar for a place counted from the first end tile.
  static float StagesFill(int place, int count);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  StageManager* Stages();
  UILevelProgressTile* TakeTile(const char* poolName);
  void SpreadTiles();
  engine::Subscriptions subscriptions_;
  float width_ = 0.0f;
};

}  // namespace game
