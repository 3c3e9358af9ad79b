// What fever, the shield and the size-up do for the runner: which hits they
// keep off, and how wide they make the peeler and the collector, on normal
// and bonus levels.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/rigid_body.h"
#include "game/core/current_game.h"
#include "game/core/tags.h"
#include "game/run/power_ups.h"
#include "runner_fixture.h"

namespace {

using game::BlockColor;
using game::PlayerController;
using kesto_test::RunnerTest;
using Kind = game::PowerUpType;

// Puts a live runner on the fixture's path, switches a protection on, steps the world and reads
// what reached the stack or how wide the parts became. Fever goes through the static GameManager
// event, while the shield and the size-up are handed straight to the controller, so no
// PowerUpsManager timer is involved. Table rows share one world, so a row has to clear or
// reinitialise what the row before it left.
enum class Cover { None, Fever, Shield, SizeUp };

class PowerUpProtectionTest : public RunnerTest {
 protected:
  // Adds to whatever is already on, so a caller going through several covers must send the off
  // signals first; None then means a bare runner.
  void Apply(Cover c) {
    switch (c) {
      case Cover::None: break;
      case Cover::Fever: game::GameManager::onFeverMode().Raise(true); break;
      case Cover::Shield: pc->OnPowerUpStatus(Kind::Shield, true, "", ""); break;
      case Cover::SizeUp: pc->OnPowerUpStatus(Kind::SizeUp, true, "", ""); break;
    }
  }
  BlockColor Other() const { return pc->activeColor == BlockColor::Color1 ? BlockColor::Color2 : BlockColor::Color1; }
  glm::vec3 Peeler() const { return pc->BlockPeelerObj->GetTransform().LocalScale(); }
  glm::vec3 Collector() const { return pc->MainPiecesColliderObj->GetTransform().LocalScale(); }
  // The flag is static and outlives the fixture, so a bonus row would otherwise leak into later
  // tests.
  void TearDown() override {
    game::CurrentGame::isBonusLevel = false;
    RunnerTest::TearDown();
  }
};

TEST_F(PowerUpProtectionTest, FeverShieldAndSizeUpEachKeepOffWrongColours) {
  struct Case {
    const char* name;
    Cover cover;
    bool hit;
  };
  // The bare runner is the control: same block, same distance, one hit expected. Without it the
  // three rows expecting zero would also pass if the runner never reached the block.
  for (const Case c : {Case{"fever", Cover::Fever, false}, Case{"shield", Cover::Shield, false},
                       Case{"size-up", Cover::SizeUp, false}, Case{"nothing", Cover::None, true}}) {
    SCOPED_TRACE(c.name);
    game::GameManager::onFeverMode().Raise(false);
    pc->OnPowerUpStatus(Kind::Shield, false, "", "");
    pc->OnPowerUpStatus(Kind::SizeUp, false, "", "");
    Run();
    Stack({game::ColorBlockHeight::Default, game::ColorBlockHeight::Default});
    Apply(c.cover);
    // Counted after Stack, because pieces of earlier rows may still be carried; the check is on
    // the change alone, such as 8 to 7 for a hit.
    const std::size_t carried = pc->piecesList.size();
    int hits = 0;
    PlayerController::onWrongStackPieceHit().Add(this, [&] { ++hits; });
    Lay(Other(), 0.0f, runnerObj->GetTransform().Position().z + 12.0f);
    StepSeconds(1.0);
    // The handler refers to this row's hits, so it has to go before that variable does.
    PlayerController::onWrongStackPieceHit().RemoveAll(this);
    EXPECT_EQ(hits, c.hit ? 1 : 0);
    EXPECT_EQ(pc->piecesList.size(), c.hit ? carried - 1 : carried);
  }
}

TEST_F(PowerUpProtectionTest, OnlyTheShieldKeepsOffStackObstacles) {
  struct Case {
    const char* name;
    Cover cover;
    bool knocked;
  };
  for (const Case c : {Case{"shield", Cover::Shield, false}, Case{"fever", Cover::Fever, true},
                       Case{"size-up", Cover::SizeUp, true}, Case{"nothing", Cover::None, true}}) {
    SCOPED_TRACE(c.name);
    game::GameManager::onFeverMode().Raise(false);
    pc->OnPowerUpStatus(Kind::Shield, false, "", "");
    pc->OnPowerUpStatus(Kind::SizeUp, false, "", "");
    Run();
    auto pieces = Stack({game::ColorBlockHeight::Default, game::ColorBlockHeight::Default});
    Apply(c.cover);
    StepSeconds(0.3);
    int knocks = 0;
    game::ColorBlock::onCollideWithObstacle().Add(this, [&](int) { ++knocks; });
    // A bar across the road at the height of the stack, above the runner's feet.
    auto& bar = world.CreateObject("StackObstacle");
    bar.SetTag(game::Tags::GetTagFor(game::Tags::GameTags::StackObstacle));
    bar.GetTransform().SetPosition(
        {0.0f, pieces[0]->GetTransform().Position().y + 0.1f, runnerObj->GetTransform().Position().z + 12.0f});
    bar.AddComponent<engine::RigidBody>()->SetKinematic(true);
    // The size is in full extents: 0.1 high and centred 0.1 above the piece's origin, the bar
    // covers 0.05 to 0.15 above it.
    bar.AddComponent<engine::BoxCollider>(glm::vec3(12.0f, 0.1f, 0.5f));
    StepSeconds(1.0);
    game::ColorBlock::onCollideWithObstacle().RemoveAll(this);
    EXPECT_EQ(knocks > 0, c.knocked);
    world.Destroy(bar);
  }
}

// Fever and size-up widen the peeler (tweened to 3) and the collector (6);
// their ends differ on a bonus level: fever gives the level's own widths
// back, size-up always the plain ones.
TEST_F(PowerUpProtectionTest, FeverAndSizeUpWidenThePeelerAndCollectorAndEachEndsItsOwnWay) {
  struct Case {
    const char* name;
    bool bonus;
    std::function<void(bool)> set;
    float peeler_after, collector_after;
  };
  const Case cases[] = {
      {"fever", false, [&](bool on) { game::GameManager::onFeverMode().Raise(on); }, 1.0f, 1.0f},
      {"fever on a bonus level", true, [&](bool on) { game::GameManager::onFeverMode().Raise(on); }, 2.25f, 4.0f},
      {"size-up", false, [&](bool on) { pc->OnPowerUpStatus(Kind::SizeUp, on, "", ""); }, 1.0f, 1.0f},
      {"size-up on a bonus level", true, [&](bool on) { pc->OnPowerUpStatus(Kind::SizeUp, on, "", ""); }, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::CurrentGame::isBonusLevel = c.bonus;
    // Initialize takes the starting widths from the flag, so the flag is set first. It also undoes
    // the previous row: from the second row to the third the peeler goes from 2.25 back to 1.
    pc->Initialize("", helper);
    EXPECT_FLOAT_EQ(Peeler().x, c.bonus ? 2.25f : 1.0f);
    EXPECT_FLOAT_EQ(Collector().x, c.bonus ? 4.0f : 1.0f);
    c.set(true);
    // Half a second lands inside the tween; the further 0.6 s makes 1.1 s, past its end.
    StepSeconds(0.5);
    EXPECT_GT(Peeler().x, c.bonus ? 2.25f : 1.0f);
    EXPECT_LT(Peeler().x, 3.0f);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(Peeler().x, 3.0f);
    EXPECT_EQ(Collector(), glm::vec3(6.0f, 1.0f, 1.0f));
    c.set(false);
    // No step follows the off call, so the narrowing must be immediate, unlike the widening.
    EXPECT_EQ(Peeler(), glm::vec3(c.peeler_after, 1.0f, 1.0f));
    EXPECT_EQ(Collector(), glm::vec3(c.collector_after, 1.0f, 1.0f));
  }
}

TEST_F(PowerUpProtectionTest, SizeUpDuringFeverChangesNothing) {
  game::GameManager::onFeverMode().Raise(true);
  StepSeconds(1.1);
  pc->OnPowerUpStatus(Kind::SizeUp, true, "", "");
  // Were the flag set here, the off call below would count as a real end and bring the peeler to
  // the plain width of 1 in mid-fever.
  EXPECT_FALSE(pc->m_sizedUp);
  pc->OnPowerUpStatus(Kind::SizeUp, false, "", "");
  EXPECT_FLOAT_EQ(Peeler().x, 3.0f);  // the size-up's end did not shrink fever's peeler
}

}  // namespace
