#include "engine/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine {

namespace physics_detail {

namespace {

constexpr float kFriction = 0.6f;
constexpr int kSolverIterations = 6;
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr float kFarAway = 1.0e5f;         // stands in for an endless query
constexpr float kStartFraction = 1.0e-6f;  // hits this early overlap the query's start
constexpr std::uint64_t kTriggerBit = 1ull << 63;
// How far a compound child may move before its leaf is filed again.
constexpr float kChildSlack = 0.1f;
// Moves a re-filed child's box reaches ahead along its last move.
constexpr float kChildLookAhead = 4.0f;
// A carried child's box follows its object to within this: a swaying
// stack's pieces move by millimetres a step, and their boxes only when the
// moves add up to more.
constexpr float kChildFollow = 3e-3f;
// Children moved alike that move a carrier's frame instead of their boxes:
// at least this many, and at least half of its children.
constexpr std::size_t kShiftMin = 8;
// A kinematic body written this close to where it was (a follower easing
// into its target by rounding steps) stays where it is in the simulation.
constexpr float kPoseJitter = 1e-6f;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

// Hashes of the local changes and parents of t and all its ancestors, and of
// the parents alone.
void Stamps(const Transform& t, std::uint64_t* pose, std::uint64_t* parents) {
  std::uint64_t h = 0x12345, p = 0x6789;
  for (const Transform* x = &t; x; x = x->Parent()) {
    const auto parent = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(x->Parent()));
    h = Mix(Mix(h, x->ChangeCount()), parent);
    p = Mix(p, parent);
  }
  *pose = h;
  *parents = p;
}

// Hash of the transforms from t up to, not including, body, and the last of
// them (body itself when t is body); false when body is not an ancestor of t.
bool LinkStamp(Transform& t, const Transform& body, std::uint64_t* out, Transform** top = nullptr) {
  std::uint64_t h = 0x2468;
  Transform* last = &t;
  for (Transform* x = &t; x; x = x->Parent()) {
    if (x == &body) {
      *out = h;
      if (top) *top = last;
      return true;
    }
    last = x;
    h = Mix(Mix(h, x->ChangeCount()), static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(x->Parent())));
  }
  return false;
}

// The point `center` of t's local space and t's turn in body's unscaled
// frame, and the scale of the link from t up to, not including, body; false
// when body is not an ancestor of t.
bool LinkPose(const Transform& t, const Transform& body, const glm::vec3& center, glm::vec3* pos, glm::quat* rot,
              glm::vec3* scale) {
  glm::vec3 p = center, s(1.0f);
  glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  for (const Transform* x = &t; x; x = x->Parent()) {
    if (x == &body) {
      *pos = p;
      *rot = q;
      *scale = s;
      return true;
    }
    // Most links do not turn (a held piece and its box): nothing to rotate.
    if (x->LocalRotation() == identity) {
      p = x->LocalScale() * p + x->LocalPosition();
    } else {
      p = x->LocalRotation() * (x->LocalScale() * p) + x->LocalPosition();
      q = x->LocalRotation() * q;
    }
    s *= x->LocalScale();
  }
  return false;
}

// Moving this step: an awake body, a collider of one, or a static collider
// that was moved.
bool Awake(const btCollisionObject* o) {
  if (o->isActive()) return true;
  const Proxy* p = static_cast<const Proxy*>(o->getUserPointer());
  return p && p->collider && p->body && p->body->rb->isActive();
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] && a.getBasis()[1] == b.getBasis()[1] &&
         a.getBasis()[2] == b.getBasis()[2];
}

bool IsIdentity(const btMatrix3x3& m) {
  const btVector3 &x = m[0], &y = m[1], &z = m[2];
  return x.x() == 1 && y.y() == 1 && z.z() == 1 && x.y() == 0 && x.z() == 0 && y.x() == 0 && y.z() == 0 &&
         z.x() == 0 && z.y() == 0;
}

// Not turned, to within what a float's cosine tells: a turn whose diagonal
// rounds to ones moves a box's corners by well under its follow distance.
inline bool Upright(const btMatrix3x3& m) { return m[0].x() == 1 && m[1].y() == 1 && m[2].z() == 1; }

bool Within(const btVector3& a, const btVector3& b, btScalar d) {
  return std::fabs(a.x() - b.x()) < d && std::fabs(a.y() - b.y()) < d && std::fabs(a.z() - b.z()) < d;
}

bool NearlySameTransform(const btTransform& a, const btTransform& b, btScalar d) {
  return Within(a.getOrigin(), b.getOrigin(), d) && Within(a.getBasis()[0], b.getBasis()[0], d) &&
         Within(a.getBasis()[1], b.getBasis()[1], d) && Within(a.getBasis()[2], b.getBasis()[2], d);
}

const Proxy* ProxyOf(const btCollisionObject* o) {
  return o ? static_cast<const Proxy*>(o->getUserPointer()) : nullptr;
}

// What the pair tests need of a Bullet object, kept in its user indices so
// the pair tests never have to leave the object (and the broadphase's never
// leave its proxy, which is filed with the first two): the flags with the
// body's token above them, the layers it touches, its own layer bits. Kept
// up to date by filing the object again whenever they change.
enum ProxyFlags : int {
  kHasBody = 1,  // a body, or a collider that belongs to one
  kTrigger = 2,
  kBodyObject = 4,    // the body's own object (its solid shape)
  kSolidBody = 8,     // a body object with at least one solid collider
  kDynamicBody = 16,  // a body object simulated as dynamic, or one that reports static contacts
};
constexpr int kFlagBits = 5;
constexpr std::uint32_t kFlagMask = (1u << kFlagBits) - 1;

void Tag(btCollisionObject& o, int flags, int body_token, std::uint32_t touch, std::uint32_t layer_bits) {
  o.setUserIndex(static_cast<int>(static_cast<std::uint32_t>(flags) |
                                  (static_cast<std::uint32_t>(body_token) << kFlagBits)));
  o.setUserIndex2(static_cast<int>(touch));
  o.setUserIndex3(static_cast<int>(layer_bits));
}

// Pairs of flags that may report or collide, whatever their layers.
constexpr bool FlagsMayPair(std::uint32_t fa, std::uint32_t fb) {
  if (!((fa | fb) & kHasBody)) return false;  // two static colliders
  if ((fa & kBodyObject) && !(fa & kSolidBody)) return false;
  if ((fb & kBodyObject) && !(fb & kSolidBody)) return false;
  // Solid against solid needs something that moves by the simulation.
  return ((fa | fb) & (kTrigger | kDynamicBody)) != 0;
}

// Bit fb of row fa: FlagsMayPair(fa, fb), looked up once a pair.
constexpr std::array<std::uint32_t, 1u << kFlagBits> kFlagPairs = [] {
  std::array<std::uint32_t, 1u << kFlagBits> rows{};
  for (std::uint32_t fa = 0; fa < rows.size(); ++fa)
    for (std::uint32_t fb = 0; fb < rows.size(); ++fb)
      if (FlagsMayPair(fa, fb)) rows[fa] |= 1u << fb;
  return rows;
}();

// Pairs that can never report or collide, whatever their layers, from the
// flags and tokens of both.
bool MayPair(int ia, int ib) {
  const auto ua = static_cast<std::uint32_t>(ia), ub = static_cast<std::uint32_t>(ib);
  const std::uint32_t fa = ua & kFlagMask, fb = ub & kFlagMask;
  if (!((kFlagPairs[fa] >> fb) & 1u)) return false;
  return !((fa & fb & kHasBody) && (ua >> kFlagBits) == (ub >> kFlagBits));  // parts of one body
}

// The layers of a touch those of b (the matrix is symmetric: one way does).
bool LayersAllow(const btCollisionObject* a, std::uint32_t touch_b) {
  return (static_cast<std::uint32_t>(a->getUserIndex3()) & touch_b) != 0;
}

// Children of compound bodies on layers that ignore each other.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
  const auto* c0 = static_cast<const ColliderNode*>(s0->getUserPointer());
  const auto* c1 = static_cast<const ColliderNode*>(s1->getUserPointer());
  if (!c0 || !c1) return true;
  return Physics::LayersCollide(c0->layer, c1->layer);
}

bool QueryAccepts(const btBroadphaseProxy* proxy, std::uint32_t mask) {
  const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (!p) return false;
  if (p->collider) return !p->collider->trigger && (LayerMask::Bit(p->collider->layer) & mask) != 0;
  return p->body && !p->body->children.empty() && (p->body->layer_bits & mask) != 0;
}

ColliderNode* QueryResolve(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info,
                           std::uint32_t mask) {
  ColliderNode* c = PhysicsImpl::Resolve(o, info ? info->m_triangleIndex : -1);
  if (!c || c->trigger || (LayerMask::Bit(c->layer) & mask) == 0) return nullptr;
  return c;
}

float ShapeVolume(const btCollisionShape& s) {
  btVector3 lo, hi;
  s.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 d = hi - lo;
  return std::max(1e-6f, static_cast<float>(d.x() * d.y() * d.z()));
}

void FillHit(RaycastHit* hit, const ColliderNode& c, const glm::vec3& point, glm::vec3 normal, float distance,
             const glm::vec3& dir) {
  if (!hit) return;
  if (glm::dot(normal, dir) > 0.0f) normal = -normal;
  const float len = glm::length(normal);
  hit->collider = c.component;
  hit->body = c.body ? c.body->component : nullptr;
  hit->object = hit->body ? &hit->body->Object() : &c.component->Object();
  hit->point = point;
  hit->normal = len > 0.0f ? normal / len : glm::vec3(0.0f);
  hit->distance = distance;
}

}  // namespace

bool FilteringDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (!a->isActive() && !b->isActive()) return false;
  if (!MayPair(a->getUserIndex(), b->getUserIndex()) ||
      !LayersAllow(a, static_cast<std::uint32_t>(b->getUserIndex2())))
    return false;
  // A trigger only reports: where no one on either side would hear it (a
  // laid block's trigger on the road under it), the pair is not tested.
  if (impl && ((a->getUserIndex() | b->getUserIndex()) & kTrigger))
    return impl->TriggerHeard(a) || impl->TriggerHeard(b);
  return true;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  // The proxies carry the flags and the body token as their filter group,
  // and the layers they touch as their mask; the layer bits are on the
  // objects. Pairs the layers rule out are never made, so a pile of pieces
  // that ignore each other costs the broadphase nothing. (A change of any
  // of these files the object again.)
  if (!MayPair(a->m_collisionFilterGroup, b->m_collisionFilterGroup)) return false;
  const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  return !oa || LayersAllow(oa, static_cast<std::uint32_t>(b->m_collisionFilterMask));
}

// ---------------------------------------------------------- LooseCompound

