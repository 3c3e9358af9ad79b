#include "engine/core/world.h"
#include "engine/core/world_serial.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace engine {
namespace {
World* g_current = nullptr;

// Serials of the worlds alive now (few: one, or two while a test swaps them).
struct LiveWorld {
  const World* world;
  std::uint64_t serial;
};
std::vector<LiveWorld>& LiveWorlds() {
  static std::vector<LiveWorld> live;
  return live;
}
// Waits that end "at" a time also end a hair early, so float frame times
// that sum to just under the target do not cost a frame.
constexpr double kTimeEpsilon = 1e-6;

// Running flags are shared with the routines' handles, so they outlive the
// states and even the world; their blocks come from a free list of this
// thread (routines live on the main thread), never given back, as a level
// starts routines all the time and a handle that has let go of its flag
// makes room for the next routine's.
constexpr std::size_t kFlagBlockBytes = 48;
struct FreeFlag {
  FreeFlag* next;
};
FreeFlag*& FreeFlags() {
  thread_local FreeFlag* head = nullptr;
  return head;
}

template <typename T>
struct FlagAllocator {
  using value_type = T;
  FlagAllocator() = default;
  template <typename U>
  FlagAllocator(const FlagAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t n) {
    if constexpr (sizeof(T) <= kFlagBlockBytes && alignof(T) <= alignof(std::max_align_t)) {
      if (n == 1) {
        if (FreeFlag* f = FreeFlags()) {
          FreeFlags() = f->next;
          return reinterpret_cast<T*>(f);
        }
        return static_cast<T*>(::operator new(kFlagBlockBytes));
      }
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if constexpr (sizeof(T) <= kFlagBlockBytes && alignof(T) <= alignof(std::max_align_t)) {
      if (n == 1) {
        auto* f = reinterpret_cast<FreeFlag*>(p);
        f->next = FreeFlags();
        FreeFlags() = f;
        return;
      }
    }
    ::operator delete(p);
  }
  template <typename U>
  bool operator==(const FlagAllocator<U>&) const noexcept {
    return true;
  }
};

std::shared_ptr<bool> NewRunningFlag() { return std::allocate_shared<bool>(FlagAllocator<bool>{}, true); }

// Flag blocks and spare states made before the first routine runs: enough
// for the routines a level has going at once and the handles that look at
// ended ones, so play makes none.
constexpr std::size_t kFlagsUpFront = 512;
constexpr std::size_t kStatesUpFront = 192;
void FillFreeFlags() {
  thread_local bool filled = false;
  if (filled) return;
  filled = true;
  for (std::size_t i = 0; i < kFlagsUpFront; ++i) {
    auto* f = static_cast<FreeFlag*>(::operator new(kFlagBlockBytes));
    f->next = FreeFlags();
    FreeFlags() = f;
  }
}
}  // namespace

World::World() {
  static std::uint64_t serials = 0;
  LiveWorlds().push_back({this, ++serials});
  detail::current_world_serial = serials;
  g_current = this;
  objects_.reserve(4096);
  update_hooks_.reserve(4096);
  late_hooks_.reserve(256);
  fixed_hooks_.reserve(256);
  unstarted_.reserve(4096);
  routines_.reserve(256);
}

World::~World() {
  // Objects go first (their hooks may still reach systems), then systems.
  for (auto& r : routines_) Kill(*r);
  for (auto& o : objects_)
    if (o->IsAlive()) MarkDestroyed(*o);
  FlushDestroyed();
  objects_.clear();
  routines_.clear();
  systems_.clear();
  if (g_current == this) {
    g_current = nullptr;
    detail::current_world_serial = 0;
  }
  std::erase_if(LiveWorlds(), [this](const LiveWorld& w) { return w.world == this; });
}

World& World::Current() {
  assert(g_current && "no engine::World exists");
  return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

std::uint64_t WorldSerial(const World* world) {
  for (const LiveWorld& w : LiveWorlds())
    if (w.world == world) return w.serial;
  return 0;
}

// ------------------------------------------------------------------ Objects

SceneObject& World::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& o = *objects_.back();
  o.serial_ = next_serial_++;
  if (parent) o.GetTransform().SetParent(parent, false);
  return o;
}

void World::MarkDestroyed(SceneObject& object) {
  if (!object.IsAlive()) return;
  object.token_->alive = false;
  object.pending_destroy_ = true;
  has_pending_destroy_ = true;
  for (auto& c : object.components_) {
    if (c->routine_count_ > 0) StopRoutinesOf(*c);
    c->token_->alive = false;
  }
  for (Transform* child : object.transform_.children_) MarkDestroyed(child->Object());
}

void World::Destroy(SceneObject& object) { MarkDestroyed(object); }

void World::Destroy(Component& component) {
  if (!component.IsAlive()) return;
  if (component.routine_count_ > 0) StopRoutinesOf(component);
  component.token_->alive = false;
  component.pending_destroy_ = true;
  has_pending_destroy_ = true;
}

void World::FlushDestroyed() {
  // Hooks run during the flush may destroy more; repeat until quiet.
  for (int pass = 0; has_pending_destroy_ && pass < 16; ++pass) {
    has_pending_destroy_ = false;
    std::vector<SceneObject*> dead_objects;
    for (auto& o : objects_) {
      if (o->pending_destroy_) {
        dead_objects.push_back(o.get());
        continue;
      }
      // Single components destroyed on live objects.
      for (auto& c : o->components_) {
        if (!c->pending_destroy_) continue;
        if (c->enabled_called_) {
          c->enabled_called_ = false;
          c->OnDisable();
        }
        if (c->created_) c->OnDestroy();
      }
    }
    for (SceneObject* o : dead_objects) {
      for (auto& c : o->components_) {
        if (c->pending_destroy_ && !o->pending_destroy_) continue;
        if (c->enabled_called_) {
          c->enabled_called_ = false;
          c->OnDisable();
        }
        if (c->created_ && !c->pending_destroy_) c->OnDestroy();
        c->pending_destroy_ = true;
      }
    }
    // Drop dead components from the update order before their memory goes.
    const auto gone = [](Component* c) { return c->pending_destroy_ || !c->object_->IsAlive(); };
    std::erase_if(update_hooks_, gone);
    std::erase_if(late_hooks_, gone);
    std::erase_if(fixed_hooks_, gone);
    std::erase_if(unstarted_, gone);
    for (auto& o : objects_) {
      if (o->pending_destroy_) continue;
      if (std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->pending_destroy_; }) > 0)
        ++o->components_version_;
    }
    for (SceneObject* o : dead_objects) {
      Transform& t = o->transform_;
      if (t.parent_ && !t.parent_->owner_.pending_destroy_) {
        auto& siblings = t.parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
        t.parent_->TreeChanged();
      }
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->pending_destroy_; });
  }
  CompactRoutines();
}

