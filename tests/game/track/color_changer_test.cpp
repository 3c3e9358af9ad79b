// Gate rows: their colours, the runner and the boss passing a gate, the
// endless limits and the fever recolouring.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/text_mesh.h"
#include "game/run/game_manager.h"
#include "game/track/color_changer.h"
#include "lane_fixture.h"

namespace {

using game::BlockColor;
using game::ColorChanger;
using game::MultiColorChanger;

// The rows come from the fixture's pool and the fixture's runner is moved through them. Events and
// boss hooks are static, so a test sees what any gate in the world raises.
class GateTest : public kesto_test::LaneWorldTest {
 protected:
  // Lends one copy of the named platform and places its root at z; the gate row is a component
  // somewhere below that root. Each call without a return in between lends another copy. A missing
  // template fails the test and gives null.
  MultiColorChanger* Row(const std::string& name, float z = 0.0f) {
    engine::SceneObject* o = pool->GetItemFromPool("EnvBlock", name);
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    o->GetTransform().SetPosition({0.0f, 0.0f, z});
    return o->GetComponentInChildren<MultiColorChanger>();
  }
  // Init shuffles the row's list, so fetch the gates after Init: index 0 is then the gate with the
  // primary colour.
  static std::vector<ColorChanger*> Gates(const MultiColorChanger& row) {
    std::vector<ColorChanger*> out;
    for (const auto& g : row.m_ColorChangers) out.push_back(g.Get());
    return out;
  }
  // Moves the runner's body through the gate row at world z.
  void RunThrough(float x, float gateZ) {
    // Goes from 3 units before the gate to 3 units past it in twelve moves of 0.5, for a gate at
    // 46 from z 43 to 49. One jump could carry the body over the trigger without ever overlapping
    // it.
    runner->GetTransform().SetPosition({x, 1.0f, gateZ - 3.0f});
    Step(2);
    for (int i = 0; i < 12; ++i) {
      runner->GetTransform().SetPosition({x, 1.0f, gateZ - 3.0f + 0.5f * static_cast<float>(i + 1)});
      Step(2);
    }
  }
};

TEST_F(GateTest, RowGivesThePrimaryToOneGateAndTheOthersInOrder) {
  struct Case {
    const char* name;
    int gates;
  };
  for (const Case& c :
       {Case{"PlatformColorChanger1", 1}, Case{"PlatformColorChanger2", 2}, Case{"PlatformColorChanger4", 4}}) {
    SCOPED_TRACE(c.name);
    MultiColorChanger* row = Row(c.name);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->ColorChangerCount(), c.gates);
    // Longer than the smaller rows need: with two gates only Color3 is used, with four the gates
    // get Color2, Color3, Color1 and Color4 in list order.
    const std::vector<BlockColor> others = {BlockColor::Color3, BlockColor::Color1, BlockColor::Color4};
    row->Init(BlockColor::Color2, others, 5);
    const auto gates = Gates(*row);
    // After the shuffle gate 0 has the primary, gate i the (i-1)th other.
    for (int i = 0; i < c.gates; ++i) {
      ColorChanger* g = gates[static_cast<std::size_t>(i)];
      const BlockColor want = i == 0 ? BlockColor::Color2 : others[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(g->GetChangeCol(), want) << "gate " << i;
      EXPECT_EQ(g->m_SectionID, 5);
      // The main mesh shares the generator's material for the colour, while the gradient is tinted
      // through a material instance of its own, so the two are compared in different ways.
      EXPECT_EQ(g->MainMR->SharedMaterial(), generator->GetMaterialForBlockColor(want));
      EXPECT_EQ(g->GradientMR->MaterialInstance().GetColor(engine::ShaderProperty::MainColor()),
                generator->GetColorForBlockColor(want));
      EXPECT_EQ(g->BurstFX->StartColor(), generator->GetColorForBlockColor(want));
      // The level text carries the section number given to Init. The limit text stays empty until
      // SetLimitFromBossRows fills it.
      EXPECT_EQ(g->endlessLvTxt->Text(), "第 5 关");
      EXPECT_EQ(g->endlessTxt->Text(), "");
    }
    // The pool lent the platform's root, so the root goes back, not the object that holds the row
    // component.
    pool->ReturnItemToPool(&row->Object().GetTransform().Root().Object());
  }
}

TEST_F(GateTest, RowWithMoreGatesThanColoursIsLoggedAndStillColoured) {
  MultiColorChanger* row = Row("PlatformColorChanger4");
  // Drops what lending the row may have logged, so the warning must come from Init.
  log.Clear();
  row->Init(BlockColor::Color1, {BlockColor::Color2}, 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has 4 gates but only 1 other colours"));
  const auto gates = Gates(*row);
  EXPECT_EQ(gates[0]->GetChangeCol(), BlockColor::Color1);
  // Gates 1 to 3 share the one other colour; none is left without a colour or a material.
  for (std::size_t i = 1; i < gates.size(); ++i) {
    EXPECT_EQ(gates[i]->GetChangeCol(), BlockColor::Color2);
    EXPECT_NE(gates[i]->MainMR->SharedMaterial(), nullptr);
  }
}

TEST_F(GateTest, TheRowIsShuffledSoThePrimaryGateMoves) {
  MultiColorChanger* row = Row("PlatformColorChanger4");
  // After each Init the primary is at index 0 of the list, so only the object's name tells which
  // gate on the road got it.
  std::set<std::string> primaryGate;
  for (int i = 0; i < 30; ++i) {
    row->Init(BlockColor::Color1, {BlockColor::Color2, BlockColor::Color3, BlockColor::Color4}, 1);
    for (ColorChanger* g : Gates(*row))
      if (g->GetChangeCol() == BlockColor::Color1) primaryGate.insert(g->Object().Name());
  }
  // With an even shuffle, thirty rounds that show just one or two of the four gates are next to
  // impossible, so three is a bound that chance does not break.
  EXPECT_GE(primaryGate.size(), 3u);
}

// A pooled row is lent again and again; which gate gets which colour must
// depend on the draw alone, not on the shuffles of the row's earlier uses
// (or the game would change with the number of copies the pool made).
TEST_F(GateTest, ARowUsedBeforeColoursItsGatesAsANewRowDoes) {
  engine::SceneObject* usedCopy = pool->GetItemFromPool("EnvBlock", "PlatformColorChanger4");
  ASSERT_NE(usedCopy, nullptr);
  MultiColorChanger* used = usedCopy->GetComponentInChildren<MultiColorChanger>();
  ASSERT_NE(used, nullptr);
  const std::vector<BlockColor> others = {BlockColor::Color2, BlockColor::Color3, BlockColor::Color4};
  // Three uses leave the row's list in an order that differs from a new copy's, unless Init starts
  // again from a fixed order.
  for (std::uint64_t seed : {3u, 11u, 29u}) {
    engine::Random::Seed(seed);
    used->Init(BlockColor::Color1, others, 1);
  }
  // Back to the pool and lent again, as the track does with its rows; the
  // other copy has never been coloured.
  pool->ReturnItemToPool(usedCopy);
  // If the pool handed out the other copy here, the test would compare two rows without the
  // history it is about.
  ASSERT_EQ(pool->GetItemFromPool("EnvBlock", "PlatformColorChanger4"), usedCopy);
  // The used copy is still on loan, so this call has to give a different one.
  MultiColorChanger* fresh = Row("PlatformColorChanger4", 40.0f);
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(used, fresh);
  // Pairs each gate's name with its colour and sorts by name, so the comparison is gate by gate
  // and does not depend on the order of either list.
  auto colours = [](const MultiColorChanger& row) {
    std::vector<std::pair<std::string, BlockColor>> byGate;
    for (ColorChanger* g : Gates(row)) byGate.emplace_back(g->Object().Name(), g->GetChangeCol());
    std::sort(byGate.begin(), byGate.end());
    return byGate;
  };
  for (std::uint64_t seed : {5u, 42u, 77u}) {
    SCOPED_TRACE(seed);
    engine::Random::Seed(seed);
    used->Init(BlockColor::Color1, others, 1);
    // Seeded again so that both rows draw the same numbers; without it the second Init would go on
    // from where the first one stopped.
    engine::Random::Seed(seed);
    fresh->Init(BlockColor::Color1, others, 1);
    EXPECT_EQ(colours(*used), colours(*fresh));
  }
}

TEST_F(GateTest, RunnerPassingAGateRaisesItsColourAndSectionOnce) {
  // The platform's root is at 40 and its gates stand 6 units further on, which is why the runs aim
  // at 46.
  MultiColorChanger* row = Row("PlatformColorChanger2", 40.0f);
  row->Init(BlockColor::Color3, {BlockColor::Color4}, 7);
  std::vector<std::pair<BlockColor, int>> changes;
  int touches = 0;
  ColorChanger::onChangeColor().Add(this, [&](BlockColor c, int s) { changes.emplace_back(c, s); });
  ColorChanger::onTouch().Add(this, [&](int) { ++touches; });
  // The runner goes through the gate on its own side of the road.
  const ColorChanger* gate = Gates(*row)[1];
  // The gate's own x keeps the body away from the gate beside it, so exactly one change is
  // expected although the body stays in the trigger for several frames.
  const float x = gate->GetTransform().Position().x;
  RunThrough(x, 40.0f + 6.0f);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].first, gate->GetChangeCol());
  EXPECT_EQ(changes[0].second, 7);
  // onTouch belongs to endless runs; a normal run raises onChangeColor alone.
  EXPECT_EQ(touches, 0);
  EXPECT_TRUE(gate->BurstFX->IsPlaying());
}

