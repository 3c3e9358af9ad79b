#pragma once
// The shared definition of an animation state machine: parameters, timed
// states with their events and behaviours, and the transitions between them.
// Animators play one each; it drives timing, the look may be procedural.
#include <nlohmann/json_fwd.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;

enum class AnimParamType { Trigger, Bool, Float, Int };

struct AnimParameter {
  std::string name;
  AnimParamType type = AnimParamType::Trigger;
  float default_value = 0.0f;  // bools and ints too: 0 is false
};

enum class AnimConditionMode {
  If,        // trigger set, or bool true
  IfNot,     // bool false
  Greater,   // float or int above the threshold
  Less,      // float or int below the threshold
  Equals,    // int equal to the threshold
  NotEqual,  // int different from the threshold
};

struct AnimCondition {
  std::string parameter;
  AnimConditionMode mode = AnimConditionMode::If;
  float threshold = 0.0f;
};

struct AnimTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimCondition> conditions;  // all must hold
  bool has_exit_time = false;
  float exit_time = 1.0f;               // normalised time of the source state
  float offset = 0.0f;                  // normalised time the destination starts at
  bool can_transition_to_self = false;  // for transitions from any state

  AnimTransition& When(std::string parameter);  // trigger set or bool true
  AnimTransition& WhenNot(std::string bool_parameter);
  AnimTransition& WhenGreater(std::string parameter, float threshold);
  AnimTransition& WhenLess(std::string parameter, float threshold);
  AnimTransition& WhenEquals(std::string int_parameter, int value);
  AnimTransition& WhenNotEqual(std::string int_parameter, int value);
  AnimTransition& ExitTime(float normalised);
  AnimTransition& StartAt(float normalised);
};

// Calls named handlers on the components of the animator's object (see
// AnimationEvents) when the state's normalised time passes `time`.
struct AnimEvent {
  float time = 0.0f;  // 0..1 through the state
  std::string function;
  std::string text;
  float number = 0.0f;
  int integer = 0;
};

struct AnimatorStateInfo {
  std::string_view name;
  float normalized_time = 0.0f;  // grows past 1: the whole part counts loops
  float length = 0.0f;           // seconds at speed 1
  bool loop = false;
  bool IsName(std::string_view n) const { return n == name; }
};

// Attached to a state; each animator gets its own instance.
class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&) {}
  // Each frame the state plays, after its time has advanced.
  virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&) {}
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&) {}
};

using StateBehaviourFactory = std::function<std::unique_ptr<StateBehaviour>()>;

struct AnimState {
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = false;
  float speed = 1.0f;
  std::vector<AnimEvent> events;
  std::vector<StateBehaviourFactory> behaviours;

  AnimState& AddEvent(float time, std::string function);
  AnimState& AddEvent(AnimEvent e);
  template <typename T>
  AnimState& AddBehaviour() {
    behaviours.push_back([] { return std::make_unique<T>(); });
    return *this;
  }
};

// Behaviours named in data, registered by the game at start-up.
class StateBehaviours {
 public:
  template <typename T>
  static void Register(const std::string& name) {
    Add(name, [] { return std::make_unique<T>(); });
  }
  static void Add(const std::string& name, StateBehaviourFactory factory);
  static const StateBehaviourFactory* Find(const std::string& name);
};

class AnimatorController {
 public:
  // For log lines: where the controller came from.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  AnimParameter& AddParameter(std::string name, AnimParamType type, float default_value = 0.0f);
  // The first state added is the default one until SetDefaultState.
  AnimState& AddState(std::string name, float length = 1.0f, bool loop = false, float speed = 1.0f);
  AnimTransition& AddTransition(std::string from, std::string to);
  AnimTransition& AddAnyStateTransition(std::string to);
  void SetDefaultState(std::string name) { default_state_ = std::move(name); }

  const std::deque<AnimParameter>& Parameters() const { return parameters_; }
  const std::deque<AnimState>& States() const { return states_; }
  const std::deque<AnimTransition>& Transitions() const { return transitions_; }
  const std::string& DefaultState() const;

  // From data:
  // {"parameters": [{"name", "type": "trigger|bool|float|int", "default"}],
  //  "states": [{"name", "length", "loop", "speed",
  //              "events": [{"time", "function", "text", "number", "integer"}],
  //              "behaviours": ["registered name"]}],
  //  "default": "state",
  //  "transitions": [{"from" (absent: any state), "to", "exitTime", "offset",
  //                   "conditions": [{"parameter", "mode": "if|ifNot|greater|less|equals|notEqual",
  //                                   "threshold"}]}]}
  // Unknown parts are logged and left out; nullptr only when the whole is
  // unusable (not an object, or no states).
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& data, const std::string& source);

 private:
  std::deque<AnimParameter> parameters_;
  std::deque<AnimState> states_;
  std::deque<AnimTransition> transitions_;
  std::string default_state_;
  std::string name_ = "(unnamed)";
};

}  // namespace engine
