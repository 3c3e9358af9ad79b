#pragma once
// Makes a track piece move: slide back and forth along one of its axes,
// spin or swing about one, move or turn once, or wait for the runner to
// enter its trigger and then start such a motion or drop under gravity.
// Everything is set per template. It starts when its object is taken from
// the pool and puts everything back when the object is returned.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <nlohmann/json_fwd.hpp>

#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/ease.h"

namespace game {

class KESTO_TransformManipulator final : public engine::Component {
 public:
  enum class ManipulationType { Static = 0, Move = 1, Rotate = 2, OnTriggerMove = 3, OnTriggerRotate = 4, OnTriggerFreeFall = 5 };
  enum class OnAxis { X = 0, Y = 1, Z = 2, NX = 3, NY = 4, NZ = 5 };
  enum class MoveType { Sin = 0, SuddenInSlowBack = 1, Step = 2, Once = 3 };
  enum class RotateType { Normal = 0, HalfAndBack = 1, Step = 2, Once = 3, RandomSpeed = 4 };
  enum class Speed { Low = 1, Medium = 2, Fast = 4 };
  enum class MoveAmount { Small = 7, Medium = 12, Large = 17, Custom = 18 };

  static constexpr float _speedTimeFactor = 3.0f;
  static constexpr float _moveAmtFactor = 4.0f;
  static constexpr float halfBackRotateWait = 0.2f;

  // Settings (template data).
  ManipulationType _type = ManipulationType::Static;
  OnAxis _axis = OnAxis::X;
  MoveType _moveType = MoveType::Sin;
  RotateType _rotType = RotateType::Normal;
  Speed _speed = Speed::Low;
  MoveAmount _moveAmt = MoveAmount::Small;
  float _customMoveAmount = 0.0f;
  float _rotAngle = 90.0f;
  float minRot = 0.0f;
  float maxRot = 0.0f;
  float _startDelay = 0.0f;
  float _stepTime = 0.0f;
  float _stepWait = 0.0f;
  int _moveStepCount = 0;
  int _onTriggerChance = 0;
  engine::Ease _onTriggerEaseType = engine::Ease::Linear;

  // Reads the settings from template data ({"type": "Move", "axis": "NX",
  // ...}); throws ConfigError naming the file and field.
  void Configure(const nlohmann::json& j, const std::string& file, const std::string& where);

  // One motion's time and the slide distance.
  float MotionTime() const { return _speedTimeFactor / static_cast<float>(static_cast<int>(_speed)); }
  float MoveAmountValue() const;
  bool TriggerKind() const {
    return _type == ManipulationType::OnTriggerMove || _type == ManipulationType::OnTriggerRotate ||
           _type == ManipulationType::OnTriggerFreeFall;
  }
  bool IsTriggerred() const { return _isTriggerred; }
  engine::Collider* TriggerCollider() const { return _TriggerCollider.Get(); }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  glm::vec3 AxisVector() const;
  void UpdatePositionFromDef(float s);
  void UpdatePositionFromReference(float s);
  void DecideMoveTypeAndStart();
  void DecideRotateTypeAndStart();
  void RotateBasedOnAxis(float t);
  void Fire();
  // Step kinds with no time to wait would spin for ever within a frame.
  bool StepSettingsUsable(bool moving);
  engine::Routine SlideLoop(engine::Ease out, engine::Ease back);
  engine::Routine StepLoop();
  engine::Routine OnceSlide();
  engine::Routine RotationLoop(bool stepMode);
  engine::Routine OnceRotation();

  glm::vec3 _defPos{0.0f};
  glm::quat _defRot{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 _currPos{0.0f};
  float _authoredRotAngle = 90.0f;
  engine::Ref<engine::Collider> _TriggerCollider;
  bool _isTriggerred = false;
  engine::Ref<engine::RigidBody> rb;
  bool defRbGravityVal = false;
  bool defRbIsKinematicVal = true;
  engine::RoutineHandle routine_;
};

}  // namespace game
