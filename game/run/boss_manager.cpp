/*
 * Loads and checks the boss settings, spawns the boss from the pool and gives the gates their way
 * to reach it. GenerateBoss gets its settings through Datas, which reads the file on first use
 * unless SetData came before. Init installs the two gate hooks, one passing a gate's colour to the
 * boss and the other handing over the count of rows.
 */
#include "game/run/boss_manager.h"

#include <string>

#include "engine/core/log.h"
#include "game/core/config.h"
#include "game/core/constants.h"
#include "game/core/object_pool.h"
#include "game/core/tags.h"
#include "game/core/ui_splash_screen.h"
#include "game/run/boss_controller.h"
#include "game/track/color_changer.h"
#include "game/track/environment_generator.h"

namespace game {

// One bad value rejects the whole file, because the first failed check throws. The path in at
// tells the entries apart: a bad multiplier in the second boss is reported under bosses[1].chest.
BossDatas BossManager::LoadData() {
  const std::string file = kBossFile;
  const nlohmann::json j = Config::Load(file);
  BossDatas d;
  const auto base = Config::Get<nlohmann::json>(j, file, "bossBase");
  d.m_BossBaseData.yOffset = Config::GetIn<float>(base, file, "yOffset", -10.0f, 50.0f, "bossBase");
  // Ahead of the runner's start by more than the runner covers while the
  // boss waits to drop its first tiles.
  d.m_BossBaseData.distance = Config::GetIn<float>(base, file, "distance", 10.0f, 500.0f, "bossBase");
  const auto list = Config::Get<nlohmann::json>(j, file, "bosses");
  if (!list.is_array() || list.empty()) throw ConfigError(file, "bosses", "must list at least one boss");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& b = list[i];
    const std::string at = "bosses[" + std::to_string(i) + "]";
    BossData e;
    // Level and material may be left out: level falls back to 0 and material to the default
    // BossData carries.
    e.level = Config::GetOr<int>(b, file, "level", 0, at);
    e.generationDistance = Config::GetIn<float>(b, file, "generationDistance", 1.0f, 1000.0f, at);
    e.maxRowCount = Config::GetIn<int>(b, file, "maxRowCount", Constants::Boss::LaneGeneration::c_MIN_ROW_COUNT, 50, at);
    // No level has more than four lanes; fewer than two leaves lanes the
    // boss never fills before level 6 (see the drops' own check).
    e.minColumnCount = Config::GetIn<int>(b, file, "minColumnCount", 1, 4, at);
    e.heightDifficultyValue = Config::GetIn<float>(b, file, "heightDifficultyValue", 0.0f, 10.0f, at);
    e.forceDifficultyValue = Config::GetIn<float>(b, file, "forceDifficultyValue", 0.0f, 10.0f, at);
    const auto chest = Config::Get<nlohmann::json>(b, file, "chest", at);
    e.chestData.multiplier = Config::GetIn<float>(chest, file, "multiplier", 0.01f, 1000.0f, at + ".chest");
    e.material = Config::GetOr<std::string>(b, file, "material", e.material, at);
    d.m_BossDatas.push_back(e);
  }
  return d;
}

engine::Event<>& BossManager::EventOnBossSpawn() {
  static engine::Event<> e;
  return e;
}

const BossDatas& BossManager::Datas() {
  if (!hasData_) {
    try {
      SetData(LoadData());
    } catch (const ConfigError& e) {
      engine::Log::ErrorF("BossManager: {}; no boss can be spawned", e.what());
      // Storing empty data marks the settings as loaded, so a bad file is read and logged once and
      // not again at each spawn.
      SetData(BossDatas{});
    }
  }
  return m_BossDatas;
}

void BossManager::Init(std::function<void()> callBack) {
  // The gates reach the boss through these.
  GateBossLink::setBossColor = [](engine::SceneObject& boss, BlockColor color) {
    if (auto* c = boss.GetComponent<BossController>()) c->SetColor(color);
  };
  // Reading the count also clears it: after 7 rows the first call gives 7 and the next gives 0
  // until more are dropped. The manager is looked up at each call, so the hook holds no pointer to
  // one that has gone.
  GateBossLink::takeBlockCount = [] {
    BossManager* m = BossManager::Existing();
    if (!m) return 0;
    const int n = m->blockCount;
    m->blockCount = 0;
    return n;
  };
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

void BossManager::OnDestroy() { EventOnBossSpawn().Clear(); }

BossController* BossManager::GenerateBoss(float speed, SplineHelper* spline, engine::Transform*, BlockColor color) {
  // Datas must run before m_BossDatas is read directly further down, as this call is what fills it
  // on first use.
  const BossData* data = Datas().GetBossDataByLevel(0);
  if (!data) {
    engine::Log::Error("No boss data: the boss level has no boss");
    return nullptr;
  }
  engine::SceneObject* o = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::Boss, Constants::Pooling::Boss::c_BOSS_ID);
  BossController* boss = o ? o->GetComponent<BossController>() : nullptr;
  if (!boss) {
    engine::Log::ErrorF("No \"{}\" with a boss controller in the pool: the level has no boss",
                        Constants::Pooling::Boss::c_BOSS_ID);
    // An object without the controller goes back to the pool, so a failed spawn doesn't keep it
    // out of use.
    if (o) ObjectPool::Instance().ReturnItemToPool(o);
    return nullptr;
  }
  o->GetTransform().SetParent(&EnvironmentGenerator::Instance().GetTransform(), true);
  m_CurrentBoss = boss;
  boss->Init(spline, speed, color, *data, m_BossDatas.m_BossBaseData.yOffset, m_BossDatas.m_BossBaseData.distance);
  // Raised last, when CurrentBoss already gives the new boss and Init has set it up.
  EventOnBossSpawn().Raise();
  return boss;
}

// m_CurrentBoss stays set after the return, so a second call gets this far again; the idle check
// keeps the same object from being returned twice.
void BossManager::ReturnCurrentBoss() {
  BossController* boss = m_CurrentBoss.Get();
  if (!boss) return;
  ObjectPool& pool = ObjectPool::Instance();
  if (!pool.IsIdle(boss->Object())) pool.ReturnItemToPool(&boss->Object());
}

}  // namespace game
