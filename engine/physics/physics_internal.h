#pragma once
// Bullet-side state of the physics world, its bodies and colliders. Private
// to engine/physics: nothing outside this folder includes it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/bullet.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace engine {
class World;
}

namespace engine::physics_detail {

struct BodyNode;
struct ColliderNode;
struct PhysicsImpl;

// The components of an object that hear its contacts, gathered once a step.
struct Receivers {
  long long step = -1;
  unsigned version = ~0u;  // of the object's component list when gathered
  std::vector<Component*> list;
  bool triggers = false;    // a member hears trigger contacts
  bool collisions = false;  // a member hears collisions
};

inline bool Finite(const glm::vec3& v) { return !glm::any(glm::isnan(v)) && !glm::any(glm::isinf(v)); }

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// The compound of a body with many children: a child that moves re-files
// its leaf in the compound's tree only once it leaves a loose box around
// where it was filed, and the bounds are read off the tree's root, so the
// small moves of a swaying stack cost a box test each. The loose boxes only
// cull: Bullet tests each child's exact bounds before it collides.
class LooseCompound final : public btCompoundShape {
 public:
  explicit LooseCompound(int capacity) : btCompoundShape(true, capacity) {}
  void MoveChild(int index, const btTransform& local, btScalar slack);
  // Bounds of all children from the tree (exact where nothing moved since
  // it was filed, a little wider where something did).
  void FitBoundsToTree();
};

// What a Bullet collision object stands for (its user pointer).
struct Proxy {
  BodyNode* body = nullptr;          // the body, or the body a standalone collider belongs to
  ColliderNode* collider = nullptr;  // set on standalone collider objects only
};

// Watches the top of the chain of transforms between a collider and its
// body (the body's child it hangs from) for changes there or below it, so a
// body's sync looks again only at the colliders whose link changed. It lets
// go of the transform when destroyed, and the transform of it when that goes
// first.
struct LinkWatch final : TransformWatcher {
  LinkWatch() : TransformWatcher(true) {}
  ~LinkWatch() { Stop(); }
  LinkWatch(const LinkWatch&) = delete;
  LinkWatch& operator=(const LinkWatch&) = delete;
  void TransformChanged() override;
  void Watch(Transform& top) { top.AddWatcher(*this); }
  void Stop() {
    if (Transform* t = Watched()) t->RemoveWatcher(*this);
  }
  ColliderNode* node = nullptr;
};

// One enabled collider. A standalone one watches its transform: a sync
// looks only at those told of a change since the last.
struct ColliderNode final : TransformWatcher {
  void TransformChanged() override;

  PhysicsImpl* impl = nullptr;
  Collider* component = nullptr;
  std::uint32_t id = 0;      // increasing in enable order, never reused
  bool removed = false;      // out of the simulation; freed after the next dispatch
  BodyNode* body = nullptr;  // the body it belongs to; null when static
  bool trigger = false;      // as represented in the simulation
  int layer = 0;

  // Shape, built for the collider's scale at the time.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  glm::vec3 built_scale{1.0f};
  float volume = 0.0f;
  bool shape_stale = true;                         // a shape parameter changed since it was built
  bool built_concave = false;                      // built as a triangle mesh
  btTransform local = btTransform::getIdentity();  // shape frame in the body's frame
  int child = -1;                                  // index in the body's children, when it has a shape there
  glm::vec3 link_scale{1.0f};                      // scale from its object up to the body, when built
  LinkWatch link_watch;                            // while a solid of a body
  bool link_moved = false;                         // in its body's list of moved solids
  ColliderNode* next_moved = nullptr;              // the next in that list
  std::size_t slot = 0;                            // index in PhysicsImpl::colliders

  // Standalone Bullet object: static solids and every trigger.
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionObject> spare_object;  // out of the world, kept for the next one
  Proxy proxy;
  bool moved = false;  // woken for the coming step
  std::uint64_t pose_stamp = 0;
  std::uint64_t parent_stamp = 0;
  std::uint64_t link_stamp = 0;  // transforms between a compound child and its body
  Receivers receivers;           // of the collider's own object
  bool dirty = false;            // in PhysicsImpl::dirty_colliders
  bool watching = false;         // of its transform
  // Its standalone object is built at the next sync (it left one, or it
  // changed): a collider that goes before then never reaches Bullet.
  bool build_pending = false;
  int pending_at = -1;  // index in PhysicsImpl::pending_colliders
  // Whether anyone hears its contacts, as found in the step heard_step for
  // the body it then had.
  long long heard_step = -1;
  const BodyNode* heard_body = nullptr;
  bool heard = false;           // collisions
  bool heard_triggers = false;  // trigger contacts
};

// One enabled rigid body; it watches its transform (its pose and everything
// below it, where its colliders are).
struct BodyNode final : TransformWatcher {
  void TransformChanged() override;

