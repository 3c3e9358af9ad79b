// A colour block as a track object: set-up, colours, the tutorial marker,
// the add effect, the flash, housekeeping and the pooled reset.
#include <gtest/gtest.h>

#include "../track/lane_fixture.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/run/floater.h"
#include "game/run/player_controller.h"

namespace {

using game::BlockColor;
using game::ColorBlockHeight;

// Stands in for the coin layer of a block. It keeps the last arguments and counts the calls, so a
// test can tell a call made once from one repeated or left out.
class FakeCoins final : public engine::Component, public game::IColorBlockCoins {
 public:
  void InitWithDetails(int h, int v, int rows) override {
    horizontal = h;
    vertical = v;
    // The parameter hides the field of the same name, so this-> is needed to store it.
    this->rows = rows;
    ++laid;
  }
  void ReturnPickupsToPool() override { ++returned; }
  void PickupAll() override { ++collected; }
  int horizontal = 0, vertical = 0, rows = 0, laid = 0, returned = 0, collected = 0;
};

class ColorBlockTest : public kesto_test::LaneWorldTest {
 protected:
  // Lends a block from the pool, as the track does. If the pool has none, the expectation fails
  // and the result is null.
  game::ColorBlock* Take() {
    engine::SceneObject* o = pool->GetItemFromPool(game::ColorBlock::kPoolTag, game::ColorBlock::kPoolName);
    EXPECT_NE(o, nullptr);
    return o ? o->GetComponent<game::ColorBlock>() : nullptr;
  }
  // The block's collider sits on the object of its main renderer and not on the block's own
  // object, which carries the rigid body.
  static engine::Collider* MainCollider(game::ColorBlock& b) {
    return b.mainMR->Object().GetComponent<engine::Collider>();
  }
};

TEST_F(ColorBlockTest, InitSizesTheBlockAndSetsItsColliderAndBody) {
  struct Case {
    float width, length;
    ColorBlockHeight height;
    bool canCollect;
    glm::vec3 scale;
  };
  // The scale is width, piece height and length: a Default piece is 0.2 high and a Large one 1.0.
  // One case cannot be collected and the other can, so both states of the collider are covered.
  for (const Case& c : {Case{18.0f, 2.0f, ColorBlockHeight::Default, false, {18.0f, 0.2f, 2.0f}},
                        Case{2.25f, 2.0f, ColorBlockHeight::Large, true, {2.25f, 1.0f, 2.0f}}}) {
    SCOPED_TRACE(c.width);
    game::ColorBlock* b = Take();
    ASSERT_NE(b, nullptr);
    game::ColorBlockDetails d;
    EXPECT_TRUE(d.canCollect);  // the record's one non-zero default
    d.mainColor = BlockColor::Color3;
    d.width = c.width;
    d.length = c.length;
    d.pieceHeight = c.height;
    d.canCollect = c.canCollect;
    d.currentRow = 1;
    d.rowCount = 1;
    b->Init(d);
    EXPECT_EQ(b->mainMR->GetTransform().LocalScale(), c.scale);
    EXPECT_EQ(b->fxMR->GetTransform().LocalScale(), c.scale);
    EXPECT_FLOAT_EQ(b->GetPieceHeightValue(), c.scale.y);
    engine::Collider* col = MainCollider(*b);
    ASSERT_NE(col, nullptr);
    // A block that cannot be collected has its collider switched off and so gives no contact.
    EXPECT_EQ(col->Enabled(), c.canCollect);
    EXPECT_TRUE(col->IsTrigger());
    EXPECT_TRUE(b->mainMR->Object().CompareTag("ColorBlock"));
    auto* body = b->GetComponent<engine::RigidBody>();
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    // -1 marks a block that has no place in a stack.
    EXPECT_EQ(b->StackNumber, -1);
    EXPECT_FALSE(b->IsStackPiece());
    // Row 1 of 1 is the first and the last row at once.
    EXPECT_TRUE(b->IsFirstBlock() && b->IsLastBlock());
    // Shown through the shared material of its colour, coloured by its block.
    EXPECT_EQ(b->mainMR->SharedMaterial(), generator->GetMaterialForBlockColor(BlockColor::Color3));
    EXPECT_EQ(b->ShownColor(), generator->GetColorForBlockColor(BlockColor::Color3));
    EXPECT_FALSE(b->AddFxShown());
  }
}

TEST_F(ColorBlockTest, WhiteBlockTakesItsRealColourFromUpdate) {
  game::ColorBlock* b = Take();
  game::ColorBlockDetails d;
  d.mainColor = BlockColor::Color1;
  d.isWhite = true;
  d.width = d.length = 2.0f;
  b->Init(d);
  // Color5 is the white that is shown, while the details keep the colour the block was laid with.
  // Code that needs the real colour has to ask CurrentColor.
  EXPECT_EQ(b->GetActiveColor(), BlockColor::Color5);
  EXPECT_EQ(b->CurrentColor(), BlockColor::Color1);  // laid colour, not shown colour
  EXPECT_EQ(b->mainMR->SharedMaterial(), generator->GetMaterialForBlockColor(BlockColor::Color5));
  // The update replaces both the laid and the shown colour and ends the white state; its second
  // argument goes into the details as the primary flag.
  b->UpdateColorBlock(BlockColor::Color2, true);
  EXPECT_EQ(b->GetActiveColor(), BlockColor::Color2);
  EXPECT_EQ(b->CurrentColor(), BlockColor::Color2);
  EXPECT_FALSE(b->Details().isWhite);
  EXPECT_TRUE(b->Details().isPrimary);
  EXPECT_FALSE(b->isPrimaryColor);  // the marker keeps the set-up value
  EXPECT_EQ(b->ShownColor(), generator->GetColorForBlockColor(BlockColor::Color2));
  // ChangeToColor alters just what is shown: the block counts as white again but still remembers
  // Color2.
  b->ChangeToColor(BlockColor::Color5);
  EXPECT_TRUE(b->Details().isWhite);
  EXPECT_EQ(b->CurrentColor(), BlockColor::Color2);
}

TEST_F(ColorBlockTest, TutorialMarkerShowsOnlyNearTheRunnerOnPrimaryHelperBlocks) {
  struct Case {
    bool primary, helper;
    float runnerZ;
    bool shown;
  };
  // The block lies at z 100. A runner 40 away sees the marker, and one 51 away on either side does
  // not, which puts the limit between the two. The last two cases stand right at the block, so
  // only the missing flag can hide the marker.
  for (const Case& c : {Case{true, true, 60.0f, true}, Case{true, true, 49.0f, false}, Case{true, true, 151.0f, false},
                        Case{false, true, 100.0f, false}, Case{true, false, 100.0f, false}}) {
    SCOPED_TRACE(c.runnerZ);
    game::ColorBlock* b = Take();
    b->GetTransform().SetPosition({0.0f, 0.0f, 100.0f});
    game::ColorBlockDetails d;
    d.isPrimary = c.primary;
    d.isHelper = c.helper;
    d.width = d.length = 2.0f;
    b->Init(d);
    runner->GetTransform().SetPosition({0.0f, 0.0f, c.runnerZ});
    // The marker is switched during the block's update, so a step has to run after the runner was
    // placed.
    Step(1);
    EXPECT_EQ(b->Helper->ActiveSelf(), c.shown);
    pool->ReturnItemToPool(&b->Object());
    // Going back to the pool hides the marker, whatever it showed before.
    EXPECT_FALSE(b->Helper->ActiveSelf());
  }
}

// The distance is along the world's z: a block laid on a turned platform and
// a runner carried by a moved parent are measured where they are, not where
// their local positions say.
TEST_F(ColorBlockTest, TutorialMarkerMeasuresWorldDistancesUnderParents) {
  engine::SceneObject& platform = world.CreateObject("TurnedPlatform");
  platform.GetTransform().SetPosition({0.0f, 0.0f, 50.0f});
  platform.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // its x points along world -z
  engine::SceneObject& carrier = world.CreateObject("Carrier");
  carrier.GetTransform().SetPosition({3.0f, 0.0f, 40.0f});
  runner->GetTransform().SetParent(&carrier.GetTransform(), false);
  // The block is at world z 50 - 30 = 20 and the runner at 40 + 25 = 65 or 40 + 35 = 75, so they
  // are 45 and 55 apart. By local z they would be 25 and 35 apart, and the marker would wrongly
  // show in both cases.
  for (const auto& [runnerLocalZ, shown] : {std::pair{25.0f, true}, std::pair{35.0f, false}}) {
    SCOPED_TRACE(runnerLocalZ);
    game::ColorBlock* b = Take();
    b->GetTransform().SetParent(&platform.GetTransform(), false);
    b->GetTransform().SetLocalPosition({30.0f, 0.0f, 0.0f});  // world z 20
    game::ColorBlockDetails d;
    d.isPrimary = d.isHelper = true;
    d.width = d.length = 2.0f;
    b->Init(d);
    runner->GetTransform().SetLocalPosition({0.0f, 0.0f, runnerLocalZ});  // world z 65 or 75
    ASSERT_NEAR(b->GetTransform().Position().z, 20.0f, 1e-4f);
    Step(1);
    EXPECT_EQ(b->Helper->ActiveSelf(), shown);
    pool->ReturnItemToPool(&b->Object());
  }
}

TEST_F(ColorBlockTest, FlashBlendsTowardsTheTargetAndEndsOnTheMaterialColour) {
  game::ColorBlock* b = Take();
  game::ColorBlockDetails d;
  d.mainColor = BlockColor::Color1;  // red
  d.width = d.length = 2.0f;
  b->Init(d);
  const glm::vec4 red = generator->GetColorForBlockColor(BlockColor::Color1);
  const glm::vec4 target{0.0f, 0.0f, 1.0f, 1.0f};
  // The second argument is a delay before the blend. The three steps that follow are 0.05 s, half
  // of it, so the colour must not have changed yet.
  b->FlashToColor(target, 0.1f);
  Step(3);  // still in the delay
  EXPECT_EQ(b->ShownColor(), red);
  Step(9);  // 0.2 s in: about half way through the 0.2 s blend
  const glm::vec4 mid = b->ShownColor();
  // The limits are loose on purpose of the step timing: they ask for a clear share of blue and a
  // clear loss of red, not for an exact half.
  EXPECT_GT(mid.b, 0.2f);
  EXPECT_LT(mid.r, 0.8f);
  // 22 steps in all are about 0.37 s, past the 0.1 s delay and the 0.2 s blend. The block must
  // then show its own colour again and not stay on the target.
  Step(10);
  EXPECT_EQ(b->ShownColor(), red);
}

TEST_F(ColorBlockTest, AddEffectShowsAndHidesItselfAndTheResetCutsIt) {
  game::ColorBlock* b = Take();
  game::ColorBlockDetails d;
  d.width = d.length = 2.0f;
  b->Init(d);
  b->ShowAddUX(false);
  EXPECT_FALSE(b->AddFxShown());
  b->ShowAddUX(true);
  EXPECT_TRUE(b->AddFxShown());
  // The effect ends by its own timer; the extra 0.05 s covers the last step.
  StepSeconds(game::ColorBlock::kAddFxLength + 0.05);
  EXPECT_FALSE(b->AddFxShown());
  b->ShowAddUX(true);
  // The reset hides the effect at once, without waiting for a step.
  b->ResetToDefaults();
  EXPECT_FALSE(b->AddFxShown());
  b->ShowAddUX(true);  // a later effect is not cut short by the old timer
  StepSeconds(game::ColorBlock::kAddFxLength * 0.5);
  EXPECT_TRUE(b->AddFxShown());
}

TEST_F(ColorBlockTest, PooledResetRestoresTheLyingStateAndReturnsCoins) {
  game::ColorBlock* b = Take();
  auto* coins = b->Object().AddComponent<FakeCoins>();
  // The coin layer has to be in place before Init, because Init is what lays the coins.
  b->pickupGen = coins;
  game::ColorBlockDetails d;
  d.width = d.length = 2.0f;
  d.haveCoins = true;
  d.horizontalCoins = 2;
  d.verticalCoins = 3;
  b->Init(d);
  EXPECT_EQ(coins->laid, 1);
  EXPECT_EQ(coins->horizontal, 2);
  EXPECT_EQ(coins->vertical, 3);
  EXPECT_EQ(coins->rows, 1);
  // As if it had been a thrown stack piece.
  b->isStackPiece = true;
  // Each value set here differs from the lying state, so a reset that forgets one of them fails on
  // that line.
  b->moveToTarget = true;
  b->StackNumber = 7;
  b->totalCollisions = 1;
  auto* body = b->GetComponent<engine::RigidBody>();
  body->SetKinematic(false);
  MainCollider(*b)->SetTrigger(false);
  b->GetTransform().SetEulerAngles({30.0f, 45.0f, 0.0f});
  pool->ReturnItemToPool(&b->Object());
  EXPECT_FALSE(b->isStackPiece);
  EXPECT_FALSE(b->moveToTarget);
  EXPECT_EQ(b->StackNumber, -1);
  EXPECT_EQ(b->totalCollisions, 0);
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_TRUE(MainCollider(*b)->IsTrigger());
  EXPECT_LT(glm::length(b->GetTransform().EulerAngles()), 1e-3f);
  // The coins go back together with their block, and just once.
  EXPECT_EQ(coins->returned, 1);
}

TEST_F(ColorBlockTest, FallenBlockGoesBackToThePool) {
  game::ColorBlock* b = Take();
  game::ColorBlockDetails d;
  d.width = d.length = 2.0f;
  b->Init(d);
  // One unit on either side of a fall limit at about -150: the block stays in use at -149 and is
  // returned at -151. The height is looked at in the update, hence the steps.
  b->GetTransform().SetPosition({0.0f, -149.0f, 0.0f});
  Step(1);
  EXPECT_FALSE(pool->IsIdle(b->Object()));
  b->GetTransform().SetPosition({0.0f, -151.0f, 0.0f});
  Step(1);
  EXPECT_TRUE(pool->IsIdle(b->Object()));
}

}  // namespace