// --------------------------------------------------------------- Lifecycle

void World::OnComponentAttached(Component& c) {
  if (building_ > 0) {
    deferred_create_.push_back(c.LifeTokenPtr());
    deferred_components_.push_back(&c);
    return;
  }
  if (c.object_->ActiveInHierarchy()) ActivateComponent(c);
}

void World::ActivateComponent(Component& c) {
  if (!c.IsAlive()) return;
  if (!c.created_) {
    if (building_ > 0) {
      deferred_create_.push_back(c.LifeTokenPtr());
      deferred_components_.push_back(&c);
      return;
    }
    c.created_ = true;
    c.OnCreate();
    if (!c.IsAlive()) return;
  }
  if (c.enabled_ && !c.enabled_called_ && c.object_->ActiveInHierarchy()) {
    c.enabled_called_ = true;
    if (!c.in_update_list_) {
      c.in_update_list_ = true;
      c.enable_order_ = next_enable_order_++;
      const std::uint8_t wanted = c.WantedHooks();
      if (wanted & Component::kHookUpdate) update_hooks_.push_back(&c);
      if (wanted & Component::kHookLateUpdate) late_hooks_.push_back(&c);
      if (wanted & Component::kHookFixedUpdate) fixed_hooks_.push_back(&c);
      c.listed_ = wanted;
      if (!c.started_) {
        unstarted_.push_back(&c);
        c.in_unstarted_ = true;
      }
    } else {
      ListWantedHooks(c);
      if (!c.started_ && !c.in_unstarted_) InsertUnstarted(c);
    }
    c.OnEnable();
  }
}

