#pragma once
// Plays an animator controller on its object, in scaled frame time unless
// told otherwise. Each frame: the state's time advances (speed x state
// speed / length), events passed on the way are sent, behaviours are told the
// new time, then the first transition whose conditions hold is taken
// (transitions from any state first, then the state's own, in the order they
// were added). Triggers stay set until a transition uses them or they are
// reset.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {

// Named animation event handlers of component types, an explicit registry
// in place of looking methods up by name.
class AnimationEvents {
 public:
  template <typename C>
  static void Register(const std::string& function, void (C::*method)()) {
    Add(function, [method](Component& c, const AnimEvent&) {
      if (auto* t = dynamic_cast<C*>(&c)) {
        (t->*method)();
        return true;
      }
      return false;
    });
  }
  template <typename C>
  static void Register(const std::string& function, void (C::*method)(const AnimEvent&)) {
    Add(function, [method](Component& c, const AnimEvent& e) {
      if (auto* t = dynamic_cast<C*>(&c)) {
        (t->*method)(e);
        return true;
      }
      return false;
    });
  }
  using Handler = std::function<bool(Component&, const AnimEvent&)>;
  static void Add(const std::string& function, Handler handler);
  // Calls the event's handlers on the enabled components of the object;
  // returns how many ran.
  static int Invoke(SceneObject& object, const AnimEvent& e);
};

class Animator final : public Component {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }
  ~Animator() override;

  // Starts over in the default state with default parameters.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* Controller() const { return controller_.get(); }

  // Parameters by name or by StringToHash of the name. Unknown names and
  // wrong types are logged and ignored.
  static int StringToHash(std::string_view name);
  void SetTrigger(std::string_view name) { SetTrigger(Id(name)); }
  void ResetTrigger(std::string_view name) { ResetTrigger(Id(name)); }
  void SetBool(std::string_view name, bool v) { SetBool(Id(name), v); }
  void SetFloat(std::string_view name, float v) { SetFloat(Id(name), v); }
  void SetInteger(std::string_view name, int v) { SetInteger(Id(name), v); }
  bool GetBool(std::string_view name) const { return GetBool(Id(name)); }
  float GetFloat(std::string_view name) const { return GetFloat(Id(name)); }
  int GetInteger(std::string_view name) const { return GetInteger(Id(name)); }
  bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(Id(name)); }
  void SetTrigger(int id);
  void ResetTrigger(int id);
  void SetBool(int id, bool v);
  void SetFloat(int id, float v);
  void SetInteger(int id, int v);
  bool GetBool(int id) const;
  float GetFloat(int id) const;
  int GetInteger(int id) const;
  bool IsTriggerSet(int id) const;
  bool HasParameter(std::string_view name) const;

  // Jumps to a state at once (exit and enter behaviours run inside the call).
  void Play(std::string_view state, float normalized_time = 0.0f);
  // Back to the default state and parameters; the default state is entered
  // at the next update.
  void ResetToDefault();

  const std::string& CurrentStateName() const;
  float NormalizedTime() const { return time_; }
  AnimatorStateInfo CurrentState() const;
  bool IsInState(std::string_view name) const { return CurrentStateName() == name; }

  float Speed() const { return speed_; }
  void SetSpeed(float speed);
  bool UnscaledTime() const { return unscaled_; }
  void SetUnscaledTime(bool unscaled) { unscaled_ = unscaled; }
  // Deactivating the object resets the animator unless this is set.
  void SetKeepStateOnDisable(bool keep) { keep_state_on_disable_ = keep; }

  // Advances by dt seconds; OnUpdate calls it with the frame time.
  void Update(float dt);

  // Raised for every event the animator sends, handled or not.
  Event<const AnimEvent&> eventSent;

  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  struct Param {
    int hash;
    AnimParamType type;
    float value;
    float default_value;
  };
  struct ResolvedCondition {
    int param;  // index into params_
    AnimConditionMode mode;
    float threshold;
  };
  struct ResolvedTransition {
    int from;  // -1: any state
    int to;
    std::vector<ResolvedCondition> conditions;
    bool has_exit_time;
    float exit_time;
    float offset;
    bool to_self;
  };

  Param* FindParam(int id, AnimParamType type, const char* what);
  const Param* FindParam(int id, AnimParamType type, const char* what) const;
  int FindState(std::string_view name) const;
  void Switch(int state, float normalized_time);
  void Enter();
  bool ConditionsHold(const ResolvedTransition& t) const;
  void SendEvents(int state, float from, float to);
  void WarnOnce(const std::string& text);
  std::string OwnerName() const;
  // The hash of a parameter name; logs the name when there is no such
  // parameter (the hash look-up then stays quiet).
  int Id(std::string_view name) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Param> params_;
  std::vector<ResolvedTransition> transitions_;
  std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours_;  // per state
  std::vector<std::vector<int>> event_order_;                             // per state, by time
  int default_state_ = -1;
  int current_ = -1;  // -1: the default state is entered at the next update
  float time_ = 0.0f;
  float speed_ = 1.0f;
  unsigned generation_ = 0;  // bumped by every state change
  bool unscaled_ = false;
  bool keep_state_on_disable_ = false;
  bool attached_ = false;  // created on an object
  std::vector<std::string> warned_;
};

}  // namespace engine
