// A stack of 300 small boxes dropped onto a floor, settling into each other,
// then kicked forward: the cost of one fixed physics step through the engine
// layer, and the same scene stepped by Bullet directly in the same process.
//
// Counters: engine_ms and bullet_ms are median milliseconds per step over
// whole runs (fall, settle, kick, scatter); ratio is the median over pairs
// of back-to-back runs of engine / Bullet; engine_ms_p90 the slow steps.
//
// BM_KickedRealStack: the runner's stack as the game holds it (344 pieces of
// a lane's block size on one kinematic carrier, ignoring each other) kicked
// down a flat zone of tiles (a stand-in for the multiplier zone): each piece
// gets its own body back, joins the loose layer and takes the game's impulse
// and spin. The same pieces, flying the same way, in bare Bullet. Counters
// awake and manifolds (means per step) show both worlds work on the same
// contacts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The benchmark compares against Bullet itself, so it reads its headers.
#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {

constexpr int kColumns = 5;
constexpr int kLayers = 12;
constexpr int kBoxes = kColumns * kColumns * kLayers;  // 300
constexpr float kSize = 0.5f;
constexpr float kDt = 0.02f;
constexpr int kSteps = 150;     // three seconds
constexpr int kKickStep = 60;   // once the pile has mostly landed
constexpr float kKick = 1.5f;   // forward impulse per unit of height
constexpr float kSpin = 0.03f;  // torque impulse, well inside the spin limit

glm::vec3 BoxStart(int i) {
  const int layer = i / (kColumns * kColumns);
  const int col = i % kColumns;
  const int row = (i / kColumns) % kColumns;
  // Every other layer shifted, so the stack does not stand neatly.
  const float shift = (layer % 2) * 0.2f;
  return {(static_cast<float>(col) - 2.0f) * 0.6f + shift, 1.0f + static_cast<float>(layer) * 0.6f,
          (static_cast<float>(row) - 2.0f) * 0.6f + shift * 0.5f};
}

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The scene through the engine: objects, colliders, bodies.
struct EngineScene {
  engine::World world;
  engine::PhysicsWorld* physics = nullptr;
  std::vector<engine::RigidBody*> bodies;

  EngineScene() {
    physics = &world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    engine::SceneObject& floor = world.CreateObject("floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>(glm::vec3(40, 1, 40));
    for (int i = 0; i < kBoxes; ++i) {
      engine::SceneObject& o = world.CreateObject("box" + std::to_string(i));
      o.GetTransform().SetPosition(BoxStart(i));
      bodies.push_back(o.AddComponent<engine::RigidBody>());
      o.AddComponent<engine::BoxCollider>(glm::vec3(kSize));
    }
    physics->SyncTransforms();
  }
  void Kick() {
    for (engine::RigidBody* rb : bodies) {
      rb->AddForce({0, 0, kKick * rb->Position().y}, engine::ForceMode::Impulse);
      rb->AddTorque({kSpin, 0, 0}, engine::ForceMode::Impulse);
    }
  }
  void Step() { physics->OnFixedStep(kDt); }
};

// The same scene in a bare Bullet world set up as the engine sets up its own.
struct BulletScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floor_shape{btVector3(20, 0.5f, 20)};
  // One shape per body, as each engine box has its own collider.
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  btCollisionObject floor;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  BulletScene() {
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_numIterations = 6;  // as the engine has it
    world.setGravity(btVector3(0, -9.81f, 0));
    floor.setCollisionShape(&floor_shape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    floor.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    floor.setFriction(0.6f);
    world.addCollisionObject(&floor);
    floor.setActivationState(ISLAND_SLEEPING);
    for (int i = 0; i < kBoxes; ++i) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(kSize / 2, kSize / 2, kSize / 2)));
      btVector3 inertia;
      shapes.back()->calculateLocalInertia(1.0f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shapes.back().get(), inertia);
      auto rb = std::make_unique<btRigidBody>(info);
      const glm::vec3 p = BoxStart(i);
      rb->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      rb->setFriction(0.6f);
      rb->setSleepingThresholds(0.1f, 0.1f);
      rb->setDamping(0.0f, 1.0f - std::exp(-0.05f));
      world.addRigidBody(rb.get());
      bodies.push_back(std::move(rb));
    }
  }
  ~BulletScene() {
    for (auto& rb : bodies) world.removeRigidBody(rb.get());
    world.removeCollisionObject(&floor);
  }
  void Kick() {
    for (auto& rb : bodies) {
      rb->applyCentralImpulse(btVector3(0, 0, kKick * rb->getCenterOfMassPosition().y()));
      rb->applyTorqueImpulse(btVector3(kSpin, 0, 0));
      rb->activate();
    }
  }
  void Step() { world.stepSimulation(kDt, 0, kDt); }
};

