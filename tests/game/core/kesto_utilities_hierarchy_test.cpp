// Helpers that walk or turn scene objects.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "game/core/kesto_utilities.h"

namespace game {
namespace {

using U = KESTO_Utilities;

// Not final, because SubMarker derives from it to test lookup through a base type.
class Marker : public engine::Component {};
class SubMarker final : public Marker {};
class Other final : public engine::Component {};

// A chain of root, middle and leaf. Members are initialised in declaration order, so the world
// must stay first and each parent must come before its child.
class KestoUtilitiesHierarchy : public ::testing::Test {
 protected:
  engine::World world;
  engine::SceneObject& root = world.CreateObject("root");
  engine::SceneObject& middle = world.CreateObject("middle", &root.GetTransform());
  engine::SceneObject& leaf = world.CreateObject("leaf", &middle.GetTransform());
};

TEST_F(KestoUtilitiesHierarchy, ComponentInParentFindsTheNearestOne) {
  Marker* on_root = root.AddComponent<Marker>();
  EXPECT_EQ(U::GetComponentForTypeInParent<Marker>(leaf), on_root);
  // A derived component answers a search for its base type, so the nearer SubMarker now hides the
  // Marker on root.
  SubMarker* on_middle = middle.AddComponent<SubMarker>();
  EXPECT_EQ(U::GetComponentForTypeInParent<Marker>(leaf), on_middle);
  // The search begins at the object itself, so the leaf's own component wins over those of its
  // ancestors.
  Marker* on_leaf = leaf.AddComponent<Marker>();
  EXPECT_EQ(U::GetComponentForTypeInParent<Marker>(leaf), on_leaf);
  EXPECT_EQ(U::GetComponentForTypeInParent<Other>(leaf), nullptr);
}

// The object's own components count only when it has a parent. Having children, as root does,
// makes no difference.
TEST_F(KestoUtilitiesHierarchy, ObjectWithoutParentFindsNothingEvenOnItself) {
  root.AddComponent<Marker>();
  EXPECT_EQ(U::GetComponentForTypeInParent<Marker>(root), nullptr);
  engine::SceneObject& lone = world.CreateObject("lone");
  lone.AddComponent<Marker>();
  EXPECT_EQ(U::GetComponentForTypeInParent<Marker>(lone), nullptr);
}

TEST_F(KestoUtilitiesHierarchy, InactiveAncestorsAreSkipped) {
  Marker* on_root = root.AddComponent<Marker>();
  Marker* on_middle = middle.AddComponent<Marker>();
  middle.SetActive(false);
  // The leaf is inactive too, through its parent, yet the search still climbs from it past middle
  // to the active root.
  EXPECT_EQ(U::GetComponentForTypeInParent<Marker>(leaf), on_root);
  root.SetActive(false);
  EXPECT_EQ(U::GetComponentForTypeInParent<Marker>(leaf), nullptr);
  root.SetActive(true);
  middle.SetActive(true);
  EXPECT_EQ(U::GetComponentForTypeInParent<Marker>(leaf), on_middle);
}

TEST_F(KestoUtilitiesHierarchy, ParentCanvasIsTheNearestCanvasOfAParentedObject) {
  engine::Canvas* outer = root.AddComponent<engine::Canvas>();
  EXPECT_EQ(U::GetParentCanvas(root), nullptr);  // no parent, though it is a canvas
  EXPECT_EQ(U::GetParentCanvas(leaf), outer);
  engine::Canvas* inner = middle.AddComponent<engine::Canvas>();
  EXPECT_EQ(U::GetParentCanvas(leaf), inner);
  // Middle has a parent, so its own canvas counts, unlike root's above.
  EXPECT_EQ(U::GetParentCanvas(middle), inner);
  EXPECT_EQ(U::GetParentCanvas(world.CreateObject("elsewhere", &world.CreateObject("plain").GetTransform())), nullptr);
}

TEST_F(KestoUtilitiesHierarchy, SetParentForUIElementResetsPositionAndScale) {
  engine::SceneObject& panel = world.CreateObject("panel");
  panel.GetTransform().SetPosition({3, 4, 5});
  panel.GetTransform().SetLocalScale({2, 2, 2});
  // Values other than the defaults, so that the reset to position 0 and scale 1 shows.
  leaf.GetTransform().SetLocalPosition({7, 8, 9});
  leaf.GetTransform().SetLocalScale({0.5f, 3, 1});

  U::SetParentForUIElement(panel, leaf);
  EXPECT_EQ(leaf.GetTransform().Parent(), &panel.GetTransform());
  EXPECT_EQ(leaf.GetTransform().LocalPosition(), glm::vec3(0));
  EXPECT_EQ(leaf.GetTransform().LocalScale(), glm::vec3(1));
  // With a local position of zero the leaf sits exactly on the panel, whose scale has nothing left
  // to stretch.
  EXPECT_EQ(leaf.GetTransform().Position(), glm::vec3(3, 4, 5));
  EXPECT_EQ(middle.GetTransform().ChildCount(), 0);
}

TEST_F(KestoUtilitiesHierarchy, LookAt2DPointsTheUpAxisAtTheTarget) {
  engine::SceneObject& target = world.CreateObject("target");
  struct Case {
    glm::vec3 target;
    glm::vec3 up;
  };
  // The leaf stays at the origin with unturned parents, so the expected up axis is the target's
  // direction in the XY plane, at unit length. Depth is ignored: {-2, 0, 7} gives {-1, 0, 0}. For
  // {1, -1, 0} each part is 1 / sqrt(2), about 0.7071.
  const Case cases[] = {
      {{5, 0, 0}, {1, 0, 0}},
      {{0, 3, 0}, {0, 1, 0}},
      {{-2, 0, 7}, {-1, 0, 0}},
      {{1, -1, 0}, {0.70710677f, -0.70710677f, 0}},
  };
  for (const Case& c : cases) {
    target.GetTransform().SetPosition(c.target);
    // The same leaf is turned for each case, so a call must replace the earlier rotation and not
    // add to it.
    U::LookAt2DImmediate(leaf, target);
    const glm::vec3 up = leaf.GetTransform().Up();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(up[i], c.up[i], 1e-5f) << i;
  }
}

TEST_F(KestoUtilitiesHierarchy, LookAt2DAtAPointSetsTheLocalRotation) {
  // The parent's quarter turn tells local from world rotation. Setting the world rotation to 0
  // would leave the leaf a local angle of -90 degrees and an up axis with x = 0, failing both
  // checks below.
  middle.GetTransform().SetLocalEulerAngles({0, 0, 90});
  leaf.GetTransform().SetPosition({1, 1, 0});
  U::LookAt2DImmediate(leaf, glm::vec3{1, 5, 0});  // straight up: angle 0
  const glm::vec3 local = leaf.GetTransform().LocalEulerAngles();
  EXPECT_NEAR(local.z, 0.0f, 1e-4f);
  // The world rotation keeps the parent's turn.
  EXPECT_NEAR(leaf.GetTransform().Up().x, -1.0f, 1e-5f);
}

}  // namespace
}  // namespace game
