// A kinematic carrier whose colliders ride on it as one compound: it reports
// contacts with static colliders when asked to, takes colliders in and out
// one by one (each contact still names its own collider), and a pulse of its
// scale leaves the simulated shape alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "physics_fixture.h"

namespace {

using engine::SceneObject;
using kesto_test::ContactLog;
using kesto_test::PhysicsTest;

class CarriedPile : public PhysicsTest {
 protected:
  // A carrier at x = -6 (z = lane) with `count` unit boxes stacked at
  // y = 0, 1.5, 3...
  void MakePile(int count, bool report_static, bool fixed_scale, float lane = 0.0f) {
    pieces.clear();
    z = lane;
    carrier = &Object("carrier", {-6, 0, z});
    engine::RigidBody& rb = Body(*carrier, /*kinematic=*/true, /*gravity=*/false);
    rb.SetReportsStaticContacts(report_static);
    rb.SetShapeScaleFixed(fixed_scale);
    log = &Log(*carrier);
    for (int i = 0; i < count; ++i) {
      SceneObject& piece =
          Object("piece" + std::to_string(i), {0, 1.5f * static_cast<float>(i), 0}, &carrier->GetTransform());
      piece.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
      pieces.push_back(&piece);
    }
  }
  // A static bar across the path at height y.
  void MakeBar(float y) { Box("bar", {0, y, z}, {1, 0.5f, 4}); }
  // Carries the pile from x = -6 to x = 6.
  void Sweep() {
    for (int i = 0; i <= 120; ++i) {
      carrier->GetTransform().SetPosition({-6.0f + 0.1f * static_cast<float>(i), 0, z});
      Step();
    }
  }
  std::vector<std::string> HitBy() const {
    std::vector<std::string> names;
    for (const auto& e : log->enters) names.push_back(e.this_collider->Object().Name());
    return names;
  }

  float z = 0.0f;
  SceneObject* carrier = nullptr;
  ContactLog* log = nullptr;
  std::vector<SceneObject*> pieces;
};

TEST_F(CarriedPile, ReportsStaticContactsOnlyWhenAskedTo) {
  for (const bool report : {false, true}) {
    SCOPED_TRACE(report ? "reporting" : "not reporting");
    MakePile(4, report, true, report ? 20.0f : 0.0f);  // lanes far apart
    MakeBar(3.0f);                                     // meets the third piece
    Sweep();
    if (report)
      EXPECT_EQ(HitBy(), std::vector<std::string>{"piece2"});
    else
      EXPECT_TRUE(log->enters.empty());
  }
}

TEST_F(CarriedPile, PiecesLeavingAndJoiningKeepTheirOwnContacts) {
  MakePile(6, true, true);
  // Take out a low piece (the last child moves into its place) and add one
  // on top, then move a piece: every contact still names the right piece.
  world.Destroy(*pieces[1]);
  SceneObject& top = Object("top", {0, 9.0f, 0}, &carrier->GetTransform());
  top.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
  pieces[3]->GetTransform().SetLocalPosition({0, 12.0f, 0});
  Step();
  MakeBar(9.0f);   // the new top piece
  MakeBar(12.0f);  // piece3, moved up
  MakeBar(1.5f);   // where piece1 was: nothing there now
  Sweep();
  std::vector<std::string> hit = HitBy();
  std::sort(hit.begin(), hit.end());
  EXPECT_EQ(hit, (std::vector<std::string>{"piece3", "top"}));
}

TEST_F(CarriedPile, AScalePulseOfAFixedScaleCarrierMovesNothing) {
  for (const bool fixed : {true, false}) {
    SCOPED_TRACE(fixed ? "fixed scale" : "following its scale");
    MakePile(1, true, fixed, fixed ? 0.0f : 20.0f);
    // Three times as wide, the box reaches a block beside its path.
    Box("beside", {0, 0, z + 1.4f}, {1, 1, 1});
    carrier->GetTransform().SetLocalScale({3, 3, 3});
    Sweep();
    if (fixed)
      EXPECT_TRUE(log->enters.empty());
    else
      EXPECT_FALSE(log->enters.empty());
  }
}

TEST_F(CarriedPile, APieceSwayingInSmallStepsIsHitWhereItIsNow) {
  // The collider sits one object below the piece, as a block's does; the
  // piece drifts sideways a little each step, as a held piece sways.
  MakePile(3, true, true);
  SceneObject& drifting = Object("drifting", {0, 4.5f, 0}, &carrier->GetTransform());
  SceneObject& main = Object("main", {0, 0, 0}, &drifting.GetTransform());
  main.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
  Step();
  for (int i = 1; i <= 18; ++i) {
    main.GetTransform().SetLocalPosition({0, 0, 0.05f * static_cast<float>(i)});
    Step();
  }
  // A post beside the pile's path: clear of where the piece was, in the way
  // of where it is now.
  Box("post", {0, 4.5f, z + 1.25f}, {1, 0.5f, 0.3f});
  Sweep();
  EXPECT_EQ(HitBy(), std::vector<std::string>{"main"});
}

// Held pieces as the game lays them: a piece object on the carrier with its
// collider one object below. A piece that moves is followed alone; pieces
// that die or leave with a change still pending leave nothing behind (run
// under AddressSanitizer, a dangling link would show here).
class HeldPieces : public CarriedPile {
 protected:
  void MakePieces(int count) {
    MakePile(0, true, true);
    for (int i = 0; i < count; ++i) {
      SceneObject& piece =
          Object("piece" + std::to_string(i), {0, 1.5f * static_cast<float>(i), 0}, &carrier->GetTransform());
      SceneObject& main = Object("main" + std::to_string(i), {0, 0, 0}, &piece.GetTransform());
      main.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
      pieces.push_back(&piece);
      mains.push_back(&main);
    }
    Step();
  }
  // The collider a ray across the lane at (x, y) meets first ("" when none).
  std::string HitAcross(float x, float y) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast({x, y, z - 10.0f}, {0, 0, 1}, &hit, 20.0f, ~0u)) return "";
    return hit.collider->Object().Name();
  }
  std::vector<SceneObject*> mains;
};

