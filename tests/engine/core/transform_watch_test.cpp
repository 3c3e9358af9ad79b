// A watcher of a transform hears of moves at and above it once the world
// matrix has been built since the last one, and of every change at or below
// it.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "support/world_fixture.h"

namespace {

using engine::SceneObject;
using engine::Transform;

struct Counter final : engine::TransformWatcher {
  void TransformChanged() override { ++told; }
  int told = 0;
};

class TransformWatch : public kesto_test::WorldTest {};

TEST_F(TransformWatch, HearsOfMovesAboveOnceReadAndOfChangesBelow) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& mid = world.CreateObject("mid", &root.GetTransform());
  SceneObject& leaf = world.CreateObject("leaf", &mid.GetTransform());
  Counter c;
  mid.GetTransform().AddWatcher(c);
  (void)leaf.GetTransform().LocalToWorldRef();  // every cache valid

  root.GetTransform().SetPosition({1, 0, 0});
  EXPECT_EQ(c.told, 1);
  root.GetTransform().SetPosition({2, 0, 0});  // not built since: not told again
  EXPECT_EQ(c.told, 1);
  (void)mid.GetTransform().LocalToWorldRef();
  root.GetTransform().SetPosition({3, 0, 0});
  EXPECT_EQ(c.told, 2);

  // Below: every change, read or not.
  leaf.GetTransform().SetLocalPosition({0, 1, 0});
  leaf.GetTransform().SetLocalPosition({0, 2, 0});
  leaf.SetLayer(3);
  EXPECT_EQ(c.told, 5);

  // Its own change, read or not.
  mid.GetTransform().SetLocalPosition({0, 0, 1});
  EXPECT_GE(c.told, 6);
  const int before = c.told;
  mid.GetTransform().RemoveWatcher(c);
  mid.GetTransform().SetLocalPosition({0, 0, 2});
  EXPECT_EQ(c.told, before);
}

struct PoseCounter final : engine::TransformWatcher {
  PoseCounter() : engine::TransformWatcher(PoseOnly{}) {}
  void TransformChanged() override { ++told; }
  int told = 0;
};

// Scripts that hold an object in place write it every frame: a write of the
// value a transform holds is no change at all.
TEST_F(TransformWatch, AWriteOfTheSameValueIsNoChange) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& leaf = world.CreateObject("leaf", &root.GetTransform());
  Transform& t = root.GetTransform();
  t.SetLocalPosition({1, 2, 3});
  t.SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
  t.SetLocalScale({2, 2, 2});
  Counter c;
  t.AddWatcher(c);
  (void)leaf.GetTransform().LocalToWorldRef();
  const unsigned count = t.ChangeCount(), tree = t.TreeVersion();
  t.SetLocalPosition({1, 2, 3});
  t.SetLocalRotation(t.LocalRotation());
  t.SetLocalScale({2, 2, 2});
  t.SetPosition(t.Position());
  EXPECT_EQ(t.ChangeCount(), count);
  EXPECT_EQ(t.TreeVersion(), tree);
  EXPECT_EQ(c.told, 0);
  // The smallest change still is one.
  t.SetLocalPosition({1, 2, std::nextafter(3.0f, 4.0f)});
  EXPECT_EQ(t.ChangeCount(), count + 1);
  EXPECT_GE(c.told, 1);
  t.RemoveWatcher(c);

  // A new parent counts even where the local values come out the same.
  SceneObject& other = world.CreateObject("other");
  Transform& l = leaf.GetTransform();
  const unsigned before = l.ChangeCount();
  l.SetParent(&other.GetTransform(), false);
  EXPECT_EQ(l.ChangeCount(), before + 1);
}

TEST_F(TransformWatch, APoseWatcherHearsOfMovesAtAndAboveButNotBelow) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& mid = world.CreateObject("mid", &root.GetTransform());
  SceneObject& leaf = world.CreateObject("leaf", &mid.GetTransform());
  PoseCounter c;
  mid.GetTransform().AddWatcher(c);
  (void)leaf.GetTransform().LocalToWorldRef();

  leaf.GetTransform().SetLocalPosition({0, 1, 0});
  leaf.SetLayer(3);
  EXPECT_EQ(c.told, 0);
  root.GetTransform().SetPosition({1, 0, 0});
  EXPECT_EQ(c.told, 1);
  (void)mid.GetTransform().LocalToWorldRef();
  mid.GetTransform().SetLocalPosition({0, 0, 1});
  EXPECT_EQ(c.told, 2);
  mid.GetTransform().RemoveWatcher(c);
}

TEST_F(TransformWatch, AWatcherLeavesWithItsTransform) {
  Counter a, b;
  {
    SceneObject& o = world.CreateObject("o");
    o.GetTransform().AddWatcher(a);
    o.GetTransform().AddWatcher(b);
    o.GetTransform().RemoveWatcher(a);
    o.GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(a.told, 0);
    EXPECT_EQ(b.told, 1);
    world.Destroy(o);
  }
  Step();  // the object is gone; b may watch another without harm
  SceneObject& p = world.CreateObject("p");
  p.GetTransform().AddWatcher(b);
  p.GetTransform().SetLocalPosition({1, 0, 0});
  EXPECT_EQ(b.told, 2);
  p.GetTransform().RemoveWatcher(b);
}

}  // namespace
