/*
 * Delivers text messages to a scene object's components by object and method name, at once with
 * Send or frames later with Post. Post queues the message and OnInput sends those that are due.
 * Handlers sit in a process-wide table keyed by component type and method, while the queue belongs
 * to one Messages.
 */
#include "engine/core/messages.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

Messages& Messages::Of(World& world) {
  if (auto* m = world.GetSystem<Messages>()) return *m;
  return world.AddSystem(std::make_unique<Messages>(world));
}

std::map<std::pair<std::type_index, std::string>, Messages::Handler>& Messages::Handlers() {
  static std::map<std::pair<std::type_index, std::string>, Handler> handlers;
  return handlers;
}

bool Messages::Send(const std::string& object_name, const std::string& method, const std::string& arg) {
  SceneObject* target = world_.Find(object_name);
  if (!target) {
    Log::WarningF("Message {}.{}(\"{}\"): no object named {}", object_name, method, arg, object_name);
    return false;
  }
  // The handlers to call are taken first: a handler may add or remove
  // components of the target.
  std::vector<std::pair<Ref<Component>, const Handler*>> calls;
  for (const auto& c : target->Components()) {
    if (!c->IsAlive() || !c->Enabled()) continue;
    const Component& comp = *c;
    // typeid on a reference gives the component's dynamic type, and the lookup is exact: a handler
    // stored under a base type is not found for a derived one.
    auto it = Handlers().find({std::type_index(typeid(comp)), method});
    if (it != Handlers().end()) calls.emplace_back(Ref<Component>(c.get()), &it->second);
  }
  if (calls.empty()) {
    Log::WarningF("Message {}.{}(\"{}\"): nothing on {} handles {}", object_name, method, arg, object_name, method);
    return false;
  }
  for (auto& [comp, handler] : calls)
    if (comp) (*handler)(*comp.Get(), arg);
  return true;
}

void Messages::Post(std::string object_name, std::string method, std::string arg, int delay_frames) {
  const long long now = world_.GetTime().frame_count;
  // A delay of 0 or less counts as 1: posted in frame 10, the message is due in frame 11.
  queue_.push_back({now + std::max(1, delay_frames), std::move(object_name), std::move(method), std::move(arg)});
}

void Messages::OnInput() {
  if (queue_.empty()) return;
  // OnInput runs inside the frame being counted, so frame_count is already
  // this frame's number.
  const long long now = world_.GetTime().frame_count;
  // Due messages leave the queue before any is sent, because a handler may Post and change queue_
  // during the walk.
  std::vector<Pending> due;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->frame <= now) {
      due.push_back(std::move(*it));
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Pending& p : due) Send(p.object, p.method, p.arg);
}

}  // namespace engine
