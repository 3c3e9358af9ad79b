// The animator's clock, events, behaviours and transitions.
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>

#include <memory>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorStateInfo;
using engine::AnimParamType;
using kesto_test::WorldTest;

// Stands in for the character model: the kick clip's event calls it.
class Kicker final : public engine::Component {
 public:
  // Stores the world's game time rather than a count, so a test can check both how often the event
  // came and how long after the trigger.
  void KickCallback() { kicks.push_back(GetWorld().GetTime().time); }
  void Step(const engine::AnimEvent& e) { steps.push_back(e.text); }
  std::vector<double> kicks;
  std::vector<std::string> steps;
};

// Recorders are made through AddBehaviour or a registered name, with no arguments, so a test
// cannot hand them its lists. These globals carry the lists instead, and both are null outside an
// AnimatorTest.
std::vector<std::string>* g_calls = nullptr;
std::vector<float>* g_times = nullptr;

// Puts enter, played and exit entries, each with the state's name, into one list, so a single
// comparison checks their order as well as their number.
class Recorder final : public engine::StateBehaviour {
 public:
  void OnStateEnter(Animator&, const AnimatorStateInfo& s) override { Add("enter", s); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& s) override {
    if (g_times) g_times->push_back(s.normalized_time);
    // The flag is not cleared on enter, so one instance adds "played" at most once even if its
    // state is entered again. With 1/30 of the state per frame, the first time above 0.85 is frame
    // 26, at about 0.867.
    if (!played && s.normalized_time > 0.85f) {
      played = true;
      Add("played", s);
    }
  }
  void OnStateExit(Animator&, const AnimatorStateInfo& s) override { Add("exit", s); }
  bool played = false;

 private:
  void Add(const char* what, const AnimatorStateInfo& s) {
    if (g_calls) g_calls->push_back(std::string(what) + " " + std::string(s.name));
  }
};

// Idle goes to Kick on the trigger and Kick returns to Idle when its clip has run through once.
// Falling can be reached from any state while Fall is true and leaves for Idle when it is false.
// Idle is added first and no default is named, so the tests expect to start there.
std::shared_ptr<AnimatorController> CharacterController(float kick_speed = 1.0f) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Kick", AnimParamType::Trigger);
  c->AddParameter("Fall", AnimParamType::Bool);
  c->AddState("Idle", 2.0f, true);
  // The event time is a fraction of the state, not seconds. With a length of 1 s it comes 0.4 s in
  // at speed 1, and 0.8 s in at kick_speed 0.5.
  c->AddState("Kick", 1.0f, false, kick_speed).AddEvent(0.4f, "KickCallback");
  c->AddState("Falling", 1.0f, true);
  c->AddTransition("Idle", "Kick").When("Kick");
  c->AddTransition("Kick", "Idle").ExitTime(1.0f);
  c->AddAnyStateTransition("Falling").When("Fall");
  c->AddTransition("Falling", "Idle").WhenNot("Fall");
  return c;
}

class AnimatorTest : public WorldTest {
 protected:
  // The handler table is reached through static calls and outlives a fixture, while gtest builds a
  // new fixture for each test. The static local makes the registration run once per process.
  AnimatorTest() {
    static const bool registered = [] {
      engine::AnimationEvents::Register<Kicker>("KickCallback", &Kicker::KickCallback);
      engine::AnimationEvents::Register<Kicker>("Step", &Kicker::Step);
      return true;
    }();
    (void)registered;
    g_calls = &calls;
    g_times = &times;
  }
  // The lists are destroyed before the base fixture is, so the globals are cleared first. A
  // Recorder called during that later teardown then finds null and skips the write.
  ~AnimatorTest() override {
    g_calls = nullptr;
    g_times = nullptr;
  }
  std::vector<std::string> calls;
  std::vector<float> times;
};

