#pragma once
// Base of every manager: one component per type, found or created on first
// use and living for the whole process on the persistent tree.
#include <cstdint>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/core/world_serial.h"
#include "game/core/type_name.h"

namespace game {

// Start-up registry access, defined with the splash screen.
void RegisterSingletonObject(engine::SceneObject& object);

template <typename T>
class KESTO_OSTREL_Singleton : public engine::Component {
 public:
  // The one manager of type T: the first active one among the loaded
  // objects, or a new one on its own object that survives scene loads.
  // Never null: a caller that must not create the manager uses Existing().
  static T& Instance() {
    std::lock_guard lock(Lock());
    T* cached = Cached().Get();
    if (!cached) {
      engine::World& world = engine::World::Current();
      cached = world.FindObjectOfType<T>();
      Cached() = cached;
      const auto all = world.FindObjectsOfType<T>();
      if (all.size() > 1) {
        engine::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the "
            "scene might fix it.");
      } else if (!cached) {
        engine::SceneObject& object = world.CreateObject("(singleton) " + FullTypeName<T>());
        object.SetPersistent();
        // The creation step runs inside AddComponent, still under the lock
        // (it is re-entrant).
        cached = object.template AddComponent<T>();
        Cached() = cached;
        engine::Log::InfoF("[Singleton] An instance of {} is needed in the scene, so '{}' was created.",
                           FullTypeName<T>(), object.Name());
      }
    }
    return *cached;
  }

  // The manager when one exists, else null; never creates one.
  static T* Existing() {
    std::lock_guard lock(Lock());
    T* cached = Cached().Get();
    if (cached) return cached;
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return nullptr;
    cached = world->FindObjectOfType<T>();
    Cached() = cached;
    return cached;
  }

  void OnCreate() override { SingletonCreationStep(); }

 protected:
  // The base creation step; managers that override OnCreate call it first.
  void SingletonCreationStep() {
    if (Created()) {
      // A second instance removes its own object (at the end of the frame)
      // and is not entered in the start-up registry, which would otherwise
      // never empty.
      GetWorld().Destroy(Object());
      return;
    }
    Created() = true;
    RegisterSingletonObject(Object());
  }

 private:
  static engine::Ref<T>& Cached() {
    static engine::Ref<T> instance;
    return instance;
  }
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex m;
    return m;
  }
  // Per world: a new world (a benchmark's next repetition) starts without
  // its managers.
  static bool& Created() {
    static std::uint64_t world = 0;
    static bool created = false;
    const std::uint64_t serial = engine::WorldSerial(engine::World::CurrentOrNull());
    if (serial != world) {
      world = serial;
      created = false;
    }
    return created;
  }
};

}  // namespace game
