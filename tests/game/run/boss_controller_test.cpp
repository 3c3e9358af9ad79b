// The boss: its perch throw, its answer to the kick for stacks of each
// height, the touch that knocks it down to its chest, and the chest's pay.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/core/current_game.h"
#include "game/core/effect_templates.h"
#include "game/core/kesto_utilities.h"
#include "game/core/spline_helper.h"
#include "game/run/boss_controller.h"
#include "game/run/boss_manager.h"
#include "game/run/boss_templates.h"
#include "game/run/camera_follow.h"
#include "game/run/boss_visual.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/spline_follower_helper.h"
#include "game/track/boss_chest.h"
#include "game/track/boss_lane_generator.h"
#include "game/track/spline_platform_details.h"
#include "game/track/lane_fixture.h"

namespace {

using game::BossController;

// A boss spawned on a platform at the track's start, its data set here.
class BossTest : public kesto_test::LaneWorldTest {
 protected:
  void SetUp() override {
    LaneWorldTest::SetUp();
    game::RegisterBossTemplates(world);
    game::RegisterBossChestTemplate(world);
    game::RegisterEffectTemplates(world);
    for (auto [path, name, tag] : {std::tuple{"Prefabs/Boss/Boss", "Boss", "Boss"},
                                   std::tuple{"Prefabs/Misc/BossChest", "BossChest", "Misc"},
                                   std::tuple{"Prefabs/FX/BossTouched", "BossTouched", "Misc"},
                                   std::tuple{"Prefabs/FX/WaterSurfaceSplashSmall", "WaterSurfaceSplashSmall", "Misc"}}) {
      pool->assetPaths.push_back(path);
      pool->assetDetails.push_back({game::PoolItemSettings{1}, name, tag});
    }
    pool->Init(nullptr);
    manager = world.CreateObject("bosses").AddComponent<game::BossManager>();
    game::BossDatas datas;
    datas.m_BossBaseData = {0.0f, 20.0f};
    game::BossData d;
    d.heightDifficultyValue = 1.0f;
    d.forceDifficultyValue = 1.0f;
    d.chestData.multiplier = 7.5f;
    datas.m_BossDatas = {d};
    manager->SetData(datas);
    manager->Init(nullptr);
    platform = pool->GetItemFromPool("EnvBlock", "PlatformClassic");
    ASSERT_NE(platform, nullptr);
    platform->GetTransform().SetParent(&generator->GetTransform(), true);
    game::SplinePlatformDetails details;
    details.platformNumber = 1;
    platform->GetComponent<game::PlatformV2>()->Initialize(details);
    spline = platform->GetComponent<game::PlatformV2>()->GetMainSpline();
    boss = manager->GenerateBoss(10.0f, spline, nullptr, game::BlockColor::Color2);
    ASSERT_NE(boss, nullptr);
    game::BossController::EventOnEscapeComplete().Add(this, [this] { ++escapes; });
    game::BossController::EventOnFallComplete().Add(this, [this](const glm::vec3&) { ++falls; });
    game::EnvironmentGenerator::EventOnBossChestGeneration().Add(this, [this](const glm::vec3& p) {
      ++chests;
      chestAt = p;
    });
    StepSeconds(2.0);  // the apparition and the run it starts
  }
  void TearDown() override {
    game::BossController::EventOnEscapeComplete().RemoveAll(this);
    game::BossController::EventOnFallComplete().RemoveAll(this);
    game::EnvironmentGenerator::EventOnBossChestGeneration().RemoveAll(this);
    LaneWorldTest::TearDown();
  }
  // n tiles of the boss's own colour dropped, then the finish line.
  void Perch(int tiles) {
    for (int i = 0; i < tiles; ++i)
      game::BossLaneGenerator::EventOnColorTileGenerated().Raise(game::ColorBlockHeight::Default);
    boss->OnBossFinishLineCrossed();
    StepSeconds(0.6);
  }
  // A kicked block entering the boss's trigger.
  void Touch() {
    auto& block = world.CreateObject("kicked");
    block.SetTag("ColorBlock");
    auto* col = block.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
    boss->OnTriggerEnter(*col);
  }
  // The force with which the perch throw was worked out.
  static float Force() { return game::GameManager::GetForceValueByFactor(1.0f); }

