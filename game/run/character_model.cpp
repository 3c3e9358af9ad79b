/*
 * Builds one animator state graph that the models share, and turns the state it is in into joint
 * angles on each late update. Requests such as Kick or SetFall just set animator parameters; the
 * graph's transitions choose the state, and OnLateUpdate hands that state's name and time to Pose.
 * The kick also goes back to the runner: its clip event calls KickCallback, which looks for a
 * PlayerController on the object in `controller`, so that reference must be set before a kick
 * plays. State names are plain strings used by both BuildController and Pose, so renaming a state
 * means changing both.
 */
#include "game/run/character_model.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "game/run/player_controller.h"
#include "game/run/scoring_system.h"

namespace game {
namespace {

constexpr float kTwoPi = 6.28318530718f;

std::shared_ptr<engine::AnimatorController> BuildController() {
  using engine::AnimParamType;
  auto c = std::make_shared<engine::AnimatorController>();
  c->SetName("CharacterModel");
  c->AddParameter(std::string(CharacterModel::kIdle), AnimParamType::Trigger);
  c->AddParameter(std::string(CharacterModel::kSadIdle), AnimParamType::Trigger);
  c->AddParameter(std::string(CharacterModel::kReadyToKick), AnimParamType::Trigger);
  c->AddParameter(std::string(CharacterModel::kKick), AnimParamType::Trigger);
  c->AddParameter(std::string(CharacterModel::kPush), AnimParamType::Bool);
  c->AddParameter(std::string(CharacterModel::kFall), AnimParamType::Bool);

  c->AddState("Idle", 2.0f, true);
  c->AddState(std::string(CharacterModel::kRunState), 0.6f, true);
  c->AddState("SadIdle", 2.4f, true);
  c->AddState("ReadyToKick", 0.5f, false);
  c->AddState("Kick", CharacterModel::kKickLength, false)
      .AddEvent(CharacterModel::kKickEventTime, "KickCallback");
  c->AddState("Fall", 0.8f, true);
  c->AddState(std::string(CharacterModel::kCheerState), 0.8f, true);
  c->SetDefaultState("Idle");

  // A fall wins over everything; it ends only when the runner is reset.
  c->AddAnyStateTransition("Fall").When(std::string(CharacterModel::kFall));
  // Triggers may fire in their own state (a second "Idle" restarts idling),
  // so a trigger never lingers to fire later by surprise.
  for (const char* t : {"Idle", "SadIdle", "ReadyToKick", "Kick"}) {
    // One word names both the trigger and its target state here, so a new entry in the list needs
    // a parameter and a state of the same name above.
    auto& tr = c->AddAnyStateTransition(t).When(t);
    tr.can_transition_to_self = true;
  }
  // Idle is the single way into Run: pushing asked for during SadIdle or Cheer shows once the
  // model is back in Idle.
  c->AddTransition("Idle", std::string(CharacterModel::kRunState)).When(std::string(CharacterModel::kPush));
  c->AddTransition(std::string(CharacterModel::kRunState), "Idle").WhenNot(std::string(CharacterModel::kPush));
  c->AddTransition("Fall", "Idle").WhenNot(std::string(CharacterModel::kFall));
  c->AddTransition("ReadyToKick", "Idle").ExitTime(1.0f);
  // After the kick the runner celebrates until something else is asked.
  c->AddTransition("Kick", std::string(CharacterModel::kCheerState)).ExitTime(1.0f);
  return c;
}

// Sets all three angles, with yaw at zero, so a turn given to a joint elsewhere is overwritten. A
// null joint is skipped.
void Turn(engine::SceneObject* joint, float pitch, float roll = 0.0f) {
  if (joint) joint->GetTransform().SetLocalEulerAngles({pitch, 0.0f, roll});
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> CharacterModel::SharedController() {
  // Built on the first call and then handed to each model; it is const because a change would
  // reach all models that play it.
  static const std::shared_ptr<const engine::AnimatorController> controller = BuildController();
  return controller;
}

void CharacterModel::RegisterAnimationEvents() {
  // Once per process: each registration would call the handler again.
  static const bool registered = [] {
    engine::AnimationEvents::Register("KickCallback", &CharacterModel::KickCallback);
    return true;
  }();
  (void)registered;
}

void CharacterModel::OnCreate() {
  RegisterAnimationEvents();
  if (!anim) anim = GetComponent<engine::Animator>();
  // BuildModel gives its animator the controller already; this covers a model put together another
  // way.
  if (anim && !anim->Controller()) anim->SetController(SharedController());
  if (anim) anim->SetTrigger(kIdle);
}

void CharacterModel::OnEnable() {
  subscriptions_.Add(ScoringSystem::onPerfectScore(), this, &CharacterModel::OnPerfectScore);
}

void CharacterModel::OnDisable() {
  subscriptions_.Clear();
  // The delayed switch-off is killed along with the subscriptions, so the effect has to be hidden
  // right here.
  comboOff_.Kill();
  if (m_BigComboFX) m_BigComboFX->Object().SetActive(false);
}

// Clears what the last use left behind before asking for Idle. With kFall still set, the any-state
// transition would pull the model back into Fall, and a leftover kick or sad trigger could fire in
// the next run. The animator's speed is left as it was.
void CharacterModel::Reset() {
  comboOff_.Kill();
  if (m_BigComboFX) m_BigComboFX->Object().SetActive(false);
  if (!anim) return;
  anim->SetBool(kFall, false);
  anim->SetBool(kPush, false);
  anim->ResetTrigger(kKick);
  anim->ResetTrigger(kSadIdle);
  anim->SetTrigger(kIdle);
}

void CharacterModel::SetFall(bool on) {
  if (anim) anim->SetBool(kFall, on);
}
void CharacterModel::SetPushing(bool on) {
  if (anim) anim->SetBool(kPush, on);
}
void CharacterModel::SadIdle() {
  if (anim) anim->SetTrigger(kSadIdle);
}
void CharacterModel::Kick() {
  if (anim) anim->SetTrigger(kKick);
}
void CharacterModel::SetAnimSpeed(float speed) {
  if (anim) anim->SetSpeed(speed);
}
void CharacterModel::Enable() {
  if (anim) anim->SetEnabled(true);
}

void CharacterModel::KickCallback() {
  PlayerController* pc = controller ? controller->GetComponent<PlayerController>() : nullptr;
  if (!pc) {
    engine::Log::Warning("A kick animation ended on a model no runner wears: nothing is kicked");
    return;
  }
  pc->ActuallyKickStack();
}

void CharacterModel::OnPerfectScore(int multiplier, bool) {
  if (!m_BigComboFX || multiplier < ScoringSystem::Instance().MaxValue()) return;
  engine::SceneObject& fx = m_BigComboFX->Object();
  fx.SetActive(true);
  m_BigComboFX->Play();
  // A second perfect score restarts the wait. With a 1.2 second effect, a repeat after 1.0 second
  // would otherwise be hidden 0.2 seconds later by the first timer.
  comboOff_.Kill();
  engine::Ref<engine::SceneObject> ref(&fx);
  comboOff_ = engine::Tweens::Of(GetWorld())
                  .DelayedCall(m_BigComboFX->Settings().duration,
                               [ref] {
                                 if (ref) ref->SetActive(false);
                               })
                  .SetLink(*this);
}

void CharacterModel::OnLateUpdate() {
  if (!anim) return;
  const engine::AnimatorStateInfo s = anim->CurrentState();
  float t = s.normalized_time;
  // Looping states keep the fraction, so 2.25 plays becomes 0.25; one-shot states are capped at 1
  // below and hold their last pose.
  if (s.loop) t -= std::floor(t);
  Pose(s.name, std::min(t, 1.0f));
}

// Every joint is written on each call, starting from the neutral values below, so nothing of the
// previous state's pose remains. A state name that matches no branch gives that neutral stance.
void CharacterModel::Pose(std::string_view state, float t) {
  // Joints turn about x (positive pitch leans forward, negative swings a
  // limb forward); the clips are short curves over the state's time.
  const float wave = std::sin(t * kTwoPi);
  float lean = 0.0f, nod = 0.0f, legL = 0.0f, legR = 0.0f, armL = -10.0f, armR = -10.0f, rollL = 0.0f,
        rollR = 0.0f;
  if (state == kRunState) {
    lean = 18.0f;
    legL = 35.0f * wave;
    legR = -35.0f * wave;
    armL = armR = -80.0f + 6.0f * wave;  // pushing the stack ahead
  } else if (state == "Idle") {
    lean = 2.0f * wave;
  } else if (state == "SadIdle") {
    lean = 14.0f;
    nod = 30.0f + 4.0f * wave;
    armL = armR = 4.0f;
  } else if (state == "ReadyToKick") {
    legR = 35.0f * t;
    armL = armR = -30.0f;
  } else if (state == "Kick") {
    // Wind up, then swing through; the foot meets the stack at the event.
    const float wind = kKickEventTime;
    // With wind at 0.5 the leg goes back to 50 degrees at t = 0.5, then passes -20 at 0.625 and
    // reaches -90 at 0.75. The factor 2 finishes the swing in half the remaining time, and min
    // holds the leg there to the end.
    legR = t < wind ? 50.0f * t / wind : 50.0f - 140.0f * std::min(1.0f, (t - wind) / (1.0f - wind) * 2.0f);
    lean = t < wind ? -8.0f : 10.0f;
    armL = armR = -45.0f;
    rollL = -25.0f;
    rollR = 25.0f;
  } else if (state == "Fall") {
    lean = -15.0f;
    armL = -170.0f + 20.0f * wave;
    armR = -170.0f - 20.0f * wave;
    legL = 25.0f * wave;
    legR = -25.0f * wave;
  } else if (state == kCheerState) {
    armL = armR = -165.0f;
    rollL = -20.0f - 15.0f * wave;
    rollR = 20.0f + 15.0f * wave;
    lean = -4.0f;
  }
  Turn(torso.Get(), lean);
  Turn(head.Get(), nod);
  Turn(hipL.Get(), legL);
  Turn(hipR.Get(), legR);
  Turn(shoulderL.Get(), armL, rollL);
  Turn(shoulderR.Get(), armR, rollR);
}

}  // namespace game