TEST_F(GateTest, DestroyingOneGateLeavesEveryOtherGateListenerInPlace) {
  MultiColorChanger* gone = Row("PlatformColorChanger1", 0.0f);
  MultiColorChanger* row = Row("PlatformColorChanger1", 40.0f);
  row->Init(BlockColor::Color2, {}, 4);
  int changes = 0;
  int touches = 0;
  ColorChanger::onChangeColor().Add(this, [&](BlockColor, int) { ++changes; });
  ColorChanger::onTouch().Add(this, [&](int) { ++touches; });
  // Both events are shared by all gates. A gate that cleared them when it is destroyed would cut
  // off the listeners added above, and the count would fall.
  const std::size_t listeners = ColorChanger::onChangeColor().Count();
  world.Destroy(gone->Object());
  Step();
  EXPECT_EQ(ColorChanger::onChangeColor().Count(), listeners);
  RunThrough(0.0f, 46.0f);
  EXPECT_EQ(changes, 1);
  // Raised by hand, because a gate passed in a normal run does not raise it and the listener could
  // be lost unnoticed.
  ColorChanger::onTouch().Raise(3);
  EXPECT_EQ(touches, 1);
}

TEST_F(GateTest, EndlessGateTestsTheLimitInsteadOfChangingColour) {
  auto* gm = world.CreateObject("gm").AddComponent<game::GameManager>();
  gm->battleType = game::BattleType::endless;
  MultiColorChanger* row = Row("PlatformColorChanger1", 40.0f);
  row->Init(BlockColor::Color2, {}, 3);
  ColorChanger* gate = Gates(*row)[0];
  // Comes after Init, which empties the limit text. Twenty boss rows in section 3 give the limit
  // 17 expected below.
  gate->SetLimitFromBossRows(20);
  int changes = 0;
  std::vector<int> touches;
  ColorChanger::onChangeColor().Add(this, [&](BlockColor, int) { ++changes; });
  ColorChanger::onTouch().Add(this, [&](int limit) { touches.push_back(limit); });
  RunThrough(0.0f, 46.0f);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(touches, std::vector<int>{17});
}