template <typename Scene>
double Episode(benchmark::State& state, std::vector<double>& all) {
  state.PauseTiming();
  auto scene = std::make_unique<Scene>();
  state.ResumeTiming();
  std::vector<double> times;
  times.reserve(kSteps);
  for (int i = 0; i < kSteps; ++i) {
    if (i == kKickStep) scene->Kick();
    const auto t0 = Clock::now();
    scene->Step();
    times.push_back(Ms(t0, Clock::now()));
  }
  state.PauseTiming();
  scene.reset();
  state.ResumeTiming();
  all.insert(all.end(), times.begin(), times.end());
  return Median(times);
}

void BM_KickedStack(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  std::vector<double> engine_ms, bullet_ms, ratios;
  bool bullet_first = true;
  for (auto _ : state) {
    // Back to back, taking turns at going first, so a busy moment on the
    // machine falls on both alike; each pair gives one ratio.
    double b = 0, e = 0;
    if (bullet_first) {
      b = Episode<BulletScene>(state, bullet_ms);
      e = Episode<EngineScene>(state, engine_ms);
    } else {
      e = Episode<EngineScene>(state, engine_ms);
      b = Episode<BulletScene>(state, bullet_ms);
    }
    bullet_first = !bullet_first;
    if (b > 0) ratios.push_back(e / b);
  }
  state.counters["engine_ms"] = Median(engine_ms);
  state.counters["bullet_ms"] = Median(bullet_ms);
  state.counters["ratio"] = Median(ratios);
  std::sort(engine_ms.begin(), engine_ms.end());
  state.counters["engine_ms_p90"] = engine_ms.empty() ? 0.0 : engine_ms[engine_ms.size() * 9 / 10];
}
BENCHMARK(BM_KickedStack)->Unit(benchmark::kMillisecond)->Iterations(24);

// ---- The real stack's kick.

constexpr int kPieces = 344;
constexpr float kPieceW = 2.25f, kPieceH = 0.2f, kPieceL = 2.0f;  // a lane block
constexpr float kPieceGap = 0.025f;                               // between stacked pieces
constexpr float kKickForce = 1.5f;                                // per unit of height, as the game's kick
constexpr float kKickSpin = 50.0f;                                // the game's torque impulse
constexpr int kTiles = 120;                                       // 2 m each: a 240 m flat zone
constexpr int kHeld = 12, kLoose = 13;                            // the game's stack and loose layers
constexpr int kKickSteps = 150;

float PieceY(int i) { return 0.02f + static_cast<float>(i) * (kPieceH + kPieceGap); }

struct EngineKick {
  engine::World world;
  engine::PhysicsWorld* physics = nullptr;
  std::vector<engine::RigidBody*> bodies;
  std::vector<engine::SceneObject*> shapes;

