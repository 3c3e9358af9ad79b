/*
 * Shows the player's place in a group of levels as pooled tiles spread along a horizontal fill.
 * Build makes the objects. Init hands back old tiles, takes new ones, derives startlevel from the
 * player's level and sets the fill, and the level-finished event later animates that fill one
 * place on. Both count places from startlevel, so Init must run before a finish is shown. The
 * tiles' centres span exactly the fill's width, which is why a fraction of the fill lands on a
 * tile.
 */
#include "game/ui/ui_levels_bar.h"

#include <string>

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout.h"
#include "game/core/constants.h"
#include "game/core/object_pool.h"
#include "game/core/tags.h"
#include "game/data/game_data_manager.h"
#include "game/run/game_manager_events.h"
#include "game/track/stage_manager.h"
#include "game/ui/ui_build.h"

namespace game {

// Place 0 is empty and place count - 1 is full: place 2 of 5 levels gives 2 / 4 = 0.5. The early
// return also keeps a count of one from dividing by zero.
float UILevelsBar::PlainFill(int place, int count) {
  // One level has no span to divide: it is the whole group.
  if (count <= 1) return 1.0f;
  return static_cast<float>(place) / static_cast<float>(count - 1);
}

// The two end tiles make count + 1 gaps: with 5 levels, the first level is place 1 at 1 / 6 and
// the next stage is place 6 at 1.
float UILevelsBar::StagesFill(int place, int count) {
  return static_cast<float>(place) / static_cast<float>(count + 1);
}

void UILevelsBar::OnCreate() { m_StageManager = StageManager::Existing(); }

void UILevelsBar::OnEnable() {
  subscriptions_.Add(GameManagerEvents::onLevelFinished(), this, &UILevelsBar::ProcessLevelFinish);
}

void UILevelsBar::OnDisable() { subscriptions_.Clear(); }

StageManager* UILevelsBar::Stages() {
  // Tried again while the reference is empty. The result can still be null; Init and
  // ProcessLevelFinish then work with a count of zero.
  if (!m_StageManager) m_StageManager = StageManager::Existing();
  return m_StageManager.Get();
}

UILevelProgressTile* UILevelsBar::TakeTile(const char* poolName) {
  engine::SceneObject* copy = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, poolName);
  if (!copy) return nullptr;
  auto* tile = copy->GetComponent<UILevelProgressTile>();
  if (!tile) {
    engine::Log::ErrorF("The level bar's tile template \"{}\" has no tile; it is not shown", poolName);
    ObjectPool::Instance().ReturnItemToPool(copy);
    return nullptr;
  }
  if (LevelsParent) copy->GetTransform().SetParent(&LevelsParent->GetTransform(), false);
  copy->GetTransform().SetLocalScale(glm::vec3(1.0f));
  return tile;
}

void UILevelsBar::Init() {
  StageManager* stages = Stages();
  const int count = stages ? stages->SubLevelCount() : 0;
  // Old tiles go back before new ones are taken, so a repeated Init does not pile up tiles in the
  // row.
  for (auto* list : {&tiles, &endTiles}) {
    for (auto& t : *list)
      if (UILevelProgressTile* tile = t.Get()) ObjectPool::Instance().ReturnItemToPool(&tile->Object());
    list->clear();
  }
  const bool stagesBar = LevelBarStagesOn();
  const char* poolName =
      stagesBar ? Constants::Pooling::UI::c_STAGES_LEVEL_PROGRESS_TILE : Constants::Pooling::UI::c_LEVEL_PROGRESS_TILE;
  // Tiles are taken in the order they stand in the row: current stage, levels, next stage.
  if (stagesBar)
    if (auto* t = TakeTile(poolName)) endTiles.emplace_back(t);
  for (int i = 0; i < count; ++i)
    if (auto* t = TakeTile(poolName)) tiles.emplace_back(t);
  if (stagesBar)
    if (auto* t = TakeTile(poolName)) endTiles.emplace_back(t);

  const int current = GameDataManager::Instance().GetPlayerLevel();
  const int subLevel = stages ? stages->CurrentSubLevel() : 1;
  // The sub-level counts from 1: at player level 13 and sub-level 3 the group starts at 11.
  startlevel = current - subLevel + 1;
  float fill = 0.0f;
  if (!stagesBar) {
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
      LevelProgressTileDetails d;
      d.levelId = startlevel + i;
      d.isBoss = stages && stages->IsBossLevel(i);
      d.isBonus = stages && stages->IsBonusLevel(i);
      d.isComplete = d.levelId < current;
      d.isCurrent = d.levelId == current;
      if (UILevelProgressTile* tile = tiles[static_cast<std::size_t>(i)].Get()) tile->Init(d);
    }
    fill = PlainFill(current - startlevel, count);
  } else {
    const int stageLevel = stages ? stages->CurrentStageLevel() : 1;
    for (int j = 0; j < static_cast<int>(endTiles.size()); ++j) {
      LevelProgressTileDetails d;
      d.levelId = stageLevel + j;
      d.isEndTile = true;
      // The first shows the current stage as reached, the second the next.
      d.isComplete = j == 0;
      if (UILevelProgressTile* tile = endTiles[static_cast<std::size_t>(j)].Get()) tile->Init(d);
    }
    engine::Log::Info("Current level: " + std::to_string(current) + " Start Level: " + std::to_string(startlevel) +
                      " Range: " + std::to_string(count));
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
      LevelProgressTileDetails d;
      d.levelId = startlevel + i;
      d.isComplete = d.levelId < current;
      d.isCurrent = d.levelId == current;
      if (UILevelProgressTile* tile = tiles[static_cast<std::size_t>(i)].Get()) tile->Init(d);
    }
    // The first end tile holds place 0, hence the extra one: level 13 in a group from 11 is place
    // 3, and with 5 levels 3 / 6 = 0.5.
    fill = StagesFill(current - startlevel + 1, count);
  }
  if (FillImg) {
    // A step still running from the last use must not move the new fill.
    engine::Tweens::Of(GetWorld()).KillTarget(FillImg.Get());
    FillImg->SetFillAmount(fill);
  }
  SpreadTiles();
}

