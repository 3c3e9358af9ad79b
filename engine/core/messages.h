#pragma once
// Messages to scene objects by object name and method name with one text
// argument: how a host outside the game (the store application around it)
// answers. Handlers are registered explicitly per component type and method
// name; nothing is found by reflection.
//
// Send delivers at once. Post queues a message for a later frame: it is
// delivered at the start of that frame, before input, on the main thread,
// the way a host's answers arrive between frames.
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class Messages final : public System {
 public:
  using Handler = std::function<void(Component&, const std::string&)>;

  // The world's message queue, added on first use.
  static Messages& Of(World& world);

  // Registers T::method as the handler of method_name for every component
  // of type T. Registering again replaces the handler.
  template <typename T>
  static void Register(const std::string& method_name, void (T::*method)(const std::string&)) {
    Handlers()[{std::type_index(typeid(T)), method_name}] = [method](Component& c, const std::string& arg) {
      (static_cast<T&>(c).*method)(arg);
    };
  }

  // Calls method on every live, enabled component of the first active
  // object named object_name that has a handler for it. False, with one
  // warning, when there is no such object or no component handles it.
  bool Send(const std::string& object_name, const std::string& method, const std::string& arg);
  // Delivered delay_frames frames from now (at least the next frame).
  void Post(std::string object_name, std::string method, std::string arg, int delay_frames = 1);
  std::size_t PendingCount() const { return queue_.size(); }

  explicit Messages(World& world) : world_(world) {}
  void OnInput() override;

 private:
  struct Pending {
    long long frame;
    std::string object;
    std::string method;
    std::string arg;
  };
  static std::map<std::pair<std::type_index, std::string>, Handler>& Handlers();

  World& world_;
  std::vector<Pending> queue_;
};

}  // namespace engine