  PhysicsImpl* impl = nullptr;
  RigidBody* component = nullptr;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<LooseCompound> compound;
  std::unique_ptr<LooseCompound> spare_compound;  // the last one, made again in place for the next
  btEmptyShape empty;
  std::vector<ColliderNode*> solids;             // bound solid colliders, by id
  std::vector<ColliderNode*> children;           // solids with a shape; compound child order
  std::vector<ColliderNode*> triggers;           // bound trigger colliders
  btTransform com = btTransform::getIdentity();  // body frame in the object's frame
  btTransform inv_com = btTransform::getIdentity();  // com.inverse(), kept with it
  bool com_turned = false;  // com turns as well as shifts (most bodies' only shift)
  // Solids whose link to the body changed since the last sync (told by their
  // link watches), linked through the nodes: telling costs no allocation.
  ColliderNode* moved_solids = nullptr;
  std::size_t moved_count = 0;
  std::size_t slot = 0;                          // index in PhysicsImpl::bodies
  int token = 0;                                 // tells the broadphase which objects are one body
  Proxy proxy;
  bool in_world = false;
  bool kinematic = false;  // as represented in the simulation
  bool shape_dirty = true;
  bool writeback = false;  // an ancestor moved: put the transform back after the step
  std::uint32_t layer_bits = 0;
  std::uint32_t touch_mask = 0;
  unsigned touch_version = ~0u;
  unsigned own_count = 0;
  const Transform* own_parent = nullptr;
  unsigned tree_version = ~0u;  // of its transform's subtree when last synced
  std::uint64_t pose_stamp = 0;
  glm::vec3 scale{1.0f};
  bool fixed_scale = false;  // shapes sized by shape_scale, not the body's scale now
  glm::vec3 shape_scale{1.0f};
  // shape_scale was taken when the setting came on (or the body was
  // enabled with it on), for the rebuild that waits.
  bool shape_scale_taken = false;
  bool bounds_stale = false;                        // a child moved or left: the compound's bounds are due
  btTransform synced = btTransform::getIdentity();  // body pose last matched with the transform
  btTransform written = btTransform::getIdentity();  // body pose its transform was last written to
  glm::vec3 pre_velocity{0.0f};
  Receivers receivers;  // of the body's object
  bool dirty = false;         // in PhysicsImpl::dirty_bodies
  bool in_dynamic = false;    // in PhysicsImpl::dynamic_bodies
  bool in_kinematic = false;  // in PhysicsImpl::awake_kinematic
  bool writing = false;       // its own write-back: not a change to follow
  long long synced_at = -1;   // the sync that last saw its velocity
  // Changes wait for the next sync (or the next read of Bullet's state), so
  // several in one frame cost one rebuild, and a body that leaves first
  // costs none: shape_dirty asks for the rebuild, layers_stale for the
  // layers to be looked at again after children came or went.
  bool layers_stale = false;
  int pending_at = -1;  // index in PhysicsImpl::pending_bodies
  // The velocities the rebuild gives: set by the component since the body
  // was built (else what the simulation has).
  bool lin_from_component = false;
  bool ang_from_component = false;
  // Written back without its world matrix built: a move from above is not
  // told, so each sync compares its stamps until it rests (in unarmed).
  bool unarmed = false;
};

enum class Phase { Enter, Stay, Exit };

// A touching collider pair found in a step. a has the lower id.
struct PairRecord {
  std::uint64_t key = 0;  // ids, and whether it is a trigger pair
  ColliderNode* a = nullptr;
  ColliderNode* b = nullptr;
  bool trigger = false;
  bool asleep = false;  // neither side moves: no stay reports
  int first_point = 0;
  int point_count = 0;
  glm::vec3 relative_velocity{0.0f};  // of b as seen from a
};

struct PendingEvent {
  Phase phase;
  PairRecord record;
};

class FilteringDispatcher final : public btCollisionDispatcher {
 public:
  explicit FilteringDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  PhysicsImpl* impl = nullptr;
};

class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct PhysicsImpl {
  explicit PhysicsImpl(World& world);
  // Whether a trigger contact of this object would reach anyone: a pair of
  // a trigger that no one on either side hears is never tested.
  bool TriggerHeard(const btCollisionObject* o);
  ~PhysicsImpl();
  PhysicsImpl(const PhysicsImpl&) = delete;
  PhysicsImpl& operator=(const PhysicsImpl&) = delete;

