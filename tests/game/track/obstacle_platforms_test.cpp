// The platforms that end runs or test the stack: obstacles, stack bars, the
// narrow bridge and the gap of a dynamic bridge, built from
// config/track_pieces.json and driven through by a body shaped like the
// runner's.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/spline/spline_follower.h"
#include "game/core/config.h"
#include "game/core/game_layers.h"
#include "game/core/track_links.h"
#include "game/core/spline_helper.h"
#include "game/run/obstacle.h"
#include "game/run/spline_follower_helper.h"
#include "game/track/color_lane_generator.h"
#include "game/track/platform_v2.h"
#include "game/track/track_templates.h"
#include "support/config_dir.h"
#include "support/world_fixture.h"

namespace {

using json = nlohmann::json;

// Every contact a body meets: the tags of solid colliders, the layers of
// triggers.
class ContactLog final : public engine::Component {
 public:
  std::vector<std::string> solidTags;
  std::set<int> triggerLayers;
  void OnCollisionEnter(const engine::Collision& c) override { solidTags.push_back(c.collider->Object().Tag()); }
  void OnTriggerEnter(engine::Collider& other) override { triggerLayers.insert(other.Object().Layer()); }
  bool Met(const std::string& tag) const {
    return std::find(solidTags.begin(), solidTags.end(), tag) != solidTags.end();
  }
};

// A point of a runner's line: at `z` it is `x` across; straight in between.
struct LinePoint {
  float z, x;
};

class ObstaclePlatforms : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    game::Config::SetAssetDir(kesto_test::ShippedAssetDir());
    game::GameLayers::SetUp();
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    game::RegisterTrackTemplates(world);
    pieces = kesto_test::ConfigDir::Shipped("track_pieces");
  }

  engine::SceneObject& Place(const std::string& name) {
    engine::SceneObject* o = world.Instantiate(name);
    EXPECT_NE(o, nullptr) << name;
    o->GetTransform().SetPositionAndRotation({0, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* platform = o->GetComponent<game::PlatformV2>();
    game::SplinePlatformDetails d;
    d.platformNumber = 1;
    platform->Initialize(d);
    Step();
    return *o;
  }

  // The runner's solid body: a capsule 0.45 round and 1.8 tall on the
  // road, dynamic without gravity, moved by writing its transform.
  engine::SceneObject& MakeRunner() {
    auto& r = world.CreateObject("runner");
    r.SetTag("Player");
    r.SetLayer(game::GameLayers::Player);
    auto* body = r.AddComponent<engine::RigidBody>();
    body->SetUseGravity(false);
    body->SetConstraints(engine::Freeze::Rotation);
    r.AddComponent<engine::CapsuleCollider>(0.45f, 1.8f)->SetCenter({0.0f, 0.9f, 0.0f});
    runnerLog = r.AddComponent<ContactLog>();
    return r;
  }

  // A column of stacked pieces in front of the runner, from just above the
  // road to `top`: a frozen dynamic body on the stack's layer, as stacked
  // pieces are.
  engine::SceneObject& MakeStack(float top) {
    auto& s = world.CreateObject("stack");
    s.SetLayer(game::GameLayers::StackPiece);
    auto* body = s.AddComponent<engine::RigidBody>();
    body->SetUseGravity(false);
    body->SetConstraints(engine::Freeze::All);
    const float bottom = 0.1f;
    auto* box = s.AddComponent<engine::BoxCollider>(glm::vec3(3.0f, top - bottom, 2.0f));
    box->SetCenter({0.0f, (top + bottom) * 0.5f, 0.0f});
    stackLog = s.AddComponent<ContactLog>();
    return s;
  }

  // Runs the objects down the line at 30 units a second, from before the
  // platform to past its end; `lead` is how far ahead of the line each one
  // goes.
  void RunLine(const std::vector<LinePoint>& line, float length,
               const std::vector<std::pair<engine::SceneObject*, float>>& movers) {
    auto xAt = [&](float z) {
      if (z <= line.front().z) return line.front().x;
      for (std::size_t i = 1; i < line.size(); ++i)
        if (z <= line[i].z) {
          const float t = (z - line[i - 1].z) / (line[i].z - line[i - 1].z);
          return line[i - 1].x + t * (line[i].x - line[i - 1].x);
        }
      return line.back().x;
    };
    for (float z = -3.0f; z <= length + 3.0f; z += 0.5f) {
      for (const auto& [o, lead] : movers) o->GetTransform().SetPosition({xAt(z), 0.05f, z + lead});
      Step();
    }
  }

  const json& Piece(const std::string& section, const std::string& name) const { return pieces[section][name]; }

  json pieces;
  ContactLog* runnerLog = nullptr;
  ContactLog* stackLog = nullptr;
};

// World box of a box collider (its object may be turned about y).
std::pair<glm::vec3, glm::vec3> WorldBox(const engine::BoxCollider& box) {
  glm::vec3 lo(1e30f), hi(-1e30f);
  const glm::mat4 m = box.GetTransform().LocalToWorld();
  for (const float sx : {-0.5f, 0.5f})
    for (const float sy : {-0.5f, 0.5f})
      for (const float sz : {-0.5f, 0.5f}) {
        const glm::vec3 p = glm::vec3(m * glm::vec4(box.Center() + box.Size() * glm::vec3(sx, sy, sz), 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
  return {lo, hi};
}

TEST_F(ObstaclePlatforms, EveryObstacleIsASolidKinematicBoxWithItsFoldingSettings) {
  ASSERT_GE(pieces["obstaclePlatforms"].size(), 6u);
  for (const auto& [name, piece] : pieces["obstaclePlatforms"].items()) {
    SCOPED_TRACE(name);
    engine::SceneObject& root = Place(name);
    EXPECT_EQ(root.Tag(), "EnvBlock");
    std::vector<game::Obstacle*> obstacles;
    root.GetComponentsInChildren<game::Obstacle>(obstacles);
    ASSERT_EQ(obstacles.size(), piece["obstacles"].size());
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
      const json& entry = piece["obstacles"][i];
      engine::SceneObject& o = obstacles[i]->Object();
      SCOPED_TRACE(o.Name());
      const std::string tag = entry["tag"];
      EXPECT_EQ(o.Tag(), tag);
      EXPECT_EQ(o.Layer(), game::GameLayers::Default);
      auto* box = o.GetComponent<engine::BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_FALSE(box->IsTrigger());
      auto* body = o.GetComponent<engine::RigidBody>();
      ASSERT_NE(body, nullptr);
      EXPECT_TRUE(body->IsKinematic());
      EXPECT_TRUE(obstacles[i]->ColliderOn());
      const bool folds = entry.value("onTriggerClose", false);
      EXPECT_EQ(obstacles[i]->OnTriggerClose, folds);
      std::vector<engine::BoxCollider*> boxes;
      o.GetComponentsInChildren<engine::BoxCollider>(boxes);
      const auto triggers = std::count_if(boxes.begin(), boxes.end(), [](auto* b) { return b->IsTrigger(); });
      // A prop the runner sets off (a drop) carries its own trigger too.
      const bool setOff = entry.contains("motion") && entry["motion"].value("type", "").rfind("OnTrigger", 0) == 0;
      EXPECT_EQ(triggers, folds || setOff ? 1 : 0);
      const auto [lo, hi] = WorldBox(*box);
      if (tag == "StackObstacle") {
        // The runner passes under; the bar spans the whole road.
        EXPECT_GT(lo.y, 1.8f);
        EXPECT_LE(lo.x, -piece["width"].get<float>() * 0.5f);
        EXPECT_GE(hi.x, piece["width"].get<float>() * 0.5f);
        EXPECT_NE(o.GetComponent<game::HeightObstacle>(), nullptr);
      } else {
        EXPECT_LT(lo.y, 1.8f);
      }
    }
    // Blocks on marker points lie clear of every obstacle (a tile is up to
    // 3 wide and 2 long), so each can be collected.
    if (auto* lanes = root.GetComponent<game::ColorLaneGenerator>(); lanes && lanes->CustomPositionsParent) {
      for (engine::Transform* m : lanes->CustomPositionsParent->GetTransform().Children()) {
        const glm::vec3 p = m->Position();
        for (game::Obstacle* o : obstacles) {
          if (!o->Object().CompareTag("Obstacle")) continue;
          const auto [lo, hi] = WorldBox(*o->GetComponent<engine::BoxCollider>());
          const bool clear = p.x + 1.5f <= lo.x || p.x - 1.5f >= hi.x || p.z + 1.0f <= lo.z || p.z - 1.0f >= hi.z;
          EXPECT_TRUE(clear) << m->Object().Name() << " at (" << p.x << ", " << p.z << ") lies on "
                             << o->Object().Name();
        }
      }
    }
  }
}

// Along the named lines: does the runner's body meet an "Obstacle"? Every
// line keeps within the reach the path gives the runner (12 wide: 4 either
// side).
TEST_F(ObstaclePlatforms, TheRunnerHitsWhatStandsInItsLineAndPassesBesideIt) {
  struct Case {
    const char* piece;
    std::vector<LinePoint> line;
    bool hits;
  };
  const std::vector<Case> cases = {
      {"PlatformObstacleBarrier", {{0, 0}}, true},
      {"PlatformObstacleBarrier", {{0, -4}}, true},
      {"PlatformObstacleBarrier", {{0, 2}}, false},
      {"PlatformObstacleBarrier", {{0, 4}}, false},
      {"PlatformObstaclePosts", {{0, 0}}, false},
      {"PlatformObstaclePosts", {{0, 3}}, true},
      {"PlatformObstaclePosts", {{0, -4}}, true},
      {"PlatformObstacleSweeper", {{0, -2}}, true},
      {"PlatformObstacleSweeper", {{0, 0}}, true},
      {"PlatformObstacleSweeper", {{0, 3}}, false},
      {"PlatformObstacleSlalom", {{0, 3}}, true},
      {"PlatformObstacleSlalom", {{0, -3}}, true},
      {"PlatformObstacleSlalom", {{0, 3}, {18, 3}, {26, -3}, {44, -3}}, false},
      // Drops as the runner comes close: no contact even straight at it.
      {"PlatformObstacleDrop", {{0, 0}}, false},
      {"PlatformStackObstacleHigh", {{0, 0}}, false},
      {"PlatformStackObstacleLow", {{0, -3}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.piece << " from x " << c.line.front().x);
    for (const LinePoint& p : c.line) ASSERT_LE(std::abs(p.x), 4.0f);
    engine::SceneObject& root = Place(c.piece);
    engine::SceneObject& runner = MakeRunner();
    RunLine(c.line, Piece("obstaclePlatforms", c.piece)["length"], {{&runner, 0.0f}});
    EXPECT_EQ(runnerLog->Met("Obstacle"), c.hits);
    EXPECT_FALSE(runnerLog->Met("StackObstacle"));
    world.Destroy(runner);
    world.Destroy(root);
    Step();
  }
}

TEST_F(ObstaclePlatforms, AFoldingObstacleFoldsOnceTheRunnerComesClose) {
  engine::SceneObject& root = Place("PlatformObstacleDrop");
  auto* drop = root.GetComponentInChildren<game::Obstacle>();
  ASSERT_NE(drop, nullptr);
  engine::SceneObject& runner = MakeRunner();
  // Just short of its trigger (8 ahead of the barrier at 19, 1 deep).
  runner.GetTransform().SetPosition({0.0f, 0.05f, 9.0f});
  Step(3);
  EXPECT_TRUE(drop->ColliderOn());
  runner.GetTransform().SetPosition({0.0f, 0.05f, 12.0f});
  Step(3);
  EXPECT_TRUE(drop->Entered());
  EXPECT_FALSE(drop->ColliderOn());
}

// A stack taller than a bar's underside meets the bar; a lower one passes.
TEST_F(ObstaclePlatforms, StackBarsMeetOnlyStacksTallerThanTheirUnderside) {
  struct Case {
    const char* piece;
    float top;
    bool hits;
  };
  for (const Case& c : {Case{"PlatformStackObstacleHigh", 3.6f, true}, Case{"PlatformStackObstacleHigh", 3.0f, false},
                        Case{"PlatformStackObstacleLow", 2.5f, true}, Case{"PlatformStackObstacleLow", 2.0f, false}}) {
    SCOPED_TRACE(::testing::Message() << c.piece << " stack to " << c.top);
    engine::SceneObject& root = Place(c.piece);
    engine::SceneObject& runner = MakeRunner();
    engine::SceneObject& stack = MakeStack(c.top);
    RunLine({{0, 1}}, Piece("obstaclePlatforms", c.piece)["length"], {{&runner, 0.0f}, {&stack, 1.2f}});
    EXPECT_EQ(stackLog->Met("StackObstacle"), c.hits);
    EXPECT_FALSE(runnerLog->Met("StackObstacle"));
    EXPECT_FALSE(runnerLog->Met("Obstacle"));
    world.Destroy(stack);
    world.Destroy(runner);
    world.Destroy(root);
    Step();
  }
}

class BridgePlatforms : public ObstaclePlatforms {
 protected:
  // The runner as the track moves it: a follower on the platform's path,
  // steered by a sideways offset the path's width bounds.
  game::SplineFollowerHelper& FollowingRunner(engine::SceneObject& platform) {
    engine::SceneObject& r = MakeRunner();
    r.AddComponent<engine::SplineFollower>();
    auto* helper = r.AddComponent<game::SplineFollowerHelper>();
    helper->Init(platform.GetComponent<game::PlatformV2>()->GetMainSpline());
    helper->ForceUpdate();
    helper->StartFollow(30.0f, true);
    return *helper;
  }
};

TEST_F(BridgePlatforms, TheRunnerCanSteerOffTheDeckIntoTheFallVolumesButNeedNot) {
  const json& entry = Piece("bridgePlatforms", "PlatformBridge");
  const float length = entry["length"];
  {
    engine::SceneObject& root = Place("PlatformBridge");
    // The volumes: triggers on the "Bridge" layer, one either side, from
    // the end of the approach to the end of the platform.
    std::vector<engine::BoxCollider*> boxes;
    root.GetComponentsInChildren<engine::BoxCollider>(boxes);
    std::vector<engine::BoxCollider*> volumes;
    for (auto* b : boxes)
      if (b->Object().Layer() == engine::LayerMask::NameToLayer("Bridge")) volumes.push_back(b);
    ASSERT_EQ(volumes.size(), 2u);
    std::set<int> sides;
    for (auto* v : volumes) {
      EXPECT_TRUE(v->IsTrigger());
      const auto [lo, hi] = WorldBox(*v);
      sides.insert(lo.x > 0.0f ? 1 : -1);
      EXPECT_GT(std::min(std::abs(lo.x), std::abs(hi.x)), entry["deckWidth"].get<float>() * 0.5f);
      EXPECT_NEAR(lo.z, entry["approach"].get<float>(), 1e-3f);
      EXPECT_NEAR(hi.z, length, 1e-3f);
      EXPECT_LT(lo.y, 0.0f);
      EXPECT_GT(hi.y, 1.8f);
    }
    EXPECT_EQ(sides.size(), 2u);
    // Beside the deck there is nothing to stand on; on it and on the approach
    // there is.
    EXPECT_TRUE(engine::Physics::Raycast({0, 5, 20}, {0, -1, 0}, nullptr, 10.0f));
    EXPECT_TRUE(engine::Physics::Raycast({4, 5, 1}, {0, -1, 0}, nullptr, 10.0f));
    EXPECT_FALSE(engine::Physics::Raycast({4, 5, 20}, {0, -1, 0}, nullptr, 10.0f));
    world.Destroy(root);
    Step();
  }
  // Steering as far as the path lets, either way, takes the runner into a
  // volume; keeping to the middle does not.
  for (const float steer : {-20.0f, 0.0f, 20.0f}) {
    SCOPED_TRACE(steer);
    engine::SceneObject& root = Place("PlatformBridge");
    game::SplineFollowerHelper& runner = FollowingRunner(root);
    runner.OnTouchStart();
    runner.SetOffset({steer, 0.0f, 0.0f});
    StepSeconds(length / 30.0f);
    EXPECT_EQ(runnerLog->triggerLayers.count(game::GameLayers::Bridge), steer != 0.0f ? 1u : 0u);
    world.Destroy(runner.Object());
    world.Destroy(root);
    Step();
  }
}

TEST_F(BridgePlatforms, TheGapLiesBetweenTheEnterAndTheExitTrigger) {
  const json& entry = Piece("dynamicBridgePlatforms", "PlatformDynamicBridge");
  const float gapFrom = entry["gap"][0], gapTo = entry["gap"][1], width = entry["width"];
  engine::SceneObject& root = Place("PlatformDynamicBridge");
  std::vector<game::DynamicBridgeTrigger*> ends;
  root.GetComponentsInChildren<game::DynamicBridgeTrigger>(ends);
  ASSERT_EQ(ends.size(), 2u);
  for (auto* e : ends) {
    auto* box = e->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsTrigger());
    const auto [lo, hi] = WorldBox(*box);
    EXPECT_LE(lo.x, -width * 0.5f);
    EXPECT_GE(hi.x, width * 0.5f);
    EXPECT_GE(hi.y, 1.8f + 5.0f);  // a tall stack and a high runner too
  }
  // The path runs on across the gap.
  game::SplineHelper* path = root.GetComponent<game::PlatformV2>()->GetMainSpline();
  EXPECT_NEAR(path->GetWorldDistance(), entry["length"].get<float>(), 1e-3f);

  // The runner's ground test (a sphere 1.5 round cast down from 5 above it)
  // misses only between the two triggers.
  std::vector<std::pair<game::DynamicBridgeTrigger::TriggerType, float>> raised;
  game::SplineFollowerHelper& runner = FollowingRunner(root);
  game::DynamicBridgeTrigger::onTrigger().Add(this, [&](game::DynamicBridgeTrigger::TriggerType t) {
    raised.emplace_back(t, runner.GetTransform().Position().z);
  });
  float firstMiss = 1e30f, lastMiss = -1e30f;
  for (int i = 0; i < 90; ++i) {
    Step();
    const glm::vec3 at = runner.GetTransform().Position();
    if (!engine::Physics::SphereCast(at + glm::vec3(0, 5, 0), 1.5f, {0, -1, 0}, nullptr, 100.0f,
                                     game::GameLayers::DynamicBridgeMask())) {
      firstMiss = std::min(firstMiss, at.z);
      lastMiss = std::max(lastMiss, at.z);
    }
  }
  game::DynamicBridgeTrigger::onTrigger().RemoveAll(this);
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[0].first, game::DynamicBridgeTrigger::TriggerType::Enter);
  EXPECT_EQ(raised[1].first, game::DynamicBridgeTrigger::TriggerType::Exit);
  ASSERT_LT(firstMiss, lastMiss);
  EXPECT_LT(raised[0].second, firstMiss);
  EXPECT_GT(raised[1].second, lastMiss);
  EXPECT_GT(firstMiss, gapFrom);
  EXPECT_LT(lastMiss, gapTo);
  // The sphere finds either edge from 1.5 away; the samples are half a unit apart.
  EXPECT_GT(lastMiss - firstMiss, (gapTo - gapFrom) - 3.0f - 1.5f);
}

TEST(ObstaclePiecesFile, BadObstacleBridgeAndGapSettingsNameTheirField) {
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    const char* field;
  };
  auto obstacle = [](json& j, const char* piece, int i) -> json& {
    return j["obstaclePlatforms"][piece]["obstacles"][i];
  };
  const std::vector<Case> cases = {
      {"unknown tag", [&](json& j) { obstacle(j, "PlatformObstacleBarrier", 0)["tag"] = "Wall"; },
       "obstaclePlatforms.PlatformObstacleBarrier.obstacles[0].tag"},
      {"stack bar the runner cannot pass under",
       [&](json& j) {
         obstacle(j, "PlatformStackObstacleHigh", 0)["y"] = {1.5, 2.0};
       },
       "obstaclePlatforms.PlatformStackObstacleHigh.obstacles[0].y"},
      {"obstacle above the runner's head",
       [&](json& j) {
         obstacle(j, "PlatformObstacleBarrier", 0)["y"] = {2.0, 3.0};
       },
       "obstaclePlatforms.PlatformObstacleBarrier.obstacles[0].y"},
      {"barrier across the whole reach",
       [&](json& j) {
         obstacle(j, "PlatformObstacleBarrier", 0)["x"] = {-6.5, 3.6};
       },
       "obstaclePlatforms.PlatformObstacleBarrier.obstacles[0]"},
      {"posts too close together",
       [&](json& j) {
         obstacle(j, "PlatformObstaclePosts", 1)["x"] = {-0.8, 5.0};
       },
       "obstaclePlatforms.PlatformObstaclePosts.obstacles[0]"},
      {"sweeper arm straight across",
       [&](json& j) {
         obstacle(j, "PlatformObstacleSweeper", 1)["yaw"] = 0.0;
         obstacle(j, "PlatformObstacleSweeper", 1)["x"] = {-6.0, 4.0};
       },
       "obstaclePlatforms.PlatformObstacleSweeper.obstacles[0]"},
      {"span the wrong way round",
       [&](json& j) {
         obstacle(j, "PlatformObstacleBarrier", 0)["x"] = {1.0, -1.0};
       },
       "obstaclePlatforms.PlatformObstacleBarrier.obstacles[0].x"},
      {"off the platform", [&](json& j) { obstacle(j, "PlatformObstacleBarrier", 0)["z"] = 40.0; },
       "obstaclePlatforms.PlatformObstacleBarrier.obstacles[0].z"},
      {"no obstacles", [](json& j) { j["obstaclePlatforms"]["PlatformObstacleBarrier"]["obstacles"] = json::array(); },
       "obstaclePlatforms.PlatformObstacleBarrier.obstacles"},
      {"folding flag of the wrong type",
       [&](json& j) { obstacle(j, "PlatformObstacleDrop", 0)["onTriggerClose"] = "yes"; },
       "obstaclePlatforms.PlatformObstacleDrop.obstacles[0].onTriggerClose"},
      {"section not an object", [](json& j) { j["obstaclePlatforms"] = json::array(); }, "obstaclePlatforms"},
      {"deck as wide as the path", [](json& j) { j["bridgePlatforms"]["PlatformBridge"]["deckWidth"] = 12.0; },
       "bridgePlatforms.PlatformBridge.deckWidth"},
      {"path too narrow to fall off", [](json& j) { j["bridgePlatforms"]["PlatformBridge"]["width"] = 9.0; },
       "bridgePlatforms.PlatformBridge.width"},
      {"volumes closing on the middle",
       [](json& j) {
         j["bridgePlatforms"]["PlatformBridge"]["deckWidth"] = 0.4;
         j["bridgePlatforms"]["PlatformBridge"]["edgeMargin"] = 0.1;
       },
       "bridgePlatforms.PlatformBridge.deckWidth"},
      {"gap past the end",
       [](json& j) {
         j["dynamicBridgePlatforms"]["PlatformDynamicBridge"]["gap"] = {30.0, 40.0};
       },
       "dynamicBridgePlatforms.PlatformDynamicBridge.gap"},
      {"gap too short to notice",
       [](json& j) {
         j["dynamicBridgePlatforms"]["PlatformDynamicBridge"]["gap"] = {14.0, 16.0};
       },
       "dynamicBridgePlatforms.PlatformDynamicBridge.gap"},
      {"gap the wrong way round",
       [](json& j) {
         j["dynamicBridgePlatforms"]["PlatformDynamicBridge"]["gap"] = {24.0, 14.0};
       },
       "dynamicBridgePlatforms.PlatformDynamicBridge.gap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kesto_test::ConfigDir dir;
    json j = kesto_test::ConfigDir::Shipped("track_pieces");
    c.edit(j);
    dir.Write("track_pieces", j);
    engine::World world;
    try {
      game::RegisterTrackTemplates(world);
      ADD_FAILURE() << "no error";
    } catch (const game::ConfigError& e) {
      EXPECT_EQ(e.File(), "track_pieces");
      EXPECT_EQ(e.Field(), c.field) << e.what();
    }
  }
}

TEST_F(ObstaclePlatforms, TheSlidingBarrierSlidesAcrossAndBack) {
  engine::SceneObject& root = Place("PlatformObstacleSlider");
  engine::Transform* barrier = root.GetTransform().Find("SlidingBarrier");
  ASSERT_NE(barrier, nullptr);
  const float x0 = barrier->LocalPosition().x;
  StepSeconds(3.0);
  EXPECT_NEAR(barrier->LocalPosition().x, x0 + 4.0f, 0.05f);
  StepSeconds(3.0);
  EXPECT_NEAR(barrier->LocalPosition().x, x0, 0.05f);
}

TEST_F(ObstaclePlatforms, TheHangingCrateDropsToTheRoadAsTheRunnerNears) {
  engine::SceneObject& root = Place("PlatformObstacleCrateDrop");
  engine::Transform* crate = root.GetTransform().Find("DropCrate");
  ASSERT_NE(crate, nullptr);
  StepSeconds(1.0);
  EXPECT_NEAR(crate->Position().y, 1.7f, 1e-4f);  // it hangs until the runner comes
  engine::SceneObject& runner = MakeRunner();
  game::TrackLinks::localPlayer = &runner;
  // Along the free lane on the left, never under the crate.
  RunLine({{0.0f, -2.75f}, {40.0f, -2.75f}}, 40.0f, {{&runner, 0.0f}});
  StepSeconds(1.0);
  game::TrackLinks::localPlayer.Reset();
  EXPECT_LT(crate->Position().y, 0.3f);
  EXPECT_FALSE(crate->Object().GetComponent<engine::RigidBody>()->IsKinematic());
}

}  // namespace
