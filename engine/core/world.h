#pragma once
// The world: every scene object, the loaded scene, templates, time, the
// routine scheduler and the frame loop.
//
// Frame order of one Tick:
//  1. systems read input (the UI canvas gets pointer events first);
//  2. fixed steps for the accumulated scaled time: fixed hooks, then systems'
//     fixed step (physics steps, then dispatches its contacts), then
//     FixedStep waits;
//  3. per-frame hooks (in the order components were first enabled), then
//     routines (in the order they were started), then systems' update
//     (delayed calls and tweens);
//  4. after-frame hooks;
//  5. systems render;
//  6. end of frame: a requested scene load happens, EndOfFrame waits resume,
//     destroyed objects are removed.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

// An engine service driven by the frame loop (tweens, physics, UI, audio,
// renderer). Hooks run in the phase named, systems in the order added.
class System {
 public:
  virtual ~System() = default;
  virtual void OnInput() {}
  virtual void OnFixedStep(float /*dt*/) {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}
  // Before the objects of the old scene are destroyed.
  virtual void OnSceneUnloading() {}
};

// Progress of an asynchronous scene load.
struct SceneLoadOperation {
  std::string scene;
  float progress = 0.0f;
  bool done = false;
};

class World {
 public:
  using TemplateBuilder = std::function<void(SceneObject& root)>;
  using SceneBuilder = std::function<void(World&)>;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the static helpers (Time, look-ups) use: the last one made.
  static World& Current();
  static World* CurrentOrNull();