TEST_F(HeldPieces, EachMovedPieceIsFollowedWhereverItsChangeIs) {
  MakePieces(6);
  // One piece moved by its own object, one by its collider's object, one
  // after the other, with the carrier moving between them.
  pieces[2]->GetTransform().SetLocalPosition({3.0f, 3.0f, 0});
  Step();
  carrier->GetTransform().Translate({1.0f, 0, 0});
  mains[4]->GetTransform().SetLocalPosition({-3.0f, 0, 0});
  Step();
  const float x = carrier->GetTransform().Position().x;
  EXPECT_EQ(HitAcross(x, 3.0f), "");
  EXPECT_EQ(HitAcross(x + 3.0f, 3.0f), "main2");
  EXPECT_EQ(HitAcross(x, 6.0f), "");
  EXPECT_EQ(HitAcross(x - 3.0f, 6.0f), "main4");
  // The pieces nobody moved are where they were.
  for (const int i : {0, 1, 3, 5}) EXPECT_EQ(HitAcross(x, 1.5f * static_cast<float>(i)), "main" + std::to_string(i));
  // A piece moved back, and one moved again in the same frame as another.
  pieces[2]->GetTransform().SetLocalPosition({0, 3.0f, 0});
  pieces[5]->GetTransform().SetLocalPosition({0, 7.5f, 2.0f});
  pieces[5]->GetTransform().SetLocalPosition({2.0f, 7.5f, 0});
  Step();
  EXPECT_EQ(HitAcross(x, 3.0f), "main2");
  EXPECT_EQ(HitAcross(x, 7.5f), "");
  EXPECT_EQ(HitAcross(x + 2.0f, 7.5f), "main5");
}

