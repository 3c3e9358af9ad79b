/*
 * Chooses the track's platforms and fetches them from the object pool. Data comes in through
 * SetData or, failing that, is read on first use; LoadDatas then picks the collection and groups
 * for a level and resets its counters. Ordinary draws go through a weighted list and change it as
 * kinds reach their limit, while gate draws walk the level's gate group and keep no counts. Both
 * end on a fallback that SetData has made sure exists.
 */
#include "game/track/platform_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/config.h"
#include "game/core/current_game.h"
#include "game/core/kesto_utilities.h"
#include "game/core/object_pool.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/game_data_manager.h"
#include "game/track/track_data_checks.h"

namespace game {

PlatformCollections PlatformManager::LoadData() {
  return ParsePlatformCollections(Config::Load(kPlatformsFile), kPlatformsFile);
}

// Replaces all data and drops the level state with it, so LoadDatas must run again before the new
// groups take effect. Until then an ordinary draw finds an empty list and gives the fallback.
void PlatformManager::SetData(PlatformCollections data) {
  // Every draw ends on a fallback, so none may be missing.
  const PlatformCollections builtIn = BuiltInPlatformCollections();
  if (!data.fallbackPlatformData) {
    engine::Log::Error("PlatformManager: no fallback platform; using a PlatformClassic");
    data.fallbackPlatformData = builtIn.fallbackPlatformData;
  }
  for (PlatformCollectionData* c : {&data.taptap, &data.endless}) {
    if (!c->colorChangerPlatformCollection.fallbackPlatformData) {
      engine::Log::Error("PlatformManager: no fallback gate platform; using a PlatformClassic gate");
      c->colorChangerPlatformCollection.fallbackPlatformData =
          builtIn.taptap.colorChangerPlatformCollection.fallbackPlatformData;
    }
  }
  m_TaptapCollection = std::move(data.taptap);
  m_EndlessCollection = std::move(data.endless);
  m_fallbackPlatformData = std::move(data.fallbackPlatformData);
  hasData_ = true;
  // The level's lists point into the old collections.
  m_currPlatformsList.clear();
  m_currPlatformCountDict.clear();
  m_currPlatformIntervalDict.clear();
  m_CurrentCollectionData = nullptr;
  m_ColorChangerGroupData = nullptr;
}

// Bad data is tried only once: the built-in set also goes through SetData, which sets hasData_, so
// later calls return at once. Only ConfigError is caught; other exceptions pass through.
void PlatformManager::EnsureData() {
  if (hasData_) return;
  try {
    SetData(LoadData());
  } catch (const ConfigError& e) {
    engine::Log::ErrorF("PlatformManager: {}; every platform will be a PlatformClassic", e.what());
    SetData(BuiltInPlatformCollections());
  }
}

void PlatformManager::Init(std::function<void()> callBack) {
  EnsureData();
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

void PlatformManager::LoadDatas(BattleType battleType) {
  LoadDatas(battleType, GameDataManager::Instance().GetPlayerLevel());
}

// Starts a level afresh: limits used up and distances recorded in the previous level are
// forgotten.
void PlatformManager::LoadDatas(BattleType battleType, int playerLevel) {
  EnsureData();
  m_CurrentCollectionData = battleType == BattleType::endless ? &m_EndlessCollection : &m_TaptapCollection;
  m_currPlatformsList.clear();
  m_currPlatformCountDict.clear();
  m_currPlatformIntervalDict.clear();

  if (const PlatformGroupData* group = GroupForLevel(m_CurrentCollectionData->platformGroups, playerLevel)) {
    for (const ChancedPlatformData& entry : group->platforms) {
      // Each entry fills as many slots as its chance. With chances 30 and 70, slots 0 to 29 hold
      // the first and 30 to 99 the second, so one even draw of a slot gives the right odds. The
      // max keeps a negative chance from turning into a huge unsigned count.
      m_currPlatformsList.insert(m_currPlatformsList.end(), static_cast<std::size_t>(std::max(entry.chance, 0)),
                                 entry.platformData);
      if (entry.platformData) m_currPlatformCountDict[entry.platformData->type] = 0;
    }
  } else {
    m_currPlatformsList.assign(kWeightedListSize, m_fallbackPlatformData);
    m_currPlatformCountDict[m_fallbackPlatformData->type] = 0;
  }
  m_ColorChangerGroupData =
      GroupForLevel(m_CurrentCollectionData->colorChangerPlatformCollection.colorChangerPlatformGroups, playerLevel);
}

// One draw with its bookkeeping. The order matters: the rules settle the final pick first, and
// only then are its distance and count recorded, so a rejected kind is not charged for the draw.
PlatformChoice PlatformManager::ChoosePlatform(int n) {
  EnsureData();
  const int index = engine::Random::Range(0, kWeightedListSize);
  PlatformDataRef pick;
  if (index < static_cast<int>(m_currPlatformsList.size())) {
    pick = m_currPlatformsList[static_cast<std::size_t>(index)];
  } else {
    // Mended: a list short of 100 entries (or a level never loaded) used to
    // read past its end; the slot now counts as empty.
    engine::Log::WarningF("PlatformManager: draw {} is past the {} entries of the level's list; using the fallback",
                          index, m_currPlatformsList.size());
  }

  const bool bonus = CurrentGame::isBonusLevel;
  const bool normal = !CurrentGame::isBonusLevel && !CurrentGame::isBossLevel;
  // Each rule looks at the current pick, so after a swap the later rules test the fallback itself.
  // If it fails one, it is replaced by itself and still used.
  if (!pick) pick = m_fallbackPlatformData;
  if (bonus && !pick->bonusLevel) pick = m_fallbackPlatformData;
  if (normal && !pick->normalLevel) pick = m_fallbackPlatformData;
  if (pick->canShowAfterPlatforms > 0 && n < pick->canShowAfterPlatforms) pick = m_fallbackPlatformData;
  if (pick->minInterval > 0) {
    const auto last = m_currPlatformIntervalDict.find(pick->type);
    const int lastPick = last == m_currPlatformIntervalDict.end() ? 0 : last->second;
    // With minInterval 3 and the last pick at platform 10, platform 13 is still refused and 14 is
    // the first allowed. A kind not yet picked counts as picked at 0, so here it can't appear
    // before platform 4.
    if (pick->minInterval >= n - lastPick) pick = m_fallbackPlatformData;
  }
  m_currPlatformIntervalDict[pick->type] = n;

  PlatformChoice choice{pick->type, {}, pick};
  if (pick->templates.size() > 1) {
    std::vector<RandomValueChance>& chances = chanceScratch_;
    chances.clear();
    chances.reserve(pick->templates.size());
    for (std::size_t i = 0; i < pick->templates.size(); ++i)
      chances.emplace_back(static_cast<int>(i), pick->templates[i].chance);
    // The ids given to the chances are template indices, so the result can index templates
    // directly. A single template needs no roll.
    const int t = KESTO_Utilities::GetIdOfValueChances(chances);
    choice.templateName = pick->templates[static_cast<std::size_t>(t)].templateName;
  } else if (!pick->templates.empty()) {
    choice.templateName = pick->templates.front().templateName;
  }

  // Counts are kept per type, not per entry, so entries of one type share a count, and a fallback
  // of that type adds to it too. The limit itself is read from the entry just picked.
  const int count = ++m_currPlatformCountDict[pick->type];
  if (pick->maxCount > 0 && count >= pick->maxCount) {
    const PlatformType spent = pick->type;
    // With maxCount 2, the second pick clears the kind out for the rest of the level. Its slots
    // are overwritten rather than removed, which keeps the list's length and the odds of the other
    // kinds.
    for (PlatformDataRef& entry : m_currPlatformsList)
      if (entry && entry->type == spent) entry = m_fallbackPlatformData;
  }
  return choice;
}

PlatformType PlatformManager::GetPlatform(engine::SceneObject*& platform, int platformNumber) {
  const PlatformChoice choice = ChoosePlatform(platformNumber);
  platform = FromPool(choice.templateName);
  return choice.type;
}

// Before any level is loaded the normal collection stands in, so gates can be drawn even then.
const PlatformDataRef& PlatformManager::GateFallback() const {
  const PlatformCollectionData& collection = m_CurrentCollectionData ? *m_CurrentCollectionData : m_TaptapCollection;
  return collection.colorChangerPlatformCollection.fallbackPlatformData;
}

PlatformChoice PlatformManager::ChooseColorChanger() {
  const PlatformDataRef& pick = PickColorChanger();
  return PlatformChoice{pick->type, pick->GetRandomTemplateName(), pick};
}

// Only the bonus and normal level flags are applied to gates; maxCount, minInterval and
// canShowAfterPlatforms have no effect here.
const PlatformDataRef& PlatformManager::PickColorChanger() {
  EnsureData();
  PlatformDataRef pick = m_ColorChangerGroupData ? m_ColorChangerGroupData->GetRandomPlatformData() : nullptr;
  if (!pick) {
    engine::Log::Warning("platform data is null, falling back to the fallback colorchangers");
    pick = GateFallback();
  }
  if (CurrentGame::isBonusLevel && !pick->bonusLevel) pick = GateFallback();
  if (!CurrentGame::isBonusLevel && !CurrentGame::isBossLevel && !pick->normalLevel) pick = GateFallback();
  // Keeping the pick in a member gives the returned reference something to point to. It holds
  // until the next gate draw overwrites it, so callers must finish with it or copy it first.
  pickedGate_ = std::move(pick);
  return pickedGate_;
}

PlatformType PlatformManager::GetColorChanger(engine::SceneObject*& platform) {
  // The pick and its template name are read where they are kept: no choice
  // record with a copy of the name.
  const PlatformDataRef& pick = PickColorChanger();
  platform = FromPool(pick->GetRandomTemplateName());
  return pick->type;
}

// Uses find because indexing the map would insert an entry, which a const method can't do. A type
// not drawn or listed this level reads as 0.
int PlatformManager::PickCount(PlatformType type) const {
  const auto it = m_currPlatformCountDict.find(type);
  return it == m_currPlatformCountDict.end() ? 0 : it->second;
}

engine::SceneObject* PlatformManager::FromPool(const std::string& templateName) {
  return ObjectPool::Instance().GetItemFromPool(Tags::GameTags::EnvBlock, templateName);
}

}  // namespace game