  // Registration, from the components' enable and disable hooks.
  void AddBody(RigidBody& component);
  void RemoveBody(BodyNode& body);
  void AddCollider(Collider& component);
  void RemoveCollider(ColliderNode& node);
  void ColliderChanged(ColliderNode& node);  // shape or trigger flag
  void BodyChanged(BodyNode& body);          // mass, kinematic, gravity
  void ApplyMotionSettings(BodyNode& body);  // constraints, drag
  // The scale a body's shapes keep from now, when it is to keep one.
  void TakeShapeScale(BodyNode& body);
  // Room in the lists of a body that takes its colliders one by one, for as
  // many as there are.
  void GiveRoom(BodyNode& body);
  void DropCompound(BodyNode& body);
  // Components keep a node ready from creation to destruction (see
  // TakeColliderNode).
  void ReserveCollider();
  void UnreserveCollider();
  void ReserveBody();
  void UnreserveBody();
  // Makes a body's Bullet state current before a force or velocity call.
  void Flush(BodyNode& body);
  // To be looked at in the next sync.
  void MarkDirty(BodyNode& body);
  void MarkDirty(ColliderNode& collider);
  // Changes kept for the next sync: a rebuild of the body, a standalone
  // object for the collider.
  void RequestRebuild(BodyNode& body);
  void RequestStandalone(ColliderNode& collider);
  void RequestLayers(BodyNode& body);
  // Into the list of bodies with work kept for the sync, once.
  void QueuePending(BodyNode& body);

  void Step(float dt);
  void Sync();