  EngineKick() {
    physics = &world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    engine::Physics::IgnoreLayerCollision(kHeld, kHeld);
    for (int i = 0; i < kTiles; ++i) {
      engine::SceneObject& tile = world.CreateObject("tile");
      tile.GetTransform().SetPosition({0, -0.5f, 2.0f * static_cast<float>(i)});
      tile.AddComponent<engine::BoxCollider>(glm::vec3(18, 1, 2));
    }
    engine::SceneObject& carrier = world.CreateObject("PiecesParent");
    auto* stack = carrier.AddComponent<engine::RigidBody>();
    stack->SetKinematic(true);
    stack->SetUseGravity(false);
    stack->SetReportsStaticContacts(true);
    stack->SetShapeScaleFixed(true);
    for (int i = 0; i < kPieces; ++i) {
      engine::SceneObject& piece = world.CreateObject("piece", &carrier.GetTransform());
      piece.GetTransform().SetLocalPosition({0, PieceY(i), 0});
      auto* rb = piece.AddComponent<engine::RigidBody>();
      engine::SceneObject& main = world.CreateObject("Main", &piece.GetTransform());
      main.SetLayer(kHeld);
      main.GetTransform().SetLocalScale({kPieceW, kPieceH, kPieceL});
      main.AddComponent<engine::BoxCollider>(glm::vec3(1.0f))->SetCenter({0, 0.5f, 0});
      rb->SetUseGravity(false);
      rb->SetConstraints(engine::Freeze::All);
      rb->SetEnabled(false);  // held: the collider rides on the carrier
      bodies.push_back(rb);
      shapes.push_back(&main);
    }
    for (int i = 0; i < 10; ++i) Step();
  }
  void Kick() {
    for (int i = 0; i < kPieces; ++i) {
      engine::RigidBody* rb = bodies[static_cast<std::size_t>(i)];
      shapes[static_cast<std::size_t>(i)]->SetLayer(kLoose);
      rb->SetEnabled(true);
      rb->SetConstraints(engine::Freeze::None);
      rb->SetKinematic(false);
      rb->SetVelocity(glm::vec3(0.0f));
      rb->SetAngularVelocity(glm::vec3(0.0f));
      rb->SetUseGravity(true);
      const engine::Transform& t = rb->GetTransform();
      rb->AddForce(t.Forward() * (t.LocalPosition().y * kKickForce), engine::ForceMode::Impulse);
      rb->AddTorque(t.Right() * kKickSpin, engine::ForceMode::Impulse);
    }
  }
  void Step() { physics->OnFixedStep(kDt); }
  engine::PhysicsWorld::Load Load() const { return physics->CurrentLoad(); }
};

struct BulletKick {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape tile_shape{btVector3(9, 0.5f, 1)};
  std::vector<std::unique_ptr<btCollisionObject>> tiles;
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  BulletKick() {
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_numIterations = 6;
    world.setGravity(btVector3(0, -9.81f, 0));
    for (int i = 0; i < kTiles; ++i) {
      auto tile = std::make_unique<btCollisionObject>();
      tile->setCollisionShape(&tile_shape);
      tile->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 2.0f * static_cast<float>(i))));
      tile->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      tile->setFriction(0.6f);
      world.addCollisionObject(tile.get());
      tile->setActivationState(ISLAND_SLEEPING);
      tiles.push_back(std::move(tile));
    }
  }
  ~BulletKick() {
    for (auto& rb : bodies) world.removeRigidBody(rb.get());
    for (auto& t : tiles) world.removeCollisionObject(t.get());
  }
  // The pieces come into the world as the kick gives them their bodies.
  void Kick() {
    for (int i = 0; i < kPieces; ++i) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(kPieceW / 2, kPieceH / 2, kPieceL / 2)));
      shapes.back()->setMargin(std::min(0.04f, 0.2f * kPieceH / 2));
      btVector3 inertia;
      shapes.back()->calculateLocalInertia(1.0f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shapes.back().get(), inertia);
      auto rb = std::make_unique<btRigidBody>(info);
      const float y = PieceY(i);
      rb->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, y + kPieceH / 2, 0)));
      rb->setFriction(0.6f);
      rb->setSleepingThresholds(0.1f, 0.1f);
      rb->setDamping(0.0f, 1.0f - std::exp(-0.05f));
      world.addRigidBody(rb.get());
      rb->applyCentralImpulse(btVector3(0, 0, y * kKickForce));
      rb->applyTorqueImpulse(btVector3(kKickSpin, 0, 0));
      bodies.push_back(std::move(rb));
    }
    LimitSpin();
  }
  // The engine's spin limit, before and after each step as the engine has
  // it, so both worlds fly the pieces alike.
  void LimitSpin() {
    for (auto& rb : bodies) {
      const btVector3 w = rb->getAngularVelocity();
      const btScalar max = engine::RigidBody::kDefaultMaxAngularVelocity;
      if (w.length2() > max * max) rb->setAngularVelocity(w * (max / w.length()));
    }
  }
  void Step() {
    world.stepSimulation(kDt, 0, kDt);
    LimitSpin();
  }
  engine::PhysicsWorld::Load Load() {
    engine::PhysicsWorld::Load load;
    for (auto& rb : bodies)
      if (rb->isActive()) ++load.awake_bodies;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
      if (dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0) ++load.manifolds;
    return load;
  }
};

