#pragma once
// Scene objects, their transforms and components.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Component;
class SceneObject;
class World;
class Collider;
struct Collision;

class Transform;

// Hears of changes to the transform it watches: a change of its world pose
// (its own or one above it) once its world matrix has been built since the
// last such change (LocalToWorldRef builds it), and every change at or below
// it (a local change, a child coming or going, a layer). The physics follows its bodies and colliders this way
// instead of looking at each of them every step.
class TransformWatcher {
 public:
  virtual void TransformChanged() = 0;
  // The transform watched; null once it is gone (a transform lets go of its
  // watchers as it goes, so a watcher never holds a dangling one).
  Transform* Watched() const { return watched_; }

 protected:
  TransformWatcher() = default;
  // One told only of changes at or below its transform, never of a move
  // from above: the physics follows which held piece changed this way.
  explicit TransformWatcher(bool below_only) : below_only_(below_only) {}
  // One told only of changes of its transform's world pose (its own or from
  // above), never of a change below it: a runner's stack watches the runner
  // this way, while its pieces move under it.
  struct PoseOnly {};
  explicit TransformWatcher(PoseOnly) : pose_only_(true) {}
  ~TransformWatcher() = default;

 private:
  friend class Transform;
  Transform* watched_ = nullptr;
  TransformWatcher* next_ = nullptr;
  bool below_only_ = false;
  bool pose_only_ = false;
};

// Position, rotation and scale relative to a parent, and the hierarchy.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Object() const { return owner_; }

  // Local space.
  const glm::vec3& LocalPosition() const { return local_position_; }
  const glm::quat& LocalRotation() const { return local_rotation_; }
  const glm::vec3& LocalScale() const { return local_scale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 LocalEulerAngles() const;  // degrees
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World space.
  glm::vec3 Position() const;
  // One axis of Position() alone (0 x, 1 y, 2 z), the same to the bit, for
  // checks made every frame by many objects.
  float PositionAxis(int axis) const;
  float PositionY() const;
  glm::quat Rotation() const;
  glm::vec3 LossyScale() const;
  glm::vec3 EulerAngles() const;  // degrees
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::mat4 LocalToWorld() const;
  const glm::mat4& LocalToWorldRef() const {
    if (!world_valid_) UpdateWorld();
    return world_;
  }
  glm::mat4 WorldToLocal() const;

  // Directions of the local axes in world space (+z forward, +y up, +x right).
  glm::vec3 Forward() const;
  glm::vec3 Up() const;
  glm::vec3 Right() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  void Translate(const glm::vec3& world_delta) { SetPosition(Position() + world_delta); }
  void LookAt(const glm::vec3& world_target, const glm::vec3& up = {0, 1, 0});

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  Transform& Root();
  // Keeps the world pose when world_position_stays is true.
  void SetParent(Transform* parent, bool world_position_stays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  // Room for `count` more children than it has: a pooled copy that takes
  // objects under it in play (blocks, coins) has the room from its making.
  void ReserveChildren(std::size_t count) { children_.reserve(children_.size() + count); }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Direct child by name, or a path "a/b/c" of child names.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform& other) const;

  // Increments on every local change of this transform (not of its parents;
  // a write of the value it already holds is none); physics compares it to
  // notice teleports.
  unsigned ChangeCount() const { return change_count_; }
  // Increments on every change at or below this transform: a local change,
  // a child coming or going, a layer change of an object in the subtree.
  // Physics compares it to pass over a body when nothing under it changed.
  unsigned TreeVersion() const { return tree_version_; }

  // At most one transform per watcher; a watcher leaves before its
  // transform goes.
  void AddWatcher(TransformWatcher& w);
  void RemoveWatcher(TransformWatcher& w);

 private:
  friend class SceneObject;
  friend class World;
  // A local change: counted, and the cached world matrices of this
  // transform and everything below it are stale.
  void Changed() {
    ++change_count_;
    TreeChanged();
    Invalidate();
  }
  void TreeChanged() {
    for (Transform* t = this; t; t = t->parent_) {
      ++t->tree_version_;
      if (t->watchers_) t->Notify(true);
    }
  }
  // A valid cache implies a valid parent cache (a child's matrix is built
  // from its parent's), so the walk stops at the first stale transform. A
  // watcher that read its pose since it was last told is reached.
  void Invalidate() const {
    if (!world_valid_) return;
    world_valid_ = false;
    if (watchers_) Notify(false);
    for (const Transform* c : children_) c->Invalidate();
  }
  // below: a change at or below this transform, not a move from above.
  void Notify(bool below) const;
  TransformWatcher* watchers_ = nullptr;
  SceneObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
  unsigned change_count_ = 0;
  unsigned tree_version_ = 0;
  // World matrix and rotation, built on demand.
  void UpdateWorld() const;
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // The inverse of world_, made when asked for and kept until world_ changes.
  mutable glm::mat4 world_inverse_{1.0f};
  mutable bool inverse_valid_ = false;
  mutable glm::vec3 world_scale_{1.0f};
  mutable bool world_valid_ = false;
};

