#pragma once
// Hands out the obstacle and big-block platforms of the track's special
// slots. Each kind follows a stored index: a level's first special platform
// of a kind takes the entry at the index and stores it, each further one
// the next entry; every won level that is not a bonus level moves the index
// one on, and once it has passed the end of the list the kind is drawn at
// random for good.
#include <functional>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/track/platform_sequence_data.h"

namespace game {

class SpecialPlatformsManager final : public KESTO_OSTREL_Singleton<SpecialPlatformsManager>, public IInitCallBack {
 public:
  static constexpr const char* kSpecialPlatformsFile = "platform_sequences";
  // Stored settings.
  static constexpr const char* kObstacleIndexKey = "OBFPID";
  static constexpr const char* kObstacleRandomKey = "OBFPIDRAND";
  static constexpr const char* kBigBlockIndexKey = "BBFPID";
  static constexpr const char* kBigBlockRandomKey = "BBFPIDRAND";

  // config/platform_sequences.json; throws ConfigError naming the field.
  static SpecialPlatformCollections LoadData();

  // Set by the manager template from the checked file. A manager that was
  // never given its data reads the file on first use, and hands out plain
  // platforms (logged) when it is bad.
  void SetData(SpecialPlatformCollections data);

  // Chooses the lists for the player's cohort and starts following won
  // levels.
  void Init(std::function<void()> callBack) override;
  void OnDestroy() override;

  // The lists by cohort: "CoherentObstacles" takes both coherent lists;
  // otherwise "CounterVersion2" takes its own obstacle list. Once per
  // process (Init calls it).
  void LoadDatas();

  // The next special platform of the kind, taken from the pool by the
  // entry's tag and name; none when the pool does not know it.
  engine::SceneObject* GetObstacle();
  engine::SceneObject* GetBigBlock();
  // The entry behind the next GetObstacle / GetBigBlock, with the same
  // bookkeeping, without the pool.
  const ObstacleData* ChooseObstacle();
  const BigBlockData* ChooseBigBlock();

  // At every level end: the level's special platforms start again.
  void ResetParams();

  // A won level (the game controller's level-finished event).
  void OnLevelFinished(int level);

  const std::vector<ObstacleData>& CurrentObstacles() const { return currObstaclesList; }
  const std::vector<BigBlockData>& CurrentBigBlocks() const { return currBigBlocksList; }

  ObstacleCollectionData DefaultObstacleCollection;
  ObstacleCollectionData CoherentObstaclesABCollection;
  ObstacleCollectionData Counter2ABObstaclesCollection;
  BigBlockCollectionData DefaultBigBlocksCollection;
  BigBlockCollectionData CoherentBigBlocksCollection;

 private:
  void EnsureData();

  std::vector<ObstacleData> currObstaclesList;
  std::vector<BigBlockData> currBigBlocksList;
  int obidDelta = 0;
  int bbidDelta = 0;
  bool hasData_ = false;
  bool listsChosen_ = false;
  engine::Subscriptions subscriptions_;
};

}  // namespace game
