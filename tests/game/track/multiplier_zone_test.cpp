// The finish zone's pieces on their own: chunks laid a tile a frame, the
// tiles' texts, colours and lighting, the best tile, and the breakable wall.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/core/kesto_utilities.h"
#include "game/core/object_pool.h"
#include "game/core/wall_collidable.h"
#include "game/run/color_block.h"
#include "game/run/player_controller.h"
#include "game/services/ab_test_manager.h"
#include "game/track/chunk.h"
#include "game/track/multiplier_chunk_data.h"
#include "game/track/multiplier_wall.h"
#include "game/track/track_templates.h"
#include "support/world_fixture.h"

namespace {

using game::Chunk;
using game::MultiplierWall;
using game::ScoreMultiplierPlatform;

// Something that strikes walls at a given forward speed.
class Striker final : public engine::Component, public game::IWallCollidable {
 public:
  // Only the forward part counts, and its sign is dropped: a speed of 8 or -8 against resistance 2
  // gives 4. The resistance must not be 0, as the float division would then give infinity.
  float GetStrength(int resistance, const glm::vec3& v) const override {
    return std::fabs(v.z) / static_cast<float>(resistance);
  }
};

// Gives each test a world with physics, the track templates and a pool to draw from. Build lays a
// whole chunk, WallOf fetches its wall, and HitAt makes a collision that a test can hand to the
// wall without running physics.
class ZoneTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    game::RegisterTrackTemplates(world);
    game::RegisterColorBlockTemplate(world);
    world.CreateObject("ab").AddComponent<game::ABTestManager>();
    pool = world.CreateObject("pool").AddComponent<game::ObjectPool>();
    // The two lists are filled in step, so the same index in both stands for the same prefab.
    for (const char* name : {"ScoreMultChunk", "ScoreMultiplierPlatform", "ScoreMultiplierEnd", "MultiplierWall"}) {
      pool->assetPaths.push_back(std::string("Prefabs/Misc/") + name);
      pool->assetDetails.push_back({game::PoolItemSettings{2}, name, "Misc"});
    }
    pool->Init(nullptr);
    Step(8);
  }

  // A chunk of the given tiles, built to the end.
  Chunk* Build(float base, float increment, int count, const std::string& end = "ScoreMultiplierEnd") {
    // Each call overwrites the shared data member, so values a test set there before are lost. The
    // wall values are filled in whatever the end object is.
    data.baseValue = base;
    data.incrementValue = increment;
    data.count = count;
    data.platformLength = 5.0f;
    data.endObjectPoolId = end;
    data.m_BreakableWallData.m_Health = 10;
    data.m_BreakableWallData.m_Resistance = 1;
    data.m_BreakableWallData.score = 7;
    // Build returns a value, so the fatal ASSERT macros, which need a void function, can't be used
    // here.
    engine::SceneObject* o = pool->GetItemFromPool("Misc", Chunk::kPoolName);
    EXPECT_NE(o, nullptr);
    Chunk* c = o->GetComponent<Chunk>();
    // The colour test expects fixed hex values from chunks built with this off.
    c->paletteColors = false;
    // Cleared before Init, because a true left by an earlier Build would end the loop below before
    // its first step.
    done = false;
    c->Init(data, glm::vec3(0.0f), &o->GetTransform(), [this] { done = true; });
    // Four tiles need four steps: Init lays the first, three steps lay the rest and the fourth
    // brings the end object. The bound leaves two steps to spare and stops a chunk that never
    // finishes from hanging the test.
    for (int i = 0; i < count + 2 && !done; ++i) Step();
    EXPECT_TRUE(done);
    return c;
  }

  // Null while the chunk has no end object, and also when the end is of another type.
  MultiplierWall* WallOf(Chunk* c) { return dynamic_cast<MultiplierWall*>(c->GetChunkEnd()); }

  // The hit keeps the striker's address, so the striker must outlive it. The sign of the speed is
  // kept, which lets a test strike backwards.
  engine::Collision HitAt(engine::SceneObject& striker, float speed) {
    engine::Collision hit;
    hit.object = &striker;
    hit.relative_velocity = {0.0f, 0.0f, speed};
    return hit;
  }

  game::ObjectPool* pool = nullptr;
  game::MultiplierWallChunkData data;
  bool done = false;
};

