// A stack of 300 small boxes dropped onto a floor, settling into each other,
// then kicked forward: the cost of one fixed physics step through the engine
// layer, and the same scene stepped by Bullet directly in the same process.
//
// Counters: engine_ms and bullet_ms are median milliseconds per step over
// whole runs (fall, settle, kick, scatter); ratio is the median over pairs
// of back-to-back runs of engine / Bullet; engine_ms_p90 the slow steps.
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

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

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

}  // namespace

BENCHMARK_MAIN();
