// Platforms laid end to end, a character following them, recycling and the
// finish line.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_effect.h"
#include "engine/spline/spline_follower.h"
#include "game/core/config.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/core/spline_helper.h"
#include "game/core/track_links.h"
#include "game/run/spline_follower_helper.h"
#include "game/services/ab_test_manager.h"
#include "game/track/finish_block.h"
#include "game/track/platform_v2.h"
#include "game/track/road_surface.h"
#include "game/track/track_templates.h"
#include "support/world_fixture.h"

namespace {

using kesto_test::WorldTest;

// Fixture that builds a short track by hand. SetUp fills a pool with three platform templates, Lay
// takes platforms from it and links them into a chain, and MakeRunner creates the character that a
// test then starts on laid[0]. The follower and platform code report back through process-wide
// state (TrackLinks, CurrentGame and the static events), so whatever a test hooks up there has to
// be undone before the next one.
class TrackTest : public WorldTest {
 protected:
  // Where the finish block's line lies along its path, and how much longer
  // than over a line 4 units in a runner at 30 a second takes to reach it.
  static float FinishLineFraction() {
    // Reading the piece's own config keeps the tests in step when the line is moved. With neither
    // field present the fallbacks give 4 / 24, about 0.167 of the path.
    const auto fin = game::Config::Load("track_pieces")["finish"];
    return fin.value("lineZ", 4.0f) / fin.value("length", 24.0f);
  }
  static double ExtraSecondsToLine() {
    const auto fin = game::Config::Load("track_pieces")["finish"];
    return (fin.value("lineZ", 4.0f) - 4.0f) / 30.0f;
  }
  void SetUp() override {
    // The finish line and the confetti are set off by colliders entering triggers, so the world
    // needs a physics system before anything is laid.
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    game::RegisterTrackTemplates(world);
    world.CreateObject("ab").AddComponent<game::ABTestManager>();
    pool = world.CreateObject("pool").AddComponent<game::ObjectPool>();
    // assetPaths and assetDetails are matched by index, so both get their entry in the same pass
    // and in the same order. The name and the "EnvBlock" tag are what Lay later asks the pool for.
    for (const char* name : {"PlatformClassic", "PlatformEmpty", "PlatformFinish"}) {
      pool->assetPaths.push_back(std::string("Prefabs/Platforms/") + name);
      pool->assetDetails.push_back({game::PoolItemSettings{2}, name, "EnvBlock"});
    }
    // Init has to come after the lists are filled, and the world is stepped before the first
    // platform is requested.
    pool->Init(nullptr);
    Step(8);
    // Stands in for the real return of a block: it records the name and does nothing else to the
    // object. Anything else that happens to a passed platform is therefore the work of the track
    // code.
    game::TrackLinks::returnEnvBlock = [this](engine::SceneObject& o) { returned.push_back(o.Name()); };
  }
  void TearDown() override {
    // The hook captures this fixture and is static, so leaving it set would let a later test call
    // into a destroyed object. The player link is dropped for the same reason, since the runner
    // goes away with its world.
    game::TrackLinks::returnEnvBlock = nullptr;
    game::TrackLinks::localPlayer.Reset();
  }

  // Lays platforms as the generator does: the first at the origin, each
  // next one at the previous path's end joint, linked both ways.
  game::ISplinePlatform* Lay(const std::string& name) {
    engine::SceneObject* o = pool->GetItemFromPool("EnvBlock", name);
    EXPECT_NE(o, nullptr);
    game::ISplinePlatform* p = nullptr;
    // The concrete platform class differs between templates, so the search is for the interface.
    // The assignment inside the condition leaves p on the first component that implements it.
    for (auto& c : o->Components())
      if ((p = dynamic_cast<game::ISplinePlatform*>(c.get()))) break;
    // Null for the first platform, which both places it at the origin and tells Initialize that
    // nothing comes before it.
    game::SplineHelper* prev = laid.empty() ? nullptr : laid.back()->GetMainSpline();
    if (prev) {
      // The joint's rotation is taken along with its position, so a platform after a bend
      // continues in the direction the path was heading.
      o->GetTransform().SetPositionAndRotation(prev->GetEndJoint().Position, prev->GetEndJoint().Rotation);
    } else {
      o->GetTransform().SetPositionAndRotation({0, 0, 0}, glm::quat(1, 0, 0, 0));
    }
    game::SplinePlatformDetails d;
    // Numbers start at 1 and are taken before the push below: with two platforms laid, the next is
    // number 3.
    d.platformNumber = static_cast<int>(laid.size()) + 1;
    d.platformType = name == "PlatformFinish" ? game::PlatformType::Finish : game::PlatformType::Normal;
    d.prevSpline = prev;
    p->Initialize(d);
    // This must run before push_back, while laid.back() is still the previous platform. Afterwards
    // it would link the new platform to itself.
    if (!laid.empty()) laid.back()->SetNextSplne(p->GetMainSpline());
    laid.push_back(p);
    return p;
  }