struct KickTally {
  std::vector<double> ms;
  double awake = 0, manifolds = 0;
  long long steps = 0;
};

template <typename Scene>
double KickEpisode(benchmark::State& state, KickTally& tally) {
  state.PauseTiming();
  auto scene = std::make_unique<Scene>();
  state.ResumeTiming();
  std::vector<double> times;
  times.reserve(kKickSteps);
  const auto k0 = Clock::now();
  scene->Kick();
  const double kick_ms = Ms(k0, Clock::now());
  for (int i = 0; i < kKickSteps; ++i) {
    const auto t0 = Clock::now();
    scene->Step();
    times.push_back(Ms(t0, Clock::now()) + (i == 0 ? kick_ms : 0.0));  // the kick's own work counts
    const auto load = scene->Load();
    tally.awake += load.awake_bodies;
    tally.manifolds += load.manifolds;
    ++tally.steps;
  }
  state.PauseTiming();
  scene.reset();
  state.ResumeTiming();
  tally.ms.insert(tally.ms.end(), times.begin(), times.end());
  return Median(times);
}

void BM_KickedRealStack(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  KickTally engine_tally, bullet_tally;
  std::vector<double> ratios;
  bool bullet_first = true;
  for (auto _ : state) {
    double b = 0, e = 0;
    if (bullet_first) {
      b = KickEpisode<BulletKick>(state, bullet_tally);
      e = KickEpisode<EngineKick>(state, engine_tally);
    } else {
      e = KickEpisode<EngineKick>(state, engine_tally);
      b = KickEpisode<BulletKick>(state, bullet_tally);
    }
    bullet_first = !bullet_first;
    if (b > 0) ratios.push_back(e / b);
  }
  auto per_step = [](double total, long long steps) { return steps > 0 ? total / static_cast<double>(steps) : 0.0; };
  state.counters["engine_ms"] = Median(engine_tally.ms);
  state.counters["bullet_ms"] = Median(bullet_tally.ms);
  state.counters["ratio"] = Median(ratios);
  state.counters["engine_awake"] = per_step(engine_tally.awake, engine_tally.steps);
  state.counters["bullet_awake"] = per_step(bullet_tally.awake, bullet_tally.steps);
  state.counters["engine_manifolds"] = per_step(engine_tally.manifolds, engine_tally.steps);
  state.counters["bullet_manifolds"] = per_step(bullet_tally.manifolds, bullet_tally.steps);
  std::sort(engine_tally.ms.begin(), engine_tally.ms.end());
  state.counters["engine_ms_p90"] = engine_tally.ms.empty() ? 0.0 : engine_tally.ms[engine_tally.ms.size() * 9 / 10];
}
BENCHMARK(BM_KickedRealStack)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