// One row of speeds. The three factors multiply into the rate at which the kick advances per real
// second, but the result is measured in game seconds, so time_scale affects only the length of a
// frame.
struct TimingCase {
  const char* name;
  float time_scale;
  float animator_speed;
  float state_speed;
  double expected;  // game seconds from the trigger to the kick event
};
// gtest finds this overload by argument lookup and prints the case's name in a failure instead of
// the struct's raw bytes.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class KickTimingTest : public AnimatorTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(KickTimingTest, EventFiresOnceAtItsNormalisedTimeInScaledTime) {
  const TimingCase& c = GetParam();
  auto controller = CharacterController(c.state_speed);
  auto& o = world.CreateObject("model");
  auto* kicker = o.AddComponent<Kicker>();
  auto* anim = o.AddComponent<Animator>(controller);
  anim->SetSpeed(c.animator_speed);
  world.GetTime().time_scale = c.time_scale;
  Step(10);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  anim->SetTrigger("Kick");
  // Read before any further step, so it is the game time at which the trigger was set.
  const double t0 = world.GetTime().time;
  // These are real seconds. The SlowMotion case gets 3.0 x 0.2 = 0.6 game seconds out of them,
  // still past its event at about 0.403.
  StepSeconds(3.0);
  ASSERT_EQ(kicker->kicks.size(), 1u);
  // The recorded times are game time, so the allowed lateness of one frame must be scaled as well.
  const double frame = frame_time * c.time_scale;
  // Sent in the frame that passes the event time: at most a frame late.
  EXPECT_GE(kicker->kicks[0] - t0, c.expected - 1e-6);
  EXPECT_LE(kicker->kicks[0] - t0, c.expected + frame + 1e-6);
}

// Each expected value is one scaled frame, in which the transition is taken without advancing the
// new state, plus 0.4 / (animator_speed x state_speed). FastAnimator gives 0.4 / 2 = 0.2 and
// SlowState 0.4 / 0.5 = 0.8. SlowMotion keeps 0.4 and only its frame shrinks, to 0.2 / 60.
INSTANTIATE_TEST_SUITE_P(Speeds, KickTimingTest,
                         ::testing::Values(TimingCase{"Normal", 1.0f, 1.0f, 1.0f, 1.0 / 60 + 0.4},
                                           TimingCase{"SlowMotion", 0.2f, 1.0f, 1.0f, 0.2 / 60 + 0.4},
                                           TimingCase{"FastAnimator", 1.0f, 2.0f, 1.0f, 1.0 / 60 + 0.2},
                                           TimingCase{"SlowState", 1.0f, 1.0f, 0.5f, 1.0 / 60 + 0.8}),
                         [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, TimeScaleZeroHoldsTheAnimator) {
  auto& o = world.CreateObject("model");
  auto* kicker = o.AddComponent<Kicker>();
  auto* anim = o.AddComponent<Animator>(CharacterController());
  Step();
  anim->SetTrigger("Kick");
  Step();
  // The transition has to be taken before time stops, otherwise the missing kick below would prove
  // nothing.
  ASSERT_EQ(anim->CurrentStateName(), "Kick");
  world.GetTime().time_scale = 0.0f;
  StepSeconds(2.0);
  EXPECT_TRUE(kicker->kicks.empty());
  // Exact zero is right here: the frame that entered Kick added no time to it, and the frames
  // after it had a zero delta.
  EXPECT_EQ(anim->NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, LoopingStateSendsItsEventsEveryLoopInOrder) {
  auto c = std::make_shared<AnimatorController>();
  // Added with the later event first, so the expected right, left order shows that events go out
  // by time and not in the order they were added.
  engine::AnimEvent left{0.75f, "Step", "left", 0, 0};
  engine::AnimEvent right{0.25f, "Step", "right", 0, 0};
  c->AddState("Run", 0.5f, true).AddEvent(left).AddEvent(right);
  auto& o = world.CreateObject("runner");
  auto* kicker = o.AddComponent<Kicker>();
  auto* anim = o.AddComponent<Animator>(c);
  anim->Update(1.1f);                                                                      // 2.2 loops in one go
  EXPECT_EQ(kicker->steps, (std::vector<std::string>{"right", "left", "right", "left"}));  // 2.25 is not reached
  // The time of a looping state is not wrapped: the whole part counts finished loops and the
  // fraction is the place in the current one.
  EXPECT_NEAR(anim->NormalizedTime(), 2.2f, 1e-5f);
}

TEST_F(AnimatorTest, EventWithoutAHandlerIsReportedOnce) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Spin", 0.1f, true).AddEvent(0.5f, "Nobody");
  auto* anim = world.CreateObject("top").AddComponent<Animator>(c);
  // Ten loops of 0.1 s pass the event ten times in this one update, yet a single warning is
  // expected.
  anim->Update(1.0f);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("event \"Nobody\" of state \"Spin\" has no handler"));
}

