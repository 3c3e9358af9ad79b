#pragma once
// Stage progression. The saved running level (the total level) decides the
// stage and the level within it (the sub-level); each sub-level is normal,
// boss or bonus. The manager sets the kind of the level being loaded,
// advances after a won level and, for the "Stages" cohort, sends the player
// back to the stage's first level after a lost one. Everything it changes
// is saved in the player's progress.
#include <functional>
#include <memory>

#include "game/core/battle_type.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/track/stage_collection_data.h"
#include "game/track/stage_progress_store.h"

namespace game {

class StageManager final : public KESTO_OSTREL_Singleton<StageManager>, public IInitCallBack {
 public:
  static constexpr const char* kStagesFile = "stages";

  // config/stages.json; throws ConfigError naming the field.
  static StageCollections LoadData();

  // Set by the manager template from the checked file. A manager that was
  // never given its data reads the file itself before its first frame, and
  // plays one endless stage of normal levels (logged) when it is bad.
  void SetData(StageCollections data);
  // Where progress is read and saved; by default the save-data manager's
  // player record.
  void SetProgressStore(IStageProgressStore* store);

  void OnCreate() override;
  void OnDestroy() override;
  void OnStart() override;
  void Init(std::function<void()> callBack) override;

  // Each main-level load, before the level's parameters: maps the saved
  // total level and sets CurrentGame.isBossLevel and isBonusLevel (bonus
  // only in a normal run). The game controller passes its battle type.
  void Initialize(BattleType battleType = BattleType::normal);
  // After a won level (the game controller's LevelFinished): the next
  // sub-level, or the next stage; saves.
  void OnLevelComplete();
  // Before a lost level is reloaded: with the "Stages" flag, back to the
  // stage's first level; saves. Otherwise nothing.
  void OnDefeat();
  // The cheat menu's jump to a total level; saves.
  void OnCheatLevelChange(int totalLevel);

  // Raw flags of entry n (0-based, held to the stage) of the current stage.
  bool IsBossLevel(int n) const;
  bool IsBonusLevel(int n) const;
  bool IsOnLastStageLevel() const;

  int SubLevelCount() const { return m_CurrentStageGroup ? m_CurrentStageGroup->SubLevelCount() : 0; }
  int CurrentSubLevel() const { return m_SubLevel; }
  int CurrentStageLevel() const { return m_StageLevel; }
  int TotalLevel() const { return m_TotalLevel; }
  int CurrentPoolIndex() const { return m_CurrentPoolIndex; }
  const StageGroupData* CurrentStageGroup() const { return m_CurrentStageGroup.get(); }
  const StageCollectionData* CurrentStageCollection() const { return m_CurrentStageCollection; }

  StageCollectionData m_ControlStageCollectionData;
  StageCollectionData m_StageABStageCollectionData;

 private:
  void ChooseCollection();
  IStageProgressStore& Store();
  void OnStageComplete();
  StageGroupRef GetNextPoolGroup();
  void CheckBossAndBonusLevelCondition(BattleType battleType);
  void SaveGameData();

  const StageCollectionData* m_CurrentStageCollection = nullptr;
  int m_StageLevel = 1;
  int m_SubLevel = 1;
  int m_TotalLevel = 1;
  int m_CurrentPoolIndex = 0;
  StageGroupRef m_CurrentStageGroup;

  bool hasData_ = false;
  IStageProgressStore* store_ = nullptr;
  std::unique_ptr<GameDataProgressStore> savedStore_;
};

}  // namespace game