void UILevelsBar::ProcessLevelFinish(int level) {
  if (!FillImg) return;
  StageManager* stages = Stages();
  const int count = stages ? stages->SubLevelCount() : 0;
  // One place beyond what Init shows: after level 13 in a group of 5 from 11, the plain bar goes
  // to 3 / 4 and the stages bar to 4 / 6.
  const float target =
      LevelBarStagesOn() ? StagesFill(level + 2 - startlevel, count) : PlainFill(level + 1 - startlevel, count);
  // The closures hold their own reference and check it, so an image destroyed during the delay is
  // left alone. The same image is the tween's target, which is how Init finds and stops it.
  engine::Ref<engine::Image> fill = FillImg;
  engine::Tweens::Of(GetWorld())
      .Fill([fill] { return fill ? fill->FillAmount() : 0.0f; },
            [fill](float f) {
              if (fill) fill->SetFillAmount(f);
            },
            target, kFillSeconds)
      .SetDelay(kFillDelay)
      .SetTarget(FillImg.Get());
}

// Tile centres from one end of the fill to the other, evenly spaced, so the
// fill's edge stands on the tile of its level.
void UILevelsBar::SpreadTiles() {
  if (!LevelsParent) return;
  auto* row = LevelsParent->GetComponent<engine::HorizontalLayout>();
  if (!row) return;
  const int n = static_cast<int>(tiles.size() + endTiles.size());
  if (n == 0) return;
  float tileWidth = 0.0f;
  // The last active child's width stands for all, so the even spacing relies on tiles of one
  // width.
  for (engine::Transform* t : LevelsParent->GetTransform().Children())
    if (t->Object().ActiveSelf()) tileWidth = engine::RectTransform::Of(t->Object()).SizeDelta().x;
  auto& rowRt = engine::RectTransform::Of(*LevelsParent);
  // The row is one tile wider than the fill, so the outer centres sit on its ends. With width 760
  // and 5 tiles of 100, the spacing is (760 - 400) / 4 = 90 and centres are 190 apart, 760 in all.
  // When tiles are wider than their step the spacing turns negative and they overlap, with their
  // centres still in place.
  rowRt.SetSizeDelta({width_ + tileWidth, rowRt.SizeDelta().y});
  row->SetSpacing(n > 1 ? (width_ - static_cast<float>(n - 1) * tileWidth) / static_cast<float>(n - 1) : 0.0f);
  row->SetChildAlignment(n > 1 ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleCenter);
  row->Apply();
}

UILevelsBar& UILevelsBar::Build(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                                glm::vec2 position, float width) {
  auto& root = ui::Element(parent, name, anchor, position, {width + 120.0f, 150.0f});
  auto& track = ui::Element(root, "Track", {0.5f, 0.5f}, {0, 0}, {width, 22});
  ui::AddImage(track, {0.12f, 0.14f, 0.24f, 0.55f}, "rounded").SetType(engine::Image::Type::Sliced);
  auto& fillObj = ui::Element(root, "Fill", {0.5f, 0.5f}, {0, 0}, {width, 22});
  auto& fill = ui::AddImage(fillObj, {0.36f, 0.90f, 0.36f, 1.0f});
  fill.SetType(engine::Image::Type::Filled);
  fill.SetFillMethod(engine::Image::FillMethod::Horizontal);
  fill.SetFillAmount(0.0f);
  // SpreadTiles looks for the layout on this object and later widens it by a tile.
  auto& rowObj = ui::Element(root, "Levels", {0.5f, 0.5f}, {0, 0}, {width, 120});
  rowObj.AddComponent<engine::HorizontalLayout>();
  auto* bar = root.AddComponent<UILevelsBar>();
  bar->LevelsParent = &rowObj;
  bar->FillImg = &fill;
  bar->width_ = width;
  return *bar;
}

}  // namespace game