// Calls Init itself instead of Build, which would run through the very frames counted here.
TEST_F(ZoneTest, AChunkLaysATileAFrameThenItsEndObject) {
  data.baseValue = 1.0f;
  data.incrementValue = 0.5f;
  data.count = 4;
  data.platformLength = 5.0f;
  data.endObjectPoolId = "ScoreMultiplierEnd";
  engine::SceneObject* o = pool->GetItemFromPool("Misc", Chunk::kPoolName);
  Chunk* c = o->GetComponent<Chunk>();
  c->Init(data, glm::vec3(0.0f), &o->GetTransform(), [this] { done = true; });
  EXPECT_EQ(c->smps.size(), 1u);  // the first tile in the same frame
  // Three more frames bring tiles two to four; the end object and the callback wait for a fourth.
  Step(3);
  EXPECT_EQ(c->smps.size(), 4u);
  EXPECT_FALSE(done);
  EXPECT_EQ(c->GetChunkEnd(), nullptr);
  Step();
  ASSERT_TRUE(done);
  ASSERT_NE(c->GetChunkEnd(), nullptr);
  EXPECT_EQ(c->GetChunkEnd()->GetType(), game::EChunkEnd::SCOREMULTIPLIER);
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(c->smps[static_cast<std::size_t>(i)]->GetTransform().LocalPosition().z, 5.0f * i);
  // The end object comes last in m_Platforms but isn't among smps. It stands where a fifth tile
  // would: 4 * 5 = 20.
  EXPECT_FLOAT_EQ(c->m_Platforms.back()->GetTransform().LocalPosition().z, 20.0f);
  EXPECT_FALSE(c->IsActive);
}

TEST_F(ZoneTest, TilesReadTheirMultipliersInTheirColours) {
  Chunk* c = Build(1.0f, 0.5f, 4);
  const game::ScoreMultColor k = c->GetScoreMultColor();
  EXPECT_EQ(k.activeStart, game::KESTO_Utilities::hexToColor("0064FF"));
  EXPECT_EQ(k.inactiveEnd, game::KESTO_Utilities::hexToColor("EF91BD"));
  // The first tiles blink until the kick; then every tile shows unlit.
  StepSeconds(0.35);
  // The vec3 casts leave alpha out of the comparison.
  EXPECT_EQ(glm::vec3(c->smps[3]->MainMR->MaterialInstance().Color()), glm::vec3(c->smps[3]->_details.activeCol));
  game::PlayerController::onStackKicked().Raise(0);
  // Tile i reads 1 + 0.5 * i, with no trailing zeros.
  const char* texts[] = {"1米", "1.5米", "2米", "2.5米"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ScoreMultiplierPlatform* t = c->smps[static_cast<std::size_t>(i)].Get();
    EXPECT_EQ(t->MultText->Text(), texts[i]);
    // The blend is the index over the count, so the last of four tiles stands at 0.75 and doesn't
    // reach the end colour.
    const float at = 0.25f * static_cast<float>(i);
    EXPECT_EQ(t->_details.inactiveCol, glm::mix(k.inactiveStart, k.inactiveEnd, at));
    EXPECT_EQ(t->_details.activeCol, glm::mix(k.activeStart, k.activeEnd, at));
    EXPECT_EQ(glm::vec3(t->MainMR->MaterialInstance().Color()), glm::vec3(t->_details.inactiveCol));
    EXPECT_FALSE(t->isActivated);
  }
  // A multiplier of 0 gives an empty text, not a zero.
  EXPECT_EQ(ScoreMultiplierPlatform::TextFor(0.0f), "");
  EXPECT_EQ(ScoreMultiplierPlatform::TextFor(1.2f), "1.2米");
}