// A node of the scene: name, tag, layer, active flag, transform, components.
class SceneObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& GetWorld() const { return world_; }
  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    transform_.TreeChanged();
  }

  bool ActiveSelf() const { return active_self_; }
  bool ActiveInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);

  // False from the moment Destroy is called.
  bool IsAlive() const { return token_->alive; }
  const std::shared_ptr<LifeToken>& LifeTokenPtr() const { return token_; }

  // Marks the object (and with it its children) to survive scene loads.
  // Applies to the root of its tree.
  void SetPersistent();
  bool IsPersistent() const;

  // Components. AddComponent runs the creation hook (and the enable hook of
  // an active object) inside the call.
  template <typename T, typename... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    raw->hooks_ = T::template HooksOf<T>();
    raw->contacts_ = T::template ContactsOf<T>();
    Attach(std::move(c));
    return raw;
  }
  // The component as a T, or null. A final T is one exact type: comparing
  // type_info addresses says it without dynamic_cast's walk and name
  // compares (the UI looks up several types on every node every frame). The
  // engine, the game and the program link into one binary, so each type has
  // one type_info.
  // Any other T: dynamic_cast's answer, and where the T lies in the object,
  // depend on the object's type alone, so each type is asked about once and
  // its answer kept (per T, per thread).
  template <typename T, typename C>
  static T* ComponentAs(C* c) {
    if constexpr (std::is_final_v<T>) {
      return &typeid(*c) == &typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
      struct Seen {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
      };
      constexpr std::size_t kSlots = 32;
      static thread_local Seen seen[kSlots];
      using Byte = std::conditional_t<std::is_const_v<C>, const char, char>;
      const std::type_info* type = &typeid(*c);
      std::size_t at = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
      for (std::size_t probe = 0; probe < kSlots; ++probe, at = (at + 1) % kSlots) {
        Seen& s = seen[at];
        if (s.type == type) return s.is ? reinterpret_cast<T*>(reinterpret_cast<Byte*>(c) + s.offset) : nullptr;
        if (!s.type) {
          T* t = dynamic_cast<T*>(c);
          s.offset = t ? reinterpret_cast<Byte*>(t) - reinterpret_cast<Byte*>(c) : 0;
          s.is = t != nullptr;
          s.type = type;
          return t;
        }
      }
      return dynamic_cast<T*>(c);  // more types than slots: asked each time
    }
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && ComponentAlive(*c)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && ComponentAlive(*c)) out.push_back(t);
    return out;
  }
  // Depth first, this object first, children in order.
  template <typename T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children_)
      if (auto* t = child->Object().GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && ComponentAlive(*c)) out.push_back(t);
    for (Transform* child : transform_.children_) child->Object().GetComponentsInChildren<T>(out, include_inactive);
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, include_inactive);
    return out;
  }
  // This object, then its ancestors.
  template <typename T>
  T* GetComponentInParent(bool include_inactive = false) const {
    for (const Transform* t = &transform_; t; t = t->Parent()) {
      const SceneObject& o = t->Object();
      if (!include_inactive && !o.active_in_hierarchy_) continue;
      if (auto* c = o.GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Increments whenever a component is added or removed: a list gathered
  // from Components() stays good while it is unchanged.
  unsigned ComponentsVersion() const { return components_version_; }

  // Creation order among all objects; ties the deterministic look-up order.
  std::uint64_t Serial() const { return serial_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  static bool ComponentAlive(const Component& c);
  void PropagateActive(bool parent_active);

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool persistent_ = false;
  bool pending_destroy_ = false;
  std::uint64_t serial_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  unsigned components_version_ = 0;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

class RoutineHandle;
class Routine;

// Behaviour attached to a scene object. The engine calls the hooks in this
// order: OnCreate (once; at once when added or instantiated while active,
// deferred to the first activation otherwise), OnEnable, OnStart (before the
// first OnUpdate), OnUpdate / OnLateUpdate / OnFixedUpdate each frame,
// trigger and collision hooks, focus, pause and quit hooks, OnDisable,
// OnDestroy.
class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& Object() const { return *object_; }
  Transform& GetTransform() const { return object_->GetTransform(); }
  World& GetWorld() const { return object_->GetWorld(); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy() && IsAlive(); }
  bool IsAlive() const { return token_->alive; }
  const std::shared_ptr<LifeToken>& LifeTokenPtr() const { return token_; }

  template <typename T>
  T* GetComponent() const {
    return object_->GetComponent<T>();
  }

  // Routines owned by this component. A routine starts at once and runs to
  // its first wait. Routines stop when the object is deactivated or
  // destroyed, or when stopped by handle. Starting one on an inactive
  // object logs a warning and does nothing.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // Hooks.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnFocus(bool /*has_focus*/) {}
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnQuit() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Whether the component's type has trigger or collision hooks of its own:
  // the physics calls only those that do, and makes no trigger pair that no
  // component on either side would hear.
  bool HearsTriggers() const { return (contacts_ & kHearsTriggers) != 0; }
  bool HearsCollisions() const { return (contacts_ & kHearsCollisions) != 0; }

 protected:
  // A component with no frame work for a while (a buoy that is not afloat,
  // a held piece at rest) leaves the lists of its frame hooks, so the frame
  // loop does not visit it at all, and comes back in its old place in the
  // order when it has work again. Its hooks must still do nothing while it
  // idles: a pass that has not reached it yet calls it once more.
  void SetFrameHooksIdle(bool idle);
  bool FrameHooksIdle() const { return idle_ != 0; }

 private:
  friend class SceneObject;
  friend class World;
  // Which per-frame hooks a component type overrides: the frame loop skips
  // the others without a call (a scene holds thousands of components, most
  // with no frame work).
  static constexpr std::uint8_t kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4;
  template <typename T>
  static constexpr std::uint8_t HooksOf() {
    std::uint8_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>) h |= kHookFixedUpdate;
    return h;
  }
  static constexpr std::uint8_t kHearsTriggers = 1, kHearsCollisions = 2;
  template <typename T>
  static constexpr std::uint8_t ContactsOf() {
    std::uint8_t h = 0;
    using OnTrigger = void (Component::*)(Collider&);
    using OnCollision = void (Component::*)(const Collision&);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), OnTrigger> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), OnTrigger> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), OnTrigger>)
      h |= kHearsTriggers;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision> ||
                  !std::is_same_v<decltype(&T::OnCollisionStay), OnCollision> ||
                  !std::is_same_v<decltype(&T::OnCollisionExit), OnCollision>)
      h |= kHearsCollisions;
    return h;
  }
  SceneObject* object_ = nullptr;
  std::uint8_t hooks_ = kHookUpdate | kHookLateUpdate | kHookFixedUpdate;
  // Components made other than by AddComponent hear everything.
  std::uint8_t contacts_ = kHearsTriggers | kHearsCollisions;
  bool enabled_ = true;
  bool created_ = false;
  bool enabled_called_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;
  bool in_update_list_ = false;  // has its enable order
  // The hook lists it is in now (kHook bits): a disabled component leaves
  // them at the end of the next pass and comes back, in its old place, when
  // enabled again.
  std::uint8_t listed_ = 0;
  // The hooks it has said it needs not now (SetFrameHooksIdle).
  std::uint8_t idle_ = 0;
  std::uint8_t WantedHooks() const { return static_cast<std::uint8_t>(hooks_ & ~idle_); }
  bool in_unstarted_ = false;  // in the world's list of those to start
  std::uint64_t enable_order_ = 0;  // when first enabled; orders the frame hooks
  bool pending_destroy_ = false;
  int routine_count_ = 0;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace engine