void World::DeactivateComponent(Component& c) {
  if (c.routine_count_ > 0) StopRoutinesOf(c);
  if (c.enabled_called_) {
    c.enabled_called_ = false;
    c.OnDisable();
  }
}

void World::OnActiveChanged(SceneObject& object) {
  const bool active = object.ActiveInHierarchy();
  // Index loop: hooks may add components to this object.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (!c.IsAlive()) continue;
    if (active) {
      if (!object.ActiveInHierarchy()) break;
      ActivateComponent(c);
    } else {
      DeactivateComponent(c);
    }
  }
  if (!active) {
    // Routines of the object's components stop even when the component
    // itself was disabled.
    for (auto& c : object.components_)
      if (c->routine_count_ > 0) StopRoutinesOf(*c);
  }
}

void World::OnComponentEnabledChanged(Component& c) {
  if (!c.IsAlive() || !c.object_->ActiveInHierarchy()) return;
  if (c.enabled_)
    ActivateComponent(c);
  else if (c.enabled_called_) {
    c.enabled_called_ = false;
    c.OnDisable();
  }
}

void World::ListWantedHooks(Component& c) {
  const std::uint8_t wanted = c.WantedHooks();
  if ((wanted & Component::kHookUpdate) && !(c.listed_ & Component::kHookUpdate))
    InsertHooked(update_hooks_, c, Component::kHookUpdate);
  if ((wanted & Component::kHookLateUpdate) && !(c.listed_ & Component::kHookLateUpdate))
    InsertHooked(late_hooks_, c, Component::kHookLateUpdate);
  if ((wanted & Component::kHookFixedUpdate) && !(c.listed_ & Component::kHookFixedUpdate))
    InsertHooked(fixed_hooks_, c, Component::kHookFixedUpdate);
}

void World::OnComponentHooksChanged(Component& c) {
  if (!c.IsAlive()) return;
  // Leaving: the list is pruned before its next pass (a pass walking it now
  // may still call the hook once, which must then do nothing).
  prune_due_ |= static_cast<std::uint8_t>(c.listed_ & c.idle_);
  // Coming back: in its old place at once, so a pass that has not reached
  // that place yet calls it, as it would have had it never left. A disabled
  // one comes back when enabled.
  if (c.enabled_called_ && c.in_update_list_) ListWantedHooks(c);
}

void World::RunDeferredCreation() {
  // Components attached while builders ran, in the order they were added.
  std::vector<Component*> list;
  std::vector<std::shared_ptr<LifeToken>> tokens;
  list.swap(deferred_components_);
  tokens.swap(deferred_create_);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!tokens[i]->alive) continue;
    Component& c = *list[i];
    if (c.object_->ActiveInHierarchy()) ActivateComponent(c);
  }
}

// --------------------------------------------------------------- Templates

void World::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (auto& t : templates_)
    if (t.path == path) {
      t.builder = std::move(builder);
      return;
    }
  templates_.push_back({path, std::move(name), std::move(builder)});
}

const World::TemplateEntry* World::FindTemplate(const std::string& path_or_name) const {
  for (const auto& t : templates_)
    if (t.path == path_or_name) return &t;
  for (const auto& t : templates_)
    if (t.name == path_or_name) return &t;
  return nullptr;
}

bool World::HasTemplate(const std::string& path_or_name) const { return FindTemplate(path_or_name) != nullptr; }

SceneObject* World::Instantiate(const std::string& path_or_name, Transform* parent) {
  const TemplateEntry* t = FindTemplate(path_or_name);
  if (!t) {
    Log::ErrorF("No template named \"{}\"", path_or_name);
    return nullptr;
  }
  ++building_;
  SceneObject& root = CreateObject(t->name, parent);
  t->builder(root);
  --building_;
  if (building_ == 0) RunDeferredCreation();
  return root.IsAlive() ? &root : nullptr;
}

// ------------------------------------------------------------------ Scenes

void World::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

bool World::HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->scene = name;
  if (!HasScene(name)) {
    Log::ErrorF("Scene \"{}\" is not registered; nothing was loaded", name);
    return op;
  }
  pending_loads_.push_back({op, time_.frame_count});
  return op;
}

