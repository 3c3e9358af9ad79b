// World positions read one axis at a time: the same floats as the full
// position, so code that reads only x or z each frame decides as before.
#include <gtest/gtest.h>

#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "support/world_fixture.h"

namespace {

class TransformAxis : public kesto_test::WorldTest {};

TEST_F(TransformAxis, EachAxisIsThePositionsOwnToTheBit) {
  engine::SceneObject& root = world.CreateObject("root");
  engine::SceneObject& mid = world.CreateObject("mid", &root.GetTransform());
  engine::SceneObject& leaf = world.CreateObject("leaf", &mid.GetTransform());
  root.GetTransform().SetPosition({0.1f, -3.7f, 1234.567f});
  root.GetTransform().SetRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.3f, 1.0f, -0.2f))));
  mid.GetTransform().SetLocalScale({1.3f, 0.77f, 2.1f});
  mid.GetTransform().SetLocalPosition({-5.25f, 0.333f, 17.1f});
  leaf.GetTransform().SetLocalPosition({0.71f, 9.9f, -0.013f});
  for (const engine::SceneObject* o : {&root, &mid, &leaf}) {
    const glm::vec3 p = o->GetTransform().Position();
    for (int axis = 0; axis < 3; ++axis) {
      const float a = o->GetTransform().PositionAxis(axis);
      EXPECT_EQ(std::memcmp(&a, &p[axis], sizeof a), 0) << o->Name() << " axis " << axis;
    }
    EXPECT_EQ(o->GetTransform().PositionY(), p.y);
  }
}

}  // namespace