void LooseCompound::MoveChild(int index, const btTransform& local, btScalar slack) {
  btCompoundShapeChild& child = m_children[index];
  // A child filed again is filed with room for a few more moves like this
  // one, so a steady sway re-files it every few steps, not at each.
  const btVector3 ahead = (local.getOrigin() - child.m_transform.getOrigin()) * kChildLookAhead;
  child.m_transform = local;
  if (!m_dynamicAabbTree || !child.m_node) return;
  btVector3 lo, hi;
  if (child.m_childShape->getShapeType() == BOX_SHAPE_PROXYTYPE && IsIdentity(local.getBasis())) {
    // An upright box (every held piece): its bounds are its extents about
    // its centre, as getAabb works them out, without the turn.
    const btVector3 e = static_cast<const btBoxShape*>(child.m_childShape)->getHalfExtentsWithMargin();
    lo = local.getOrigin() - e;
    hi = local.getOrigin() + e;
  } else {
    child.m_childShape->getAabb(local, lo, hi);
  }
  btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
  m_dynamicAabbTree->update(child.m_node, bounds, ahead, slack);
}

void LooseCompound::FitBoundsToTree() {
  if (!m_dynamicAabbTree || !m_dynamicAabbTree->m_root) {
    recalculateLocalAabb();
    return;
  }
  m_localAabbMin = m_dynamicAabbTree->m_root->volume.Mins();
  m_localAabbMax = m_dynamicAabbTree->m_root->volume.Maxs();
}

// ------------------------------------------------------------------- World

// Room for the colliders of a body with a few (the stack's carrier is given
// room for many: see GiveRoom), kept through reuse.
constexpr std::size_t kBodyColliderRoom = 4;

PhysicsImpl::PhysicsImpl(World& w) : world(w) {
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pair_filter);
  // Only what moved needs new bounds; static colliders that move are woken.
  dynamics.setForceUpdateAllAabbs(false);
  // Six solver passes, as mobile engines use: piles of small blocks stay
  // stable and a step costs little more than half of Bullet's ten.
  dynamics.getSolverInfo().m_numIterations = kSolverIterations;
  dynamics.setGravity(ToBt(Physics::Gravity()));
  settings_version = Physics::SettingsVersion();
  dispatcher.impl = this;
  gCompoundChildShapePairCallback = &ChildPairFilter;
  gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
  // What a body handing over its large lists gets back in their place.
  room_solids.reserve(kBodyColliderRoom);
  room_children.reserve(kBodyColliderRoom);
}

PhysicsImpl::~PhysicsImpl() {
  for (auto& b : bodies) {
    if (!b) continue;
    b->component->GetTransform().RemoveWatcher(*b);
    if (b->in_world) dynamics.removeRigidBody(b->rb.get());
    b->component->DetachNode();
  }
  for (auto& c : colliders) {
    if (!c) continue;
    if (c->watching) c->component->GetTransform().RemoveWatcher(*c);
    if (c->object) dynamics.removeCollisionObject(c->object.get());
    c->component->DetachNode();
  }
  colliders.clear();
  bodies.clear();
  dead.clear();
}

ColliderNode* PhysicsImpl::Resolve(const btCollisionObject* object, int child_index) {
  const Proxy* p = ProxyOf(object);
  if (!p) return nullptr;
  if (p->collider) return p->collider;
  BodyNode* b = p->body;
  if (!b || b->children.empty()) return nullptr;
  if (!b->compound) return b->children[0];
  if (child_index >= 0 && child_index < static_cast<int>(b->children.size()))
    return b->children[static_cast<std::size_t>(child_index)];
  return nullptr;
}

btTransform PhysicsImpl::ObjectPose(const Transform& t) const {
  return btTransform(ToBt(t.Rotation()), ToBt(t.Position()));
}

BodyNode* PhysicsImpl::FindBody(const Collider& c) const {
  for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
    if (RigidBody* rb = t->Object().GetComponent<RigidBody>(); rb && rb->node_) return rb->node_;
  return nullptr;
}

// --------------------------------------------------------------- Registry

namespace {
// Room for the listeners of an object with a few components: the list is
// made once with the node and kept through its reuse, so contacts of a
// reused node allocate nothing.
constexpr std::size_t kListenerRoom = 8;
}  // namespace

// Nodes beyond one per component: a collider that leaves keeps its node
// until the next dispatch, and pooled objects come and go within a step.
constexpr std::size_t kSpareColliderNodes = 64;

std::unique_ptr<BodyNode> PhysicsImpl::MakeBodyNode() {
  auto node = std::make_unique<BodyNode>();
  node->receivers.list.reserve(kListenerRoom);
  node->solids.reserve(kBodyColliderRoom);
  node->children.reserve(kBodyColliderRoom);
  node->triggers.reserve(kBodyColliderRoom);
  ++body_nodes;
  return node;
}

std::unique_ptr<ColliderNode> PhysicsImpl::MakeColliderNode() {
  auto node = std::make_unique<ColliderNode>();
  node->receivers.list.reserve(kListenerRoom);
  ++collider_nodes;
  return node;
}

void PhysicsImpl::ReserveCollider() {
  ++collider_components;
  if (collider_nodes >= collider_components + kSpareColliderNodes) return;
  while (collider_nodes < collider_components + kSpareColliderNodes) spare_colliders.push_back(MakeColliderNode());
  // The lists the nodes pass through hold them all without growing in play.
  if (spare_colliders.capacity() < collider_nodes) spare_colliders.reserve(2 * collider_nodes);
  if (colliders.capacity() < collider_nodes) colliders.reserve(2 * collider_nodes);
  if (dead.capacity() < collider_nodes) dead.reserve(2 * collider_nodes);
  if (dirty_colliders.capacity() < collider_nodes) dirty_colliders.reserve(2 * collider_nodes);
  // Room for as many touching pairs as colliders, and a few points each:
  // a pile kicked apart touches about that much, and the lists of a step
  // then never grow in play.
  if (current.capacity() < collider_nodes) {
    for (auto* list : {&current, &previous, &sorted}) list->reserve(2 * collider_nodes);
    order.reserve(2 * collider_nodes);
    last_keys.reserve(2 * collider_nodes);
    last_order.reserve(2 * collider_nodes);
    events.reserve(4 * collider_nodes);
    points.reserve(8 * collider_nodes);
  }
  if (visiting_colliders.capacity() < collider_nodes) visiting_colliders.reserve(2 * collider_nodes);
  if (scratch_solids.capacity() < collider_nodes) scratch_solids.reserve(2 * collider_nodes);
  if (pending_colliders.capacity() < collider_nodes) pending_colliders.reserve(2 * collider_nodes);
}

void PhysicsImpl::UnreserveCollider() {
  if (collider_components > 0) --collider_components;
  while (collider_nodes > collider_components + kSpareColliderNodes && !spare_colliders.empty()) {
    spare_colliders.pop_back();
    --collider_nodes;
  }
}

void PhysicsImpl::ReserveBody() {
  ++body_components;
  if (body_nodes >= body_components) return;
  while (body_nodes < body_components) spare_bodies.push_back(MakeBodyNode());
  if (spare_bodies.capacity() < body_nodes) spare_bodies.reserve(2 * body_nodes);
  if (bodies.capacity() < body_nodes) bodies.reserve(2 * body_nodes);
  for (auto* list : {&dirty_bodies, &visiting_bodies, &dynamic_bodies, &awake_kinematic, &pending_bodies, &unarmed})
    if (list->capacity() < body_nodes) list->reserve(2 * body_nodes);
}

void PhysicsImpl::UnreserveBody() {
  if (body_components > 0) --body_components;
  while (body_nodes > body_components && !spare_bodies.empty()) {
    spare_bodies.pop_back();
    --body_nodes;
  }
}

std::unique_ptr<BodyNode> PhysicsImpl::TakeBodyNode() {
  if (spare_bodies.empty()) return MakeBodyNode();
  std::unique_ptr<BodyNode> node = std::move(spare_bodies.back());
  spare_bodies.pop_back();
  // A fresh node in the same place, keeping the Bullet body and the lists'
  // room.
  std::unique_ptr<btRigidBody> rb = std::move(node->rb);
  std::unique_ptr<LooseCompound> compound = std::move(node->spare_compound);
  std::vector<ColliderNode*> solids = std::move(node->solids), children = std::move(node->children),
                             triggers = std::move(node->triggers);
  std::vector<Component*> listeners = std::move(node->receivers.list);
  node->~BodyNode();
  new (node.get()) BodyNode();
  node->rb = std::move(rb);
  node->spare_compound = std::move(compound);
  solids.clear();
  children.clear();
  triggers.clear();
  listeners.clear();
  node->solids = std::move(solids);
  node->children = std::move(children);
  node->triggers = std::move(triggers);
  node->receivers.list = std::move(listeners);
  return node;
}

std::unique_ptr<ColliderNode> PhysicsImpl::TakeColliderNode() {
  if (spare_colliders.empty()) return MakeColliderNode();
  std::unique_ptr<ColliderNode> node = std::move(spare_colliders.back());
  spare_colliders.pop_back();
  std::unique_ptr<btCollisionObject> object = std::move(node->spare_object);
  if (!object) object = std::move(node->object);
  std::vector<Component*> listeners = std::move(node->receivers.list);
  node->~ColliderNode();
  new (node.get()) ColliderNode();
  node->spare_object = std::move(object);
  listeners.clear();
  node->receivers.list = std::move(listeners);
  return node;
}

void PhysicsImpl::AddBody(RigidBody& component) {
  auto owned = TakeBodyNode();
  BodyNode& b = *owned;
  b.impl = this;
  b.component = &component;
  b.proxy.body = &b;
  b.token = next_body_token++;
  b.slot = bodies.size();
  bodies.push_back(std::move(owned));
  component.node_ = &b;

  btRigidBody::btRigidBodyConstructionInfo info(component.Mass(), nullptr, &b.empty, btVector3(1, 1, 1));
  if (b.rb) {
    b.rb->~btRigidBody();
    new (b.rb.get()) btRigidBody(info);
  } else {
    b.rb = std::make_unique<btRigidBody>(info);
  }
  b.rb->setUserPointer(&b.proxy);
  b.kinematic = component.IsKinematic();
  b.rb->setLinearVelocity(ToBt(component.velocity_));
  b.rb->setAngularVelocity(ToBt(component.angular_velocity_));

  const Transform& t = component.GetTransform();
  std::uint64_t parents = 0;
  Stamps(t, &b.pose_stamp, &parents);
  b.own_count = t.ChangeCount();
  b.own_parent = t.Parent();
  component.GetTransform().AddWatcher(b);
  MarkDirty(b);
  TakeShapeScale(b);

  // Colliders below that now belong to this body rather than to one further up
  // or to none.
  std::vector<Collider*>& below = scratch_colliders;
  below.clear();
  component.Object().GetComponentsInChildren<Collider>(below, true);
  for (Collider* c : below) {
    ColliderNode* n = c->node_;
    if (!n || n->body == &b || FindBody(*c) != &b) continue;
    Detach(*n);
    n->body = &b;
    n->trigger = c->IsTrigger();
    n->layer = c->Object().Layer();
    if (n->trigger) {
      b.triggers.push_back(n);
      RequestStandalone(*n);
    } else {
      b.solids.insert(std::upper_bound(b.solids.begin(), b.solids.end(), n,
                                       [](const ColliderNode* x, const ColliderNode* y) { return x->id < y->id; }),
                      n);
    }
    n->proxy.body = &b;
    UpdateWatch(*n);
  }
  RequestRebuild(b);
}

