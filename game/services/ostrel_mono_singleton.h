#pragma once
// Base of the bridge's managers: one per service, made on first use as a
// persistent scene object named after its class, over the platform
// implementation the registry holds under "Ostrel." + tag + "Desktop".
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/core/world_serial.h"
#include "game/core/type_name.h"

namespace game::Ostrel {

// Platform implementations by class name, one table per interface base.
template <typename V>
std::map<std::string, std::function<std::unique_ptr<V>()>>& Implementations() {
  static std::map<std::string, std::function<std::unique_ptr<V>()>> table;
  return table;
}
// Enters the desktop implementations (once).
void RegisterDesktopImplementations();

namespace Extend {

class SingletonInterface {
 public:
  virtual ~SingletonInterface() = default;
  virtual void init() = 0;
};

template <typename T, typename V>
class MonoSingleton : public engine::Component, public SingletonInterface {
 public:
  // The manager; null once a manager object was destroyed (the application
  // is quitting).
  static T* Instance() {
    if (QuittingFlag()) return nullptr;
    if (T* cached = Cached().Get()) return cached;
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return nullptr;
    const auto all = world->FindObjectsOfType<T>();
    T* found = all.empty() ? nullptr : all.front();
    if (all.size() > 1) engine::Log::Error("More than 1!");
    const std::string name = ClassName();
    if (!found) {
      engine::Log::Info("Instance Name: " + name);
      engine::SceneObject* object = world->Find(name);
      if (!object) object = &world->CreateObject(name);
      found = object->template AddComponent<T>();
    }
    Cached() = found;
    found->mTag = name;
    if (auto at = found->mTag.find("Manager"); at != std::string::npos) found->mTag.erase(at, 7);
    if (!found->mInterface) {
      RegisterDesktopImplementations();
      auto& table = Implementations<V>();
      if (auto it = table.find("Ostrel." + found->mTag + "Desktop"); it != table.end())
        found->mInterface = it->second();
    }
    found->init();
    found->Object().SetPersistent();
    return found;
  }

  // The manager when one was made, else null; never makes one.
  static T* Existing() { return QuittingFlag() ? nullptr : Cached().Get(); }

  std::string mTag;
  std::unique_ptr<V> mInterface;

  // Without a platform implementation the base answers.
  void init() override {
    if (!mInterface) mInterface = std::make_unique<V>();
  }

  void OnDestroy() override {
    engine::Log::Info("OnDestroy~~~~~~~");
    QuittingFlag() = true;
  }

  // The class name without the namespaces ("ADManager").
  static std::string ClassName() {
    const std::string_view full = RawTypeName<T>();
    const auto colons = full.rfind("::");
    return std::string(colons == std::string_view::npos ? full : full.substr(colons + 2));
  }

 protected:
  V& Interface() {
    if (!mInterface) init();
    return *mInterface;
  }

 private:
  static engine::Ref<T>& Cached() {
    static engine::Ref<T> instance;
    return instance;
  }
  // Per world: a new world (a benchmark's next repetition) starts afresh.
  static bool& QuittingFlag() {
    static std::uint64_t world = 0;
    static bool quitting = false;
    const std::uint64_t serial = engine::WorldSerial(engine::World::CurrentOrNull());
    if (serial != world) {
      world = serial;
      quitting = false;
    }
    return quitting;
  }
};

}  // namespace Extend
}  // namespace game::Ostrel
