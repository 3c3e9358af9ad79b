#pragma once
// Draws the track's next ordinary platform and its gate platforms. At each
// level load the level's platform group is spread into a weighted list of
// 100 entries; every draw then applies the kind's rules (bonus and normal
// levels, a first platform number, a least distance to the kind's last
// pick, a most per level) and falls back to the fallback platform when one
// fails. Gate platforms come from the level's gate group.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/core/battle_type.h"
#include "game/core/init_callback.h"
#include "game/core/random_value_chance.h"
#include "game/core/singleton.h"
#include "game/track/platform_data.h"

namespace game {

// A draw before the pool is asked for the template.
struct PlatformChoice {
  PlatformType type = PlatformType::Normal;
  std::string templateName;
  PlatformDataRef platformData;
};

class PlatformManager final : public KESTO_OSTREL_Singleton<PlatformManager>, public IInitCallBack {
 public:
  static constexpr const char* kPlatformsFile = "platforms";
  static constexpr int kWeightedListSize = 100;

  // config/platforms.json; throws ConfigError naming the field.
  static PlatformCollections LoadData();

  // Set by the manager template from the checked file. A manager that was
  // never given its data reads the file on first use, and plays only
  // "PlatformClassic" (logged) when it is bad.
  void SetData(PlatformCollections data);

  void Init(std::function<void()> callBack) override;

  // At every main-level load, before the track is generated: the endless or
  // the normal collection by the run's battle type, and the groups of the
  // player's level (the saved level unless given).
  void LoadDatas(BattleType battleType = BattleType::normal);
  void LoadDatas(BattleType battleType, int playerLevel);

  // The next ordinary platform for platform number `platformNumber` (the
  // generator's running count, this platform included), taken from the pool
  // (tag "EnvBlock"); none when the pool does not know the template.
  PlatformType GetPlatform(engine::SceneObject*& platform, int platformNumber);
  // The draw and its bookkeeping without the pool.
  PlatformChoice ChoosePlatform(int platformNumber);

  // The next gate platform, taken from the pool (tag "EnvBlock").
  PlatformType GetColorChanger(engine::SceneObject*& platform);
  PlatformChoice ChooseColorChanger();

  // Read by tests and the cheat overlay.
  const std::vector<PlatformDataRef>& CurrentPlatformsList() const { return m_currPlatformsList; }
  int PickCount(PlatformType type) const;
  const PlatformGroupData* ColorChangerGroup() const { return m_ColorChangerGroupData; }
  const PlatformCollectionData* CurrentCollection() const { return m_CurrentCollectionData; }

  PlatformCollectionData m_TaptapCollection;
  PlatformCollectionData m_EndlessCollection;
  PlatformDataRef m_fallbackPlatformData;

 private:
  void EnsureData();
  const PlatformDataRef& GateFallback() const;
  // Draws a gate's data (a template is drawn from it next); kept in pickedGate_.
  const PlatformDataRef& PickColorChanger();
  PlatformDataRef pickedGate_;
  engine::SceneObject* FromPool(const std::string& templateName);

  std::vector<PlatformDataRef> m_currPlatformsList;
  std::map<PlatformType, int> m_currPlatformCountDict;
  // Kept for the next draw: a platform drawn allocates nothing.
  std::vector<RandomValueChance> chanceScratch_;
  std::map<PlatformType, int> m_currPlatformIntervalDict;
  const PlatformCollectionData* m_CurrentCollectionData = nullptr;
  const PlatformGroupData* m_ColorChangerGroupData = nullptr;
  bool hasData_ = false;
};

}  // namespace game