TEST_F(AnimatorTest, BehavioursAreToldEnterEachFramesTimeAndExit) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Closed", 1.0f, true);
  c->AddState("Open", 1.0f, false).AddBehaviour<Recorder>();
  c->AddState("Done", 1.0f, true);
  // The name "Open" is used for both a parameter and a state. They do not clash, since When looks
  // among the parameters and AddTransition among the states.
  c->AddParameter("Open", AnimParamType::Trigger);
  c->AddTransition("Closed", "Open").When("Open");
  c->AddTransition("Open", "Done").ExitTime(1.0f);
  auto& o = world.CreateObject("chest");
  auto* anim = o.AddComponent<Animator>(c);
  Step(3);
  // Closed is the running state and has no behaviour, so nothing may have been recorded yet.
  EXPECT_TRUE(calls.empty());
  anim->SetTrigger("Open");
  Step();
  // The transition frame reports only the enter; "played" needs later updates to carry the state
  // past 0.85.
  EXPECT_EQ(calls, (std::vector<std::string>{"enter Open"}));
  EXPECT_FALSE(anim->IsTriggerSet("Open"));  // used by the transition
  StepSeconds(1.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter Open", "played Open", "exit Open"}));
  EXPECT_EQ(anim->CurrentStateName(), "Done");
}

TEST_F(AnimatorTest, BehaviourTimesRiseFramePerFrameToTheExit) {
  auto c = std::make_shared<AnimatorController>();
  // As the first state added, Open is the default. It is entered without a transition and must
  // still get its enter call.
  c->AddState("Open", 0.5f, false).AddBehaviour<Recorder>();
  c->AddState("Done", 1.0f, true);
  c->AddTransition("Open", "Done").ExitTime(1.0f);
  auto& o = world.CreateObject("chest");
  auto* anim = o.AddComponent<Animator>(c);
  StepSeconds(1.0);
  ASSERT_EQ(anim->CurrentStateName(), "Done");
  EXPECT_EQ(calls, (std::vector<std::string>{"enter Open", "played Open", "exit Open"}));
  // 1/60 s frames through a 0.5 s state: 1/30 a frame, up to the exit.
  ASSERT_GE(times.size(), 30u);
  // Thirty frames add up to 1.0 only within rounding. If the sum falls just short, a 31st update
  // comes before the exit, so both counts are accepted.
  ASSERT_LE(times.size(), 31u);
  // The default state is advanced in its very first frame, so the first time reported is 1/30 and
  // not 0.
  EXPECT_NEAR(times.front(), 1.0f / 30.0f, 1e-5f);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1.0f / 30.0f, 1e-5f);
  // The update that reaches the end is still delivered to the behaviour before its exit.
  EXPECT_GE(times.back(), 1.0f - 1e-5f);
}

// Like the block's add effect: leaving the state switches the animator off.
class SwitchOff final : public engine::StateBehaviour {
 public:
  // Runs in the middle of the animator's own update, while the transition out of the state is
  // under way.
  void OnStateExit(Animator& a, const AnimatorStateInfo&) override { a.SetEnabled(false); }
};

