#include "game/track/stage_manager.h"

#include "engine/core/log.h"
#include "game/core/config.h"
#include "game/core/current_game.h"
#include "game/core/ui_splash_screen.h"
#include "game/run/game_manager.h"
#include "game/services/ab_test_manager.h"

namespace game {
namespace {

// What a manager without a usable file plays: one stage of one normal
// level, cycled, so every total level still has an answer.
StageCollections FallbackCollections() {
  auto group = std::make_shared<StageGroupData>();
  group->name = "Fallback";
  group->stageGroup = {StageLevelData{}};
  StageCollections c;
  c.control.stagePool.stageGroups = {group};
  c.stages = c.control;
  return c;
}

}  // namespace

StageCollections StageManager::LoadData() { return ParseStageCollections(Config::Load(kStagesFile), kStagesFile); }

void StageManager::SetData(StageCollections data) {
  m_ControlStageCollectionData = std::move(data.control);
  m_StageABStageCollectionData = std::move(data.stages);
  hasData_ = true;
  m_CurrentStageCollection = nullptr;
}

void StageManager::SetProgressStore(IStageProgressStore* store) { store_ = store; }

IStageProgressStore& StageManager::Store() {
  if (store_) return *store_;
  if (!savedStore_) savedStore_ = std::make_unique<GameDataProgressStore>();
  return *savedStore_;
}

void StageManager::OnCreate() {
  SingletonCreationStep();
  // The game controller raises its defeat event just before a lost level is
  // reloaded, for as long as this manager lives.
  GameManager::EventOnDefeat().Add(this, &StageManager::OnDefeat);
}

void StageManager::OnDestroy() { GameManager::EventOnDefeat().Remove(this, &StageManager::OnDefeat); }

void StageManager::OnStart() { ChooseCollection(); }

void StageManager::ChooseCollection() {
  if (m_CurrentStageCollection) return;
  if (!hasData_) {
    try {
      SetData(LoadData());
    } catch (const ConfigError& e) {
      engine::Log::ErrorF("StageManager: {}; playing one stage of normal levels", e.what());
      SetData(FallbackCollections());
    }
  }
  m_CurrentStageCollection =
      ABTestManager::Instance().Stages() ? &m_StageABStageCollectionData : &m_ControlStageCollectionData;
}

void StageManager::Init(std::function<void()> callBack) {
  UISplashScreen::UnRegisterSingleton(Object());
  if (callBack) callBack();
}

void StageManager::Initialize(BattleType battleType) {
  ChooseCollection();
  const StageProgress saved = Store().GetPlayerData();
  m_StageLevel = saved.StageLevel;
  m_SubLevel = saved.SubLevel;
  m_TotalLevel = saved.Level;
  if (m_TotalLevel < 1) {
    engine::Log::WarningF("StageManager: saved total level {} is below 1; using level 1", m_TotalLevel);
    m_TotalLevel = 1;
  }

  const StageDetails mapped = m_CurrentStageCollection->GetStageDetailsByTotalLevel(m_TotalLevel);
  // Older saves hold 0 for the stage fields.
  if (m_StageLevel == 0) m_StageLevel = mapped.stageLevel;
  if (m_SubLevel == 0) m_SubLevel = mapped.subLevel;
  if (m_StageLevel < 0) {
    engine::Log::WarningF("StageManager: saved stage {} is below 1; using stage {}", m_StageLevel, mapped.stageLevel);
    m_StageLevel = mapped.stageLevel;
  }
  m_CurrentStageGroup = mapped.stageGroup;

  // A sub-level past its stage (the stages changed since the save) would
  // never reach the stage's end, so the stage would never complete, and a
  // defeat could send the total level below the stage's start. The level
  // the total maps to is in range and agrees with the total.
  const int count = SubLevelCount();
  if (count > 0 && (m_SubLevel > count || m_SubLevel < 1)) {
    engine::Log::WarningF("StageManager: saved sub-level {} is outside stage \"{}\" of {} levels; using sub-level {}",
                          m_SubLevel, m_CurrentStageGroup->name, count, mapped.subLevel);
    m_SubLevel = mapped.subLevel;
  }

  // The next stage change takes the pool stage after the one being played.
  // Derived from the total level, so it holds after a restart too.
  m_CurrentPoolIndex = m_CurrentStageCollection->startGroup.IsOnStartGroup(m_TotalLevel) ? 0 : mapped.poolIndex + 1;

  CheckBossAndBonusLevelCondition(battleType);
}

void StageManager::CheckBossAndBonusLevelCondition(BattleType battleType) {
  if (!m_CurrentStageGroup) {
    CurrentGame::isBossLevel = false;
    CurrentGame::isBonusLevel = false;
    return;
  }
  const StageLevelData& entry = m_CurrentStageGroup->GetStageLevelDataBySubLevel(m_SubLevel - 1);
  CurrentGame::isBossLevel = entry.isBossLevel;
  CurrentGame::isBonusLevel = entry.isBonusLevel && battleType == BattleType::normal;
}

void StageManager::OnLevelComplete() {
  ChooseCollection();
  if (m_SubLevel == SubLevelCount()) {
    OnStageComplete();
  } else {
    ++m_SubLevel;
    ++m_TotalLevel;
  }
  SaveGameData();
}

void StageManager::OnStageComplete() {
  ++m_TotalLevel;
  const StageStartGroupData& start = m_CurrentStageCollection->startGroup;
  if (start.IsOnStartGroup(m_TotalLevel))
    m_CurrentStageGroup = start.GetStartGroupByLevel(m_TotalLevel);
  else
    m_CurrentStageGroup = GetNextPoolGroup();
  ++m_StageLevel;
  m_SubLevel = 1;
}

StageGroupRef StageManager::GetNextPoolGroup() {
  const auto& pool = m_CurrentStageCollection->stagePool.stageGroups;
  if (pool.empty()) return m_CurrentStageGroup;
  if (m_CurrentPoolIndex >= static_cast<int>(pool.size()) || m_CurrentPoolIndex < 0) m_CurrentPoolIndex = 0;
  StageGroupRef next = pool[static_cast<std::size_t>(m_CurrentPoolIndex)];
  ++m_CurrentPoolIndex;
  return next;
}

void StageManager::OnDefeat() {
  if (!ABTestManager::Instance().Stages()) return;
  int first = m_TotalLevel - m_SubLevel + 1;
  if (first < 1) {
    engine::Log::WarningF("StageManager: the stage's first level would be {}; using level 1", first);
    first = 1;
  }
  m_TotalLevel = first;
  m_SubLevel = 1;
  SaveGameData();
}

void StageManager::OnCheatLevelChange(int totalLevel) {
  ChooseCollection();
  if (totalLevel < 1) {
    engine::Log::WarningF("StageManager: cheat level {} is below 1; using level 1", totalLevel);
    totalLevel = 1;
  }
  const StageDetails mapped = m_CurrentStageCollection->GetStageDetailsByTotalLevel(totalLevel);
  m_StageLevel = mapped.stageLevel;
  m_SubLevel = mapped.subLevel;
  m_CurrentStageGroup = mapped.stageGroup;
  m_TotalLevel = totalLevel;
  m_CurrentPoolIndex = m_CurrentStageCollection->startGroup.IsOnStartGroup(totalLevel) ? 0 : mapped.poolIndex + 1;
  SaveGameData();
}

bool StageManager::IsBossLevel(int n) const {
  return m_CurrentStageGroup && m_CurrentStageGroup->GetStageLevelDataBySubLevel(n).isBossLevel;
}

bool StageManager::IsBonusLevel(int n) const {
  return m_CurrentStageGroup && m_CurrentStageGroup->GetStageLevelDataBySubLevel(n).isBonusLevel;
}

bool StageManager::IsOnLastStageLevel() const { return m_SubLevel == SubLevelCount(); }

void StageManager::SaveGameData() {
  IStageProgressStore& store = Store();
  StageProgress p = store.GetPlayerData();
  p.Level = m_TotalLevel;
  p.StageLevel = m_StageLevel;
  p.SubLevel = m_SubLevel;
  p.GroupID = m_CurrentStageGroup ? m_CurrentStageGroup->id : 0;
  p.PoolIndex = m_CurrentPoolIndex - 1;
  store.SetPlayerData(p);
}

}  // namespace game
