#include "game/track/special_platforms_manager.h"

#include <climits>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "game/core/config.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/core/ui_splash_screen.h"
#include "game/run/game_manager_events.h"
#include "game/services/ab_test_manager.h"

namespace game {
namespace {

SpecialPlatformCollections BuiltInCollections() {
  SpecialPlatformCollections c;
  c.DefaultObstacleCollection.obstaclesList = {ObstacleData{"PlatformClassic", "EnvBlock"}};
  c.CoherentObstaclesABCollection = c.DefaultObstacleCollection;
  c.Counter2ABObstaclesCollection = c.DefaultObstacleCollection;
  c.DefaultBigBlocksCollection.dataList = {BigBlockData{"PlatformClassic", "EnvBlock"}};
  c.CoherentBigBlocksCollection = c.DefaultBigBlocksCollection;
  return c;
}

// The entry for the next special platform of a kind; `delta` counts the
// kind's platforms of this level. Needs count > 0.
int TakeIndex(const char* indexKey, const char* randomKey, int& delta, int count) {
  int index = 0;
  if (engine::Prefs::GetInt(randomKey, 0) != 0) {
    index = engine::Random::Range(0, count);
  } else {
    // Mended: the stored index may be negative (or near the int limit) in a
    // hand-edited or old settings file; a plain remainder then gave a
    // negative list index. Wider arithmetic and a remainder held to
    // 0..count-1 keep every stored value usable.
    const std::int64_t raw = static_cast<std::int64_t>(engine::Prefs::GetInt(indexKey, 0)) + delta;
    index = static_cast<int>(((raw % count) + count) % count);
  }
  if (delta == 0) engine::Prefs::SetInt(indexKey, index);
  ++delta;
  return index;
}

// A won level moves the kind's stored index on; past the list's end the
// kind turns random for good. A kind never shown yet has no index.
void Advance(const char* indexKey, const char* randomKey, int count) {
  const int stored = engine::Prefs::GetInt(indexKey, -1);
  if (stored == -1) return;
  if (static_cast<std::int64_t>(stored) + 1 >= count) engine::Prefs::SetInt(randomKey, 1);
  // At the int limit the index stays; the kind is random by then anyway.
  engine::Prefs::SetInt(indexKey, stored == INT_MAX ? stored : stored + 1);
}

}  // namespace

SpecialPlatformCollections SpecialPlatformsManager::LoadData() {
  return ParseSpecialPlatformCollections(Config::Load(kSpecialPlatformsFile), kSpecialPlatformsFile);
}

void SpecialPlatformsManager::SetData(SpecialPlatformCollections data) {
  DefaultObstacleCollection = std::move(data.DefaultObstacleCollection);
  CoherentObstaclesABCollection = std::move(data.CoherentObstaclesABCollection);
  Counter2ABObstaclesCollection = std::move(data.Counter2ABObstaclesCollection);
  DefaultBigBlocksCollection = std::move(data.DefaultBigBlocksCollection);
  CoherentBigBlocksCollection = std::move(data.CoherentBigBlocksCollection);
  hasData_ = true;
  listsChosen_ = false;
}

void SpecialPlatformsManager::EnsureData() {
  if (hasData_) return;
  try {
    SetData(LoadData());
  } catch (const ConfigError& e) {
    engine::Log::ErrorF("SpecialPlatformsManager: {}; special platforms will be plain PlatformClassic", e.what());
    SetData(BuiltInCollections());
  }
}

void SpecialPlatformsManager::Init(std::function<void()> callBack) {
  LoadDatas();
  if (subscriptions_.Empty())
    subscriptions_.Add(GameManagerEvents::onLevelFinished(), this, &SpecialPlatformsManager::OnLevelFinished);
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

void SpecialPlatformsManager::OnDestroy() { subscriptions_.Clear(); }

void SpecialPlatformsManager::LoadDatas() {
  EnsureData();
  if (listsChosen_) return;
  const ABTestManager& flags = ABTestManager::Instance();
  if (flags.CoherentObstacles()) {
    currObstaclesList = CoherentObstaclesABCollection.obstaclesList;
    currBigBlocksList = CoherentBigBlocksCollection.dataList;
  } else {
    currObstaclesList =
        flags.CounterVersion2() ? Counter2ABObstaclesCollection.obstaclesList : DefaultObstacleCollection.obstaclesList;
    currBigBlocksList = DefaultBigBlocksCollection.dataList;
  }
  listsChosen_ = true;
}

const ObstacleData* SpecialPlatformsManager::ChooseObstacle() {
  LoadDatas();
  if (currObstaclesList.empty()) {
    engine::Log::Error("SpecialPlatformsManager: the obstacle list is empty");
    return nullptr;
  }
  const int count = static_cast<int>(currObstaclesList.size());
  return &currObstaclesList[static_cast<std::size_t>(
      TakeIndex(kObstacleIndexKey, kObstacleRandomKey, obidDelta, count))];
}

const BigBlockData* SpecialPlatformsManager::ChooseBigBlock() {
  LoadDatas();
  if (currBigBlocksList.empty()) {
    engine::Log::Error("SpecialPlatformsManager: the big-block list is empty");
    return nullptr;
  }
  const int count = static_cast<int>(currBigBlocksList.size());
  return &currBigBlocksList[static_cast<std::size_t>(
      TakeIndex(kBigBlockIndexKey, kBigBlockRandomKey, bbidDelta, count))];
}

engine::SceneObject* SpecialPlatformsManager::GetObstacle() {
  const ObstacleData* d = ChooseObstacle();
  return d ? ObjectPool::Instance().GetItemFromPool(d->tag, d->templateName) : nullptr;
}

engine::SceneObject* SpecialPlatformsManager::GetBigBlock() {
  const BigBlockData* d = ChooseBigBlock();
  return d ? ObjectPool::Instance().GetItemFromPool(d->tag, d->templateName) : nullptr;
}

void SpecialPlatformsManager::ResetParams() {
  obidDelta = 0;
  bbidDelta = 0;
}

void SpecialPlatformsManager::OnLevelFinished(int /*level*/) {
  if (CurrentGame::isBonusLevel) return;
  LoadDatas();
  Advance(kBigBlockIndexKey, kBigBlockRandomKey, static_cast<int>(currBigBlocksList.size()));
  Advance(kObstacleIndexKey, kObstacleRandomKey, static_cast<int>(currObstaclesList.size()));
}

}  // namespace game