TEST_F(AnimatorTest, BehaviourMaySwitchItsAnimatorOffOnExit) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("AddFX", AnimParamType::Trigger);
  c->AddState("Empty", 1.0f, true);
  c->AddState("Flash", 0.25f, false).AddBehaviour<SwitchOff>();
  c->AddTransition("Empty", "Flash").When("AddFX");
  c->AddTransition("Flash", "Empty").ExitTime(1.0f);
  auto* anim = world.CreateObject("fx").AddComponent<Animator>(c);
  anim->SetTrigger("AddFX");
  StepSeconds(0.5);
  EXPECT_FALSE(anim->Enabled());
  // The transition is completed although the exit callback disabled the animator, so it rests in
  // Empty and not in a half-left Flash.
  EXPECT_EQ(anim->CurrentStateName(), "Empty");
  // Switched on again, it plays the effect once more.
  anim->SetEnabled(true);
  anim->SetTrigger("AddFX");
  Step(2);
  EXPECT_EQ(anim->CurrentStateName(), "Flash");
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndResetGoesBackToTheDefault) {
  auto& o = world.CreateObject("boss");
  auto* anim = o.AddComponent<Animator>(CharacterController());
  anim->SetBool("Fall", true);
  Step();
  EXPECT_EQ(anim->CurrentStateName(), "Falling");
  // Fall is still true, so a step here would let the any-state transition take over again. The
  // checks therefore follow Play directly, which also shows that it needs no update.
  anim->Play("Kick", 0.5f);
  EXPECT_EQ(anim->CurrentStateName(), "Kick");
  EXPECT_EQ(anim->NormalizedTime(), 0.5f);
  // Parameters are reset along with the state. If Fall stayed true, the next step would go to
  // Falling, which is what the second Idle check rules out.
  anim->ResetToDefault();
  EXPECT_FALSE(anim->GetBool("Fall"));
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  Step();
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  anim->Play("Nowhere");
  EXPECT_TRUE(log.Contains("no state named \"Nowhere\""));
  // Playing an unknown state logs a message and leaves the current one running.
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, DeactivatingTheObjectResetsDisablingTheComponentDoesNot) {
  auto& o = world.CreateObject("fx");
  auto* anim = o.AddComponent<Animator>(CharacterController());
  Step();
  anim->Play("Kick");
  anim->SetEnabled(false);
  anim->SetEnabled(true);
  // Play put it in Kick, which is not the default, so a reset by the disable and enable pair would
  // show up as Idle.
  EXPECT_EQ(anim->CurrentStateName(), "Kick");
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

// Threshold and value are floats for every parameter type. Triggers and bools read value as zero
// or non-zero, and ints are cast from it.
struct ConditionCase {
  const char* name;
  AnimParamType type;
  engine::AnimConditionMode mode;
  float threshold;
  float value;  // set before the update
  bool moves;
};
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class ConditionTest : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, TransitionFollowsItsCondition) {
  const ConditionCase& k = GetParam();
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("p", k.type);
  c->AddState("A", 1.0f, true);
  c->AddState("B", 1.0f, true);
  // Fills the condition list directly, so that one line can build every mode in the table, with
  // its threshold.
  c->AddTransition("A", "B").conditions.push_back({"p", k.mode, k.threshold});
  auto* anim = world.CreateObject("o").AddComponent<Animator>(c);
  switch (k.type) {
    case AnimParamType::Trigger:
      // There is no call that sets a trigger to false, so a zero value means leaving it alone.
      if (k.value != 0) anim->SetTrigger("p");
      break;
    case AnimParamType::Bool: anim->SetBool("p", k.value != 0); break;
    case AnimParamType::Float: anim->SetFloat("p", k.value); break;
    case AnimParamType::Int: anim->SetInteger("p", static_cast<int>(k.value)); break;
  }
  // No exit time is set, so the condition alone decides whether this single update moves to B.
  anim->Update(0.1f);
  EXPECT_EQ(anim->CurrentStateName(), k.moves ? "B" : "A");
}

using M = engine::AnimConditionMode;
// Most modes come with a case that moves and one that does not. FloatAtIsNotAbove pins the edge:
// 0.5 against a threshold of 0.5 must stay in A, because Greater is strict.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConditionTest,
    ::testing::Values(ConditionCase{"TriggerSet", AnimParamType::Trigger, M::If, 0, 1, true},
                      ConditionCase{"TriggerUnset", AnimParamType::Trigger, M::If, 0, 0, false},
                      ConditionCase{"BoolTrue", AnimParamType::Bool, M::If, 0, 1, true},
                      ConditionCase{"BoolFalseWanted", AnimParamType::Bool, M::IfNot, 0, 0, true},
                      ConditionCase{"BoolTrueNotWanted", AnimParamType::Bool, M::IfNot, 0, 1, false},
                      ConditionCase{"FloatAbove", AnimParamType::Float, M::Greater, 0.5f, 0.6f, true},
                      ConditionCase{"FloatAtIsNotAbove", AnimParamType::Float, M::Greater, 0.5f, 0.5f, false},
                      ConditionCase{"FloatBelow", AnimParamType::Float, M::Less, 0.5f, 0.4f, true},
                      ConditionCase{"IntEqual", AnimParamType::Int, M::Equals, 3, 3, true},
                      ConditionCase{"IntOther", AnimParamType::Int, M::Equals, 3, 4, false},
                      ConditionCase{"IntNotEqual", AnimParamType::Int, M::NotEqual, 3, 4, true}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionUsesIt) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Go", AnimParamType::Trigger);
  c->AddState("A", 1.0f, false);
  c->AddState("B", 1.0f, true);
  c->AddState("C", 1.0f, true);
  c->AddTransition("A", "B").ExitTime(0.5f);
  c->AddTransition("B", "C").When("Go");
  auto* anim = world.CreateObject("o").AddComponent<Animator>(c);
  anim->SetTrigger("Go");  // A has no use for it
  anim->Update(0.3f);
  EXPECT_EQ(anim->CurrentStateName(), "A");
  EXPECT_TRUE(anim->IsTriggerSet("Go"));
  // 0.3 + 0.3 = 0.6 passes the exit time of 0.5. Go is already set, yet this update ends in B and
  // not C: the second transition waits for the next update.
  anim->Update(0.3f);
  EXPECT_EQ(anim->CurrentStateName(), "B");
  anim->Update(0.01f);
  EXPECT_EQ(anim->CurrentStateName(), "C");
  EXPECT_FALSE(anim->IsTriggerSet("Go"));
  // A reset trigger is gone.
  anim->Play("B");
  anim->SetTrigger("Go");
  anim->ResetTrigger("Go");
  anim->Update(0.01f);
  EXPECT_EQ(anim->CurrentStateName(), "B");
}

