// The runner's look: the character model's animation for each state of the
// runner, the kick landing with the kick clip's event, the run's colour on
// the model, the peeler's fall into the water and the fork's holder.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "game/run/block_peeler.h"
#include "game/run/block_peeler_forklift.h"
#include "game/run/character_model.h"
#include "game/run/character_visual.h"
#include "game/run/floater.h"
#include "game/track/color_changer.h"
#include "runner_fixture.h"

namespace {

using game::CharacterModel;
using kesto_test::RunnerTest;

// Drives the runner by direct calls and static events, steps the world and reads the result off
// the animator state, the renderers' materials or the transforms. In the animation table a row's
// act brings a fresh runner into a state, and the shared test body steps on and compares the state
// name. Colour, model swap and revive are checked with no step in between, so they have to take
// effect within the call.
class RunnerVisualsTest : public RunnerTest {
 public:
  // The table's steps act on the fixture from outside it.
  using RunnerTest::pc;
  using RunnerTest::Run;
  using RunnerTest::StepSeconds;

 protected:
  // Looked up afresh at each call, since a shop selection replaces the visual's model object and a
  // kept pointer could go stale.
  CharacterModel* Model() { return pc->Visual()->m_CharacterModel.Get(); }
  std::string State() { return Model()->anim->CurrentStateName(); }
};

// act receives the fixture as an argument because the rows are built before a fixture exists for a
// lambda to capture.
struct AnimCase {
  const char* runnerState;
  std::function<void(RunnerVisualsTest&)> act;
  const char* animation;
};

// A class of its own keeps the plain TEST_F cases free of a parameter, as GoogleTest wants one
// fixture class for a suite.
class RunnerAnimationTable : public RunnerVisualsTest, public ::testing::WithParamInterface<AnimCase> {};

TEST_P(RunnerAnimationTable, TheModelPlaysTheAnimationOfTheRunnersState) {
  ASSERT_NE(Model(), nullptr);
  GetParam().act(*this);
  StepSeconds(0.1);
  EXPECT_EQ(State(), GetParam().animation) << GetParam().runnerState;
}

INSTANTIATE_TEST_SUITE_P(
    States, RunnerAnimationTable,
    ::testing::Values(
        AnimCase{"waiting at the start", [](RunnerVisualsTest&) {}, "Idle"},
        AnimCase{"running", [](RunnerVisualsTest& t) { t.Run(); }, "Run"},
        AnimCase{"lost to an obstacle",
                 [](RunnerVisualsTest& t) {
                   t.Run();
                   t.pc->OnHitObstacle();
                 },
                 "SadIdle"},
        AnimCase{"falling off a bridge",
                 [](RunnerVisualsTest& t) {
                   t.Run();
                   t.pc->Visual()->SetCharacterFall(true);
                 },
                 "Fall"},
        AnimCase{"kicking",
                 [](RunnerVisualsTest& t) {
                   t.Run();
                   t.pc->StartKick(20.0f);
                 },
                 "Kick"},
        AnimCase{"after the kick",
                 [](RunnerVisualsTest& t) {
                   t.Run();
                   t.pc->StartKick(20.0f);
                   // With the 0.1 s of the test body this makes 1.3 s after the kick began, when
                   // the kick clip has to be over.
                   t.StepSeconds(1.2);
                 },
                 "Cheer"},
        AnimCase{"revived after a fall",
                 [](RunnerVisualsTest& t) {
                   t.Run();
                   t.pc->Visual()->SetCharacterFall(true);
                   t.StepSeconds(0.3);
                   t.pc->Visual()->ResetCharacter();
                 },
                 "Idle"}));

TEST_F(RunnerVisualsTest, TheKickClipsEventKicksTheStackOnceWhenTheFootMeetsIt) {
  Run();
  Stack({game::ColorBlockHeight::Default, game::ColorBlockHeight::Default});
  int kicks = 0;
  game::PlayerController::onStackKicked().Add(this, [&](int) { ++kicks; });
  pc->StartKick(20.0f);
  // Clip length times the event's place in it, a fraction, gives seconds. If the product were 0.5,
  // the checks would fall at 0.4 and 0.6 s, just before the foot lands and just after.
  const float landsAt = CharacterModel::kKickLength * CharacterModel::kKickEventTime;
  StepSeconds(landsAt - 0.1);
  EXPECT_EQ(kicks, 0);
  EXPECT_FALSE(pc->Visual()->ModelDetached());
  StepSeconds(0.2);
  EXPECT_EQ(kicks, 1);
  EXPECT_TRUE(pc->Visual()->ModelDetached());
  // The cheer that follows loops without kicking again.
  StepSeconds(3.0);
  game::PlayerController::onStackKicked().RemoveAll(this);
  EXPECT_EQ(kicks, 1);
  EXPECT_EQ(State(), CharacterModel::kCheerState);
}

TEST_F(RunnerVisualsTest, TheModelWearsTheRunsColourAndChangesAtAGate) {
  ASSERT_NE(Model(), nullptr);
  // An empty list would let both colour loops pass without a comparison.
  ASSERT_FALSE(Model()->colourRenderers.empty());
  const auto first = generator->GetMaterialForBlockColor(generator->CurrentActiveColor);
  for (auto& r : Model()->colourRenderers) EXPECT_EQ(r->SharedMaterial(), first);
  // Always a real change: Color2 turns to Color3, and whatever else to Color2.
  const game::BlockColor other =
      generator->CurrentActiveColor == game::BlockColor::Color2 ? game::BlockColor::Color3 : game::BlockColor::Color2;
  game::ColorChanger::onChangeColor().Raise(other, 0);
  for (auto& r : Model()->colourRenderers) EXPECT_EQ(r->SharedMaterial(), generator->GetMaterialForBlockColor(other));
}

TEST_F(RunnerVisualsTest, AShopSelectionOfAnotherCategoryLeavesTheModelAlone) {
  game::CharacterVisual* v = pc->Visual();
  engine::SceneObject* before = v->m_VisualModel.Get();
  // Both calls pass the same name, so the category id alone decides; the refused call goes first,
  // while the old model is still worn.
  v->OnCollectibleSelected("StickmanNinja", v->m_TagId + 1);
  EXPECT_EQ(v->m_VisualModel.Get(), before);
  v->OnCollectibleSelected("StickmanNinja", v->m_TagId);
  EXPECT_EQ(v->ModelName(), "StickmanNinja");
  EXPECT_NE(v->m_VisualModel.Get(), nullptr);
  EXPECT_NE(v->m_VisualModel.Get(), before);
}

TEST_F(RunnerVisualsTest, AfterABridgeFallThePeelerFloatsAndTheReviveBringsItBack) {
  auto* peeler = pc->BlockPeelerObj->GetComponent<game::BlockPeeler>();
  ASSERT_NE(peeler, nullptr);
  auto* body = peeler->m_Rb.Get();
  // Taken before the fall and local to the runner. The parent is compared before this position at
  // the end, because the same numbers mean another place under another parent.
  const glm::vec3 rest = peeler->GetTransform().LocalPosition();
  ASSERT_TRUE(body->IsKinematic());
  // No floor below: the peeler drops to the water and stays on it.
  floor->SetActive(false);
  Run();
  game::PlayerController::EventOnBridgeFall().Raise();
  EXPECT_FALSE(body->IsKinematic());
  EXPECT_TRUE(peeler->m_Floater->IsActive());
  // Time to drop and settle; what bobbing remains is covered by a margin of 1 in height and in
  // speed.
  StepSeconds(10.0);
  const float level = peeler->m_Floater->Level;
  EXPECT_NEAR(peeler->GetTransform().Position().y, level, 1.0f);
  EXPECT_LT(std::abs(body->Velocity().y), 1.0f);

  pc->RevivePlayer({});
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_FALSE(peeler->m_Floater->IsActive());
  EXPECT_EQ(peeler->GetTransform().Parent(), &runnerObj->GetTransform());
  EXPECT_NEAR(glm::distance(peeler->GetTransform().LocalPosition(), rest), 0.0f, 1e-4f);
}

TEST_F(RunnerVisualsTest, TheForkLowersTheStackWhileThePlayerPresses) {
  engine::SceneObject* b = world.Instantiate("Prefabs/Player/PlayerB");
  ASSERT_NE(b, nullptr);
  auto* fork = b->GetComponentInChildren<game::BlockPeelerForklift>();
  ASSERT_NE(fork, nullptr);
  engine::SceneObject* holder = fork->StackHolderParent.Get();
  ASSERT_NE(holder, nullptr);
  const glm::vec3 lifted = fork->DefStackHolderPos();
  // The lowered place is the local origin, so a lifted height near zero would let the lowering
  // check pass with no movement.
  ASSERT_GT(lifted.y, 0.1f);
  // The event is static, so it reaches this second runner's fork without going through pc.
  game::PlayerController::onControl().Raise(true);
  StepSeconds(game::BlockPeelerForklift::kLowerTime + 0.05);
  EXPECT_NEAR(glm::length(holder->GetTransform().LocalPosition()), 0.0f, 1e-4f);
  game::PlayerController::onControl().Raise(false);
  StepSeconds(game::BlockPeelerForklift::kRaiseTime + 0.05);
  EXPECT_NEAR(glm::distance(holder->GetTransform().LocalPosition(), lifted), 0.0f, 1e-4f);
}

}  // namespace
