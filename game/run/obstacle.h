#pragma once
// Obstacles on the platforms, and the two trigger volumes that mark places
// on the track: the start of the end game and a dynamic bridge's ends.
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_records.h"

namespace game {

// Folds away when fever starts near it, around a revived runner and, when
// asked, as the runner enters its trigger.
class Obstacle final : public engine::Component {
 public:
  static constexpr float kFoldSeconds = 0.5f;

  bool OnTriggerClose = false;
  bool fadeWhenClose = true;
  bool hideForFever = true;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void Init();
  void CloseObstacle();
  void SetAlpha(float val);
  bool Entered() const { return entered; }
  bool ColliderOn() const;

 private:
  engine::Subscriptions subscriptions_;
  void OnFeverMode(bool on);
  void OnRevive(const ReviveDetails& details);
  float DistanceToRunner() const;

  glm::vec3 defScale{1.0f};
  engine::Ref<engine::Collider> mainCol;
  engine::Ref<engine::MeshRenderer> mr;
  engine::Ref<engine::RigidBody> rb;
  glm::vec4 defColor{1.0f};
  bool entered = false;
};

// A marker on height-obstacle templates.
class HeightObstacle final : public engine::Component {};

// Before the finish line: the runner entering it starts the end game.
class EndGameInit final : public engine::Component {
 public:
  bool entered = false;
  static engine::Event<>& onEndGameStart();
  void OnEnable() override { entered = false; }
  void OnTriggerEnter(engine::Collider& other) override;
};

// The entry and the exit of a dynamic bridge.
class DynamicBridgeTrigger final : public engine::Component {
 public:
  enum class TriggerType { Enter = 0, Exit = 1 };
  TriggerType Type = TriggerType::Enter;
  bool isEntered = false;
  static engine::Event<TriggerType>& onTrigger();
  void OnEnable() override { isEntered = false; }
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
