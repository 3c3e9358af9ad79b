/*
 * Reads a track piece's motion settings and plays them as coroutines that start tweens and wait
 * out their time. OnCreate records the rest pose and the body's flags. OnEnable starts the Move
 * and Rotate kinds at once, while the OnTrigger kinds wait for the runner, a random draw and a
 * short delay before Fire. Both ways lead to the same two Decide methods, which keep at most one
 * routine in routine_. The tweens all carry this component's target key, so OnDisable can kill
 * them together before it restores the piece for its next use.
 */
#include "game/track/kesto_transform_manipulator.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "game/core/config.h"
#include "game/core/track_links.h"

namespace game {
namespace {

using M = KESTO_TransformManipulator;

// Reads an enumeration by the name of its member.
template <typename E, std::size_t N>
E Named(const nlohmann::json& j, const std::string& file, const std::string& field, const std::string& where,
        const std::array<std::pair<std::string_view, E>, N>& names, E fallback) {
  // A missing field keeps the value passed in. Configure passes the member itself, so settings
  // left out of the template stay as they were.
  if (!j.contains(field)) return fallback;
  const auto text = Config::Get<std::string>(j, file, field, where);
  for (const auto& [name, value] : names)
    if (name == text) return value;
  // Reached only when no name matched exactly, case included. The error lists the accepted names,
  // such as "must be one of Low, Medium, Fast".
  std::string allowed;
  for (const auto& [name, value] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(name);
  throw ConfigError(file, where.empty() ? field : where + "." + field, "must be one of " + allowed);
}

}  // namespace

// Fields are optional, and the times, step count and chance are held to a range. A step time or
// step count of 0 passes here and is turned down later by StepSettingsUsable, because only the
// Step kinds need them.
void KESTO_TransformManipulator::Configure(const nlohmann::json& j, const std::string& file, const std::string& where) {
  using P = std::pair<std::string_view, ManipulationType>;
  _type = Named(j, file, "type", where,
                std::array{P{"Static", ManipulationType::Static}, P{"Move", ManipulationType::Move},
                           P{"Rotate", ManipulationType::Rotate}, P{"OnTriggerMove", ManipulationType::OnTriggerMove},
                           P{"OnTriggerRotate", ManipulationType::OnTriggerRotate},
                           P{"OnTriggerFreeFall", ManipulationType::OnTriggerFreeFall}},
                _type);
  using A = std::pair<std::string_view, OnAxis>;
  _axis = Named(j, file, "axis", where,
                std::array{A{"X", OnAxis::X}, A{"Y", OnAxis::Y}, A{"Z", OnAxis::Z}, A{"NX", OnAxis::NX},
                           A{"NY", OnAxis::NY}, A{"NZ", OnAxis::NZ}},
                _axis);
  using MT = std::pair<std::string_view, MoveType>;
  _moveType = Named(j, file, "moveType", where,
                    std::array{MT{"Sin", MoveType::Sin}, MT{"SuddenInSlowBack", MoveType::SuddenInSlowBack},
                               MT{"Step", MoveType::Step}, MT{"Once", MoveType::Once}},
                    _moveType);
  using RT = std::pair<std::string_view, RotateType>;
  _rotType = Named(j, file, "rotType", where,
                   std::array{RT{"Normal", RotateType::Normal}, RT{"HalfAndBack", RotateType::HalfAndBack},
                              RT{"Step", RotateType::Step}, RT{"Once", RotateType::Once},
                              RT{"RandomSpeed", RotateType::RandomSpeed}},
                   _rotType);
  using S = std::pair<std::string_view, Speed>;
  _speed = Named(j, file, "speed", where, std::array{S{"Low", Speed::Low}, S{"Medium", Speed::Medium}, S{"Fast", Speed::Fast}},
                 _speed);
  using MA = std::pair<std::string_view, MoveAmount>;
  _moveAmt = Named(j, file, "moveAmount", where,
                   std::array{MA{"Small", MoveAmount::Small}, MA{"Medium", MoveAmount::Medium},
                              MA{"Large", MoveAmount::Large}, MA{"Custom", MoveAmount::Custom}},
                   _moveAmt);
  _customMoveAmount = Config::GetOr<float>(j, file, "customMoveAmount", _customMoveAmount, where);
  _rotAngle = Config::GetOr<float>(j, file, "rotAngle", _rotAngle, where);
  minRot = Config::GetOr<float>(j, file, "minRot", minRot, where);
  maxRot = Config::GetOr<float>(j, file, "maxRot", maxRot, where);
  _startDelay = Config::GetOrIn<float>(j, file, "startDelay", _startDelay, 0.0f, 60.0f, where);
  _stepTime = Config::GetOrIn<float>(j, file, "stepTime", _stepTime, 0.0f, 60.0f, where);
  _stepWait = Config::GetOrIn<float>(j, file, "stepWait", _stepWait, 0.0f, 60.0f, where);
  _moveStepCount = Config::GetOrIn<int>(j, file, "moveStepCount", _moveStepCount, 0, 100, where);
  _onTriggerChance = Config::GetOrIn<int>(j, file, "onTriggerChance", _onTriggerChance, 0, 100, where);
  if (j.contains("onTriggerEase"))
    _onTriggerEaseType = engine::ParseEase(Config::Get<std::string>(j, file, "onTriggerEase", where), engine::Ease::Linear);
  // OnDisable restores the angle from this copy. It is taken here as well as in OnCreate, so it is
  // right whichever of the two runs last.
  _authoredRotAngle = _rotAngle;
}

// The enumerators are the distances themselves: Small slides 7 units, Medium 12 and Large 17.
// Custom's own 18 is only a marker and is never used as a distance, so renumbering the others
// changes how far pieces move.
float KESTO_TransformManipulator::MoveAmountValue() const {
  return _moveAmt == MoveAmount::Custom ? _customMoveAmount : static_cast<float>(static_cast<int>(_moveAmt));
}

glm::vec3 KESTO_TransformManipulator::AxisVector() const {
  switch (_axis) {
    case OnAxis::X: return {1.0f, 0.0f, 0.0f};
    case OnAxis::Y: return {0.0f, 1.0f, 0.0f};
    case OnAxis::Z: return {0.0f, 0.0f, 1.0f};
    case OnAxis::NX: return {-1.0f, 0.0f, 0.0f};
    case OnAxis::NY: return {0.0f, -1.0f, 0.0f};
    case OnAxis::NZ: return {0.0f, 0.0f, -1.0f};
  }
  // Reached only if _axis holds a value outside the enumeration, since each enumerator returns
  // above.
  return {1.0f, 0.0f, 0.0f};
}

// Places the piece at an absolute offset from its rest position, so repeated slides add up no
// error. The axis is that of the parent's space, as local positions are: with NX and s = 7 the
// piece sits 7 below its rest x, however it is rotated.
void KESTO_TransformManipulator::UpdatePositionFromDef(float s) { GetTransform().SetLocalPosition(_defPos + s * AxisVector()); }

// Works like UpdatePositionFromDef but measures from _currPos, which StepLoop takes afresh before
// each step.
void KESTO_TransformManipulator::UpdatePositionFromReference(float s) {
  GetTransform().SetLocalPosition(_currPos + s * AxisVector());
}

void KESTO_TransformManipulator::OnCreate() {
  _defPos = GetTransform().LocalPosition();
  _defRot = GetTransform().LocalRotation();
  _authoredRotAngle = _rotAngle;
  // The loop does not stop at the first match, so with several trigger boxes the last one is used.
  // With none, _TriggerCollider stays empty and OnTriggerEnter ignores every entry.
  for (auto& c : Object().Components())
    if (auto* box = dynamic_cast<engine::BoxCollider*>(c.get()); box && box->IsTrigger()) _TriggerCollider = box;
  rb = GetComponent<engine::RigidBody>();
  if (rb) {
    defRbGravityVal = rb->UseGravity();
    defRbIsKinematicVal = rb->IsKinematic();
  }
}

// Static starts nothing, and the OnTrigger kinds start nothing here either: they wait for
// OnTriggerEnter.
void KESTO_TransformManipulator::OnEnable() {
  if (_type == ManipulationType::Move) DecideMoveTypeAndStart();
  if (_type == ManipulationType::Rotate) DecideRotateTypeAndStart();
}

void KESTO_TransformManipulator::OnDisable() {
  // The routine and the tweens have to go before the pose is restored. A routine left running
  // would start new tweens, and a live tween would move the piece off _defPos again. The delay
  // started in OnTriggerEnter has the same target key, so it is dropped too and cannot fire on a
  // piece already returned.
  StopRoutine(routine_);
  engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(this));
  if (rb) {
    rb->SetVelocity(glm::vec3(0.0f));
    rb->SetAngularVelocity(glm::vec3(0.0f));
    // The body is held kinematic while the pose is put back, and its own flags return only at the
    // end. This undoes a free fall, which had switched gravity on and kinematic off.
    rb->SetKinematic(true);
  }
  GetTransform().SetLocalPosition(_defPos);
  GetTransform().SetLocalRotation(_defRot);
  if (_TriggerCollider) _TriggerCollider->SetEnabled(true);
  _isTriggerred = false;
  // A swing negates its angle as it goes: the next use starts as authored.
  _rotAngle = _authoredRotAngle;
  if (rb) {
    rb->SetUseGravity(defRbGravityVal);
    rb->SetKinematic(defRbIsKinematicVal);
  }
}

// For a slide the step count matters as well: with a count of 0 the inner loop of StepLoop would
// never reach its co_await, and the outer loop would never give control back. Rotation has no
// count, so only its time is tested.
bool KESTO_TransformManipulator::StepSettingsUsable(bool moving) {
  if (_stepTime > 0.0f && (!moving || _moveStepCount > 0)) return true;
  engine::Log::WarningF("\"{}\" steps with a step time of {} and {} steps: it stays where it is", Object().Name(),
                        _stepTime, _moveStepCount);
  return false;
}

void KESTO_TransformManipulator::DecideMoveTypeAndStart() {
  // Stopping first keeps a second start from running two routines on the same transform. If the
  // step settings are then refused, nothing replaces the old routine and the piece stays still.
  StopRoutine(routine_);
  switch (_moveType) {
    case MoveType::Sin: routine_ = StartRoutine(SlideLoop(engine::Ease::InOutSine, engine::Ease::InOutSine)); break;
    case MoveType::SuddenInSlowBack: routine_ = StartRoutine(SlideLoop(engine::Ease::OutExpo, engine::Ease::Linear)); break;
    case MoveType::Step:
      if (StepSettingsUsable(true)) routine_ = StartRoutine(StepLoop());
      break;
    case MoveType::Once: routine_ = StartRoutine(OnceSlide()); break;
  }
}

void KESTO_TransformManipulator::DecideRotateTypeAndStart() {
  StopRoutine(routine_);
  switch (_rotType) {
    // Both kinds share one loop. RotationLoop reads _rotType again to tell the swing from the
    // steady turn.
    case RotateType::Normal:
    case RotateType::HalfAndBack: routine_ = StartRoutine(RotationLoop(false)); break;
    case RotateType::Step:
      if (StepSettingsUsable(false)) routine_ = StartRoutine(RotationLoop(true));
      break;
    case RotateType::Once: routine_ = StartRoutine(OnceRotation()); break;
    case RotateType::RandomSpeed:
      // The time of a turn is fixed by _speed, so a random angle gives a random speed: 180 in 3
      // seconds is twice as fast as 90. It is drawn once per start, and OnDisable puts the
      // authored angle back.
      _rotAngle = engine::Random::Range(minRot, maxRot);
      routine_ = StartRoutine(RotationLoop(false));
      break;
  }
}

engine::Routine KESTO_TransformManipulator::SlideLoop(engine::Ease out, engine::Ease back) {
  co_await engine::Seconds{_startDelay};
  // Time and distance are read once, after the delay, and hold for the whole run. Low takes 3 / 1
  // = 3 seconds each way, Medium 1.5 and Fast 0.75.
  const float t = MotionTime();
  const float a = MoveAmountValue();
  engine::Tweens& tweens = engine::Tweens::Of(GetWorld());
  for (;;) {
    tweens.Value(0.0f, a, t, [this](float s) { UpdatePositionFromDef(s); })
        .SetEase(out)
        .SetTarget(engine::TargetKey(this))
        .SetLink(*this);
    // Starting a tween does not wait for it. The routine sleeps for the same time, so the way back
    // begins as the way out ends.
    co_await engine::Seconds{t};
    tweens.Value(a, 0.0f, t, [this](float s) { UpdatePositionFromDef(s); })
        .SetEase(back)
        .SetTarget(engine::TargetKey(this))
        .SetLink(*this);
    co_await engine::Seconds{t};
  }
}

engine::Routine KESTO_TransformManipulator::StepLoop() {
  GetTransform().SetLocalPosition(_defPos);
  co_await engine::Seconds{_startDelay};
  // A step is a quarter of the slide distance, whatever the step count. Small gives 7 / 4 = 1.75,
  // so 4 steps cover the full 7 while 6 steps reach 10.5.
  const float step = MoveAmountValue() / _moveAmtFactor;
  float direction = 1.0f;
  int passes = 0;
  engine::Tweens& tweens = engine::Tweens::Of(GetWorld());
  for (;;) {
    for (int i = 0; i < _moveStepCount; ++i) {
      // Each step starts from where the piece stands now, so steps add up along the pass, and a
      // negative direction walks the same way back.
      _currPos = GetTransform().LocalPosition();
      tweens.Value(0.0f, step * direction, _stepTime, [this](float s) { UpdatePositionFromReference(s); })
          .SetEase(engine::Ease::Linear)
          .SetTarget(engine::TargetKey(this))
          .SetLink(*this);
      // Covers the step's own time and the rest after it, so the next step does not start halfway
      // through this one.
      co_await engine::Seconds{_stepTime + _stepWait};
    }
    direction = -direction;
    // Out and back again: no drift survives a round trip.
    if (++passes % 2 == 0) GetTransform().SetLocalPosition(_defPos);
  }
}

// Uses the trigger ease even when started by the plain Move kind, whereas a turn uses it only for
// the triggered kinds. The piece stays at the far end until OnDisable.
engine::Routine KESTO_TransformManipulator::OnceSlide() {
  co_await engine::Seconds{_startDelay};
  engine::Tweens::Of(GetWorld())
      .Value(0.0f, MoveAmountValue(), MotionTime(), [this](float s) { UpdatePositionFromDef(s); })
      .SetEase(_onTriggerEaseType)
      .SetTarget(engine::TargetKey(this))
      .SetLink(*this);
}

// Turns by _rotAngle as it is at the call, so a caller that changes the angle must do so first.
void KESTO_TransformManipulator::RotateBasedOnAxis(float t) {
  glm::vec3 axis = AxisVector();
  const bool triggered = _type == ManipulationType::OnTriggerMove || _type == ManipulationType::OnTriggerRotate;
  engine::Tweens::Of(GetWorld())
      .LocalRotateBy(Object(), axis, _rotAngle, t)
      .SetEase(triggered ? _onTriggerEaseType : engine::Ease::Linear)
      .SetTarget(engine::TargetKey(this))
      .SetLink(*this);
}

engine::Routine KESTO_TransformManipulator::RotationLoop(bool stepMode) {
  co_await engine::Seconds{_startDelay};
  const float t = stepMode ? _stepTime : MotionTime();
  RotateBasedOnAxis(t);
  co_await engine::Seconds{t};
  for (;;) {
    if (_rotType == RotateType::HalfAndBack) {
      // The first turn has already run with the authored angle, so the sign flips before each
      // later one: 90, then -90, then 90. The piece swings between its rest and 90, not to both
      // sides.
      _rotAngle = -_rotAngle;
      co_await engine::Seconds{halfBackRotateWait};
    } else if (stepMode) {
      co_await engine::Seconds{_stepWait};
    }
    // The Normal and RandomSpeed kinds come here without a pause, so their turns join into a
    // steady spin.
    RotateBasedOnAxis(t);
    co_await engine::Seconds{t};
  }
}

engine::Routine KESTO_TransformManipulator::OnceRotation() {
  co_await engine::Seconds{_startDelay};
  RotateBasedOnAxis(MotionTime());
}

void KESTO_TransformManipulator::OnTriggerEnter(engine::Collider& other) {
  if (!_TriggerCollider) return;
  engine::RigidBody* body = other.AttachedBody();
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  // Only the body of the local runner counts; other bodies leave the trigger armed.
  if (!body || !runner || &body->Object() != runner) return;
  // Switched off before the chance is drawn, so each use gets a single draw. A failed draw is
  // final until OnDisable enables the collider again.
  _TriggerCollider->SetEnabled(false);
  // A chance of 0 has to be caught here, because a draw of 0 would get past the comparison below.
  if (!TriggerKind() || _onTriggerChance == 0 || _isTriggerred) return;
  // The chance is a percentage scaled to thousandths: 30 becomes 300, so a draw of 450 gives up
  // and a draw of 120 goes on.
  if (_onTriggerChance * 10 < engine::Random::Range(0, 1001)) return;
  // A short, uneven beat, so props in a row do not all go at once.
  engine::Tweens::Of(GetWorld())
      .Value(0.0f, 1.0f, engine::Random::Range(0.1f, 0.2f), [](float) {})
      .SetTarget(engine::TargetKey(this))
      .SetLink(*this)
      .OnComplete([this] {
        if (!_isTriggerred) Fire();
      });
}

void KESTO_TransformManipulator::Fire() {
  // Set before the motion starts, so a further entry or delay in the same use does nothing.
  _isTriggerred = true;
  switch (_type) {
    case ManipulationType::OnTriggerMove: DecideMoveTypeAndStart(); break;
    case ManipulationType::OnTriggerRotate: DecideRotateTypeAndStart(); break;
    case ManipulationType::OnTriggerFreeFall:
      if (rb) {
        // A kinematic body ignores gravity, so both flags must change, and a sleeping body must be
        // woken to begin its fall. A piece without a body does nothing.
        rb->SetKinematic(false);
        rb->SetUseGravity(true);
        rb->WakeUp();
      }
      break;
    default: break;
  }
}

}  // namespace game