void World::LoadSceneNow(const std::string& name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->scene = name;
  if (!HasScene(name)) {
    Log::ErrorF("Scene \"{}\" is not registered; nothing was loaded", name);
    return;
  }
  SwapScene(*op);
}

void World::SwapScene(SceneLoadOperation& op) {
  for (auto& s : systems_) s->OnSceneUnloading();
  for (auto& o : objects_)
    if (o->IsAlive() && !o->GetTransform().Parent() && !o->persistent_) MarkDestroyed(*o);
  FlushDestroyed();
  active_scene_ = op.scene;
  ++building_;
  scenes_[op.scene](*this);
  --building_;
  if (building_ == 0) RunDeferredCreation();
  op.progress = 1.0f;
  op.done = true;
  sceneLoaded.Raise(active_scene_);
}

// ------------------------------------------------------------------ Look-ups

SceneObject* World::FindWithTag(const std::string& tag) const {
  for (const auto& o : objects_)
    if (o->IsAlive() && o->ActiveInHierarchy() && o->Tag() == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (o->IsAlive() && o->ActiveInHierarchy() && o->Tag() == tag) out.push_back(o.get());
  return out;
}

SceneObject* World::Find(const std::string& name) const {
  for (const auto& o : objects_)
    if (o->IsAlive() && o->ActiveInHierarchy() && o->Name() == name) return o.get();
  return nullptr;
}

// --------------------------------------------------------------- Frame loop

void World::Tick(double frame_seconds) {
  TimeState& t = time_;
  ++t.frame_count;
  const float raw = static_cast<float>(std::max(0.0, frame_seconds));
  t.unscaled_delta_time = raw;
  t.unscaled_time += raw;
  t.delta_time = std::min(raw, t.maximum_delta_time) * t.time_scale;
  t.time += t.delta_time;

  // 1. Input.
  for (auto& s : systems_) s->OnInput();

  // 2. Fixed steps on scaled time.
  if (t.time_scale > 0.0f) {
    fixed_accumulator_ += t.delta_time;
    while (fixed_accumulator_ + kTimeEpsilon >= t.fixed_delta_time) {
      fixed_accumulator_ -= t.fixed_delta_time;
      t.fixed_time += t.fixed_delta_time;
      ++fixed_step_count_;
      t.in_fixed_step = true;
      RunFixedUpdates();
      for (auto& s : systems_) s->OnFixedStep(t.fixed_delta_time);
      RunRoutines(WaitKind::FixedStep);
      t.in_fixed_step = false;
    }
    if (fixed_accumulator_ < 0.0) fixed_accumulator_ = 0.0;
  }

  // 3. Per-frame hooks, routines, systems (tweens, delayed calls).
  RunUpdates();
  RunRoutines(WaitKind::NextFrame);
  for (auto& s : systems_) s->OnUpdate();

  // 4. After-frame hooks.
  RunLateUpdates();
  for (auto& s : systems_) s->OnLateUpdate();

  // 5. Render.
  for (auto& s : systems_) s->OnRender();

  // 6. End of frame. A requested scene swaps first, so waits begun by the
  // scene-loaded handlers end at the end of this same frame.
  if (!pending_loads_.empty() && pending_loads_.front().frame < t.frame_count) {
    PendingLoad load = std::move(pending_loads_.front());
    pending_loads_.erase(pending_loads_.begin());
    SwapScene(*load.op);
  }
  RunRoutines(WaitKind::EndOfFrame);
  for (auto& s : systems_) s->OnEndOfFrame();
  FlushDestroyed();
  if (Prefs::Dirty()) Prefs::Save();
  CompactRoutines();
}

// Per-frame and fixed hooks share the rule that a component's OnStart runs
// before its first call of either. A pass goes through the components with
// the hook and those not started yet together, in the order they were first
// enabled; components enabled during the pass wait for the next one.
void World::InsertUnstarted(Component& c) {
  // Back in its old place by first-enable order, so it starts when it would
  // have had it never left the list.
  const auto at = std::lower_bound(unstarted_.begin(), unstarted_.end(), c.enable_order_,
                                   [](const Component* a, std::uint64_t order) { return a->enable_order_ < order; });
  const std::size_t pos = static_cast<std::size_t>(at - unstarted_.begin());
  unstarted_.insert(at, &c);
  c.in_unstarted_ = true;
  if (in_hook_pass_) {
    // A pass is walking the lists in enable order: the place lies among the
    // entries it started with (newcomers have later orders), and one
    // enabled before the component the pass is at has been passed already.
    if (c.enable_order_ < pass_order_) ++unstarted_cursor_;
    if (pos <= unstarted_end_) ++unstarted_end_;
  }
}

void World::InsertHooked(std::vector<Component*>& with_hook, Component& c, std::uint8_t kind) {
  const auto at = std::lower_bound(with_hook.begin(), with_hook.end(), c.enable_order_,
                                   [](const Component* a, std::uint64_t order) { return a->enable_order_ < order; });
  const std::size_t pos = static_cast<std::size_t>(at - with_hook.begin());
  with_hook.insert(at, &c);
  c.listed_ |= kind;
  if (in_hook_pass_ && walking_ == &with_hook) {
    // As InsertUnstarted: passed already when enabled before the component
    // the pass is at, and among the pass's own entries either way.
    if (c.enable_order_ < pass_order_) ++hooked_cursor_;
    if (pos <= hooked_end_) ++hooked_end_;
  }
}

void World::PruneHooked(std::vector<Component*>& with_hook, std::uint8_t kind) {
  prune_due_ &= static_cast<std::uint8_t>(~kind);
  std::erase_if(with_hook, [kind](Component* c) {
    if (c->enabled_called_ && (c->WantedHooks() & kind)) return false;
    c->listed_ &= static_cast<std::uint8_t>(~kind);
    return true;
  });
}

template <typename Hook>
void World::RunStartedHooks(std::vector<Component*>& with_hook, std::uint8_t kind, Hook hook) {
  const std::size_t& n = hooked_end_;
  std::size_t& i = hooked_cursor_;
  std::size_t& j = unstarted_cursor_;
  const std::size_t& m = unstarted_end_;
  if (prune_due_ & kind) PruneHooked(with_hook, kind);
  i = 0;
  hooked_end_ = with_hook.size();
  walking_ = &with_hook;
  j = 0;
  unstarted_end_ = unstarted_.size();
  pass_order_ = 0;
  in_hook_pass_ = true;
  // Components disabled before their start leave the list at the end of the
  // pass (and come back when enabled again): pooled objects that were
  // enabled once at start-up must not cost every pass a visit.
  bool prune = false;
  // The same for the hook list: a disabled component leaves it.
  bool prune_hooked = false;
  while (i < n || j < m) {
    Component* c = nullptr;
    bool has_hook = false;
    if (j == m || (i < n && with_hook[i]->enable_order_ <= unstarted_[j]->enable_order_)) {
      c = with_hook[i++];
      has_hook = true;
      if (j < m && unstarted_[j] == c) ++j;  // in both lists: one visit
    } else {
      c = unstarted_[j++];
    }
    pass_order_ = c->enable_order_ + 1;
    if (c->started_ && !has_hook) continue;
    if (!c->enabled_called_ || !c->IsAlive()) {
      // Only a listed one needs the list pruned: a hooked component put
      // away before its start may have left the list already.
      prune = prune || (c->in_unstarted_ && !c->started_);
      prune_hooked = prune_hooked || (has_hook && !c->enabled_called_);
      continue;
    }
    if (!c->started_) {
      c->started_ = true;
      prune = true;
      c->OnStart();
      if (!c->enabled_called_ || !c->IsAlive()) continue;
    }
    if (has_hook) hook(*c);
  }
  in_hook_pass_ = false;
  walking_ = nullptr;
  if (prune_hooked || (prune_due_ & kind)) PruneHooked(with_hook, kind);
  if (prune)
    std::erase_if(unstarted_, [](Component* c) {
      if (!c->started_ && c->enabled_called_) return false;
      c->in_unstarted_ = false;
      return true;
    });
}

void World::RunUpdates() {
  RunStartedHooks(update_hooks_, Component::kHookUpdate, [](Component& c) { c.OnUpdate(); });
}

void World::RunLateUpdates() {
  std::size_t& i = hooked_cursor_;
  const std::size_t& n = hooked_end_;
  if (prune_due_ & Component::kHookLateUpdate) PruneHooked(late_hooks_, Component::kHookLateUpdate);
  i = 0;
  hooked_end_ = late_hooks_.size();
  walking_ = &late_hooks_;
  pass_order_ = 0;
  in_hook_pass_ = true;
  bool prune = false;
  while (i < n) {
    Component* c = late_hooks_[i++];
    pass_order_ = c->enable_order_ + 1;
    if (c->enabled_called_ && c->started_ && c->IsAlive())
      c->OnLateUpdate();
    else
      prune = prune || !c->enabled_called_;
  }
  in_hook_pass_ = false;
  walking_ = nullptr;
  if (prune || (prune_due_ & Component::kHookLateUpdate)) PruneHooked(late_hooks_, Component::kHookLateUpdate);
}

void World::RunFixedUpdates() {
  RunStartedHooks(fixed_hooks_, Component::kHookFixedUpdate, [](Component& c) { c.OnFixedUpdate(); });
}

// ----------------------------------------------------------------- Routines

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
  RoutineHandle handle;
  if (!routine.Valid()) return handle;
  if (!owner.IsAlive() || !owner.Object().ActiveInHierarchy()) {
    Log::WarningF("A routine could not start because \"{}\" is inactive", owner.Object().Name());
    return handle;  // the Routine's destructor frees the frame
  }
  auto state = NewRoutineState();
  state->handle = routine.Release();
  state->owner = &owner;
  state->handle.promise().state = state.get();
  RoutineState& s = *state;
  routines_.push_back(std::move(state));
  ++owner.routine_count_;
  handle.running_ = s.running;
  handle.state_ = &s;
  Resume(s);
  return handle;
}