// Each tile tints copies of its materials of its own, made with the tile,
// so that laying the zone at a level's end makes none.
TEST_F(ZoneTest, TilesOwnTheirMaterialCopiesFromTheStart) {
  // This tile comes straight from the pool and has not been laid in a chunk, so its material
  // copies must already be there.
  engine::SceneObject* spare = pool->GetItemFromPool("Misc", "ScoreMultiplierPlatform");
  ASSERT_NE(spare, nullptr);
  const auto* fresh = spare->GetComponent<ScoreMultiplierPlatform>();
  EXPECT_TRUE(fresh->MainMR->HasMaterialInstance());
  EXPECT_TRUE(fresh->WallMR->HasMaterialInstance());
  pool->ReturnItemToPool(spare);
  Chunk* c = Build(1.0f, 0.5f, 2);
  const ScoreMultiplierPlatform* a = c->smps[0].Get();
  const ScoreMultiplierPlatform* b = c->smps[1].Get();
  // Two tiles with the same material pointer would change colour together, since a tint on one
  // would show on the other.
  EXPECT_NE(a->MainMR->SharedMaterial(), b->MainMR->SharedMaterial());
  EXPECT_NE(a->WallMR->SharedMaterial(), b->WallMR->SharedMaterial());
  EXPECT_NE(glm::vec3(a->MainMR->SharedMaterial()->Color()), glm::vec3(b->MainMR->SharedMaterial()->Color()));
}

// Calls OnTriggerEnter directly, so no physics step is needed. The tag decides: the "Player"
// collider leaves the tile unlit, the "ColorBlock" one lights it.
TEST_F(ZoneTest, AKickedBlockLightsATileForGoodAndOnce) {
  Chunk* c = Build(1.0f, 0.5f, 3);
  int events = 0;
  // The event is static and the handler captures a local by reference, so it has to be removed
  // before the test returns.
  ScoreMultiplierPlatform::onScoreMultPlatformAcitvated().Add(this,
                                                              [&](bool, engine::SceneObject*, bool) { ++events; });
  auto& block = world.CreateObject("block");
  block.SetTag("ColorBlock");
  auto* col = block.AddComponent<engine::BoxCollider>();
  auto& runner = world.CreateObject("runner");
  runner.SetTag("Player");
  auto* other = runner.AddComponent<engine::BoxCollider>();
  ScoreMultiplierPlatform* t = c->smps[1].Get();
  t->OnTriggerEnter(*other);
  EXPECT_FALSE(t->isActivated);
  t->OnTriggerEnter(*col);
  // The second touch must not raise the event again, which is why the count below stays at 1.
  t->OnTriggerEnter(*col);
  EXPECT_TRUE(t->isActivated);
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(t->WallMR->Enabled());
  EXPECT_EQ(glm::vec3(t->MainMR->MaterialInstance().Color()), glm::vec3(t->_details.activeCol));
  // After the final choice nothing lights any more.
  c->smps[0]->ShowFinalActivated();
  // The final choice was made on tile 0, yet tile 2 refuses the block too: the lock holds across
  // tiles.
  c->smps[2]->OnTriggerEnter(*col);
  EXPECT_FALSE(c->smps[2]->isActivated);
  ScoreMultiplierPlatform::onScoreMultPlatformAcitvated().RemoveAll(this);
}

TEST_F(ZoneTest, TheBestTileIsTheFarthestLitOneOfTheHighestMultiplier) {
  struct Case {
    const char* name;
    float increment;
    std::vector<int> lit;
    int best;
  };
  // Tile 0 is the answer when none is lit. It also stays the answer when multipliers are equal,
  // even with only tiles 1 and 2 lit, so a lit tile takes over only with a strictly higher
  // multiplier.
  for (const Case& k : {Case{"none lit", 0.5f, {}, 0}, Case{"tiles 1 and 3", 0.5f, {1, 3}, 3},
                        Case{"tiles 0, 2 and 3", 0.5f, {0, 2, 3}, 3}, Case{"tile 1 alone", 0.5f, {1}, 1},
                        Case{"equal multipliers", 0.0f, {1, 2}, 0}}) {
    SCOPED_TRACE(k.name);
    Chunk* c = Build(1.0f, k.increment, 4);
    for (int i : k.lit) c->smps[static_cast<std::size_t>(i)]->SetActive(true);
    EXPECT_EQ(c->GetBestMultiplierPlatform(), c->smps[static_cast<std::size_t>(k.best)].Get());
    // Gives the chunk and its tiles back, so the next case can draw them from the pool.
    c->Reset();
  }
  // A chunk without tiles has none to offer.
  Chunk* empty = Build(1.0f, 0.5f, 0);
  EXPECT_EQ(empty->GetBestMultiplierPlatform(), nullptr);
}

