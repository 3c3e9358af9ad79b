/*
 * Builds an animator controller either through chained calls in code or from a JSON document, and
 * keeps a table that maps behaviour names to factories. FromJson runs through the same Add methods
 * that code callers use, so both routes fill the same lists of parameters, states and transitions.
 * It reads states before transitions and copies behaviour factories out of the table as it goes,
 * so a behaviour must be registered before a controller naming it is loaded. Nothing is played
 * here; the result is a description.
 */
#include "engine/anim/animator_controller.h"

#include <nlohmann/json.hpp>

#include <map>

#include "engine/core/log.h"

namespace engine {

namespace {

// The map is built on the first call, so registering from another file's static initialiser works
// whatever the initialisation order.
std::map<std::string, StateBehaviourFactory>& BehaviourRegistry() {
  static std::map<std::string, StateBehaviourFactory> r;
  return r;
}

// Falls back when the key is absent, null or of a type that will not convert: "loop": 1 gives the
// fallback, since a bool needs a JSON true or false. No log line is written.
template <typename T>
T Get(const nlohmann::json& j, const char* key, T fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  try {
    return it->get<T>();
  } catch (const nlohmann::json::exception&) {
    return fallback;
  }
}

}  // namespace

AnimTransition& AnimTransition::When(std::string parameter) {
  conditions.push_back({std::move(parameter), AnimConditionMode::If, 0.0f});
  return *this;
}
AnimTransition& AnimTransition::WhenNot(std::string bool_parameter) {
  conditions.push_back({std::move(bool_parameter), AnimConditionMode::IfNot, 0.0f});
  return *this;
}
AnimTransition& AnimTransition::WhenGreater(std::string parameter, float threshold) {
  conditions.push_back({std::move(parameter), AnimConditionMode::Greater, threshold});
  return *this;
}
AnimTransition& AnimTransition::WhenLess(std::string parameter, float threshold) {
  conditions.push_back({std::move(parameter), AnimConditionMode::Less, threshold});
  return *this;
}
// Thresholds are floats for every mode, so the int is converted; whole numbers up to 16,777,216
// either side of zero survive exactly.
AnimTransition& AnimTransition::WhenEquals(std::string int_parameter, int value) {
  conditions.push_back({std::move(int_parameter), AnimConditionMode::Equals, static_cast<float>(value)});
  return *this;
}
AnimTransition& AnimTransition::WhenNotEqual(std::string int_parameter, int value) {
  conditions.push_back({std::move(int_parameter), AnimConditionMode::NotEqual, static_cast<float>(value)});
  return *this;
}
// Sets the flag as well as the time, because exit_time already holds 1.0 by default and cannot
// itself show that an exit time was asked for.
AnimTransition& AnimTransition::ExitTime(float normalised) {
  has_exit_time = true;
  exit_time = normalised;
  return *this;
}
AnimTransition& AnimTransition::StartAt(float normalised) {
  offset = normalised;
  return *this;
}

AnimState& AnimState::AddEvent(float time, std::string function) {
  AnimEvent e;
  e.time = time;
  e.function = std::move(function);
  return AddEvent(std::move(e));
}

// Events stay in the order they were added; they are not sorted by time.
AnimState& AnimState::AddEvent(AnimEvent e) {
  events.push_back(std::move(e));
  return *this;
}

// Adding a name again replaces its factory in the same map slot, so a pointer from an earlier Find
// then sees the new one.
void StateBehaviours::Add(const std::string& name, StateBehaviourFactory factory) {
  BehaviourRegistry()[name] = std::move(factory);
}

// The pointer refers into the map, whose entries do not move when others are added. Null means the
// name is not registered.
const StateBehaviourFactory* StateBehaviours::Find(const std::string& name) {
  auto& r = BehaviourRegistry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : &it->second;
}

// The list is a deque, so the returned reference stays valid while more are added at the end; a
// vector could move its elements. AddState and AddTransition rely on the same property.
AnimParameter& AnimatorController::AddParameter(std::string name, AnimParamType type, float default_value) {
  parameters_.push_back({std::move(name), type, default_value});
  return parameters_.back();
}

AnimState& AnimatorController::AddState(std::string name, float length, bool loop, float speed) {
  AnimState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.speed = speed;
  states_.push_back(std::move(s));
  return states_.back();
}

AnimTransition& AnimatorController::AddTransition(std::string from, std::string to) {
  AnimTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  transitions_.push_back(std::move(t));
  return transitions_.back();
}

AnimTransition& AnimatorController::AddAnyStateTransition(std::string to) { return AddTransition("", std::move(to)); }

// Returns a reference, so the case without states needs a static empty string to refer to.
const std::string& AnimatorController::DefaultState() const {
  static const std::string none;
  if (!default_state_.empty()) return default_state_;
  return states_.empty() ? none : states_.front().name;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& data,
                                                                 const std::string& source) {
  if (!data.is_object()) {
    Log::ErrorF("Animator controller {}: not a JSON object", source);
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  c->SetName(source);
  for (const auto& p : data.value("parameters", nlohmann::json::array())) {
    const std::string name = Get<std::string>(p, "name", "");
    const std::string type = Get<std::string>(p, "type", "");
    AnimParamType t;
    if (type == "trigger")
      t = AnimParamType::Trigger;
    else if (type == "bool")
      t = AnimParamType::Bool;
    else if (type == "float")
      t = AnimParamType::Float;
    else if (type == "int")
      t = AnimParamType::Int;
    else {
      Log::ErrorF("Animator controller {}: parameter \"{}\" has unknown type \"{}\"; left out", source, name, type);
      continue;
    }
    // Every type keeps its default as a float: true becomes 1.0, the number 3 becomes 3.0, and a
    // string or missing value leaves 0.
    float def = 0.0f;
    if (auto it = p.find("default"); it != p.end() && (it->is_number() || it->is_boolean()))
      def = it->is_boolean() ? (it->get<bool>() ? 1.0f : 0.0f) : it->get<float>();
    c->AddParameter(name, t, def);
  }
  for (const auto& s : data.value("states", nlohmann::json::array())) {
    AnimState& st = c->AddState(Get<std::string>(s, "name", ""), Get<float>(s, "length", 1.0f),
                                Get<bool>(s, "loop", false), Get<float>(s, "speed", 1.0f));
    for (const auto& e : s.value("events", nlohmann::json::array())) {
      AnimEvent ev;
      ev.time = Get<float>(e, "time", 0.0f);
      ev.function = Get<std::string>(e, "function", "");
      ev.text = Get<std::string>(e, "text", "");
      ev.number = Get<float>(e, "number", 0.0f);
      ev.integer = Get<int>(e, "integer", 0);
      st.AddEvent(std::move(ev));
    }
    for (const auto& b : s.value("behaviours", nlohmann::json::array())) {
      const std::string name = b.is_string() ? b.get<std::string>() : std::string();
      // The factory is copied into the state, so registering the name again later does not alter a
      // controller already loaded.
      if (const StateBehaviourFactory* f = StateBehaviours::Find(name))
        st.behaviours.push_back(*f);
      else
        Log::ErrorF("Animator controller {}: state \"{}\" names unknown behaviour \"{}\"", source, st.name, name);
    }
  }
  if (c->States().empty()) {
    Log::ErrorF("Animator controller {}: no states", source);
    return nullptr;
  }
  // The name is stored as given, without a lookup among the states. If it is absent, DefaultState
  // answers with the first state read.
  if (auto it = data.find("default"); it != data.end() && it->is_string()) c->SetDefaultState(it->get<std::string>());
  for (const auto& t : data.value("transitions", nlohmann::json::array())) {
    AnimTransition& tr = c->AddTransition(Get<std::string>(t, "from", ""), Get<std::string>(t, "to", ""));
    // Read without Get so that an absent key leaves has_exit_time false; a fallback number would
    // switch the exit time on.
    if (auto it = t.find("exitTime"); it != t.end() && it->is_number()) tr.ExitTime(it->get<float>());
    tr.offset = Get<float>(t, "offset", 0.0f);
    tr.can_transition_to_self = Get<bool>(t, "toSelf", false);
    for (const auto& cond : t.value("conditions", nlohmann::json::array())) {
      const std::string mode = Get<std::string>(cond, "mode", "if");
      AnimCondition ac{Get<std::string>(cond, "parameter", ""), AnimConditionMode::If,
                       Get<float>(cond, "threshold", 0.0f)};
      if (mode == "if")
        ac.mode = AnimConditionMode::If;
      else if (mode == "ifNot")
        ac.mode = AnimConditionMode::IfNot;
      else if (mode == "greater")
        ac.mode = AnimConditionMode::Greater;
      else if (mode == "less")
        ac.mode = AnimConditionMode::Less;
      else if (mode == "equals")
        ac.mode = AnimConditionMode::Equals;
      else if (mode == "notEqual")
        ac.mode = AnimConditionMode::NotEqual;
      else {
        Log::ErrorF("Animator controller {}: condition mode \"{}\" unknown; the transition to \"{}\" never fires",
                    source, mode, tr.to);
        // Since all conditions must hold, leaving this one out would let the transition fire more
        // easily than the data asked.
        tr.conditions.push_back({"", AnimConditionMode::If, 0.0f});  // an unknown parameter holds never
        continue;
      }
      tr.conditions.push_back(std::move(ac));
    }
  }
  return c;
}

}  // namespace engine