void PhysicsImpl::RemoveBody(BodyNode& b) {
  RigidBody& component = *b.component;
  Forget(b);
  DropPending(b);
  if (b.unarmed) std::erase(unarmed, &b);
  b.unarmed = false;
  // What the simulation had, unless the script has said otherwise since: a
  // body made kinematic, or given a velocity, while its rebuild waited keeps
  // what it was given.
  if (!b.kinematic && !component.IsKinematic()) {
    if (!b.lin_from_component) component.velocity_ = ToGlm(b.rb->getLinearVelocity());
    if (!b.ang_from_component) component.angular_velocity_ = ToGlm(b.rb->getAngularVelocity());
  }
  b.lin_from_component = b.ang_from_component = false;
  if (b.in_world) dynamics.removeRigidBody(b.rb.get());
  b.in_world = false;
  component.node_ = nullptr;

  std::vector<ColliderNode*>& bound = scratch_bound;
  bound.assign(b.solids.begin(), b.solids.end());
  bound.insert(bound.end(), b.triggers.begin(), b.triggers.end());
  for (ColliderNode* c : bound) {
    RemoveStandalone(*c);
    Unlink(*c);
    c->body = nullptr;
    c->proxy.body = nullptr;
    c->child = -1;
  }
  b.solids.clear();
  b.children.clear();
  b.triggers.clear();
  if (b.solids.capacity() > room_solids.capacity()) {
    std::swap(b.solids, room_solids);
    std::swap(b.children, room_children);
  }

  b.rb->setCollisionShape(&b.empty);
  DropCompound(b);
  const std::size_t slot = b.slot;
  spare_bodies.push_back(std::move(bodies[slot]));  // b is gone from here on
  has_holes = true;
  for (ColliderNode* c : bound) Attach(*c, FindBody(*c->component));
}

void PhysicsImpl::AddCollider(Collider& component) {
  auto owned = TakeColliderNode();
  ColliderNode& c = *owned;
  c.impl = this;
  c.component = &component;
  c.id = next_id++;
  c.proxy.collider = &c;
  c.slot = colliders.size();
  colliders.push_back(std::move(owned));
  component.node_ = &c;
  Attach(c, FindBody(component));
  MarkDirty(c);
}

void PhysicsImpl::RemoveCollider(ColliderNode& c) {
  Detach(c);
  DropPending(c);
  c.removed = true;
  Forget(c);
  c.component->node_ = nullptr;
  std::replace(rebind.begin(), rebind.end(), &c, static_cast<ColliderNode*>(nullptr));
  dead.push_back(std::move(colliders[c.slot]));
  has_holes = true;
}

void PhysicsImpl::ColliderChanged(ColliderNode& c) {
  // A collider turned into a trigger or back keeps its shape: only where it
  // is filed changes.
  if (c.component->IsTrigger() == c.trigger) c.shape_stale = true;
  MarkDirty(c);
  if (c.component->IsTrigger() != c.trigger) {
    Detach(c);
    Attach(c, FindBody(*c.component));
  } else if (c.body && !c.trigger) {
    RequestRebuild(*c.body);
  } else {
    RequestStandalone(c);
  }
}

void PhysicsImpl::BodyChanged(BodyNode& b) { RequestRebuild(b); }

void PhysicsImpl::TakeShapeScale(BodyNode& b) {
  // The scale at the time the setting is made, not at the rebuild.
  b.shape_scale_taken = b.component->ShapeScaleFixed();
  if (b.shape_scale_taken) {
    b.shape_scale = b.component->GetTransform().LossyScale();
    GiveRoom(b);
  }
}

void PhysicsImpl::GiveRoom(BodyNode& b) {
  // Every collider there is might ride on it (the carrier of the stack
  // takes a level's blocks one by one); the lists the last such body left
  // serve when they are large enough.
  const std::size_t want = std::max<std::size_t>(2 * collider_components, 64);
  if (b.solids.capacity() >= want && b.children.capacity() >= want) return;
  if (room_solids.capacity() >= want && room_children.capacity() >= want) {
    room_solids.assign(b.solids.begin(), b.solids.end());
    room_children.assign(b.children.begin(), b.children.end());
    std::swap(b.solids, room_solids);
    std::swap(b.children, room_children);
    room_solids.clear();
    room_children.clear();
    return;
  }
  b.solids.reserve(want);
  b.children.reserve(want);
}

void PhysicsImpl::DropCompound(BodyNode& b) {
  if (b.compound) b.spare_compound = std::move(b.compound);
}

void PhysicsImpl::RequestRebuild(BodyNode& b) {
  b.shape_dirty = true;
  QueuePending(b);
}

void PhysicsImpl::QueuePending(BodyNode& b) {
  MarkDirty(b);
  if (b.pending_at >= 0) return;
  b.pending_at = static_cast<int>(pending_bodies.size());
  pending_bodies.push_back(&b);
}

void PhysicsImpl::RequestStandalone(ColliderNode& c) {
  // The old object goes at once (it would have to go anyway); the new one
  // is filed at the sync, once, however often the collider changes first.
  RemoveStandalone(c);
  c.build_pending = true;
  if (c.pending_at >= 0) return;
  c.pending_at = static_cast<int>(pending_colliders.size());
  pending_colliders.push_back(&c);
}

void PhysicsImpl::DropPending(BodyNode& b) {
  if (b.pending_at >= 0) pending_bodies[static_cast<std::size_t>(b.pending_at)] = nullptr;
  b.pending_at = -1;
  b.shape_dirty = false;
  b.layers_stale = false;
}

void PhysicsImpl::DropPending(ColliderNode& c) {
  if (c.pending_at >= 0) pending_colliders[static_cast<std::size_t>(c.pending_at)] = nullptr;
  c.pending_at = -1;
  c.build_pending = false;
}

void PhysicsImpl::CheckUnarmed() {
  std::size_t kept = 0;
  for (BodyNode* b : unarmed) {
    Transform& t = b->component->GetTransform();
    std::uint64_t pose = 0, parents = 0;
    Stamps(t, &pose, &parents);
    if (pose != b->pose_stamp) MarkDirty(*b);
    if (b->rb->isActive()) {
      unarmed[kept++] = b;
    } else {
      b->unarmed = false;
      t.LocalToWorldRef();
    }
  }
  unarmed.resize(kept);
}

void PhysicsImpl::ApplyPending() {
  // A rebuild may ask for more (a body's colliders change hands): by index,
  // as the lists may grow while they are worked through.
  for (std::size_t i = 0; i < pending_bodies.size(); ++i) {
    BodyNode* b = pending_bodies[i];
    if (!b) continue;
    b->pending_at = -1;
    if (b->shape_dirty)
      RebuildBody(*b);
    else if (b->layers_stale)
      UpdateLayers(*b);
  }
  pending_bodies.clear();
  for (std::size_t i = 0; i < pending_colliders.size(); ++i) {
    ColliderNode* c = pending_colliders[i];
    if (!c) continue;
    c->pending_at = -1;
    if (c->build_pending) BuildStandalone(*c);
  }
  pending_colliders.clear();
}

void PhysicsImpl::Flush(BodyNode& b) {
  if (b.shape_dirty) RebuildBody(b);
}

void PhysicsImpl::Attach(ColliderNode& c, BodyNode* body) {
  const Collider& comp = *c.component;
  const Transform& t = comp.GetTransform();
  c.body = body;
  c.proxy.body = body;
  c.trigger = comp.IsTrigger();
  c.layer = comp.Object().Layer();
  c.build_pending = false;
  Stamps(t, &c.pose_stamp, &c.parent_stamp);
  if (body && !c.trigger) {
    body->solids.insert(std::upper_bound(body->solids.begin(), body->solids.end(), &c,
                                         [](const ColliderNode* x, const ColliderNode* y) { return x->id < y->id; }),
                        &c);
    if (Incremental(*body))
      AddChild(*body, c);
    else
      RequestRebuild(*body);
  } else {
    if (body) body->triggers.push_back(&c);
    RequestStandalone(c);
  }
  UpdateWatch(c);
}

void PhysicsImpl::Detach(ColliderNode& c) {
  RemoveStandalone(c);
  c.build_pending = false;
  Unlink(c);
  BodyNode* b = c.body;
  c.body = nullptr;
  c.proxy.body = nullptr;
  UpdateWatch(c);
  if (!b) return;
  MarkDirty(*b);
  if (auto it = std::find(b->triggers.begin(), b->triggers.end(), &c); it != b->triggers.end()) {
    b->triggers.erase(it);
    return;
  }
  if (auto it = std::find(b->solids.begin(), b->solids.end(), &c); it != b->solids.end()) {
    b->solids.erase(it);
    // The compound still points at this collider's shape: take it out (or
    // rebuild) before it can go.
    if (Incremental(*b) && (c.child < 0 || b->children.size() > 2))
      RemoveChild(*b, c);
    else
      RequestRebuild(*b);
  }
  c.child = -1;
}