// A hit takes its strength off the health, and the wall breaks if the rest is no more than that
// strength. Health 10 hit by 6 leaves 4, so it breaks at once.
TEST_F(ZoneTest, AWallBreaksWhenWhatIsLeftIsNoMoreThanTheHit) {
  struct Case {
    const char* name;
    int health, resistance;
    std::vector<float> speeds;
    int breaksOn;  // 1-based hit, 0: holds
  };
  // Speed 8 against resistance 2 is a strength of 4: the first hit leaves 6 and the wall holds,
  // the second leaves 2 and it breaks. Three hits of 1 leave 9, 8 and 7, so the slow blocks never
  // break it.
  for (const Case& k :
       {Case{"health 10, a hit of 6", 10, 1, {6.0f}, 1}, Case{"resistance 2, forward speed 8", 10, 2, {8.0f, 8.0f}, 2},
        Case{"moving backwards", 10, 2, {-8.0f, -8.0f}, 2}, Case{"slow blocks", 10, 1, {1.0f, 1.0f, 1.0f}, 0}}) {
    SCOPED_TRACE(k.name);
    Chunk* c = Build(1.0f, 0.2f, 1, "MultiplierWall");
    MultiplierWall* wall = WallOf(c);
    ASSERT_NE(wall, nullptr);
    game::BreakableWallData d;
    d.m_Health = k.health;
    d.m_Resistance = k.resistance;
    d.score = 12;
    // Replaces the values Build gave the wall, so the score to expect is 12 and not 7.
    wall->SendWallData(d);
    std::vector<int> scores;
    // Added after the fatal check on the wall and removed before the locals go, so no handler is
    // left on the static event with a dangling capture.
    MultiplierWall::EventOnBreak().Add(this, [&](int s) { scores.push_back(s); });
    auto& striker = world.CreateObject("striker");
    striker.AddComponent<Striker>();
    int brokeOn = 0;
    for (std::size_t i = 0; i < k.speeds.size(); ++i) {
      wall->OnCollisionEnter(HitAt(striker, k.speeds[i]));
      if (wall->m_IsBroke && brokeOn == 0) brokeOn = static_cast<int>(i) + 1;
    }
    // Hits after the break change nothing.
    if (wall->m_IsBroke) wall->OnCollisionEnter(HitAt(striker, 100.0f));
    MultiplierWall::EventOnBreak().RemoveAll(this);
    EXPECT_EQ(brokeOn, k.breaksOn);
    // Exactly one score also shows that the extra hit after the break raised nothing.
    EXPECT_EQ(scores, k.breaksOn ? std::vector<int>{12} : std::vector<int>{});
    // The whole wall and the broken one trade places: just one of them is active at a time.
    EXPECT_EQ(wall->m_Visual->Object().ActiveSelf(), k.breaksOn == 0);
    EXPECT_EQ(wall->m_BrokenWall->Object().ActiveSelf(), k.breaksOn != 0);
    c->Reset();
  }
}

// The rock carries no IWallCollidable component, so even a speed of 500 takes nothing off the
// health of 10.
TEST_F(ZoneTest, ThingsThatCannotDamageAWallLeaveIt) {
  Chunk* c = Build(1.0f, 0.2f, 1, "MultiplierWall");
  MultiplierWall* wall = WallOf(c);
  auto& rock = world.CreateObject("rock");
  wall->OnCollisionEnter(HitAt(rock, 500.0f));
  EXPECT_FALSE(wall->m_IsBroke);
  EXPECT_FLOAT_EQ(wall->m_CurrentHealth, 10.0f);
}

