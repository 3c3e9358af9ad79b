#pragma once
// The chest that appears where the boss fell. Once the camera has arrived
// it opens, and near the end of its opening the level ends with the
// chest's multiplier.
#include <memory>

#include <glm/glm.hpp>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/core/boss_data.h"
#include "game/core/init_callback.h"

namespace game {

class BossChestVisual;

class BossChest final : public engine::Component, public IResetToDefaults {
 public:
  static constexpr const char* kPoolName = "BossChest";

  engine::Ref<BossChestVisual> m_BossChestVisual;
  BossChestData m_ChestData;

  void Init(const glm::vec3& position, const BossChestData& data);
  void OnChestOpened();
  bool Opened() const { return opened_; }
  void ResetToDefaults() override;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCameraArrived();
  bool opened_ = false;
  engine::Subscriptions subscriptions_;
};

class BossChestVisual final : public engine::Component {
 public:
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<BossChest> m_Chest;
  engine::Ref<engine::SceneObject> m_Lid;

  void Open();
  void Reset();
  static std::shared_ptr<const engine::AnimatorController> Controller();

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void OnOpenOver();
  engine::Subscriptions subscriptions_;
};

// On the chest's opening state: near its end the chest has opened.
class Open final : public engine::StateBehaviour {
 public:
  static engine::Event<>& EventOnOpenOver();
  bool over = false;
  ~Open() override;
  void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&) override { over = false; }
  void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& info) override;
};

void RegisterBossChestTemplate(engine::World& world);

}  // namespace game
