/*
 * Runs a state machine over a shared, read-only controller, keeping the parameter values, current
 * state and time per animator. SetController turns the controller's names into indices once, so
 * that Update can work on plain vectors. Update advances the time, sends events, tells the
 * behaviours and takes at most one transition, and each state change goes through Switch. Handlers
 * called on the way may call back into the animator, so each change of state, reset or new
 * controller bumps generation_, and loops that called out compare it to know when to stop.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// A function-local static is built on first use, so handlers can be registered from other files'
// static initialisers whatever their order. All animators share it.
std::map<std::string, std::vector<AnimationEvents::Handler>>& EventRegistry() {
  static std::map<std::string, std::vector<AnimationEvents::Handler>> r;
  return r;
}

const char* TypeName(AnimParamType t) {
  switch (t) {
    case AnimParamType::Trigger: return "trigger";
    case AnimParamType::Bool: return "bool";
    case AnimParamType::Float: return "float";
    case AnimParamType::Int: return "int";
  }
  return "?";
}

// Whether the exit time was reached during this update.
bool ExitReached(bool loop, float prev, float now, float exit) {
  // Stays true on every update after the exit time, so a transition whose conditions come true
  // late can still be taken.
  if (!loop) return now >= exit;
  // Looping states pass their exit time once a loop.
  const float k = std::floor(now - exit);
  // With exit 0.75, going from 1.7 to 1.8 gives k = 1 and 1.75 > 1.7, so it is reached; the next
  // update, from 1.8 to 1.9, finds 1.75 again and says no. The test k >= 0 matters for exits past
  // 1: with exit 1.5, moving from 0 to 0.6 would otherwise match at 0.5, a loop too early.
  return k >= 0.0f && exit + k > prev;
}

// Loops of a state one update may run through before the rest is dropped.
constexpr int kMaxLoopsPerUpdate = 64;

// Stands for a parameter name already reported missing.
constexpr int kMissing = 0x7fffffff;

}  // namespace

void AnimationEvents::Add(const std::string& function, Handler handler) {
  EventRegistry()[function].push_back(std::move(handler));
}

// A handler counts as run only if it returns true; those made by Register return false for
// components of another type. SendEvents uses a result of 0 to decide whether to warn.
int AnimationEvents::Invoke(SceneObject& object, const AnimEvent& e) {
  auto& r = EventRegistry();
  auto it = r.find(e.function);
  if (it == r.end()) return 0;
  int ran = 0;
  // Index loops: handlers may add components or handlers.
  for (std::size_t i = 0; i < object.Components().size(); ++i) {
    Component& c = *object.Components()[i];
    if (!c.IsActiveAndEnabled()) continue;
    for (std::size_t h = 0; h < it->second.size(); ++h)
      if (it->second[h](c, e)) ++ran;
  }
  return ran;
}

Animator::~Animator() = default;

// This is 32-bit FNV-1a. The bytes are read as unsigned so that non-ASCII names hash alike on
// every platform, and the result may be negative as an int.
int Animator::StringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char ch : name) {
    h ^= ch;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Leaves the old state without calling its exit behaviours. The speed and the list of warnings
// already given are kept.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  params_.clear();
  transitions_.clear();
  behaviours_.clear();
  event_order_.clear();
  default_state_ = -1;
  current_ = -1;
  time_ = 0.0f;
  ++generation_;
  if (!controller_) return;
  const AnimatorController& c = *controller_;
  const std::string& owner = c.Name();

  for (const AnimParameter& p : c.Parameters())
    params_.push_back({StringToHash(p.name), p.type, p.default_value, p.default_value});
  for (const AnimState& s : c.States()) {
    // Events in time order, worked out once rather than every frame.
    auto& order = event_order_.emplace_back();
    for (std::size_t i = 0; i < s.events.size(); ++i) order.push_back(static_cast<int>(i));
    // The sort is stable, so events at the same time are sent in the order the controller lists
    // them.
    std::stable_sort(order.begin(), order.end(), [&s](int a, int b) {
      return s.events[static_cast<std::size_t>(a)].time < s.events[static_cast<std::size_t>(b)].time;
    });
    // Each animator makes its own behaviour objects, so animators sharing a controller don't share
    // behaviour state. Empty factories and null results are skipped.
    auto& list = behaviours_.emplace_back();
    for (const auto& make : s.behaviours)
      if (auto b = make ? make() : nullptr) list.push_back(std::move(b));
    // Written as a negation so that a NaN length is caught too. Update doesn't divide by such a
    // length.
    if (!(s.length > 0.0f))
      Log::WarningF("Animator controller \"{}\": state \"{}\" has length {}; it ends at once", owner, s.name, s.length);
  }
  default_state_ = FindState(c.DefaultState());
  // A controller with no states keeps -1 here, and Update then does nothing.
  if (default_state_ < 0 && !c.States().empty()) {
    Log::ErrorF("Animator controller \"{}\": default state \"{}\" does not exist; using \"{}\"", owner,
                c.DefaultState(), c.States().front().name);
    default_state_ = 0;
  }
  for (const AnimTransition& t : c.Transitions()) {
    ResolvedTransition r{t.from.empty() ? -1 : FindState(t.from),
                         FindState(t.to),
                         {},
                         t.has_exit_time,
                         t.exit_time,
                         t.offset,
                         t.can_transition_to_self};
    // -1 in r.from means either any state or a name not found; only the empty t.from tells them
    // apart. Without this check a misspelt source state would become a transition from any state.
    if ((!t.from.empty() && r.from < 0) || r.to < 0) {
      Log::ErrorF("Animator controller \"{}\": transition \"{}\" -> \"{}\" names a missing state; left out", owner,
                  t.from, t.to);
      continue;
    }
    // With nothing to wait for, it would fire on every update in which it was looked at.
    if (!t.has_exit_time && t.conditions.empty()) {
      Log::ErrorF(
          "Animator controller \"{}\": transition \"{}\" -> \"{}\" has neither conditions nor an exit time; left out",
          owner, t.from, t.to);
      continue;
    }
    for (const AnimCondition& cond : t.conditions) {
      int index = -1;
      const int hash = StringToHash(cond.parameter);
      for (std::size_t i = 0; i < params_.size(); ++i)
        if (params_[i].hash == hash) index = static_cast<int>(i);
      if (index < 0)
        Log::ErrorF(
            "Animator controller \"{}\": transition \"{}\" -> \"{}\" tests unknown parameter \"{}\"; it never fires",
            owner, t.from, t.to, cond.parameter);
      // An unknown parameter is kept as index -1, which makes ConditionsHold fail. Dropping the
      // condition instead would let the transition fire on the remaining ones.
      r.conditions.push_back({index, cond.mode, cond.threshold});
    }
    transitions_.push_back(std::move(r));
  }
}

std::string Animator::OwnerName() const {
  // The constructor can call SetController before the component has an object, so messages name
  // the controller until OnCreate has run.
  if (attached_) return Object().Name();
  return controller_ ? "controller " + controller_->Name() : std::string("(no controller)");
}

void Animator::OnCreate() { attached_ = true; }

// ---------------------------------------------------------------- Parameters

const Animator::Param* Animator::FindParam(int id, AnimParamType type, const char* what) const {
  if (id == kMissing) return nullptr;  // already told
  for (const Param& p : params_) {
    if (p.hash != id) continue;
    if (p.type == type) return &p;
    // The getters are const but still have to log; the cast lets WarnOnce change warned_ and
    // nothing else.
    const_cast<Animator*>(this)->WarnOnce(
        fmt::format("Animator on \"{}\": {} used on a {} parameter", OwnerName(), what, TypeName(p.type)));
    return nullptr;
  }
  const_cast<Animator*>(this)->WarnOnce(
      fmt::format("Animator on \"{}\": {} of a parameter it does not have (hash {})", OwnerName(), what, id));
  return nullptr;
}

Animator::Param* Animator::FindParam(int id, AnimParamType type, const char* what) {
  return const_cast<Param*>(static_cast<const Animator*>(this)->FindParam(id, type, what));
}

// Checks the name first because the look-up by hash could only report a number. kMissing then
// makes FindParam return null without a second warning.
int Animator::Id(std::string_view name) const {
  if (HasParameter(name)) return StringToHash(name);
  const_cast<Animator*>(this)->WarnOnce(
      fmt::format("Animator on \"{}\": no parameter named \"{}\"", OwnerName(), name));
  return kMissing;
}

bool Animator::HasParameter(std::string_view name) const {
  const int h = StringToHash(name);
  return std::any_of(params_.begin(), params_.end(), [h](const Param& p) { return p.hash == h; });
}

void Animator::SetTrigger(int id) {
  if (Param* p = FindParam(id, AnimParamType::Trigger, "SetTrigger")) p->value = 1.0f;
}
void Animator::ResetTrigger(int id) {
  if (Param* p = FindParam(id, AnimParamType::Trigger, "ResetTrigger")) p->value = 0.0f;
}
bool Animator::IsTriggerSet(int id) const {
  const Param* p = FindParam(id, AnimParamType::Trigger, "IsTriggerSet");
  return p && p->value != 0.0f;
}
void Animator::SetBool(int id, bool v) {
  if (Param* p = FindParam(id, AnimParamType::Bool, "SetBool")) p->value = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(int id) const {
  const Param* p = FindParam(id, AnimParamType::Bool, "GetBool");
  return p && p->value != 0.0f;
}
void Animator::SetFloat(int id, float v) {
  if (Param* p = FindParam(id, AnimParamType::Float, "SetFloat")) p->value = v;
}
float Animator::GetFloat(int id) const {
  const Param* p = FindParam(id, AnimParamType::Float, "GetFloat");
  return p ? p->value : 0.0f;
}
// All parameter types share one float, so integers are exact only up to 16777216 in size; 16777217
// would read back as 16777216.
void Animator::SetInteger(int id, int v) {
  if (Param* p = FindParam(id, AnimParamType::Int, "SetInteger")) p->value = static_cast<float>(v);
}
int Animator::GetInteger(int id) const {
  const Param* p = FindParam(id, AnimParamType::Int, "GetInteger");
  return p ? static_cast<int>(p->value) : 0;
}

// -------------------------------------------------------------------- States

int Animator::FindState(std::string_view name) const {
  if (!controller_) return -1;
  const auto& states = controller_->States();
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& Animator::CurrentStateName() const {
  static const std::string none;
  // Until the first update enters it, the default state is already reported as current.
  const int s = current_ >= 0 ? current_ : default_state_;
  return s >= 0 ? controller_->States()[static_cast<std::size_t>(s)].name : none;
}

AnimatorStateInfo Animator::CurrentState() const {
  AnimatorStateInfo info;
  const int s = current_ >= 0 ? current_ : default_state_;
  if (s < 0) return info;
  const AnimState& st = controller_->States()[static_cast<std::size_t>(s)];
  info.name = st.name;
  info.normalized_time = current_ >= 0 ? time_ : 0.0f;
  info.length = st.length;
  info.loop = st.loop;
  return info;
}

void Animator::SetSpeed(float speed) {
  // The negated test also rejects NaN. Zero is allowed and holds the time still, though
  // transitions are still tested and a state without a positive length still ends.
  if (!(speed >= 0.0f) || !std::isfinite(speed)) {
    Log::ErrorF("Animator on \"{}\": speed {} must be zero or more; using 0", OwnerName(), speed);
    speed = 0.0f;
  }
  speed_ = speed;
}

void Animator::Play(std::string_view state, float normalized_time) {
  const int s = FindState(state);
  if (s < 0) {
    WarnOnce(fmt::format("Animator on \"{}\": no state named \"{}\" to play", OwnerName(), state));
    return;
  }
  // Playing the state that is already current also exits and enters it again.
  Switch(s, normalized_time);
}

// No exit behaviours run here. The bumped generation stops an Update or Switch further up the call
// stack from going on with the old state.
void Animator::ResetToDefault() {
  for (Param& p : params_) p.value = p.default_value;
  current_ = -1;
  time_ = 0.0f;
  ++generation_;
}

void Animator::Switch(int state, float normalized_time) {
  const unsigned before = generation_;
  if (current_ >= 0) {
    // Taken before current_ changes, so exit behaviours get the outgoing state and its last time.
    const AnimatorStateInfo info = CurrentState();
    auto& list = behaviours_[static_cast<std::size_t>(current_)];
    for (std::size_t i = 0; i < list.size() && generation_ == before; ++i) list[i]->OnStateExit(*this, info);
    if (generation_ != before) return;  // an exit handler moved elsewhere
  }
  // State and time are set before the enter behaviours run, so they see the new state. If one of
  // them calls Play, that nested Switch bumps generation_ past mine and the rest of this list is
  // skipped.
  current_ = state;
  time_ = normalized_time;
  const unsigned mine = ++generation_;
  const AnimatorStateInfo info = CurrentState();
  auto& list = behaviours_[static_cast<std::size_t>(state)];
  for (std::size_t i = 0; i < list.size() && generation_ == mine; ++i) list[i]->OnStateEnter(*this, info);
}

void Animator::Enter() { Switch(default_state_, 0.0f); }

// All conditions must hold. An empty list holds too, which is what lets a transition with only an
// exit time fire.
bool Animator::ConditionsHold(const ResolvedTransition& t) const {
  for (const ResolvedCondition& c : t.conditions) {
    if (c.param < 0) return false;
    const Param& p = params_[static_cast<std::size_t>(c.param)];
    bool ok = false;
    switch (c.mode) {
      case AnimConditionMode::If: ok = p.value != 0.0f; break;
      case AnimConditionMode::IfNot: ok = p.value == 0.0f; break;
      case AnimConditionMode::Greater: ok = p.value > c.threshold; break;
      case AnimConditionMode::Less: ok = p.value < c.threshold; break;
      case AnimConditionMode::Equals: ok = p.value == c.threshold; break;
      case AnimConditionMode::NotEqual: ok = p.value != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::SendEvents(int state, float from, float to) {
  const AnimState& s = controller_->States()[static_cast<std::size_t>(state)];
  if (s.events.empty() || !(to > from)) return;
  const std::vector<int>& order = event_order_[static_cast<std::size_t>(state)];
  const unsigned gen = generation_;
  const float first_loop = s.loop ? std::floor(from) : 0.0f;
  // Limits the work after a huge step: from 0.5 to 100.5 only loops 0 to 64 are walked, and later
  // events are dropped.
  const float last_loop = s.loop ? std::min(std::floor(to), first_loop + kMaxLoopsPerUpdate) : 0.0f;
  for (float k = first_loop; k <= last_loop; k += 1.0f) {
    for (const int index : order) {
      const AnimEvent* e = &s.events[static_cast<std::size_t>(index)];
      const float at = k + e->time;
      if (at < from || at >= to) continue;
      eventSent.Raise(*e);
      // Runs even if an eventSent listener has just changed the state; the generation is compared
      // only after both have had the event.
      const int ran = attached_ ? AnimationEvents::Invoke(Object(), *e) : 0;
      if (ran == 0 && eventSent.Empty())
        WarnOnce(fmt::format("Animator on \"{}\": event \"{}\" of state \"{}\" has no handler", OwnerName(),
                             e->function, s.name));
      if (generation_ != gen) return;  // a handler changed the state
    }
  }
}

void Animator::Update(float dt) {
  if (!controller_ || default_state_ < 0) return;
  // The default state is entered even when dt is 0. An enter behaviour may reset the animator, so
  // current_ is tested again below.
  if (current_ < 0) Enter();
  if (!(dt > 0.0f) || current_ < 0) return;
  const unsigned gen = generation_;
  const int state = current_;
  const AnimState& s = controller_->States()[static_cast<std::size_t>(state)];
  const float prev = time_;
  // Time counts in state lengths and isn't wrapped: 0.5 s of a 2 s state at normal speed adds
  // 0.25, and 2.25 is a quarter into the third loop. A state without a positive length gains a
  // whole length per update.
  time_ += s.length > 0.0f ? dt * speed_ * s.speed / s.length : 1.0f;
  SendEvents(state, prev, time_);
  // An event handler moved to another state, so the local state and prev no longer describe the
  // current one.
  if (generation_ != gen) return;

  const AnimatorStateInfo info = CurrentState();
  auto& list = behaviours_[static_cast<std::size_t>(state)];
  for (std::size_t i = 0; i < list.size() && generation_ == gen; ++i) list[i]->OnStateUpdate(*this, info);
  if (generation_ != gen) return;

  for (int pass = 0; pass < 2; ++pass) {
    for (const ResolvedTransition& t : transitions_) {
      if (pass == 0 ? t.from != -1 : t.from != state) continue;
      // Without this, an any-state transition whose conditions stay true would restart its own
      // target on every update. A state's own transition to itself needs no such flag.
      if (t.from == -1 && t.to == state && !t.to_self) continue;
      if (t.has_exit_time && !ExitReached(s.loop, prev, time_, t.exit_time)) continue;
      if (!ConditionsHold(t)) continue;
      // Triggers are used up only by the transition taken; one that fails another condition leaves
      // them set. The indices can't be -1 here, since ConditionsHold has passed.
      for (const ResolvedCondition& c : t.conditions)
        if (params_[static_cast<std::size_t>(c.param)].type == AnimParamType::Trigger)
          params_[static_cast<std::size_t>(c.param)].value = 0.0f;
      // Comes after the triggers are cleared, so a trigger set by an exit or enter behaviour
      // survives for the next update.
      Switch(t.to, t.offset);
      return;
    }
  }
}

void Animator::OnUpdate() {
  const TimeState& t = GetWorld().GetTime();
  Update(unscaled_ ? t.unscaled_delta_time : t.delta_time);
}

void Animator::OnDisable() {
  // Enabled but disabled: the object went inactive, as a pooled object does.
  if (Enabled() && !keep_state_on_disable_) ResetToDefault();
}

void Animator::WarnOnce(const std::string& text) {
  // Compares whole messages, so the same problem is logged once per animator while a different
  // name or parameter still gets its own line.
  if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
  warned_.push_back(text);
  Log::Warning(text);
}

}  // namespace engine