void PhysicsImpl::Compact() {
  if (!has_holes) return;
  has_holes = false;
  std::erase(bodies, nullptr);
  std::erase(colliders, nullptr);
  for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot = i;
  for (std::size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot = i;
}

void PhysicsImpl::Adopt() {
  adopted = true;
  for (RigidBody* rb : world.FindObjectsOfType<RigidBody>())
    if (!rb->node_ && rb->IsActiveAndEnabled()) AddBody(*rb);
  for (Collider* c : world.FindObjectsOfType<Collider>())
    if (!c->node_ && c->IsActiveAndEnabled()) AddCollider(*c);
}

// ------------------------------------------------------------------ Shapes

std::unique_ptr<btCollisionShape> PhysicsImpl::BuildShape(ColliderNode& c, const glm::vec3& scale_in, bool concave_ok) {
  const glm::vec3 scale = glm::abs(scale_in);
  c.mesh.reset();
  std::unique_ptr<btCollisionShape> shape;
  switch (c.component->Kind()) {
    case ColliderKind::Box: {
      const glm::vec3 half = static_cast<const BoxCollider&>(*c.component).Size() * scale * 0.5f;
      if (half.x <= 0 || half.y <= 0 || half.z <= 0) return nullptr;
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // The margin sits inside the box; keep it small against small boxes.
      box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
      shape = std::move(box);
      break;
    }
    case ColliderKind::Sphere: {
      const float r = static_cast<const SphereCollider&>(*c.component).Radius() * std::max({scale.x, scale.y, scale.z});
      if (r <= 0) return nullptr;
      shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ColliderKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(*c.component);
      const int axis = static_cast<int>(cap.Direction());
      const float along = scale[axis];
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = cap.Radius() * across;
      const float h = std::max(0.0f, cap.Height() * along - 2.0f * r);
      if (r <= 0) return nullptr;
      if (axis == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (axis == 2)
        shape = std::make_unique<btCapsuleShapeZ>(r, h);
      else
        shape = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
    case ColliderKind::Mesh: {
      const auto& m = static_cast<const MeshCollider&>(*c.component);
      if (m.Indices().empty()) return nullptr;
      if (concave_ok && !m.Convex()) {
        c.mesh = std::make_unique<btTriangleMesh>();
        const auto& p = m.Positions();
        const auto& idx = m.Indices();
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
          c.mesh->addTriangle(ToBt(p[idx[i]] * scale_in), ToBt(p[idx[i + 1]] * scale_in),
                              ToBt(p[idx[i + 2]] * scale_in));
        auto tri = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true);
        tri->setMargin(0.01f);
        shape = std::move(tri);
      } else {
        auto hull = std::make_unique<btConvexHullShape>();
        for (std::uint32_t i : m.Indices()) hull->addPoint(ToBt(m.Positions()[i] * scale_in), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        shape = std::move(hull);
      }
      break;
    }
  }
  c.volume = ShapeVolume(*shape);
  shape->setUserPointer(&c);
  return shape;
}

void PhysicsImpl::BuildStandalone(ColliderNode& c) {
  RemoveStandalone(c);
  c.build_pending = false;
  const Transform& t = c.component->GetTransform();
  ShapeFor(c, t.LossyScale(), true);
  Stamps(t, &c.pose_stamp, &c.parent_stamp);
  if (!c.shape) return;  // nothing to touch until it gets a size
  if (c.spare_object) {
    c.object = std::move(c.spare_object);
    c.object->~btCollisionObject();
    new (c.object.get()) btCollisionObject();
  } else {
    c.object = std::make_unique<btCollisionObject>();
  }
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  o.setUserPointer(&c.proxy);
  o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                      (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  o.setFriction(kFriction);
  TagStandalone(c);
  o.setWorldTransform(btTransform(ToBt(t.Rotation()), ToBt(t.TransformPoint(c.component->Center()))));
  dynamics.addCollisionObject(&o, o.getUserIndex(), o.getUserIndex2());
  ++filed;
  MarkMoved(c);
}

void PhysicsImpl::RemoveStandalone(ColliderNode& c) {
  if (c.moved) {
    std::erase(moved, &c);
    c.moved = false;
  }
  if (!c.object) return;
  dynamics.removeCollisionObject(c.object.get());
  c.spare_object = std::move(c.object);
}

bool PhysicsImpl::ReshapeStandalone(ColliderNode& c, const glm::vec3& scale_in) {
  btCollisionShape* shape = c.shape.get();
  if (!shape || !c.object || c.mesh) return false;
  // Made as BuildShape makes it, in the old one's place (a block growing in
  // costs no allocation and no refiling in the broadphase).
  const glm::vec3 scale = glm::abs(scale_in);
  switch (c.component->Kind()) {
    case ColliderKind::Box: {
      const glm::vec3 half = static_cast<const BoxCollider&>(*c.component).Size() * scale * 0.5f;
      if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE || half.x <= 0 || half.y <= 0 || half.z <= 0) return false;
      auto* box = static_cast<btBoxShape*>(shape);
      box->~btBoxShape();
      new (box) btBoxShape(ToBt(half));
      box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
      break;
    }
    case ColliderKind::Sphere: {
      const float r = static_cast<const SphereCollider&>(*c.component).Radius() * std::max({scale.x, scale.y, scale.z});
      if (shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE || r <= 0) return false;
      auto* sphere = static_cast<btSphereShape*>(shape);
      sphere->~btSphereShape();
      new (sphere) btSphereShape(r);
      break;
    }
    default:
      return false;
  }
  c.built_scale = scale_in;
  c.volume = ShapeVolume(*shape);
  shape->setUserPointer(&c);
  c.object->setCollisionShape(shape);
  // Contacts found with the old size go: its pairs start afresh, as those of
  // an object filed anew would.
  if (btBroadphaseProxy* proxy = c.object->getBroadphaseHandle())
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
  return true;
}

bool PhysicsImpl::PlaceStandalone(ColliderNode& c) {
  const Transform& t = c.component->GetTransform();
  const btTransform to(ToBt(t.Rotation()), ToBt(t.TransformPoint(c.component->Center())));
  // Moved by a rounding step (a runner's trigger while a follower eases it
  // into place): it stays, and asleep.
  if (NearlySameTransform(to, c.object->getWorldTransform(), kPoseJitter)) return false;
  // Its bounds are made anew as it is marked moved.
  c.object->setWorldTransform(to);
  return true;
}

void PhysicsImpl::MarkMoved(ColliderNode& c) {
  if (!c.object) return;
  // Awake for the coming step, so pairs with sleeping bodies are looked at
  // again; as a moving solid it also wakes the bodies resting on it.
  c.object->setActivationState(ACTIVE_TAG);
  if (!c.trigger) c.object->setCollisionFlags(c.object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  dynamics.updateSingleAabb(c.object.get());
  if (!c.moved) {
    c.moved = true;
    moved.push_back(&c);
  }
}

void PhysicsImpl::UpdateLayers(BodyNode& b) {
  const std::uint32_t old_bits = b.layer_bits, old_touch = b.touch_mask;
  b.layer_bits = 0;
  b.touch_mask = 0;
  for (const ColliderNode* c : b.children) {
    b.layer_bits |= LayerMask::Bit(c->layer);
    b.touch_mask |= Physics::LayerCollisionMask(c->layer);
  }
  b.touch_version = settings_version;
  b.layers_stale = false;
  TagBody(b);
  // Pairs the old layers ruled out were never made: file the body again so
  // the broadphase looks at its overlaps afresh.
  if (b.in_world && (old_bits != b.layer_bits || old_touch != b.touch_mask)) {
    btRigidBody& rb = *b.rb;
    dynamics.removeRigidBody(&rb);
    dynamics.addRigidBody(&rb, rb.getUserIndex(), rb.getUserIndex2());
    ++filed;
    rb.activate(true);
  }
}

void PhysicsImpl::TagBody(BodyNode& b) {
  int flags = kHasBody | kBodyObject;
  if (!b.children.empty()) flags |= kSolidBody;
  if (!b.kinematic || b.component->ReportsStaticContacts()) flags |= kDynamicBody;
  Tag(*b.rb, flags, b.token, b.touch_mask, b.layer_bits);
}

void PhysicsImpl::TagStandalone(ColliderNode& c) {
  if (!c.object) return;
  int flags = c.trigger ? kTrigger : 0;
  if (c.body) flags |= kHasBody;
  Tag(*c.object, flags, c.body ? c.body->token : 0, Physics::LayerCollisionMask(c.layer), LayerMask::Bit(c.layer));
}

void PhysicsImpl::RebuildBody(BodyNode& b) {
  MarkDirty(b);
  ++rebuilds;
  b.shape_dirty = false;
  RigidBody& comp = *b.component;
  btRigidBody& rb = *b.rb;
  const Transform& t = comp.GetTransform();
  const bool was_kinematic = b.kinematic;
  // A dynamic body stays where the simulation has it; anything else sits
  // where its transform says.
  const btTransform object_pose =
      b.in_world && !was_kinematic ? rb.getWorldTransform() * b.com.inverse() : ObjectPose(t);
  btVector3 lin = rb.getLinearVelocity();
  btVector3 ang = rb.getAngularVelocity();
  if (b.in_world) dynamics.removeRigidBody(&rb);
  b.in_world = false;
  rb.setCollisionShape(&b.empty);
  DropCompound(b);
  b.kinematic = comp.IsKinematic();
  if (was_kinematic != b.kinematic || b.lin_from_component) lin = ToBt(comp.velocity_);
  if (was_kinematic != b.kinematic || b.ang_from_component) ang = ToBt(comp.angular_velocity_);
  b.lin_from_component = b.ang_from_component = false;

  b.scale = t.LossyScale();
  if (comp.ShapeScaleFixed() && !b.fixed_scale && !b.shape_scale_taken) b.shape_scale = b.scale;
  b.shape_scale_taken = false;
  b.fixed_scale = comp.ShapeScaleFixed();
  const glm::vec3 body_pos = t.Position();
  const glm::quat inv_rot = glm::inverse(t.Rotation());
  // Children that left while the rebuild waited may be another body's now.
  for (ColliderNode* c : b.children)
    if (c->body == &b) c->child = -1;
  b.children.clear();
  b.bounds_stale = false;
  const bool single = b.solids.size() == 1;
  for (ColliderNode* c : b.solids) {
    Transform& ct = c->component->GetTransform();
    c->layer = ct.Object().Layer();
    glm::vec3 link_pos(0.0f), link_scale(1.0f);
    glm::quat link_rot(1.0f, 0.0f, 0.0f, 0.0f);
    const bool linked = b.fixed_scale && LinkPose(ct, t, c->component->Center(), &link_pos, &link_rot, &link_scale);
    // Concave meshes only where nothing dynamic must roll them.
    ShapeFor(*c, linked ? link_scale * b.shape_scale : ct.LossyScale(), single && b.kinematic);
    c->link_scale = link_scale;
    Transform* top = nullptr;
    if (!LinkStamp(ct, t, &c->link_stamp, &top)) c->link_stamp = 0;
    WatchLink(*c, top);
    if (!c->shape) continue;
    if (linked) {
      c->local = btTransform(ToBt(link_rot), ToBt(link_pos * b.shape_scale));
    } else {
      const glm::vec3 center = ct.TransformPoint(c->component->Center());
      c->local = btTransform(ToBt(inv_rot * ct.Rotation()), ToBt(inv_rot * (center - body_pos)));
    }
    c->child = static_cast<int>(b.children.size());
    b.children.push_back(c);
  }

  const float mass = comp.Mass();
  btCollisionShape* shape = &b.empty;
  btVector3 inertia(0, 0, 0);
  if (b.children.size() == 1) {
    ColliderNode& only = *b.children.front();
    SetCom(b, only.local);
    shape = only.shape.get();
    shape->calculateLocalInertia(mass, inertia);
  } else if (b.children.size() > 1) {
    btVector3 centroid(0, 0, 0);
    btScalar total = 0;
    for (const ColliderNode* c : b.children) {
      centroid += c->local.getOrigin() * c->volume;
      total += c->volume;
    }
    centroid /= total;
    SetCom(b, btTransform(btQuaternion::getIdentity(), centroid));
    const int count = static_cast<int>(b.children.size());
    if (b.spare_compound) {
      // Made again where the last one was: no allocation for the object.
      b.compound = std::move(b.spare_compound);
      b.compound->~LooseCompound();
      new (b.compound.get()) LooseCompound(count);
    } else {
      b.compound = std::make_unique<LooseCompound>(count);
    }
    for (ColliderNode* c : b.children) b.compound->addChildShape(b.inv_com * c->local, c->shape.get());
    shape = b.compound.get();
    shape->calculateLocalInertia(mass, inertia);
  } else {
    SetCom(b, btTransform::getIdentity());
    inertia = btVector3(1, 1, 1) * (0.1f * mass);
  }
  rb.setCollisionShape(shape);
  UpdateLayers(b);
  AddBodyToWorld(b, object_pose, inertia);
  if (!b.kinematic) {
    rb.setLinearVelocity(lin * rb.getLinearFactor());
    rb.setAngularVelocity(ang * rb.getAngularFactor());
  }
}

void PhysicsImpl::ShapeFor(ColliderNode& c, const glm::vec3& scale, bool concave_ok) {
  // A body built again keeps the shapes of colliders that did not change
  // (the compound is rebuilt around them); a shape rescaled in place is
  // built afresh.
  const bool concave = concave_ok && c.component->Kind() == ColliderKind::Mesh;
  if (c.shape && !c.shape_stale && c.built_scale == scale && c.built_concave == concave &&
      c.shape->getLocalScaling() == btVector3(1, 1, 1))
    return;
  c.built_scale = scale;
  c.shape = BuildShape(c, scale, concave_ok);
  c.built_concave = concave;
  c.shape_stale = false;
}

bool PhysicsImpl::Incremental(const BodyNode& b) const {
  return b.in_world && b.fixed_scale && b.kinematic && b.compound && !b.shape_dirty;
}

void PhysicsImpl::AddChild(BodyNode& b, ColliderNode& c) {
  const Transform& t = b.component->GetTransform();
  Transform& ct = c.component->GetTransform();
  glm::vec3 pos(0.0f), scale(1.0f);
  glm::quat rot(1.0f, 0.0f, 0.0f, 0.0f);
  if (!LinkPose(ct, t, c.component->Center(), &pos, &rot, &scale)) {
    RequestRebuild(b);
    return;
  }
  c.layer = ct.Object().Layer();
  ShapeFor(c, scale * b.shape_scale, false);
  c.link_scale = scale;
  Transform* top = nullptr;
  LinkStamp(ct, t, &c.link_stamp, &top);
  WatchLink(c, top);
  c.child = -1;
  if (!c.shape) return;
  c.local = btTransform(ToBt(rot), ToBt(pos * b.shape_scale));
  c.child = static_cast<int>(b.children.size());
  b.children.push_back(&c);
  b.compound->addChildShape(b.inv_com * c.local, c.shape.get());
  // The bounds, the pose write and the wake-up come with the body's sync,
  // and the layers are looked at there: once for all that came this frame.
  b.bounds_stale = true;
  RequestLayers(b);
}

void PhysicsImpl::RemoveChild(BodyNode& b, ColliderNode& c) {
  const int i = c.child;
  c.child = -1;
  if (i < 0 || i >= static_cast<int>(b.children.size()) || b.children[static_cast<std::size_t>(i)] != &c) return;
  // Bullet moves the last child into the gap; the list follows it, so child
  // indices in contacts still find their colliders.
  b.compound->removeChildShapeByIndex(i);
  const std::size_t last = b.children.size() - 1;
  if (static_cast<std::size_t>(i) != last) {
    b.children[static_cast<std::size_t>(i)] = b.children[last];
    b.children[static_cast<std::size_t>(i)]->child = i;
  }
  b.children.pop_back();
  // The bounds are shrunk at the next sync, once for all that left, and the
  // body woken there.
  b.bounds_stale = true;
  RequestLayers(b);
}

void PhysicsImpl::RequestLayers(BodyNode& b) {
  b.layers_stale = true;
  QueuePending(b);
}

namespace {
void MarkLinkMoved(ColliderNode& c) {
  if (c.link_moved || !c.body) return;
  c.link_moved = true;
  c.next_moved = c.body->moved_solids;
  c.body->moved_solids = &c;
  ++c.body->moved_count;
}
}  // namespace

void LinkWatch::TransformChanged() { MarkLinkMoved(*node); }

void PhysicsImpl::WatchLink(ColliderNode& c, Transform* top) {
  c.link_watch.node = &c;
  if (top) {
    c.link_watch.Watch(*top);
    return;
  }
  // Not below its body (any more): the next sync finds it a body anew.
  c.link_watch.Stop();
  MarkLinkMoved(c);
}

void PhysicsImpl::Unlink(ColliderNode& c) {
  c.link_watch.Stop();
  if (!c.link_moved) return;
  c.link_moved = false;
  if (BodyNode* b = c.body) {
    for (ColliderNode** p = &b->moved_solids; *p; p = &(*p)->next_moved)
      if (*p == &c) {
        *p = c.next_moved;
        --b->moved_count;
        break;
      }
  }
  c.next_moved = nullptr;
}

bool PhysicsImpl::RestingMove(const BodyNode& b, const btTransform& to) const {
  const btRigidBody& rb = *b.rb;
  const btTransform& from = b.written;
  const btScalar linear = rb.getLinearSleepingThreshold() * step_dt;
  if ((to.getOrigin() - from.getOrigin()).length2() >= linear * linear) return false;
  const btScalar angular = rb.getAngularSleepingThreshold() * step_dt;
  return from.getRotation().angleShortestPath(to.getRotation()) < angular;
}

void PhysicsImpl::SetCom(BodyNode& b, const btTransform& com) {
  b.com = com;
  b.inv_com = com.inverse();
  const btMatrix3x3& basis = com.getBasis();
  b.com_turned = !(basis[0] == btVector3(1, 0, 0) && basis[1] == btVector3(0, 1, 0) && basis[2] == btVector3(0, 0, 1));
}

bool PhysicsImpl::MoveChild(BodyNode& b, ColliderNode& c, std::uint64_t link) {
  glm::vec3 pos(0.0f), scale(1.0f);
  glm::quat rot(1.0f, 0.0f, 0.0f, 0.0f);
  if (!LinkPose(c.component->GetTransform(), b.component->GetTransform(), c.component->Center(), &pos, &rot, &scale) ||
      scale != c.link_scale)
    return false;
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  c.local = rot == identity ? btTransform(btMatrix3x3::getIdentity(), ToBt(pos * b.shape_scale))
                            : btTransform(ToBt(rot), ToBt(pos * b.shape_scale));
  c.link_stamp = link;
  return true;
}

void PhysicsImpl::FollowChild(BodyNode& b, ColliderNode& c) {
  if (c.child < 0) return;
  const btTransform& filed = b.compound->getChildTransform(c.child);
  // Within a few millimetres of where its box is (and not turned): the box
  // stays, and with it the compound's tree and bounds. Upright children in
  // an upright frame (every held piece) are only shifted by the frame.
  if (Upright(c.local.getBasis()) && Upright(filed.getBasis()) && Upright(b.com.getBasis())) {
    if (Within(c.local.getOrigin(), b.com.getOrigin() + filed.getOrigin(), kChildFollow)) return;
    b.compound->MoveChild(c.child, btTransform(filed.getBasis(), b.inv_com(c.local.getOrigin())), kChildSlack);
  } else {
    const btTransform now = b.com * filed;
    if (now.getBasis()[0] == c.local.getBasis()[0] && now.getBasis()[1] == c.local.getBasis()[1] &&
        now.getBasis()[2] == c.local.getBasis()[2] && Within(c.local.getOrigin(), now.getOrigin(), kChildFollow))
      return;
    b.compound->MoveChild(c.child, b.inv_com * c.local, kChildSlack);
  }
  b.bounds_stale = true;
}

btVector3 PhysicsImpl::FollowChildren(BodyNode& b, const std::vector<ColliderNode*>& moved) {
  const btVector3 none(0, 0, 0);
  if (moved.size() >= kShiftMin && moved.size() * 2 >= b.children.size() && Upright(b.com.getBasis())) {
    // How far the moved upright children are from their boxes, on average
    // over those that are off by more than the boxes may lag.
    const btVector3& frame = b.com.getOrigin();
    btVector3 sum(0, 0, 0);
    std::size_t off = 0;
    for (const ColliderNode* c : moved) {
      if (c->child < 0 || !Upright(c->local.getBasis())) continue;
      const btTransform& filed = b.compound->getChildTransform(c->child);
      if (!Upright(filed.getBasis())) continue;
      const btVector3 error = c->local.getOrigin() - (frame + filed.getOrigin());
      if (Within(error, none, kChildFollow)) continue;
      sum += error;
      ++off;
    }
    if (off >= kShiftMin && off * 2 >= b.children.size()) {
      // The frame takes the common move; every child whose box it carries
      // too far (one that did not move with the rest) follows on its own.
      const btVector3 shift = sum / static_cast<btScalar>(off);
      SetCom(b, btTransform(b.com.getBasis(), frame + shift));
      for (ColliderNode* c : b.children) FollowChild(b, *c);
      return shift;
    }
  }
  for (ColliderNode* c : moved) FollowChild(b, *c);
  return none;
}

bool PhysicsImpl::RescaleInPlace(BodyNode& b, bool update_bounds) {
  if (!b.in_world || b.compound || b.children.size() != 1 || b.solids.size() != 1) return false;
  ColliderNode& c = *b.children.front();
  const ColliderKind kind = c.component->Kind();
  if ((kind != ColliderKind::Box && kind != ColliderKind::Sphere) || !c.shape) return false;
  const Transform& t = b.component->GetTransform();
  const Transform& ct = c.component->GetTransform();
  const glm::vec3 built = glm::abs(c.built_scale);
  const glm::vec3 now = glm::abs(ct.LossyScale());
  if (glm::any(glm::lessThanEqual(built, glm::vec3(0.0f))) || glm::any(glm::lessThanEqual(now, glm::vec3(0.0f))))
    return false;
  btRigidBody& rb = *b.rb;
  // Where the object is now: a dynamic body where the simulation has it.
  const btTransform object_pose = b.kinematic ? ObjectPose(t) : rb.getWorldTransform() * b.com.inverse();
  // Bullet scales relative to the shape as it was built.
  glm::vec3 ratio = now / built;
  if (kind == ColliderKind::Sphere)
    ratio = glm::vec3(std::max({now.x, now.y, now.z}) / std::max({built.x, built.y, built.z}));
  c.shape->setLocalScaling(ToBt(ratio));
  b.scale = t.LossyScale();
  const glm::quat inv_rot = glm::inverse(t.Rotation());
  const glm::vec3 center = ct.TransformPoint(c.component->Center());
  c.local = btTransform(ToBt(inv_rot * ct.Rotation()), ToBt(inv_rot * (center - t.Position())));
  SetCom(b, c.local);
  if (!b.kinematic && b.component->Constraints() != Freeze::All) {  // a frozen body never turns
    btVector3 inertia(0, 0, 0);
    c.shape->calculateLocalInertia(b.component->Mass(), inertia);
    rb.setMassProps(b.component->Mass(), inertia);
    rb.updateInertiaTensor();
  }
  const btTransform pose = object_pose * b.com;
  rb.setCenterOfMassTransform(pose);
  // Moves and teleports that follow in the same sync update the bounds.
  if (update_bounds) dynamics.updateSingleAabb(&rb);
  b.synced = pose;
  return true;
}

void PhysicsImpl::AddBodyToWorld(BodyNode& b, const btTransform& object_pose, const btVector3& inertia) {
  btRigidBody& rb = *b.rb;
  const RigidBody& comp = *b.component;
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.kinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    // Kinematic, not static: Bullet then works out its velocity from the moves.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    rb.setMassProps(comp.Mass(), inertia);
  }
  rb.setCollisionFlags(flags);
  if (comp.UseGravity() && !b.kinematic) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
  rb.setFriction(kFriction);
  TagBody(b);
  ApplyMotionSettings(b);
  const btTransform pose = object_pose * b.com;
  rb.setCenterOfMassTransform(pose);
  dynamics.addRigidBody(&rb, rb.getUserIndex(), rb.getUserIndex2());
  ++filed;
  b.in_world = true;
  rb.activate(true);
  b.synced = pose;
  b.written = pose;
  if (b.kinematic && b.in_dynamic) {
    std::erase(dynamic_bodies, &b);
    b.in_dynamic = false;
  } else if (!b.kinematic && !b.in_dynamic) {
    dynamic_bodies.push_back(&b);
    b.in_dynamic = true;
  }
  if (!b.kinematic && b.in_kinematic) {
    std::erase(awake_kinematic, &b);
    b.in_kinematic = false;
  }
}

void PhysicsImpl::ApplyMotionSettings(BodyNode& b) {
  if (b.shape_dirty) return;  // the rebuild to come applies them
  btRigidBody& rb = *b.rb;
  const RigidBody& comp = *b.component;
  const Freeze f = comp.Constraints();
  auto free = [f](Freeze axis) { return Has(f, axis) ? btScalar(0) : btScalar(1); };
  rb.setLinearFactor(btVector3(free(Freeze::PositionX), free(Freeze::PositionY), free(Freeze::PositionZ)));
  rb.setAngularFactor(btVector3(free(Freeze::RotationX), free(Freeze::RotationY), free(Freeze::RotationZ)));
  if (!b.kinematic) {
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
  }
  // Bullet scales the velocity by (1 - damping)^dt; this makes drag a rate.
  rb.setDamping(1 - std::exp(-comp.Drag()), 1 - std::exp(-comp.AngularDrag()));
}

// -------------------------------------------------------------------- Step

void PhysicsImpl::SyncSettings() {
  if (settings_version == Physics::SettingsVersion()) return;
  settings_version = Physics::SettingsVersion();
  dynamics.setGravity(ToBt(Physics::Gravity()));
  for (auto& b : bodies)
    if (b) MarkDirty(*b);
  // The collision matrix may have changed: colliders without a body are
  // filed again (bodies are, through their layers, at their next sync).
  for (auto& c : colliders)
    if (c && c->object) {
      btCollisionObject& o = *c->object;
      TagStandalone(*c);  // the layers it touches
      dynamics.removeCollisionObject(&o);
      dynamics.addCollisionObject(&o, o.getUserIndex(), o.getUserIndex2());
      MarkMoved(*c);
    }
}

void PhysicsImpl::MarkDirty(BodyNode& b) {
  if (b.dirty) return;
  b.dirty = true;
  dirty_bodies.push_back(&b);
}

void PhysicsImpl::MarkDirty(ColliderNode& c) {
  if (c.dirty || c.removed) return;
  c.dirty = true;
  dirty_colliders.push_back(&c);
}

void BodyNode::TransformChanged() {
  if (!writing) impl->MarkDirty(*this);
}

void ColliderNode::TransformChanged() { impl->MarkDirty(*this); }

void PhysicsImpl::Forget(BodyNode& b) {
  b.component->GetTransform().RemoveWatcher(b);
  if (b.dirty) std::erase(dirty_bodies, &b);
  if (b.in_dynamic) std::erase(dynamic_bodies, &b);
  if (b.in_kinematic) std::erase(awake_kinematic, &b);
  b.dirty = b.in_dynamic = b.in_kinematic = false;
}

void PhysicsImpl::Forget(ColliderNode& c) {
  if (c.watching) c.component->GetTransform().RemoveWatcher(c);
  c.watching = false;
  if (c.dirty) std::erase(dirty_colliders, &c);
  c.dirty = false;
}

void PhysicsImpl::UpdateWatch(ColliderNode& c) {
  const bool standalone = !c.removed && (!c.body || c.trigger);
  if (standalone == c.watching) return;
  c.watching = standalone;
  if (standalone) {
    c.component->GetTransform().AddWatcher(c);
    MarkDirty(c);
  } else {
    c.component->GetTransform().RemoveWatcher(c);
  }
}

namespace {
// The nodes to visit in enable order (the order Bullet hears of their moves
// in decides how it files them): sorted when few, picked out of the whole
// list by their flags when many.
template <typename Node>
void InSlotOrder(std::vector<Node*>& visit, const std::vector<std::unique_ptr<Node>>& all) {
  if (visit.size() * 4 > all.size()) {
    visit.clear();
    for (const auto& n : all)
      if (n && n->dirty) visit.push_back(n.get());
  } else {
    std::sort(visit.begin(), visit.end(), [](const Node* x, const Node* y) { return x->slot < y->slot; });
  }
}
}  // namespace

void PhysicsImpl::Sync() {
  // Components destroyed this frame leave the simulation now, not at the end
  // of the frame.
  if (world.HasPendingDestroy()) {
    for (std::size_t i = 0; i < bodies.size(); ++i)
      if (bodies[i] && !bodies[i]->component->IsAlive()) RemoveBody(*bodies[i]);
    for (std::size_t i = 0; i < colliders.size(); ++i)
      if (colliders[i] && !colliders[i]->component->IsAlive()) RemoveCollider(*colliders[i]);
  }
  Compact();
  if (!adopted) Adopt();
  SyncSettings();
  ++sync_serial;
  CheckUnarmed();
  // What changed since the last sync, once each: bodies rebuilt, standalone
  // objects filed. The passes below may ask for more (colliders that moved
  // to another body); that is applied after each.
  ApplyPending();

  // Only what changed: bodies and colliders whose transforms were not
  // touched are where the simulation has them.
  rebind.clear();
  std::swap(visiting_bodies, dirty_bodies);
  dirty_bodies.clear();
  InSlotOrder(visiting_bodies, bodies);
  for (BodyNode* b : visiting_bodies) {
    SyncBody(*b, rebind);
    b->dirty = false;
    b->component->GetTransform().LocalToWorldRef();  // told of the next move
    if (b->kinematic && !b->in_kinematic) {
      awake_kinematic.push_back(b);
      b->in_kinematic = true;
    }
  }
  visiting_bodies.clear();
  // Velocities of the rest that move: every dynamic body (its angular speed
  // kept in bounds) and the kinematic ones awake.
  for (BodyNode* b : dynamic_bodies)
    if (b->synced_at != sync_serial) SyncVelocity(*b);
  for (BodyNode* b : awake_kinematic)
    if (b->synced_at != sync_serial) SyncVelocity(*b);

  for (std::size_t i = 0; i < rebind.size(); ++i) {
    ColliderNode* c = rebind[i];
    if (!c) continue;
    Detach(*c);
    Attach(*c, FindBody(*c->component));
  }
  rebind.clear();
  ApplyPending();

  std::swap(visiting_colliders, dirty_colliders);
  dirty_colliders.clear();
  InSlotOrder(visiting_colliders, colliders);
  for (ColliderNode* c : visiting_colliders) {
    if (!c->body || c->trigger) SyncStandalone(*c);
    c->dirty = false;
    c->component->GetTransform().LocalToWorldRef();
  }
  visiting_colliders.clear();
  ApplyPending();
}

void PhysicsImpl::SyncVelocity(BodyNode& b) {
  b.synced_at = sync_serial;
  btRigidBody& rb = *b.rb;
  if (!b.kinematic) {
    const btVector3 w = rb.getAngularVelocity();
    const btScalar max = b.component->MaxAngularVelocity();
    if (w.length2() > max * max) rb.setAngularVelocity(w * (max / w.length()));
  }
  b.pre_velocity = ToGlm(rb.getLinearVelocity());
}

void PhysicsImpl::SyncBody(BodyNode& b, std::vector<ColliderNode*>& to_rebind) {
  const Transform& t = b.component->GetTransform();
  btRigidBody& rb = *b.rb;
  bool rebuild = b.shape_dirty;
  bool layers_changed = b.touch_version != settings_version;
  const bool incremental = Incremental(b);
  // The solids to look at: all when the body is built again or the layers'
  // rules changed, else only those whose link was told of a change (the
  // others are where they were). In id order either way, as Bullet hears of
  // the moves.
  const std::vector<ColliderNode*>* look = &no_solids;
  if (rebuild || layers_changed) {
    look = &b.solids;
  } else if (b.moved_solids) {
    std::vector<ColliderNode*>& list = scratch_solids;
    list.clear();
    if (b.moved_count * 4 > b.solids.size()) {
      for (ColliderNode* c : b.solids)
        if (c->link_moved) list.push_back(c);
    } else {
      for (ColliderNode* c = b.moved_solids; c; c = c->next_moved) list.push_back(c);
      std::sort(list.begin(), list.end(), [](const ColliderNode* x, const ColliderNode* y) { return x->id < y->id; });
    }
    look = &list;
  }
  for (ColliderNode* c = b.moved_solids; c;) {
    ColliderNode* next = c->next_moved;
    c->link_moved = false;
    c->next_moved = nullptr;
    c = next;
  }
  b.moved_solids = nullptr;
  b.moved_count = 0;
  for (ColliderNode* c : *look) {
    Transform& ct = c->component->GetTransform();
    const int layer = ct.Object().Layer();
    if (layer != c->layer) {
      c->layer = layer;
      layers_changed = true;
    }
    if (&ct == &t) continue;
    std::uint64_t link = 0;
    Transform* top = nullptr;
    if (!LinkStamp(ct, t, &link, &top)) {
      c->link_watch.Stop();
      to_rebind.push_back(c);  // moved out from under the body
      continue;
    }
    WatchLink(*c, top);
    if (link != c->link_stamp && !(incremental && c->child >= 0 && MoveChild(b, *c, link))) rebuild = true;
  }
  const btVector3 frame_shift = incremental && !rebuild ? FollowChildren(b, *look) : btVector3(0, 0, 0);
  const bool shifted = !frame_shift.isZero();
  std::uint64_t pose = 0, parents = 0;
  Stamps(t, &pose, &parents);
  const bool own_changed = t.ChangeCount() != b.own_count || t.Parent() != b.own_parent;
  const bool chain_changed = pose != b.pose_stamp;
  // A scale change from above (a parent pulsing) keeps the body where it is
  // in the world when the shape can simply be rescaled.
  if (chain_changed && !rebuild && !b.fixed_scale && t.LossyScale() != b.scale &&
      !RescaleInPlace(b, !b.kinematic && !own_changed))
    rebuild = true;
  if (rebuild)
    RebuildBody(b);
  else if (layers_changed)
    UpdateLayers(b);
  const bool bounds = b.bounds_stale && b.compound;
  if (bounds) b.compound->FitBoundsToTree();
  b.bounds_stale = false;

  if (b.kinematic) {
    const btTransform p = chain_changed || rebuild || bounds || shifted ? ObjectPose(t) * b.com : b.synced;
    // Written again where it was (a carrier standing still), to within a
    // rounding step: Bullet may let it sleep, and its pairs then cost
    // nothing.
    if (rebuild || bounds || shifted || !NearlySameTransform(p, b.synced, kPoseJitter)) {
      if (shifted) {
        // The frame's move is its children's, made inside the body: Bullet
        // must not take it for a speed of the body.
        btTransform from = rb.getInterpolationWorldTransform();
        from.getOrigin() += p.getBasis() * frame_shift;
        rb.setInterpolationWorldTransform(from);
      }
      rb.setWorldTransform(p);
      rb.activate(true);
      dynamics.updateSingleAabb(&rb);
      b.synced = p;
    }
  } else if (own_changed) {
    // A write to the body's own transform: teleport, keeping the velocity.
    // One that leaves it where the simulation has it does nothing, and one
    // that puts it within a resting body's drift of where the last write put
    // it, while the simulation has it there too, does not wake it (nor hold
    // off its sleep): a script that holds a body in place against the
    // solver's push lets it fall asleep. A body the simulation carried away
    // from the last write (it fell, it was knocked) is woken when written
    // back there.
    const btTransform p = ObjectPose(t) * b.com;
    if (!SameTransform(p, rb.getWorldTransform())) {
      const bool wake = !RestingMove(b, p) || !RestingMove(b, rb.getWorldTransform());
      rb.setCenterOfMassTransform(p);
      if (wake) rb.activate(true);
      dynamics.updateSingleAabb(&rb);
    }
    b.synced = p;
    b.written = p;
  } else if (chain_changed) {
    b.writeback = true;  // a parent moved; the body stays where it is
  }
  b.own_count = t.ChangeCount();
  b.own_parent = t.Parent();
  b.pose_stamp = pose;
  b.tree_version = t.TreeVersion();
  SyncVelocity(b);
}

void PhysicsImpl::SyncStandalone(ColliderNode& c) {
  const Transform& t = c.component->GetTransform();
  if (const int layer = t.Object().Layer(); layer != c.layer) {
    c.layer = layer;
    TagStandalone(c);
    if (c.object) {  // filed again, as a body is (see UpdateLayers)
      btCollisionObject& o = *c.object;
      dynamics.removeCollisionObject(&o);
      dynamics.addCollisionObject(&o, o.getUserIndex(), o.getUserIndex2());
      MarkMoved(c);
    }
  }
  std::uint64_t pose = 0, parents = 0;
  Stamps(t, &pose, &parents);
  if (parents != c.parent_stamp) {
    c.parent_stamp = parents;
    if (BodyNode* now = FindBody(*c.component); now != c.body) {
      Detach(c);
      Attach(c, now);
      return;
    }
  }
  if (pose == c.pose_stamp) return;
  c.pose_stamp = pose;
  const glm::vec3 scale = t.LossyScale();
  const bool rescaled = scale != c.built_scale;
  if (!c.object || (rescaled && !ReshapeStandalone(c, scale))) {
    BuildStandalone(c);
  } else {
    // A new size in the same place needs new bounds all the same.
    if (PlaceStandalone(c) || rescaled) MarkMoved(c);
  }
}

void PhysicsImpl::WriteBack(BodyNode& b) {
  Transform& t = b.component->GetTransform();
  const btTransform& wt = b.rb->getWorldTransform();
  // The shift alone when the centre of mass only shifts: one matrix product
  // fewer for each body written.
  const btTransform object_pose = b.com_turned ? wt * b.inv_com : btTransform(wt.getBasis(), wt(b.inv_com.getOrigin()));
  // The body's own write needs no sync; what hangs below it hears of it.
  b.writing = true;
  t.SetPositionAndRotation(ToGlm(object_pose.getOrigin()), ToGlm(object_pose.getRotation()));
  b.writing = false;
  // Its world matrix is left to whoever reads it next (most bodies written
  // are written again after the next step): until then the next sync looks
  // at its stamps for a move from above.
  if (!b.unarmed) {
    b.unarmed = true;
    unarmed.push_back(&b);
  }
  b.tree_version = t.TreeVersion();
  b.synced = wt;
  b.own_count = t.ChangeCount();
  b.own_parent = t.Parent();
  std::uint64_t parents = 0;
  Stamps(t, &b.pose_stamp, &parents);
}

void PhysicsImpl::AfterStep() {
  // Kinematic bodies Bullet let fall asleep keep the velocity they have now
  // until they move again.
  std::erase_if(awake_kinematic, [](BodyNode* b) {
    if (b->rb->isActive()) return false;
    b->pre_velocity = ToGlm(b->rb->getLinearVelocity());
    b->in_kinematic = false;
    return true;
  });
  for (BodyNode* b : dynamic_bodies) {
    btRigidBody& rb = *b->rb;
    const btVector3 w = rb.getAngularVelocity();
    const btScalar max = b->component->MaxAngularVelocity();
    if (w.length2() > max * max) rb.setAngularVelocity(w * (max / w.length()));
    if (b->writeback || (rb.isActive() && !SameTransform(rb.getWorldTransform(), b->synced))) WriteBack(*b);
    b->writeback = false;
  }
  for (ColliderNode* c : moved) {
    c->moved = false;
    if (!c->object) continue;
    c->object->setActivationState(ISLAND_SLEEPING);
    c->object->setCollisionFlags(c->object->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  moved.clear();
}

void PhysicsImpl::Step(float dt) {
  if (!(dt > 0.0f)) return;
  step_dt = dt;
  Sync();
  dynamics.stepSimulation(dt, 0, dt);
  ++steps;
  Collect();  // before AfterStep lets moved static colliders sleep again
  AfterStep();
  Dispatch();
}

// ---------------------------------------------------------------- Contacts

void PhysicsImpl::Collect() {
  current.clear();
  points.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    ColliderNode* c0 = Resolve(m->getBody0(), first.m_index0);
    ColliderNode* c1 = Resolve(m->getBody1(), first.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    PairRecord r;
    const bool swap = c0->id > c1->id;
    r.a = swap ? c1 : c0;
    r.b = swap ? c0 : c1;
    r.trigger = c0->trigger || c1->trigger;
    r.asleep = !Awake(m->getBody0()) && !Awake(m->getBody1());
    r.key = (r.trigger ? kTriggerBit : 0) | (static_cast<std::uint64_t>(r.a->id) << 32) | r.b->id;
    if (r.trigger) {
      // Triggers report overlap, not nearness.
      bool touching = false;
      for (int j = 0; j < np && !touching; ++j) touching = m->getContactPoint(j).getDistance() <= 0;
      if (!touching) continue;
    } else if (Heard(*c0) || Heard(*c1)) {
      // Contact points only where someone will read them.
      r.first_point = static_cast<int>(points.size());
      r.point_count = np;
      for (int j = 0; j < np; ++j) {
        const btManifoldPoint& p = m->getContactPoint(j);
        // Bullet's normal points from body1 towards body0.
        const glm::vec3 normal = ToGlm(p.m_normalWorldOnB);
        points.push_back({ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f), swap ? -normal : normal,
                          p.getDistance()});
      }
      const glm::vec3 va = r.a->body ? r.a->body->pre_velocity : glm::vec3(0.0f);
      const glm::vec3 vb = r.b->body ? r.b->body->pre_velocity : glm::vec3(0.0f);
      r.relative_velocity = vb - va;
    }
    current.push_back(r);
  }
  // Sorted by key through a small index: moving whole records is slower.
  // Most steps find the same pairs in the same manifolds as the last: their
  // order is the last one's then, found without sorting.
  bool same = current.size() == last_keys.size();
  for (std::size_t i = 0; same && i < current.size(); ++i) same = current[i].key == last_keys[i];
  if (!same) {
    order.clear();
    last_keys.clear();
    for (std::size_t i = 0; i < current.size(); ++i) {
      order.emplace_back(current[i].key, static_cast<std::uint32_t>(i));
      last_keys.push_back(current[i].key);
    }
    std::sort(order.begin(), order.end());
    last_order.clear();
    for (const auto& entry : order) last_order.push_back(entry.second);
  }
  sorted.clear();
  for (const std::uint32_t index : last_order) sorted.push_back(current[index]);
  std::swap(current, sorted);
  // One collider pair can come from several manifolds; make it one record
  // with its points together.
  std::size_t out = 0;
  for (std::size_t i = 0; i < current.size();) {
    std::size_t j = i + 1;
    while (j < current.size() && current[j].key == current[i].key) ++j;
    PairRecord r = current[i];
    if (j - i > 1 && !r.trigger) {
      const int begin = static_cast<int>(points.size());
      for (std::size_t k = i; k < j; ++k)
        for (int p = 0; p < current[k].point_count; ++p)
          points.push_back(points[static_cast<std::size_t>(current[k].first_point + p)]);
      r.first_point = begin;
      r.point_count = static_cast<int>(points.size()) - begin;
    }
    auto first = points.begin() + r.first_point;
    std::sort(first, first + r.point_count,
              [](const ContactPoint& x, const ContactPoint& y) { return x.separation < y.separation; });
    current[out++] = r;
    i = j;
  }
  current.resize(out);
}

void PhysicsImpl::Dispatch() {
  events.clear();
  std::size_t i = 0, j = 0;
  while (i < previous.size() || j < current.size()) {
    if (j == current.size() || (i < previous.size() && previous[i].key < current[j].key)) {
      const PairRecord& r = previous[i++];
      if (!r.a->removed && !r.b->removed) events.push_back({Phase::Exit, r});
    } else if (i == previous.size() || current[j].key < previous[i].key) {
      events.push_back({Phase::Enter, current[j++]});
    } else {
      ++i;
      events.push_back({Phase::Stay, current[j++]});
    }
  }
  // Nodes removed before this point are referenced by nothing any more.
  for (auto& d : dead) spare_colliders.push_back(std::move(d));
  dead.clear();
  // Pairs that ended first, then the new ones, then those that go on (but
  // not between sleeping bodies: nothing changes there).
  // A side nobody on it listens to is passed over (its lists are this
  // step's, as Deliver's are).
  for (Phase phase : {Phase::Exit, Phase::Enter, Phase::Stay})
    for (const PendingEvent& e : events) {
      if (e.phase != phase || (phase == Phase::Stay && e.record.asleep)) continue;
      const PairRecord& r = e.record;
      if (r.a->removed || r.b->removed) continue;
      if (r.trigger ? HearsTriggers(*r.a) : Heard(*r.a)) Deliver(phase, r, false);
      if (!r.a->removed && !r.b->removed && (r.trigger ? HearsTriggers(*r.b) : Heard(*r.b)))
        Deliver(phase, r, true);
    }
  std::swap(previous, current);
}

const std::vector<Component*>& PhysicsImpl::ListenersOf(physics_detail::Receivers& cache, SceneObject& object) {
  // Once a step, as before; gathered again only when the object's
  // components changed since.
  if (cache.step == steps) return cache.list;
  cache.step = steps;
  if (cache.version == object.ComponentsVersion()) return cache.list;
  cache.version = object.ComponentsVersion();
  cache.list.clear();
  cache.triggers = cache.collisions = false;
  for (const auto& c : object.Components()) {
    // Only components with contact hooks of their own listen.
    if (!c->HearsTriggers() && !c->HearsCollisions()) continue;
    cache.list.push_back(c.get());
    cache.triggers = cache.triggers || c->HearsTriggers();
    cache.collisions = cache.collisions || c->HearsCollisions();
  }
  return cache.list;
}

bool PhysicsImpl::FindHeard(ColliderNode& c) {
  c.heard_step = steps;
  c.heard_body = c.body;
  c.heard = c.heard_triggers = false;
  if (BodyNode* b = c.body) {
    ListenersOf(b->receivers, b->component->Object());
    c.heard = b->receivers.collisions;
    c.heard_triggers = b->receivers.triggers;
    if (&c.component->Object() == &b->component->Object()) return c.heard;
  }
  ListenersOf(c.receivers, c.component->Object());
  c.heard = c.heard || c.receivers.collisions;
  c.heard_triggers = c.heard_triggers || c.receivers.triggers;
  return c.heard;
}

bool PhysicsImpl::TriggerHeard(const btCollisionObject* o) {
  const Proxy* p = ProxyOf(o);
  if (!p) return true;
  if (p->collider) return p->collider->removed || HearsTriggers(*p->collider);
  BodyNode* b = p->body;
  if (!b) return true;
  ListenersOf(b->receivers, b->component->Object());
  if (b->receivers.triggers) return true;
  // A compound's contact goes to the child that touched; a big one is taken
  // as heard rather than asked child by child each step.
  constexpr std::size_t kChildrenAsked = 8;
  if (b->children.size() > kChildrenAsked) return true;
  for (ColliderNode* c : b->children)
    if (c && HearsTriggers(*c)) return true;
  return false;
}

void PhysicsImpl::Deliver(Phase phase, const PairRecord& r, bool side_b) {
  ColliderNode* self = side_b ? r.b : r.a;
  const ColliderNode* other = side_b ? r.a : r.b;
  if (self->removed || other->removed) return;
  Collider* mine = self->component;
  Collider* theirs = other->component;
  if (!mine->IsAlive() || !theirs->IsAlive()) return;

  // Who hears it: the body's object, and the collider's own when it differs.
  // Copied, since a handler may take the body away.
  std::vector<Component*>& to = deliver_to;
  to.clear();
  if (BodyNode* b = self->body) {
    const auto& owner = ListenersOf(b->receivers, b->component->Object());
    to.insert(to.end(), owner.begin(), owner.end());
    if (&mine->Object() != &b->component->Object()) {
      const auto& own = ListenersOf(self->receivers, mine->Object());
      to.insert(to.end(), own.begin(), own.end());
    }
  } else {
    const auto& own = ListenersOf(self->receivers, mine->Object());
    to.insert(to.end(), own.begin(), own.end());
  }
  if (to.empty()) return;

  Collision col;
  if (!r.trigger) {
    col.collider = theirs;
    col.body = other->body ? other->body->component : nullptr;
    col.object = col.body ? &col.body->Object() : &theirs->Object();
    col.this_collider = mine;
    col.relative_velocity = side_b ? -r.relative_velocity : r.relative_velocity;
    if (phase != Phase::Exit) col.SetContacts(points.data() + r.first_point, r.point_count, side_b);
  }
  for (Component* c : to) {
    if (!(r.trigger ? c->HearsTriggers() : c->HearsCollisions()) || !c->IsActiveAndEnabled()) continue;
    if (r.trigger) {
      switch (phase) {
        case Phase::Enter: c->OnTriggerEnter(*theirs); break;
        case Phase::Stay: c->OnTriggerStay(*theirs); break;
        case Phase::Exit: c->OnTriggerExit(*theirs); break;
      }
    } else {
      switch (phase) {
        case Phase::Enter: c->OnCollisionEnter(col); break;
        case Phase::Stay: c->OnCollisionStay(col); break;
        case Phase::Exit: c->OnCollisionExit(col); break;
      }
    }
  }
}

// ----------------------------------------------------------------- Queries

bool PhysicsImpl::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float max_distance,
                          std::uint32_t mask) {
  const float len = glm::length(direction);
  if (!(len > 1e-8f) || !(max_distance >= 0.0f) || !Finite((origin))) return false;
  Sync();
  const glm::vec3 dir = direction / len;
  const float dist = std::min(max_distance, kFarAway);

  struct Callback final : btCollisionWorld::RayResultCallback {
    std::uint32_t mask = 0;
    ColliderNode* best = nullptr;
    btVector3 normal{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override { return QueryAccepts(proxy, mask); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
      if (r.m_hitFraction <= kStartFraction) return m_closestHitFraction;  // starts inside
      ColliderNode* c = QueryResolve(r.m_collisionObject, r.m_localShapeInfo, mask);
      if (!c) return m_closestHitFraction;
      best = c;
      m_collisionObject = r.m_collisionObject;
      m_closestHitFraction = r.m_hitFraction;
      normal = normal_in_world ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  } cb;
  cb.mask = mask;
  dynamics.rayTest(ToBt(origin), ToBt(origin + dir * dist), cb);
  if (!cb.best) return false;
  const float d = dist * static_cast<float>(cb.m_closestHitFraction);
  FillHit(hit, *cb.best, origin + dir * d, ToGlm(cb.normal), d, dir);
  return true;
}

bool PhysicsImpl::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                             float max_distance, std::uint32_t mask) {
  if (!(radius > 0.0f)) return Raycast(origin, direction, hit, max_distance, mask);
  const float len = glm::length(direction);
  if (!(len > 1e-8f) || !(max_distance >= 0.0f) || !Finite((origin))) return false;
  Sync();
  const glm::vec3 dir = direction / len;
  const float dist = std::min(max_distance, kFarAway);

  struct Callback final : btCollisionWorld::ConvexResultCallback {
    std::uint32_t mask = 0;
    ColliderNode* best = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override { return QueryAccepts(proxy, mask); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
      if (r.m_hitFraction <= kStartFraction) return m_closestHitFraction;  // overlaps the start
      ColliderNode* c = QueryResolve(r.m_hitCollisionObject, r.m_localShapeInfo, mask);
      if (!c) return m_closestHitFraction;
      best = c;
      m_closestHitFraction = r.m_hitFraction;
      point = r.m_hitPointLocal;
      normal = normal_in_world ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  } cb;
  cb.mask = mask;
  btSphereShape sphere(radius);
  dynamics.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)),
                           btTransform(btQuaternion::getIdentity(), ToBt(origin + dir * dist)), cb, 0);
  if (!cb.best) return false;
  FillHit(hit, *cb.best, ToGlm(cb.point), ToGlm(cb.normal), dist * static_cast<float>(cb.m_closestHitFraction), dir);
  return true;
}

std::vector<Collider*> PhysicsImpl::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t mask) {
  std::vector<Collider*> out;
  if (!(radius > 0.0f) || !Finite((center))) return out;
  Sync();
  btSphereShape sphere(radius);
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));

  struct Callback final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query = nullptr;
    std::uint32_t mask = 0;
    std::vector<ColliderNode*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return QueryAccepts(proxy, mask); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > 0) return 0;
      const bool first_is_query = w0->getCollisionObject() == query;
      const btCollisionObject* o = first_is_query ? w1->getCollisionObject() : w0->getCollisionObject();
      ColliderNode* c = Resolve(o, first_is_query ? index1 : index0);
      if (c && !c->trigger && (LayerMask::Bit(c->layer) & mask) != 0) found.push_back(c);
      return 0;
    }
  } cb;
  cb.query = &query;
  cb.mask = mask;
  dynamics.contactTest(&query, cb);
  std::sort(cb.found.begin(), cb.found.end(),
            [](const ColliderNode* x, const ColliderNode* y) { return x->id < y->id; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  out.reserve(cb.found.size());
  for (ColliderNode* c : cb.found) out.push_back(c->component);
  return out;
}

}  // namespace physics_detail