bool World::StartChildRoutine(RoutineState* parent, Routine::Handle child) {
  auto state = NewRoutineState();
  state->handle = child;
  state->owner = parent->owner;
  state->parent = parent;
  state->handle.promise().state = state.get();
  RoutineState& s = *state;
  routines_.push_back(std::move(state));
  ++parent->owner->routine_count_;
  parent->child = &s;
  parent->wait = WaitKind::Child;
  Resume(s);
  // A child that finished at once lets the parent carry on without waiting.
  return !s.done && parent->child == &s;
}

void World::Resume(RoutineState& s) {
  if (s.done) return;
  s.wait = WaitKind::None;
  s.executing = true;
  s.handle.resume();
  s.executing = false;
  if (s.handle.done())
    FinishRoutine(s);
  else if (s.stop_requested)
    Kill(s);
}

void World::FinishRoutine(RoutineState& s) {
  if (s.done) return;
  s.done = true;
  *s.running = false;
  s.handle.destroy();
  s.handle = {};
  if (s.owner) --s.owner->routine_count_;
  routines_dirty_ = true;
  RoutineState* parent = s.parent;
  s.parent = nullptr;
  if (parent && parent->child == &s) {
    parent->child = nullptr;
    if (parent->executing)
      parent->wait = WaitKind::None;  // still inside its await
    else if (!parent->done && parent->wait == WaitKind::Child)
      Resume(*parent);
  }
}