  // ---- Objects
  // New active object at the root of the scene, or under parent.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred: the object reads as gone at once and is removed at the end of
  // the frame, children with it.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Something was destroyed and is not yet removed (the end of the frame
  // removes it).
  bool HasPendingDestroy() const { return has_pending_destroy_; }
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }

  // ---- Templates, registered by resource path ("Prefabs/Blocks/Cube"); the
  // last path element is the template's name, and either finds it.
  void RegisterTemplate(const std::string& path, TemplateBuilder builder);
  bool HasTemplate(const std::string& path_or_name) const;
  // Builds a copy (named like the template), then runs the creation hooks of
  // its active objects. Returns nullptr (and logs) for an unknown template.
  SceneObject* Instantiate(const std::string& path_or_name, Transform* parent = nullptr);

  // ---- Scenes
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const;
  // Starts loading; the swap happens at the end of the next frame. The
  // scene-loaded event is raised after the new scene's objects are created
  // and enabled.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
  // Builds the scene at once (host start-up and tests).
  void LoadSceneNow(const std::string& name);
  const std::string& ActiveSceneName() const { return active_scene_; }
  Event<const std::string&> sceneLoaded;

  // ---- Look-ups among loaded objects, in creation order.
  template <typename T>
  T* FindObjectOfType(bool include_inactive = false) const {
    for (const auto& o : objects_) {
      if (!o->IsAlive() || (!include_inactive && !o->ActiveInHierarchy())) continue;
      for (const auto& c : o->Components()) {
        if (!c->IsAlive() || (!include_inactive && !c->Enabled())) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      }
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool include_inactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (!o->IsAlive() || (!include_inactive && !o->ActiveInHierarchy())) continue;
      for (const auto& c : o->Components()) {
        if (!c->IsAlive() || (!include_inactive && !c->Enabled())) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      }
    }
    return out;
  }
  // Active objects with the tag, in creation order.
  SceneObject* FindWithTag(const std::string& tag) const;
  std::vector<SceneObject*> FindObjectsWithTag(const std::string& tag) const;
  // First active object with the name.
  SceneObject* Find(const std::string& name) const;

  // ---- Systems
  template <typename T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    system_index_[std::type_index(typeid(T))] = &ref;
    return ref;
  }
  template <typename T>
  T* GetSystem() const {
    auto it = system_index_.find(std::type_index(typeid(T)));
    return it == system_index_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // ---- Time and the frame loop
  TimeState& GetTime() { return time_; }
  const TimeState& GetTime() const { return time_; }
  // Runs one frame of frame_seconds of real time.
  void Tick(double frame_seconds);

  // ---- Application events
  void SetFocus(bool has_focus);
  void SetPaused(bool paused);
  // Runs the quit hooks once and asks the host to stop. A non-zero exit code
  // (start-up could not go on) becomes the process's exit status.
  void Quit(int exit_code = 0);
  bool QuitRequested() const { return quit_requested_; }
  int ExitCode() const { return exit_code_; }

  // ---- Routine scheduler (used by Component)
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopRoutinesOf(const Component& owner);
  std::size_t RunningRoutineCount() const;
  long long FixedStepCount() const { return fixed_step_count_; }
  // Internal: the child awaiter starts a child routine for a parent.
  bool StartChildRoutine(RoutineState* parent, Routine::Handle child);

  // ---- Internal hooks used by SceneObject and Component
  void OnComponentAttached(Component& c);
  void OnActiveChanged(SceneObject& root_of_change);
  void OnComponentEnabledChanged(Component& c);
  void OnComponentHooksChanged(Component& c);

 private:
  struct TemplateEntry {
    std::string path;
    std::string name;
    TemplateBuilder builder;
  };

  struct PendingLoad {
    std::shared_ptr<SceneLoadOperation> op;
    long long frame;  // requested in this frame; swapped at the end of a later one
  };

  const TemplateEntry* FindTemplate(const std::string& path_or_name) const;
  void ActivateComponent(Component& c);    // create and enable as needed
  void DeactivateComponent(Component& c);  // disable, stop routines
  void RunDeferredCreation();
  void InsertUnstarted(Component& c);
  void InsertHooked(std::vector<Component*>& with_hook, Component& c, std::uint8_t kind);
  void PruneHooked(std::vector<Component*>& with_hook, std::uint8_t kind);
  // Puts c back in the lists of the hooks it wants and is not in.
  void ListWantedHooks(Component& c);
  template <typename Hook>
  void RunStartedHooks(std::vector<Component*>& with_hook, std::uint8_t kind, Hook hook);
  void RunUpdates();
  void RunLateUpdates();
  void RunFixedUpdates();
  void RunRoutines(WaitKind phase);
  void Resume(RoutineState& s);
  void Kill(RoutineState& s);
  void FinishRoutine(RoutineState& s);
  void CompactRoutines();
  void FlushDestroyed();
  void SwapScene(SceneLoadOperation& op);
  void MarkDestroyed(SceneObject& object);
  void DispatchToAll(const std::function<void(Component&)>& fn);

  std::vector<std::unique_ptr<SceneObject>> objects_;
  // Components in the order they were first enabled, one list per frame
  // hook (only the enabled ones that have it), and those not started yet: a
  // pass visits the few with work, not the thousands a scene holds (a pool's
  // waiting copies included).
  std::vector<Component*> update_hooks_, late_hooks_, fixed_hooks_, unstarted_;
  // Where the running hook pass stands in unstarted_ and in the hook list it
  // walks, where the entries it started with end in each, and the first
  // enable order it has not passed yet.
  std::size_t unstarted_cursor_ = 0, unstarted_end_ = 0;
  std::size_t hooked_cursor_ = 0, hooked_end_ = 0;
  const std::vector<Component*>* walking_ = nullptr;
  std::uint64_t pass_order_ = 0;
  bool in_hook_pass_ = false;
  // Hook kinds (Component::kHook bits) whose list holds a component that
  // went idle: pruned before the list's next pass, or at the end of the one
  // walking it.
  std::uint8_t prune_due_ = 0;
  std::uint64_t next_enable_order_ = 0;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  // Finished routines' bookkeeping, kept for the next routines.
  std::vector<std::unique_ptr<RoutineState>> spare_routines_;
  std::unique_ptr<RoutineState> NewRoutineState();
  std::vector<std::unique_ptr<System>> systems_;
  std::map<std::type_index, System*> system_index_;
  std::vector<TemplateEntry> templates_;
  std::map<std::string, SceneBuilder> scenes_;
  std::string active_scene_;
  std::vector<PendingLoad> pending_loads_;
  // Components attached while a builder ran; created when it finishes.
  std::vector<Component*> deferred_components_;
  std::vector<std::shared_ptr<LifeToken>> deferred_create_;
  TimeState time_;
  double fixed_accumulator_ = 0.0;
  long long fixed_step_count_ = 0;
  std::uint64_t next_serial_ = 1;
  int building_ = 0;  // >0 while a template or scene builder runs
  bool has_pending_destroy_ = false;
  bool quit_requested_ = false;
  int exit_code_ = 0;
  bool quit_hooks_run_ = false;
  bool routines_dirty_ = false;
};

}  // namespace engine