// The runner's children carry colliders of their own (the block peeler
// reaches ahead of it). Only the tagged body passes the gate: a second pass
// would find the stack spent and lose an endless run.
TEST_F(GateTest, AColliderOnAnUntaggedChildOfTheRunnerPassesNoGate) {
  auto* gm = world.CreateObject("gm").AddComponent<game::GameManager>();
  gm->battleType = game::BattleType::endless;
  engine::SceneObject& peeler = world.CreateObject("BlockPeeler", &runner->GetTransform());
  peeler.GetTransform().SetLocalPosition({0.0f, 0.0f, 1.5f});
  // A trigger 1.5 units ahead of the runner, wide enough to enter the gate before the body does.
  // If it counted, touches would hold two entries instead of one.
  peeler.AddComponent<engine::BoxCollider>(glm::vec3(3.0f, 0.3f, 0.4f))->SetTrigger(true);
  MultiColorChanger* row = Row("PlatformColorChanger1", 40.0f);
  row->Init(BlockColor::Color2, {}, 1);
  Gates(*row)[0]->SetLimitFromBossRows(10);
  std::vector<int> touches;
  ColorChanger::onTouch().Add(this, [&](int limit) { touches.push_back(limit); });
  RunThrough(0.0f, 46.0f);
  EXPECT_EQ(touches, std::vector<int>{9});
}

