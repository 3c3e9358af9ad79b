#pragma once
// Spawns the boss of boss levels and endless runs from the pool, keeps the
// one spawned last and counts the rows it dropped since it last passed a
// gate (the endless gates turn them into their limits).
#include <functional>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/core/boss_data.h"
#include "game/core/color_lane_types.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game {

class BossController;
class SplineHelper;

class BossManager final : public KESTO_OSTREL_Singleton<BossManager>, public IInitCallBack {
 public:
  static constexpr const char* kBossFile = "boss";

  // config/boss.json; throws ConfigError naming the field.
  static BossDatas LoadData();

  static engine::Event<>& EventOnBossSpawn();

  int blockCount = 0;

  // Set by the manager template from the checked file; a manager made
  // without it reads the file when it is first needed.
  void SetData(const BossDatas& data) {
    m_BossDatas = data;
    hasData_ = true;
  }
  const BossDatas& Datas();
  BossController* CurrentBoss() const { return m_CurrentBoss.Get(); }

  // Takes "Boss" from the pool onto the track and sets it up.
  BossController* GenerateBoss(float speed, SplineHelper* spline, engine::Transform* parent, BlockColor color);
  void ReturnCurrentBoss();

  void Init(std::function<void()> callBack) override;
  void OnDestroy() override;

 private:
  BossDatas m_BossDatas;
  bool hasData_ = false;
  engine::Ref<BossController> m_CurrentBoss;
};

}  // namespace game