  // The "Player" tag sets this object apart from the "Boss" ones in the tests below. The body is
  // kinematic so that the follower, not gravity or contacts, decides where it is, while the
  // capsule still enters triggers. The caller still has to call Init on helper before following.
  engine::SceneObject& MakeRunner() {
    auto& r = world.CreateObject("runner");
    r.SetTag("Player");
    r.AddComponent<engine::SplineFollower>();
    auto* body = r.AddComponent<engine::RigidBody>();
    body->SetKinematic(true);
    r.AddComponent<engine::CapsuleCollider>();
    helper = r.AddComponent<game::SplineFollowerHelper>();
    return r;
  }

  game::ObjectPool* pool = nullptr;
  game::SplineFollowerHelper* helper = nullptr;
  // Non-owning, in track order: laid[i] is platform number i + 1. The components belong to their
  // scene objects.
  std::vector<game::ISplinePlatform*> laid;
  std::vector<std::string> returned;
};

TEST_F(TrackTest, PlatformsJoinEndToEnd) {
  // Every third platform is an empty one, so numbers 3 and 6 are PlatformEmpty and the finish
  // becomes number 7. That covers joints between unlike templates as well as like ones.
  for (int i = 0; i < 6; ++i) Lay(i % 3 == 2 ? "PlatformEmpty" : "PlatformClassic");
  Lay("PlatformFinish");
  EXPECT_NEAR(glm::length(laid[0]->GetMainSpline()->spline->EvaluatePosition(0.0)), 0.0f, 1e-4);
  for (std::size_t i = 1; i < laid.size(); ++i) {
    const glm::vec3 start = laid[i]->GetMainSpline()->spline->EvaluatePosition(0.0);
    // The joint is compared with the next path's evaluated start, in world space, so an error in
    // either the placement or the path itself shows as a gap.
    const glm::vec3 prev_end = laid[i - 1]->GetMainSpline()->GetEndJoint().Position;
    EXPECT_LT(glm::distance(start, prev_end), 1e-4f) << "platform " << i + 1;
  }
  // Each road mesh and floor follow their path.
  auto* road = laid[1]->GetSceneObject().GetComponentInChildren<game::RoadSurface>();
  ASSERT_NE(road, nullptr);
  // No step has run since Lay, so the mesh has to be built while the platform is being
  // initialised.
  EXPECT_GE(road->Rebuilds(), 1u);
  EXPECT_FALSE(
      laid[1]->GetSceneObject().GetComponentInChildren<engine::MeshRenderer>()->GetMesh()->Positions().empty());
}

TEST_F(TrackTest, EvaluatedResultIsClampedAtBothEnds) {
  auto* p = Lay("PlatformClassic");
  game::SplineHelper* s = p->GetMainSpline();
  // 1.4 must give the same point as 1.0, and -0.5 below the same as 0.0, which is the origin for
  // the first platform.
  EXPECT_LT(glm::distance(s->GetEvaluatedResult(1.4f).position, s->GetEndJoint().Position), 1e-4f);
  EXPECT_LT(glm::length(s->GetEvaluatedResult(-0.5f).position), 1e-4f);
  EXPECT_NEAR(s->GetWorldDistance(), 30.0f, 1e-3f);
  // Travel turns a distance into a fraction of the path: 15 of 30 units is 0.5.
  EXPECT_NEAR(s->Travel(15.0f), 0.5, 1e-4);
}

TEST_F(TrackTest, AFollowerCrossesPlatformsAndPassedOnesAreRecycled) {
  // Five platforms make 150 units of track. The run below covers about 57, so it never meets the
  // end of the chain.
  for (int i = 0; i < 5; ++i) Lay("PlatformClassic");
  auto& runner = MakeRunner();
  game::TrackLinks::localPlayer = &runner;
  helper->Init(laid[0]->GetMainSpline());
  helper->StartFollow(30.0f, true);
  // Starting on platform 1 already sets the number, before any step has run.
  EXPECT_EQ(game::CurrentGame::currPlatformNumber, 1);
  StepSeconds(1.1);  // 33 units: onto platform 2
  EXPECT_EQ(game::CurrentGame::currPlatformNumber, 2);
  EXPECT_TRUE(returned.empty());  // platform 1's end is only ~3 units behind
  StepSeconds(0.5);               // 48 units: 18 past platform 1's end
  EXPECT_EQ(returned, (std::vector<std::string>{"PlatformClassic"}));
  // The hook in SetUp only notes the name, so the platform must have been switched off by the code
  // that recycles it.
  EXPECT_FALSE(laid[0]->GetSceneObject().ActiveSelf());
  // Platform 2 stays while the runner is on it, however far along.
  StepSeconds(0.3);  // 57 units: near platform 2's end
  EXPECT_EQ(game::CurrentGame::currPlatformNumber, 2);
  EXPECT_EQ(returned.size(), 1u);
  // The body trails the sample by the smoothing (about speed / 15).
  EXPECT_LT(glm::distance(runner.GetTransform().Position(), helper->GetSplinePos()), 2.5f);
}

TEST_F(TrackTest, OffsetIsBoundByThePathWidth) {
  Lay("PlatformClassic");
  MakeRunner();
  helper->Init(laid[0]->GetMainSpline());
  helper->ForceUpdate();
  // Half the 12-unit path width, less a margin of 2, lets the character move 4 units to either
  // side.
  EXPECT_FLOAT_EQ(helper->maxXOffset, 12.0f * 0.5f - 2.0f);
  helper->OnTouchStart();
  helper->SetOffset({10.0f, 2.0f, 1.0f});
  // Only x is limited: 10 becomes 4, while the height of 2 and the forward 1 pass through
  // unchanged.
  EXPECT_EQ(helper->GetOffset(), glm::vec3(4.0f, 2.0f, 1.0f));
  helper->SetOffset({-20.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(helper->GetOffset().x, -4.0f);
  helper->ResetSpline(0.37);
  // Resetting drops the sideways offset of -4 as well as moving along the path. The transform is
  // moved at once, with no step needed: 0.37 * 30 = 11.1 along z.
  EXPECT_EQ(helper->GetOffset(), glm::vec3(0.0f));
  EXPECT_NEAR(helper->GetPercent(), 0.37, 1e-6);
  EXPECT_NEAR(helper->GetTransform().Position().z, 0.37f * 30.0f, 1e-3f);
}

TEST_F(TrackTest, BlendingOntoAParallelPathKeepsTheSidewaysPlace) {
  Lay("PlatformClassic");
  MakeRunner();
  helper->Init(laid[0]->GetMainSpline());
  // A second path 3 units to the right.
  auto& side = world.CreateObject("side");
  side.GetTransform().SetPosition({3, 0, 0});
  auto* sp = side.AddComponent<engine::SplinePath>();
  sp->SetPoints({engine::SplinePoint::Smooth({0, 0, 0}, {0, 0, 10}, {0, 1, 0}, 12),
                 engine::SplinePoint::Smooth({0, 0, 30}, {0, 0, 10}, {0, 1, 0}, 12)},
                engine::SplineSpace::Local);
  auto* sh = side.AddComponent<game::SplineHelper>();
  // The helper gets its path by hand here, because this object does not come from a platform
  // template.
  sh->spline = sp;
  int switched = 0;
  game::SplineFollowerHelper::onSplineSwitched().Add(this, [&](game::SplineHelper*) { ++switched; });
  // Ten units along and centred on the old path, which is what the offset and percent checks below
  // are worked out from.
  helper->GetTransform().SetPosition({0, 0, 10});
  helper->BlendToSpline(sh, 0.5f);
  EXPECT_EQ(helper->CurrentSpline(), sh);
  // The character stays at x = 0 while the new path runs at x = 3, so its offset becomes 0 - 3 =
  // -3. Without that it would jump sideways on switching. Its place along the path is kept too: 10
  // of 30 units is a third.
  EXPECT_NEAR(helper->GetOffset().x, -3.0f, 1e-4);
  EXPECT_NEAR(helper->GetPercent(), 10.0 / 30.0, 1e-3);
  helper->BlendToSpline(laid[0]->GetMainSpline(), 0.5f);  // within the cooldown
  helper->BlendToSpline(sh, 0.5f);                        // already current
  // Neither of the two calls above may raise the event, so only the first blend has been counted.
  EXPECT_EQ(switched, 1);
  // Longer than the 0.5 s given to the blend, so the switch back is accepted this time.
  StepSeconds(0.6);
  helper->BlendToSpline(laid[0]->GetMainSpline(), 0.5f);
  EXPECT_EQ(switched, 2);
  // The event is static and the handler holds a reference to a local of this test, so it must go
  // before the test returns.
  game::SplineFollowerHelper::onSplineSwitched().RemoveAll(this);
}

TEST_F(TrackTest, SetDistancePastTheEndHandsOverToTheNextPlatform) {
  Lay("PlatformClassic");
  Lay("PlatformClassic");
  auto& boss = world.CreateObject("boss");
  boss.SetTag("Boss");
  boss.AddComponent<engine::SplineFollower>();
  auto* h = boss.AddComponent<game::SplineFollowerHelper>();
  // No platform laid here has number 7, so any write by the boss's helper would show.
  game::CurrentGame::currPlatformNumber = 7;
  h->Init(laid[0]->GetMainSpline());
  // 45 units on a 30-unit path leaves 15 to carry into the second platform, so the percent has to
  // come out below 1 there.
  h->SetDistance(45.0f);
  EXPECT_EQ(h->CurrentSpline(), laid[1]->GetMainSpline());
  EXPECT_LT(h->GetPercent(), 1.0);
  EXPECT_EQ(game::CurrentGame::currPlatformNumber, 7);  // the boss never moves it
}

TEST_F(TrackTest, MissingNextPathLogsAndStays) {
  Lay("PlatformClassic");
  MakeRunner();
  helper->Init(laid[0]->GetMainSpline());
  helper->StartFollow(30.0f, true);
  // 1.5 s at 30 a second is 45 units, past the end of the only path. With no next path to go to,
  // the follower keeps its current one and logs a warning.
  StepSeconds(1.5);
  EXPECT_EQ(helper->CurrentSpline(), laid[0]->GetMainSpline());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Set spline null, Curr Spline Helper: Path"));
}

TEST_F(TrackTest, FinishLineRaisesItsEventsOncePerPlacement) {
  Lay("PlatformClassic");
  auto* fin = dynamic_cast<game::FinishBlock*>(Lay("PlatformFinish"));
  ASSERT_NE(fin, nullptr);
  // No local player has been linked in this test, and the offset must still read as zero.
  EXPECT_EQ(fin->GetZOffsetFromPlayer(), 0.0f);
  int crossed = 0, boss = 0;
  game::FinishBlock::onFinishLineCrossed().Add(this, [&] { ++crossed; });
  game::FinishBlock::onBossFinishLineCrossed().Add(this, [&] { ++boss; });
  // A boss first, then the runner (moved by its follower into the trigger),
  // then the boss again.
  auto& b = world.CreateObject("boss");
  b.SetTag("Boss");
  auto* bb = b.AddComponent<engine::RigidBody>();
  bb->SetKinematic(true);
  b.AddComponent<engine::SphereCollider>();
  // Placed straight on the line, one unit above the road, so the boss touches the trigger without
  // having to follow the path.
  b.GetTransform().SetPosition(fin->GetMainSpline()->GetEvaluatedResult(FinishLineFraction()).position +
                               glm::vec3(0, 1, 0));
  Step(3);
  EXPECT_EQ(boss, 1);
  auto& runner = MakeRunner();
  helper->Init(laid[0]->GetMainSpline());
  helper->StartFollow(30.0f, true);
  // The line is 30 + 4 = 34 units from the start when lineZ is 4, reached after about 1.13 s. The
  // 1.5 s leave a margin, and the extra seconds keep it the same for a line further in.
  StepSeconds(1.5 + ExtraSecondsToLine());
  EXPECT_EQ(crossed, 1);
  EXPECT_TRUE(fin->entered);
  // Lifting the boss far out of the trigger first makes the next placement a fresh entry. The
  // count must stay at 1 even so, because the block raises the event once per placement.
  b.GetTransform().SetPosition({0, 100, 0});
  Step(3);
  b.GetTransform().SetPosition(fin->GetMainSpline()->GetEvaluatedResult(FinishLineFraction()).position +
                               glm::vec3(0, 1, 0));
  Step(3);
  EXPECT_EQ(boss, 1);
  (void)runner;
  // Both handlers refer to counters on this stack frame, so they are removed before it ends.
  game::FinishBlock::onFinishLineCrossed().RemoveAll(this);
  game::FinishBlock::onBossFinishLineCrossed().RemoveAll(this);
}

// Crossing the line stops the confetti; the runner then reaches the
// confetti's own trigger, and both sides burst.
TEST_F(TrackTest, ConfettiBurstsOnBothSidesOnceTheRunnerIsPastTheLine) {
  Lay("PlatformClassic");
  auto* fin = dynamic_cast<game::FinishBlock*>(Lay("PlatformFinish"));
  ASSERT_NE(fin, nullptr);
  auto* confetti = fin->Object().GetComponentInChildren<game::FinishLineConfetti>();
  ASSERT_NE(confetti, nullptr);
  std::vector<engine::ParticleEffect*> sides{confetti->LeftFX.Get(), confetti->RightFX.Get()};
  for (auto* fx : sides) ASSERT_NE(fx, nullptr);
  int aliveAtTheLine = 0;
  // The count is taken inside the event, at the moment of crossing. A later reading would already
  // see the burst from the confetti's own trigger.
  game::FinishBlock::onFinishLineCrossed().Add(this, [&] {
    for (auto* fx : sides) aliveAtTheLine += fx->IsAlive();
  });
  MakeRunner();
  helper->Init(laid[0]->GetMainSpline());
  helper->StartFollow(30.0f, true);
  // Two seconds carry the runner 60 units, well beyond a line at 34, so it has time to reach the
  // confetti's trigger too.
  StepSeconds(2.0 + ExtraSecondsToLine());
  EXPECT_TRUE(fin->entered);
  EXPECT_EQ(aliveAtTheLine, 0);
  for (auto* fx : sides) {
    // Played after the line stopped it: still in its cycle, its burst out.
    EXPECT_TRUE(fx->IsPlaying());
    // An assertion rather than an expectation, since the next lines read the first particle and
    // would index an empty list.
    ASSERT_GT(fx->ParticleCount(), 20);
    // Thrown up over the road.
    const engine::Particle& p = fx->Particles()[0];
    EXPECT_GT(fx->WorldPositionOf(p).y, fx->GetTransform().Position().y);
  }
  game::FinishBlock::onFinishLineCrossed().RemoveAll(this);
}

TEST_F(TrackTest, FinishArrowsLightOneAfterAnother) {
  auto* fin = dynamic_cast<game::FinishBlock*>(Lay("PlatformFinish"));
  // Asserted first because the timing below only holds for five arrows: one round of 0.75 s is
  // five turns of 0.15 s.
  ASSERT_EQ(fin->ArrowsMR.size(), 5u);
  EXPECT_EQ(fin->LitArrow(), 0);
  StepSeconds(0.15);
  EXPECT_EQ(fin->LitArrow(), 1);
  StepSeconds(0.6);
  EXPECT_EQ(fin->LitArrow(), 0);  // 0.75 s later arrow 0 is lit again
}

}  // namespace