  // Queries.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float max_distance,
               std::uint32_t mask);
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                  float max_distance, std::uint32_t mask);
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, std::uint32_t mask);

  // The collider a Bullet object (and compound child index) stands for.
  static ColliderNode* Resolve(const btCollisionObject* object, int child_index);

  World& world;
  btDefaultCollisionConfiguration config;
  FilteringDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  PairFilter pair_filter;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<BodyNode>> bodies;         // enable order; null slots compacted
  std::vector<std::unique_ptr<ColliderNode>> colliders;  // enable order; null slots compacted
  std::vector<std::unique_ptr<ColliderNode>> dead;       // removed, recycled after the next dispatch
  // Nodes of components that left, with their Bullet objects and lists, for
  // the next ones that come: pooled objects come and go without allocating.
  std::vector<std::unique_ptr<BodyNode>> spare_bodies;
  std::vector<std::unique_ptr<ColliderNode>> spare_colliders;
  std::size_t collider_components = 0, collider_nodes = 0;
  std::size_t body_components = 0, body_nodes = 0;
  std::vector<Collider*> scratch_colliders;
  std::vector<ColliderNode*> scratch_bound;
  std::vector<ColliderNode*> scratch_solids;  // a body's solids to look at in a sync
  std::vector<ColliderNode*> moved;  // standalone objects woken for the step
  // What a sync looks at: bodies and standalone colliders whose transforms
  // (or anything at or below a body's) changed, or that changed themselves;
  // dynamic bodies (their velocities); kinematic bodies awake in Bullet,
  // whose velocities Bullet works out from their moves.
  std::vector<BodyNode*> dirty_bodies, visiting_bodies;
  std::vector<ColliderNode*> dirty_colliders, visiting_colliders;
  std::vector<BodyNode*> dynamic_bodies;
  std::vector<BodyNode*> awake_kinematic;
  std::uint32_t next_id = 1;
  int next_body_token = 1;
  bool has_holes = false;
  bool adopted = false;
  unsigned settings_version = ~0u;
  long long steps = 0;
  long long sync_serial = 0;
  float step_dt = 0.02f;  // of the last step: how far a resting body drifts in one

  // Keys of the last step's touching pairs in manifold order, and the order
  // that sorted them: a step whose manifolds are those of the last takes it
  // again instead of sorting.
  std::vector<std::uint64_t> last_keys;
  std::vector<std::uint32_t> last_order;

  std::vector<PairRecord> previous, current;
  std::vector<PendingEvent> events;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
  std::vector<PairRecord> sorted;
  std::vector<Component*> deliver_to;
  std::vector<ContactPoint> points;
  std::vector<ColliderNode*> rebind;
  const std::vector<ColliderNode*> no_solids;
  // Bodies and colliders with changes kept for the next sync, in the order
  // they were asked for; a node that leaves first is nulled out.
  std::vector<BodyNode*> pending_bodies;
  std::vector<ColliderNode*> pending_colliders;
  std::vector<BodyNode*> unarmed;
  // The lists of the last body that carried many colliders, kept for the
  // next: the stack's carrier of the next level takes them without growing.
  std::vector<ColliderNode*> room_solids, room_children;

  // What keeping Bullet in step has cost so far (see PhysicsWorld::Work).
  long long rebuilds = 0;
  long long filed = 0;

 private:
  void Adopt();
  // Applies the changes kept for the sync: bodies rebuilt, standalone
  // objects built, layers looked at again.
  void ApplyPending();
  // Bodies written back since: a parent that moved marks them for the sync,
  // and those at rest are told of the next move from above again.
  void CheckUnarmed();
  void DropPending(BodyNode& b);
  void DropPending(ColliderNode& c);
  std::unique_ptr<BodyNode> TakeBodyNode();
  std::unique_ptr<ColliderNode> TakeColliderNode();
  std::unique_ptr<BodyNode> MakeBodyNode();
  std::unique_ptr<ColliderNode> MakeColliderNode();
  void Compact();
  void SyncSettings();
  void SyncBody(BodyNode& b, std::vector<ColliderNode*>& rebind);
  void SyncVelocity(BodyNode& b);
  void Forget(BodyNode& b);      // out of the sync's lists
  void Forget(ColliderNode& c);
  void UpdateWatch(ColliderNode& c);  // watches while standalone
  void SyncStandalone(ColliderNode& c);
  void AfterStep();
  void Collect();
  void Dispatch();
  void Deliver(Phase phase, const PairRecord& r, bool side_b);
  // Has anything to tell collisions (Heard) or triggers (HearsTriggers)
  // to: asked for each contact of a step on both sides, found once a step.
  bool Heard(ColliderNode& c) {
    if (c.heard_step == steps && c.heard_body == c.body) return c.heard;
    return FindHeard(c);
  }
  bool HearsTriggers(ColliderNode& c) {
    if (c.heard_step != steps || c.heard_body != c.body) FindHeard(c);
    return c.heard_triggers;
  }
  bool FindHeard(ColliderNode& c);
  const std::vector<Component*>& ListenersOf(physics_detail::Receivers& cache, SceneObject& object);

  BodyNode* FindBody(const Collider& c) const;
  void Attach(ColliderNode& c, BodyNode* body);
  void Detach(ColliderNode& c);
  void RebuildBody(BodyNode& b);
  // Kinematic bodies of fixed shape scale take single colliders in and out
  // of their compound, and follow their moves, without a rebuild.
  bool Incremental(const BodyNode& b) const;
  void AddChild(BodyNode& b, ColliderNode& c);
  // A solid's link watch on top (the body's child its chain hangs from), or
  // none; and out of its body's moved list.
  void WatchLink(ColliderNode& c, Transform* top);
  void Unlink(ColliderNode& c);
  void SetCom(BodyNode& b, const btTransform& com);
  // The shape of a standalone box or sphere made again for a new scale in
  // the same place, the object staying filed where it is; false when it
  // must be built afresh.
  bool ReshapeStandalone(ColliderNode& c, const glm::vec3& scale);
  // A write that puts a dynamic body within what it drifts at rest in a
  // step of where the last write put it.
  bool RestingMove(const BodyNode& b, const btTransform& to) const;
  void RemoveChild(BodyNode& b, ColliderNode& c);
  // Where a moved child should be (its link's pose now); its box follows in
  // FollowChildren.
  bool MoveChild(BodyNode& b, ColliderNode& c, std::uint64_t link);
  // The boxes of the moved children follow them to within kChildFollow; when
  // most of a carrier's children moved alike (a stack rising under a new
  // piece), the carrier's frame moves instead and only the others' boxes.
  // Returns the move of the frame (zero when it stayed).
  btVector3 FollowChildren(BodyNode& b, const std::vector<ColliderNode*>& moved);
  void FollowChild(BodyNode& b, ColliderNode& c);
  // The shape of c for the scale, built again only when it must be.
  void ShapeFor(ColliderNode& c, const glm::vec3& scale, bool concave_ok);
  // Follows a change of the body's world scale without a rebuild, when it
  // can (one box or sphere); false when a rebuild is needed.
  bool RescaleInPlace(BodyNode& b, bool update_bounds);
  void AddBodyToWorld(BodyNode& b, const btTransform& object_pose, const btVector3& inertia);
  void BuildStandalone(ColliderNode& c);
  void RemoveStandalone(ColliderNode& c);
  // Puts a standalone object where its transform is; false when it is there
  // already (to within a rounding step).
  bool PlaceStandalone(ColliderNode& c);
  void MarkMoved(ColliderNode& c);
  void UpdateLayers(BodyNode& b);
  void TagBody(BodyNode& b);
  void TagStandalone(ColliderNode& c);
  void WriteBack(BodyNode& b);
  btTransform ObjectPose(const Transform& t) const;
  std::unique_ptr<btCollisionShape> BuildShape(ColliderNode& c, const glm::vec3& scale, bool concave_ok);
};

}  // namespace engine::physics_detail