TEST_F(GateTest, EndlessLimitIsTheBossRowsLessTheSectionsShare) {
  struct Case {
    int section, rows, limit;
  };
  // The share depends on section and rows: of 20 rows section 1 takes off 2 and section 2 takes
  // off 3, and of 10 rows section 5 takes off 2. No rows give a limit of 0, not a negative one.
  MultiColorChanger* row = Row("PlatformColorChanger1");
  ColorChanger* gate = Gates(*row)[0];
  for (const Case& c :
       {Case{1, 20, 18}, Case{2, 20, 17}, Case{3, 20, 17}, Case{5, 10, 8}, Case{9, 7, 5}, Case{4, 0, 0}}) {
    SCOPED_TRACE(c.section);
    gate->Init(BlockColor::Color2, c.section);
    gate->SetLimitFromBossRows(c.rows);
    EXPECT_EQ(gate->limitscore, c.limit);
    EXPECT_EQ(gate->endlessTxt->Text(), std::to_string(c.limit));
    // A second Init with the same section empties the text but keeps the number, so the text has
    // to be set again through SetLimitFromBossRows.
    gate->Init(BlockColor::Color2, c.section);
    EXPECT_EQ(gate->limitscore, c.limit);  // Init leaves the limit alone
    EXPECT_EQ(gate->endlessTxt->Text(), "");
  }
}

TEST_F(GateTest, BossTakesTheGatesColourAndSetsNoLimitInANormalRun) {
  MultiColorChanger* row = Row("PlatformColorChanger1", 40.0f);
  row->Init(BlockColor::Color4, {}, 2);
  std::vector<BlockColor> bossColours;
  int asked = 0;
  // The gates reach the boss through these static hooks, so the test can stand in for it and
  // record the calls.
  game::GateBossLink::setBossColor = [&](engine::SceneObject&, BlockColor c) { bossColours.push_back(c); };
  game::GateBossLink::takeBlockCount = [&] {
    ++asked;
    return 30;
  };
  int changes = 0;
  ColorChanger::onChangeColor().Add(this, [&](BlockColor, int) { ++changes; });
  // The gate tells runner from boss by the tag, so the fixture's runner can play the boss.
  runner->SetTag("Boss");
  RunThrough(0.0f, 46.0f);
  EXPECT_EQ(bossColours, std::vector<BlockColor>{BlockColor::Color4});
  // The block count is not even asked for in a normal run, so the limit stays 0 and its text
  // empty.
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Gates(*row)[0]->limitscore, 0);
  EXPECT_EQ(Gates(*row)[0]->endlessTxt->Text(), "");
  // The hooks hold references to this test's local variables and would outlive them, so they are
  // cleared before the test ends.
  game::GateBossLink::setBossColor = nullptr;
  game::GateBossLink::takeBlockCount = nullptr;
}

TEST_F(GateTest, FeverRecoloursRowsWithinReachOfTheRunner) {
  struct Case {
    float ahead;
    bool recoloured;
  };
  for (const Case& c : {Case{350.0f, true}, Case{351.0f, false}, Case{-350.0f, true}}) {
    SCOPED_TRACE(c.ahead);
    MultiColorChanger* row = Row("PlatformColorChanger2", 1000.0f);
    row->Init(BlockColor::Color1, {BlockColor::Color2}, 1);
    // Measured from the row itself, not from the platform's root at 1000, which is 6 units nearer.
    // The reach is 350 units inclusive and counts behind the runner as well as ahead.
    runner->GetTransform().SetPosition({0.0f, 0.0f, row->GetTransform().Position().z - c.ahead});
    game::GameManager::onFeverMode().Raise(false);  // the end of fever changes nothing
    game::GameManager::onFeverMode().Raise(true);
    int primary = 0;
    for (ColorChanger* g : Gates(*row)) primary += g->GetChangeCol() == BlockColor::Color1;
    // Init gives the primary to one of the two gates; fever gives it to both.
    EXPECT_EQ(primary, c.recoloured ? 2 : 1);
    pool->ReturnItemToPool(&row->Object().GetTransform().Root().Object());
  }
}

TEST_F(GateTest, EndlessTextsShowOnlyInEndlessRuns) {
  MultiColorChanger* row = Row("PlatformColorChanger1");
  ColorChanger* gate = Gates(*row)[0];
  EXPECT_FALSE(gate->endlessTxt->Object().ActiveSelf());
  EXPECT_FALSE(gate->endlessLvTxt->Object().ActiveSelf());
  pool->ReturnItemToPool(&row->Object().GetTransform().Root().Object());
  // The battle type is set while the row is back in the pool. Whether the texts show is settled
  // when a row is lent, as no frame runs between lending and checking.
  world.CreateObject("gm").AddComponent<game::GameManager>()->battleType = game::BattleType::endless;
  row = Row("PlatformColorChanger1");
  gate = Gates(*row)[0];
  EXPECT_TRUE(gate->endlessTxt->Object().ActiveSelf());
  EXPECT_TRUE(gate->endlessLvTxt->Object().ActiveSelf());
}

}  // namespace