void World::Kill(RoutineState& s) {
  if (s.done) return;
  if (s.executing) {
    s.stop_requested = true;
    return;
  }
  if (s.child) {
    RoutineState* child = s.child;
    s.child = nullptr;
    child->parent = nullptr;
    Kill(*child);
  }
  if (s.parent && s.parent->child == &s) s.parent->child = nullptr;
  s.parent = nullptr;
  s.done = true;
  *s.running = false;
  s.handle.destroy();
  s.handle = {};
  if (s.owner) --s.owner->routine_count_;
  routines_dirty_ = true;
}

void World::StopRoutine(RoutineHandle& handle) {
  if (handle.IsRunning()) Kill(*handle.state_);
  handle.Reset();
}

void World::StopRoutinesOf(const Component& owner) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineState& s = *routines_[i];
    if (!s.done && s.owner == &owner) Kill(s);
  }
}

std::size_t World::RunningRoutineCount() const {
  std::size_t n = 0;
  for (const auto& r : routines_)
    if (!r->done) ++n;
  return n;
}

void World::RunRoutines(WaitKind phase) {
  const std::size_t n = routines_.size();
  const TimeState& t = time_;
  for (std::size_t i = 0; i < n; ++i) {
    RoutineState& s = *routines_[i];
    if (s.done || s.executing) continue;
    bool wake = false;
    if (phase == WaitKind::FixedStep) {
      wake = s.wait == WaitKind::FixedStep && s.fixed_step < fixed_step_count_;
    } else if (phase == WaitKind::EndOfFrame) {
      wake = s.wait == WaitKind::EndOfFrame && s.frame <= t.frame_count;
    } else {
      if (s.frame >= t.frame_count) continue;  // waits begun this frame end next frame at the earliest
      switch (s.wait) {
        case WaitKind::NextFrame: wake = true; break;
        case WaitKind::Seconds: wake = t.time + kTimeEpsilon >= s.wake_time; break;
        case WaitKind::RealSeconds: wake = t.unscaled_time + kTimeEpsilon >= s.wake_time; break;
        case WaitKind::Until: wake = s.until && s.until(); break;
        default: break;
      }
    }
    if (wake) {
      if (s.wait == WaitKind::Until) s.until = nullptr;
      Resume(s);
    }
  }
}