// ------------------------------------------------------------ PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<physics_detail::PhysicsImpl>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const World& world) { return world.GetSystem<PhysicsWorld>(); }

void PhysicsWorld::OnFixedStep(float dt) { impl_->Step(dt); }

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float max_distance,
                           std::uint32_t mask) {
  return impl_->Raycast(origin, direction, hit, max_distance, mask);
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                              float max_distance, std::uint32_t mask) {
  return impl_->SphereCast(origin, radius, direction, hit, max_distance, mask);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t mask) {
  return impl_->OverlapSphere(center, radius, mask);
}

long long PhysicsWorld::StepCount() const { return impl_->steps; }

PhysicsWorld::Work PhysicsWorld::WorkDone() const { return {impl_->rebuilds, impl_->filed}; }

PhysicsWorld::Load PhysicsWorld::CurrentLoad() const {
  Load load;
  const btCollisionObjectArray& objects = impl_->dynamics.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i)
    if (btRigidBody::upcast(objects[i]) && objects[i]->isActive() && !objects[i]->isStaticObject()) ++load.awake_bodies;
  btDispatcher& d = impl_->dispatcher;
  for (int i = 0; i < d.getNumManifolds(); ++i)
    if (d.getManifoldByIndexInternal(i)->getNumContacts() > 0) ++load.manifolds;
  return load;
}

}  // namespace engine