  game::BossManager* manager = nullptr;
  engine::SceneObject* platform = nullptr;
  game::SplineHelper* spline = nullptr;
  BossController* boss = nullptr;
  int escapes = 0, falls = 0, chests = 0;
  glm::vec3 chestAt{0.0f};
};

// The throw's closed forms agree with the ballistic helpers wherever those
// have a value, and stay finite where they have none (h or k zero).
TEST(BossThrow, ClosedFormsMatchTheBallisticThrowAndStayFiniteAtZero) {
  struct Case {
    float h, k;
  };
  for (Case c : {Case{6.0f, 2.0f}, Case{0.8f, 11.0f}, Case{3.0f, 0.5f}}) {
    const BossController::Throw t = BossController::PerchThrow(c.h, c.k);
    const float v = c.h * c.k;
    const float d = game::KESTO_Utilities::CalculateBallisticTrajectoryDistance(c.h, v);
    const float time = 0.5f * d / v;
    EXPECT_NEAR(t.height, game::KESTO_Utilities::CalculateBallisticTrajectoryHeightAtT(time, v, c.h), 1e-4f);
    EXPECT_NEAR(t.height, 0.75f * c.h, 1e-5f);
    EXPECT_NEAR(t.ahead, v * time, 1e-4f);
  }
  for (Case c : {Case{0.0f, 5.0f}, Case{4.0f, 0.0f}, Case{0.0f, 0.0f}}) {
    const BossController::Throw t = BossController::PerchThrow(c.h, c.k);
    EXPECT_TRUE(std::isfinite(t.height) && std::isfinite(t.ahead)) << c.h << " " << c.k;
    EXPECT_FLOAT_EQ(t.height, 0.75f * c.h);
    EXPECT_FLOAT_EQ(t.ahead, 0.0f);
    const glm::vec3 p = BossController::PerchPosition({2.0f, 0.0f, 100.0f}, t);
    EXPECT_GE(p.y, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 100.0f);
  }
}

TEST_F(BossTest, ThirtyTilesPerchItAtFourAndAHalfAhead) {
  const glm::vec3 end = boss->m_SplineFollower->GetSplinePosAtPercent(1.0f);
  Perch(30);
  EXPECT_TRUE(boss->isEnd);
  const BossController::Throw t = BossController::PerchThrow(6.0f, Force());
  EXPECT_NEAR(boss->GetTransform().Position().y, 4.5f, 1e-3f);
  EXPECT_NEAR(boss->GetTransform().Position().z, end.z + t.ahead, 1e-2f);
  EXPECT_NEAR(boss->GetTransform().Position().x, end.x, 1e-3f);
}

// The kick against a perch of 4.5 (30 tiles): a stack whose top falls
// short of it lets the boss escape 2.5 s later; one that reaches it waits
// for a touch, and without one the boss escapes once the stack had the
// settling time of a normal level.
struct KickCase {
  const char* name;
  float stack;
  bool escapesAtOnce;
};

class BossKick : public BossTest, public ::testing::WithParamInterface<KickCase> {};

TEST_P(BossKick, AStackShortOfThePerchLetsTheBossEscapeAndOneThatReachesItWaitsForATouch) {
  const KickCase k = GetParam();
  Perch(30);
  boss->OnStackKickedWith(k.stack, Force(), 100);
  StepSeconds(2.4);
  EXPECT_EQ(escapes, 0) << "nothing before the escape's delay";
  StepSeconds(0.1 + 1.6);
  EXPECT_EQ(escapes, k.escapesAtOnce ? 1 : 0);
  StepSeconds(game::EnvironmentGenerator::SettlingWaitFor(100) + 1.6);
  EXPECT_EQ(escapes, 1) << "an untouched boss gets away in the end: the level ends";
  EXPECT_EQ(falls, 0);
  EXPECT_EQ(chests, 0);
}

INSTANTIATE_TEST_SUITE_P(StackHeights, BossKick,
                         ::testing::Values(KickCase{"Empty", 0.0f, true}, KickCase{"Short", 5.8f, true},
                                           KickCase{"Exact", 6.0f, false}, KickCase{"Tall", 6.2f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four tiles give a perch of 0.6, raised to 1: a stack of 4/3 reaches it.
TEST_F(BossTest, AFewTilesStillPerchItAtOneHigh) {
  Perch(4);
  EXPECT_NEAR(boss->GetTransform().Position().y, 1.0f, 1e-3f);
  boss->OnStackKickedWith(4.0f / 3.0f + 1e-3f, Force(), 100);
  StepSeconds(2.5 + 1.6);
  EXPECT_EQ(escapes, 0);
}

// A block within the 2.5 s window cancels the escape: the boss falls to
// the floor, its chest appears there, and when the camera's chest shot has
// arrived the chest opens and pays its multiplier.
TEST_F(BossTest, ATouchInTheWindowKnocksItDownToItsChestWhichPaysTheMultiplier) {
  Perch(30);
  boss->OnStackKickedWith(2.0f, Force(), 10);
  StepSeconds(1.0);
  Touch();
  EXPECT_TRUE(boss->isCollided);
  StepSeconds(1.4);
  EXPECT_EQ(falls, 1);
  EXPECT_NEAR(boss->GetTransform().Position().y, 0.0f, 1e-3f);
  ASSERT_EQ(chests, 1);
  EXPECT_NEAR(glm::distance(chestAt, boss->GetTransform().Position()), 0.0f, 1e-3f);
  auto* chest = world.FindObjectOfType<game::BossChest>();
  ASSERT_NE(chest, nullptr);
  EXPECT_FLOAT_EQ(chest->m_ChestData.multiplier, 7.5f);
  StepSeconds(8.0);
  EXPECT_EQ(escapes, 0) << "the touch cancelled the escape";
  EXPECT_FALSE(chest->Opened()) << "the chest waits for the camera";
  game::CameraFollow::EventOnBossChestGenerationAnimation().Raise();
  StepSeconds(1.2);
  EXPECT_TRUE(chest->Opened());
  EXPECT_FLOAT_EQ(game::GameManager::Instance().LastScoreMult(), 7.5f);
  EXPECT_TRUE(pool->IsIdle(boss->Object())) << "the boss went back to the pool";
}

TEST_F(BossTest, ATouchBeforeTheFinishOrASecondOneDoesNothing) {
  Touch();
  EXPECT_FALSE(boss->isCollided);
  Perch(30);
  Touch();
  Touch();
  StepSeconds(1.4);
  EXPECT_EQ(falls, 1);
}

// Once the escape has begun a late block does not also knock it down.
TEST_F(BossTest, ABlockAfterTheEscapeBeganChangesNothing) {
  Perch(30);
  boss->OnStackKickedWith(0.0f, Force(), 0);
  StepSeconds(2.6);
  Touch();
  StepSeconds(1.6);
  EXPECT_EQ(escapes, 1);
  EXPECT_EQ(falls, 0);
}

TEST_F(BossTest, ARevivePutsTheTileCountBackToNothing) {
  for (int i = 0; i < 30; ++i)
    game::BossLaneGenerator::EventOnColorTileGenerated().Raise(game::ColorBlockHeight::Default);
  EXPECT_NEAR(boss->m_MaximumHeight, 6.0f, 1e-4f);
  boss->OnRevive(spline, game::ReviveDetails{});
  EXPECT_FLOAT_EQ(boss->m_MaximumHeight, 0.0f);
  game::BossLaneGenerator::EventOnColorTileGenerated().Raise(game::ColorBlockHeight::Default);
  Perch(0);
  EXPECT_NEAR(boss->GetTransform().Position().y, 1.0f, 1e-3f);
}

// The boss shot at the kick: halfway from the rig to the boss, looking at
// the point just past it.
TEST_F(BossTest, TheKickOnABossLevelTurnsTheCameraToTheBoss) {
  auto& rigObj = world.CreateObject("CameraRig");
  auto& camObj = world.CreateObject("Main Camera", &rigObj.GetTransform());
  auto* cam = camObj.AddComponent<engine::Camera>();
  rigObj.AddComponent<game::CameraFollow>();
  rigObj.GetTransform().SetPosition({7.0f, 9.0f, 10.0f});
  runner->GetTransform().SetPosition({0.0f, 0.0f, 18.0f});
  Perch(30);
  game::CurrentGame::isBossLevel = true;
  const glm::vec3 bossAt = boss->GetTransform().Position();
  const float d = glm::distance(bossAt, runner->GetTransform().Position());
  game::PlayerController::onStackKicked().Raise(10);
  StepSeconds(0.6);
  game::CurrentGame::isBossLevel = false;
  const engine::Transform& t = cam->GetTransform();
  const glm::vec3 at = glm::vec3(7.0f, 9.0f, 10.0f) + glm::vec3(0.0f, 0.0f, 1.0f) * (d * 0.5f);
  EXPECT_LT(glm::distance(t.Position(), at), 1e-2f);
  const glm::vec3 look = bossAt + boss->GetTransform().Forward() * 5.0f;
  EXPECT_GT(glm::dot(t.Forward(), glm::normalize(look - t.Position())), 0.9999f);
}

}  // namespace