void World::CompactRoutines() {
  if (!routines_dirty_) return;
  bool any_executing = false;
  for (const auto& r : routines_) any_executing |= r->executing;
  if (any_executing) return;
  constexpr std::size_t kSpare = 256;
  for (auto& r : routines_)
    if (r->done && spare_routines_.size() < kSpare) spare_routines_.push_back(std::move(r));
  std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& r) { return !r || r->done; });
  routines_dirty_ = false;
}

std::unique_ptr<RoutineState> World::NewRoutineState() {
  // The first routine of the world (at start-up) makes the spare states.
  if (spare_routines_.capacity() == 0) {
    FillFreeFlags();
    spare_routines_.reserve(kStatesUpFront);
    while (spare_routines_.size() < kStatesUpFront) {
      spare_routines_.push_back(std::make_unique<RoutineState>());
      spare_routines_.back()->running = NewRunningFlag();
    }
    routines_.reserve(std::max(routines_.capacity(), kStatesUpFront));
  }
  if (spare_routines_.empty()) {
    auto s = std::make_unique<RoutineState>();
    s->running = NewRunningFlag();
    return s;
  }
  // Preferably one whose flag no handle looks at any more: it is reused as
  // it is, where the others need a new one.
  for (std::size_t i = spare_routines_.size(); i-- > 0;)
    if (spare_routines_[i]->running && spare_routines_[i]->running.use_count() == 1) {
      std::swap(spare_routines_[i], spare_routines_.back());
      break;
    }
  std::unique_ptr<RoutineState> s = std::move(spare_routines_.back());
  spare_routines_.pop_back();
  std::shared_ptr<bool> running = std::move(s->running);
  *s = RoutineState{};
  // The old flag is reused unless a handle still looks at it (it must keep
  // saying that its routine has ended).
  if (running && running.use_count() == 1) {
    *running = true;
    s->running = std::move(running);
  } else {
    s->running = NewRunningFlag();
  }
  return s;
}

// ------------------------------------------------------ Application events

void World::DispatchToAll(const std::function<void(Component&)>& fn) {
  // Snapshot with handles: a hook may destroy or add objects.
  std::vector<Ref<Component>> targets;
  for (auto& o : objects_) {
    if (!o->IsAlive() || !o->ActiveInHierarchy()) continue;
    for (auto& c : o->components_)
      if (c->IsAlive() && c->enabled_called_) targets.emplace_back(c.get());
  }
  for (auto& r : targets)
    if (Component* c = r.Get()) fn(*c);
}

void World::SetFocus(bool has_focus) {
  DispatchToAll([has_focus](Component& c) { c.OnFocus(has_focus); });
}

void World::SetPaused(bool paused) {
  DispatchToAll([paused](Component& c) { c.OnPause(paused); });
}

void World::Quit(int exit_code) {
  if (exit_code != 0) exit_code_ = exit_code;
  if (!quit_hooks_run_) {
    quit_hooks_run_ = true;
    DispatchToAll([](Component& c) { c.OnQuit(); });
    if (Prefs::Dirty()) Prefs::Save();
  }
  quit_requested_ = true;
}

}  // namespace engine