namespace {

class ColorBlockContactTest : public kesto_test::LaneWorldTest {};

// Drops an ordinary block and then a stack piece on the same floor. The ordinary one must count
// nothing; the stack piece counts its first contact and raises the event once, however often it
// bounces.
TEST_F(ColorBlockContactTest, AThrownPieceReportsItsFirstTrackContactOnly) {
  auto& floor = world.CreateObject("floor");
  floor.SetTag("EnvBlock");
  floor.AddComponent<engine::BoxCollider>(glm::vec3(40.0f, 1.0f, 40.0f));
  // The box is 1 high, so with its centre at -0.5 its top lies at 0, below the blocks that start
  // at 2.
  floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
  int collided = 0;
  game::ColorBlock::EventOnTileCollided().Add(this, [&] { ++collided; });
  for (const bool stackPiece : {false, true}) {
    SCOPED_TRACE(stackPiece);
    engine::SceneObject* o = pool->GetItemFromPool(game::ColorBlock::kPoolTag, game::ColorBlock::kPoolName);
    auto* b = o->GetComponent<game::ColorBlock>();
    game::ColorBlockDetails d;
    d.width = d.length = 2.0f;
    b->Init(d);
    // The first block still lies on the floor when the second one falls. Being 2 wide and 10
    // apart, they cannot touch each other.
    o->GetTransform().SetPosition({stackPiece ? 5.0f : -5.0f, 2.0f, 0.0f});
    // Thrown: a solid, falling body, as the stack leaves it.
    b->isStackPiece = stackPiece;
    // A trigger would fall through the floor; it has to be solid to land and report a collision.
    b->mainMR->Object().GetComponent<engine::Collider>()->SetTrigger(false);
    auto* body = o->GetComponent<engine::RigidBody>();
    body->SetKinematic(false);
    body->SetUseGravity(true);
    StepSeconds(1.5);  // lands and bounces on the floor
    EXPECT_EQ(b->totalCollisions, stackPiece ? 1 : 0);
  }
  // Summed over both blocks, so an event from the ordinary one would show here as well.
  EXPECT_EQ(collided, 1);
}

// A bridge fall switches on every block's floater, pooled or not; the
// floater then keeps the thrown pieces on the water.
TEST_F(ColorBlockTest, ABridgeFallSetsEveryBlocksFloaterOn) {
  game::ColorBlock* laid = Take();
  ASSERT_NE(laid, nullptr);
  ASSERT_TRUE(laid->m_Floater);
  EXPECT_FALSE(laid->m_Floater->IsActive());
  game::PlayerController::EventOnBridgeFall().Raise();
  EXPECT_TRUE(laid->m_Floater->IsActive());
  // Taken out after the event was raised, so this block was still idle in the pool when the bridge
  // fell.
  game::ColorBlock* idle = Take();
  ASSERT_NE(idle, nullptr);
  EXPECT_TRUE(idle->m_Floater->IsActive()) << "a pooled block heard it too";
  // The floater has to push the body of its own block, not that of another one.
  EXPECT_EQ(idle->m_Floater->RB.Get(), idle->GetComponent<engine::RigidBody>());
}

// The fall's floating ends with the block's use: lent out again on a later
// level it is an ordinary block.
TEST_F(ColorBlockTest, ABlockBackFromThePoolNoLongerFloats) {
  game::ColorBlock* b = Take();
  ASSERT_NE(b, nullptr);
  game::PlayerController::EventOnBridgeFall().Raise();
  ASSERT_TRUE(b->m_Floater->IsActive());
  // Nothing steps between the return and the check, so the floater has to be switched off by the
  // return itself.
  pool->ReturnItemToPool(&b->Object());
  EXPECT_FALSE(b->m_Floater->IsActive());
}

}  // namespace
