/*
 * Copies the five progress fields between StageProgress and the player record held by
 * GameDataManager, keeping no copy of its own.
 */
#include "game/track/stage_progress_store.h"

#include <memory>

#include "game/data/game_data_manager.h"

namespace game {

StageProgress GameDataProgressStore::GetPlayerData() const {
  const std::shared_ptr<PlayerData> d = GameDataManager::Instance().GetPlayerData();
  // With no record yet the struct's defaults apply: levels start at 1, GroupID and PoolIndex at 0.
  if (!d) return {};
  return {d->Level, d->SubLevel, d->StageLevel, d->GroupID, d->PoolIndex};
}

void GameDataProgressStore::SetPlayerData(const StageProgress& progress) {
  GameDataManager& data = GameDataManager::Instance();
  std::shared_ptr<PlayerData> record = data.GetPlayerData();
  // A record that exists is edited in place, so its other fields keep their values.
  if (!record) record = std::make_shared<PlayerData>();
  record->Level = progress.Level;
  record->SubLevel = progress.SubLevel;
  record->StageLevel = progress.StageLevel;
  record->GroupID = progress.GroupID;
  record->PoolIndex = progress.PoolIndex;
  data.SetPlayerData(record);
}

}  // namespace game
