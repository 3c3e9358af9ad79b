/*
 * Keeps a tree of transforms whose world matrices are built when asked for and dropped when
 * something changes, and passes active state and component events on to the world. A setter that
 * really changes a value goes through Changed, which counts it, bumps the tree version up to the
 * root and drops valid caches downwards. The next world-space read rebuilds what it needs from the
 * parent down. Watchers hear of both directions through an intrusive list, so their callbacks run
 * inside the setter that caused the change. Object and component state is stored first and the
 * world told afterwards, so its hooks see the new state.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// ---------------------------------------------------------------- Transform

Transform::~Transform() {
  for (TransformWatcher* w = watchers_; w;) {
    // The link is read before it is cleared, or the walk would end at the first watcher. Watchers
    // are let go without a TransformChanged call.
    TransformWatcher* next = w->next_;
    w->watched_ = nullptr;
    w->next_ = nullptr;
    w = next;
  }
}

void Transform::AddWatcher(TransformWatcher& w) {
  if (w.watched_ == this) return;
  // The list runs through the watcher's own next_, so it can be in one list at a time and must
  // leave the old one before the link is overwritten.
  if (w.watched_) w.watched_->RemoveWatcher(w);
  w.watched_ = this;
  w.next_ = watchers_;
  watchers_ = &w;
}

void Transform::RemoveWatcher(TransformWatcher& w) {
  if (w.watched_ != this) return;
  // Walking the links themselves, not the watchers, unlinks the head and a middle entry the same
  // way.
  for (TransformWatcher** p = &watchers_; *p; p = &(*p)->next_)
    if (*p == &w) {
      *p = w.next_;
      break;
    }
  w.watched_ = nullptr;
  w.next_ = nullptr;
}

void Transform::Notify(bool below) const {
  // A watcher may leave while it is told.
  for (TransformWatcher* w = watchers_; w;) {
    TransformWatcher* next = w->next_;
    // A plain watcher passes both tests, so one local change can tell it twice: from TreeChanged,
    // then from Invalidate if the world matrix was valid.
    if (below ? !w->pose_only_ : !w->below_only_) w->TransformChanged();
    w = next;
  }
}

// A write of the value a transform already holds changes nothing: it is not
// counted, nobody is told and no matrix below it is built again (scripts
// that hold an object in place write it every frame).
void Transform::SetLocalPosition(const glm::vec3& p) {
  if (p == local_position_) return;
  local_position_ = p;
  Changed();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  // The held value written back (normalising it again may move its last bit).
  if (q == local_rotation_) return;
  const glm::quat n = glm::normalize(q);
  // Catches a scaled copy of the held rotation: with the identity held, (2, 0, 0, 0) normalises to
  // (1, 0, 0, 0) and nothing changes. The comparison is by component, so -q counts as a change
  // although it turns the same way.
  if (n == local_rotation_) return;
  local_rotation_ = n;
  Changed();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  if (s == local_scale_) return;
  local_scale_ = s;
  Changed();
}

glm::vec3 Transform::LocalEulerAngles() const { return glm::degrees(glm::eulerAngles(local_rotation_)); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(glm::quat(glm::radians(degrees))); }

void Transform::UpdateWorld() const {
  const glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position_) * glm::toMat4(local_rotation_) *
                      glm::scale(glm::mat4(1.0f), local_scale_);
  if (parent_) {
    // Building the parent first keeps the rule Invalidate relies on: a valid matrix has valid ones
    // all the way above it.
    if (!parent_->world_valid_) parent_->UpdateWorld();
    world_ = parent_->world_ * m;
    world_rotation_ = parent_->world_rotation_ * local_rotation_;
    // Scales multiply axis by axis and ignore rotation. Under a parent scaled (2, 1, 1), a child
    // turned 90 degrees about z still reports (2, 1, 1), though its y axis is the stretched one.
    world_scale_ = parent_->world_scale_ * local_scale_;
  } else {
    world_ = m;
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
  }
  world_valid_ = true;
  // Clearing the inverse here is enough, because WorldToLocal rebuilds a stale world matrix before
  // it looks at this flag.
  inverse_valid_ = false;
}

glm::mat4 Transform::LocalToWorld() const {
  if (!world_valid_) UpdateWorld();
  return world_;
}

glm::mat4 Transform::WorldToLocal() const {
  // Kept: bodies written back under one parent, and children placed in
  // world space, each ask for the same inverse.
  if (!world_valid_) UpdateWorld();
  if (!inverse_valid_) {
    world_inverse_ = glm::inverse(world_);
    inverse_valid_ = true;
  }
  return world_inverse_;
}

// This transform's own matrix is not built, so reading the position alone does not make a pose
// watcher due for the next change.
glm::vec3 Transform::Position() const {
  // The parent's kept matrix, not a copy of it (asked for many times a frame).
  return parent_ ? glm::vec3(parent_->LocalToWorldRef() * glm::vec4(local_position_, 1.0f)) : local_position_;
}

float Transform::PositionAxis(int axis) const {
  if (!parent_) return local_position_[axis];
  // glm matrices are indexed by column, so m[c][axis] walks along one row.
  const glm::mat4& m = parent_->LocalToWorldRef();
  // Summed as the full matrix product sums it, so the value is the same.
  const float a = m[0][axis] * local_position_.x + m[1][axis] * local_position_.y;
  const float b = m[2][axis] * local_position_.z + m[3][axis] * 1.0f;
  return a + b;
}

float Transform::PositionY() const { return PositionAxis(1); }

glm::quat Transform::Rotation() const {
  if (!world_valid_) UpdateWorld();
  return world_rotation_;
}

glm::vec3 Transform::LossyScale() const {
  if (!world_valid_) UpdateWorld();
  return world_scale_;
}

glm::vec3 Transform::EulerAngles() const { return glm::degrees(glm::eulerAngles(Rotation())); }

void Transform::SetPosition(const glm::vec3& p) {
  // The inverse takes the point into the parent's space: under an unrotated parent at x = 10 with
  // scale 2, world x = 14 becomes local x = 2.
  SetLocalPosition(parent_ ? glm::vec3(parent_->WorldToLocal() * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(glm::quat(glm::radians(degrees))); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f)); }

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(WorldToLocal() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

void Transform::LookAt(const glm::vec3& world_target, const glm::vec3& up) {
  const glm::vec3 dir = world_target - Position();
  // A target at this position gives no direction to normalise, so the rotation stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  // The walk starts at this transform, so it counts as its own child; SetParent thereby refuses a
  // transform as its own parent too.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) {
    Log::ErrorF("Cannot make {} a child of its own descendant {}", owner_.Name(), parent->owner_.Name());
    return;
  }
  // The world pose is read while the old parent is still in place, since it depends on it.
  const glm::vec3 pos = Position();
  const glm::quat rot = Rotation();
  const glm::vec3 scale = LossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The old ancestors are told here; the TreeChanged below climbs the new chain.
    parent_->TreeChanged();
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  TreeChanged();
  // The setters below may find their local values unchanged and return early, which would leave a
  // matrix built from the old parent.
  Invalidate();
  const unsigned before = change_count_;
  if (world_position_stays) {
    SetPosition(pos);
    SetRotation(rot);
    // World scale 6 under a parent scale of 2 gives local 3. An axis where the parent's scale is 0
    // takes the world value undivided.
    const glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
    SetLocalScale(glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                            ps.z != 0 ? scale.z / ps.z : scale.z));
  }
  // A new parent is a local change even when the local values stay.
  if (change_count_ == before) Changed();
  owner_.PropagateActive(parent_ ? parent_->owner_.ActiveInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // The index counts places after the removal: moving A to 1 in A, B, C gives B, A, C.
  // SetAsLastSibling passes 3 there, which is clamped to 2.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
  TreeChanged();  // the order of the children is part of the tree (rows lay them out in it)
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  std::size_t start = 0;
  while (cur && start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    // The first live child of that name is taken, active or not, with no going back: if two are
    // called "a", "a/b" looks for b under the first alone.
    for (Transform* c : cur->children_)
      if (c->owner_.IsAlive() && c->owner_.Name() == part) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

// -------------------------------------------------------------- SceneObject

SceneObject::SceneObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  const bool parent_active = transform_.parent_ ? transform_.parent_->owner_.active_in_hierarchy_ : true;
  PropagateActive(parent_active);
}

void SceneObject::PropagateActive(bool parent_active) {
  const bool now = parent_active && active_self_ && IsAlive();
  // The children's state depends on this one's, so an unchanged state ends the walk here.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  world_.OnActiveChanged(*this);
  // Hooks may change the hierarchy; walk by index and re-read the state.
  for (std::size_t i = 0; i < transform_.children_.size(); ++i)
    transform_.children_[i]->owner_.PropagateActive(active_in_hierarchy_);
}

void SceneObject::SetPersistent() {
  SceneObject& root = transform_.Root().owner_;
  root.persistent_ = true;
}

// The flag is read from the current root, so an object moved to another tree takes that tree's
// answer.
bool SceneObject::IsPersistent() const { return const_cast<Transform&>(transform_).Root().owner_.persistent_; }

void SceneObject::Attach(std::unique_ptr<Component> c) {
  // The reference is taken before the move empties c, and stays good when the vector grows, as the
  // component itself does not move.
  Component& ref = *c;
  ref.object_ = this;
  components_.push_back(std::move(c));
  ++components_version_;
  world_.OnComponentAttached(ref);
}

bool SceneObject::ComponentAlive(const Component& c) { return c.IsAlive(); }

// ---------------------------------------------------------------- Component

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before it is attached a component has no object, and just the flag is kept.
  if (object_) object_->world_.OnComponentEnabledChanged(*this);
}

void Component::SetFrameHooksIdle(bool idle) {
  // Idling masks every hook the type has, so WantedHooks becomes 0: hooks_ of 5 gives idle_ 5. A
  // type without frame hooks has 0 either way and never counts as idle.
  const std::uint8_t now = idle ? hooks_ : std::uint8_t{0};
  if (idle_ == now) return;
  idle_ = now;
  if (object_) object_->world_.OnComponentHooksChanged(*this);
}

// The routine calls reach the world through object_, so they need an attached component and cannot
// be used in its constructor.
RoutineHandle Component::StartRoutine(Routine routine) { return GetWorld().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle& handle) { GetWorld().StopRoutine(handle); }

void Component::StopAllRoutines() { GetWorld().StopRoutinesOf(*this); }

}  // namespace engine