TEST_F(AnimatorTest, ParametersByNameOrHashWithMistakesLogged) {
  auto* anim = world.CreateObject("o").AddComponent<Animator>(CharacterController());
  anim->SetBool(Animator::StringToHash("Fall"), true);
  EXPECT_TRUE(anim->GetBool("Fall"));
  anim->SetFloat("Fall", 2.0f);  // wrong type
  EXPECT_TRUE(log.Contains("SetFloat used on a bool parameter"));
  anim->SetTrigger("Jump");  // unknown
  EXPECT_TRUE(log.Contains("no parameter named \"Jump\""));
  // The SetFloat of the wrong type must have left the bool as it was.
  EXPECT_TRUE(anim->GetBool("Fall"));
}

TEST_F(AnimatorTest, ControllerFromDataWithBadPartsLeftOut) {
  // Data can name a behaviour only by string, so the class has to be registered before the
  // controller is read.
  engine::StateBehaviours::Register<Recorder>("Recorder");
  // Three parts are faulty: the type "colour", the behaviour "Missing" and the transition to
  // "Nowhere". Each is reported and dropped while the rest of the controller stays usable.
  const auto data = nlohmann::json::parse(R"({
    "parameters": [{"name": "Kick", "type": "trigger"}, {"name": "Odd", "type": "colour"}],
    "states": [{"name": "Idle", "length": 1, "loop": true},
               {"name": "Kick", "length": 0.5, "events": [{"time": 0.5, "function": "KickCallback"}],
                "behaviours": ["Recorder", "Missing"]}],
    "default": "Idle",
    "transitions": [{"from": "Idle", "to": "Kick", "conditions": [{"parameter": "Kick"}]},
                    {"from": "Kick", "to": "Idle", "exitTime": 1},
                    {"from": "Idle", "to": "Nowhere", "exitTime": 1}]
  })");
  auto c = AnimatorController::FromJson(data, "character.json");
  ASSERT_TRUE(c);
  EXPECT_TRUE(log.Contains("parameter \"Odd\" has unknown type \"colour\""));
  EXPECT_TRUE(log.Contains("unknown behaviour \"Missing\""));
  auto& o = world.CreateObject("model");
  auto* kicker = o.AddComponent<Kicker>();
  auto* anim = o.AddComponent<Animator>(c);
  EXPECT_TRUE(log.Contains("transition \"Idle\" -> \"Nowhere\" names a missing state"));
  Step();
  anim->SetTrigger("Kick");
  // One frame for the transition and 0.5 s of Kick fit well within this second, so the event, the
  // exit and the return to Idle have all happened.
  StepSeconds(1.0);
  EXPECT_EQ(kicker->kicks.size(), 1u);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter Kick", "played Kick", "exit Kick"}));
  EXPECT_EQ(anim->CurrentStateName(), "Idle");

  // Data that is not an object, or has no states, gives a null controller instead of one with
  // parts left out.
  EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::array(), "list.json"), nullptr);
  EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::object(), "empty.json"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Animator controller empty.json: no states"));
}

}  // namespace