// Here the hit comes from the physics world and not from HitAt, which also tests the velocity that
// the wall is told of.
TEST_F(ZoneTest, AFastBlockBreaksAWallInFlightAndASlowOneDoesNot) {
  for (const float speed : {20.0f, 3.0f}) {
    SCOPED_TRACE(speed);
    Chunk* c = Build(1.0f, 0.2f, 1, "MultiplierWall");
    c->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    MultiplierWall* wall = WallOf(c);
    const glm::vec3 front = wall->GetTransform().Position();
    engine::SceneObject* block = world.Instantiate(game::ColorBlock::kTemplatePath);
    ASSERT_NE(block, nullptr);
    block->GetTransform().SetPosition(front + glm::vec3(0.0f, 1.5f, -4.0f));
    auto* body = block->GetComponent<engine::RigidBody>();
    // The block must be solid and dynamic to raise a collision; as a trigger it would pass without
    // one. With gravity off it keeps its height and speed until it strikes.
    block->GetComponentInChildren<engine::BoxCollider>()->SetTrigger(false);
    body->SetKinematic(false);
    body->SetUseGravity(false);
    body->SetVelocity({0.0f, 0.0f, speed});
    for (int i = 0; i < 120 && !wall->m_IsBroke; ++i) Step();
    // The block struck the wall at its speed, though the wall stopped it.
    EXPECT_EQ(wall->m_IsBroke, speed > 10.0f);
    // Holds for both speeds: even a block that breaks the wall must not fly on through it.
    EXPECT_LT(block->GetTransform().Position().z, front.z + 0.5f);
    world.Destroy(*block);
    Step();
    c->Reset();
  }
}

TEST_F(ZoneTest, AWallFromThePoolAgainStandsWholeWithItsPiecesAtRest) {
  Chunk* c = Build(1.0f, 0.2f, 1, "MultiplierWall");
  MultiplierWall* wall = WallOf(c);
  auto& striker = world.CreateObject("striker");
  striker.AddComponent<Striker>();
  wall->OnCollisionEnter(HitAt(striker, 50.0f));
  ASSERT_TRUE(wall->m_IsBroke);
  StepSeconds(0.5);
  // With no pieces the loops below would check nothing and still look fine.
  ASSERT_FALSE(wall->m_BrokenWall->m_Parts.empty());
  bool moved = false;
  for (auto& p : wall->m_BrokenWall->m_Parts)
    moved |= glm::distance(p->GetTransform().LocalPosition(), p->m_StartPos) > 0.5f;
  EXPECT_TRUE(moved);
  // Sends the wall back broken and its pieces scattered, so the next Build has to restore it.
  c->Reset();
  Chunk* again = Build(1.0f, 0.2f, 1, "MultiplierWall");
  MultiplierWall* w = WallOf(again);
  EXPECT_EQ(w, wall);  // the same copy, back from the pool
  EXPECT_FALSE(w->m_IsBroke);
  EXPECT_TRUE(w->m_Visual->Object().ActiveSelf());
  EXPECT_FLOAT_EQ(w->m_CurrentHealth, 10.0f);
  for (auto& p : w->m_BrokenWall->m_Parts) {
    // Place, kinematic state and velocity are checked apart, because a piece put back in place but
    // still moving would drift off again.
    EXPECT_LT(glm::distance(p->GetTransform().LocalPosition(), p->m_StartPos), 1e-4f);
    EXPECT_TRUE(p->m_Rb->IsKinematic());
    EXPECT_EQ(p->m_Rb->Velocity(), glm::vec3(0.0f));
  }
}

// EventOnBreak is shared by all walls, so tearing down one copy must not take away the handlers
// that others rely on.
TEST_F(ZoneTest, AWallCopyDestroyedLeavesTheOtherWallsHeard) {
  Chunk* c = Build(1.0f, 0.2f, 1, "MultiplierWall");
  Chunk* d = Build(1.0f, 0.2f, 1, "MultiplierWall");
  int breaks = 0;
  MultiplierWall::EventOnBreak().Add(this, [&](int) { ++breaks; });
  // The handler is already added at this point, and the step lets the destruction run its course
  // before the other wall is struck.
  world.Destroy(WallOf(c)->Object());
  Step();
  auto& striker = world.CreateObject("striker");
  striker.AddComponent<Striker>();
  WallOf(d)->OnCollisionEnter(HitAt(striker, 50.0f));
  MultiplierWall::EventOnBreak().RemoveAll(this);
  EXPECT_EQ(breaks, 1);
}

}  // namespace