TEST_F(HeldPieces, APieceThatDiesOrLeavesWithAChangePendingLeavesNothingBehind) {
  enum class Exit { PieceDestroyed, ColliderLeavesThenPieceDestroyed, ColliderMovesToAnotherPiece, CarrierDestroyed,
                    PieceDeactivated };
  const struct {
    const char* name;
    Exit exit;
  } cases[] = {
      {"the piece is destroyed", Exit::PieceDestroyed},
      {"its collider leaves and the piece is destroyed", Exit::ColliderLeavesThenPieceDestroyed},
      {"its collider moves to another piece that then goes", Exit::ColliderMovesToAnotherPiece},
      {"the carrier is destroyed", Exit::CarrierDestroyed},
      {"the piece is switched off", Exit::PieceDeactivated},
  };
  float lane = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mains.clear();
    MakePieces(4);
    carrier->GetTransform().SetPosition({0, 0, lane});
    z = lane;
    lane += 20.0f;
    // Changes told to the carrier and not yet looked at by a sync.
    for (SceneObject* p : pieces) p->GetTransform().SetLocalPosition(p->GetTransform().LocalPosition() + glm::vec3(0.5f, 0, 0));
    switch (c.exit) {
      case Exit::PieceDestroyed:
        world.Destroy(*pieces[1]);
        break;
      case Exit::ColliderLeavesThenPieceDestroyed:
        mains[1]->GetTransform().SetParent(nullptr, true);
        world.Destroy(*pieces[1]);
        break;
      case Exit::ColliderMovesToAnotherPiece:
        mains[1]->GetTransform().SetParent(&pieces[2]->GetTransform(), true);
        Step();
        mains[1]->GetTransform().SetParent(&pieces[3]->GetTransform(), true);
        world.Destroy(*pieces[2]);
        break;
      case Exit::CarrierDestroyed:
        world.Destroy(*carrier);
        break;
      case Exit::PieceDeactivated:
        pieces[1]->SetActive(false);
        break;
    }
    std::vector<engine::Ref<SceneObject>> alive(pieces.begin(), pieces.end());
    // A frame without a step first: what died is gone before the physics
    // looks at what changed.
    world.Tick(frame_time * 0.1);
    Step(3);
    for (const auto& ref : alive)
      if (SceneObject* p = ref.Get()) p->GetTransform().SetLocalPosition(p->GetTransform().LocalPosition() + glm::vec3(0.5f, 0, 0));
    Step(3);
    switch (c.exit) {
      case Exit::PieceDestroyed:
      case Exit::PieceDeactivated:
        EXPECT_EQ(HitAcross(1.0f, 1.5f), "");
        EXPECT_EQ(HitAcross(1.0f, 3.0f), "main2");
        break;
      case Exit::ColliderLeavesThenPieceDestroyed:
        // Left on its own where it was let go, out of the later moves.
        EXPECT_EQ(HitAcross(0.25f, 1.5f), "main1");
        EXPECT_EQ(HitAcross(1.0f, 4.5f), "main3");
        break;
      case Exit::ColliderMovesToAnotherPiece:
        EXPECT_EQ(HitAcross(1.25f, 1.5f), "main1");  // riding on piece3 now
        EXPECT_EQ(HitAcross(1.0f, 3.0f), "");
        break;
      case Exit::CarrierDestroyed:
        EXPECT_EQ(HitAcross(0.5f, 1.5f), "");
        break;
    }
  }
}

}  // namespace

namespace {

// A held piece's box follows its object to within a few millimetres: moved
// a millimetre at a time, the box stays behind by less than that, and moved
// further, it is where the object is. The ray across the lane meets the
// box's near face, half a unit before its centre.
TEST_F(HeldPieces, ABoxFollowsItsPieceToWithinAFewMillimetres) {
  MakePieces(2);
  const float x = carrier->GetTransform().Position().x;
  auto face = [&] {
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::Physics::Raycast({x, 1.5f, z - 10.0f}, {0, 0, 1}, &hit, 20.0f, ~0u));
    return hit.point.z;
  };
  float at = 0.0f;
  float worst = 0.0f;
  for (int i = 0; i < 40; ++i) {
    at += 1e-3f;
    pieces[1]->GetTransform().SetLocalPosition({0, 1.5f, at});
    Step();
    const float lag = std::fabs(face() - (z + at - 0.5f));
    worst = std::max(worst, lag);
    EXPECT_LT(lag, 3.5e-3f) << "after " << i + 1 << " mm";
  }
  EXPECT_GT(worst, 5e-4f);  // it did stay behind on the small moves
  at += 0.05f;
  pieces[1]->GetTransform().SetLocalPosition({0, 1.5f, at});
  Step();
  EXPECT_NEAR(face(), z + at - 0.5f, 5e-4f);
}

}  // namespace
