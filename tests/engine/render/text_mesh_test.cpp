/*
 * Pins down where an anchor puts the text block relative to its object, and which setters raise
 * the version number. The version holds still for changes that leave the text image alone.
 */
#include "engine/render/text_mesh.h"

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace engine {
namespace {

using kesto_test::WorldTest;

TEST_F(WorldTest, TextMeshAnchorPlacesTheBlock) {
  auto* t = world.CreateObject("label").AddComponent<TextMesh>("第 3 关");
  t->SetCharacterSize(1.0f);             // 0.1 units per pixel
  const glm::vec2 block(100.0f, 40.0f);  // 10 x 4 units
  struct Case {
    TextMesh::Anchor anchor;
    glm::vec2 bottom_left;
  };
  const Case cases[] = {
      {TextMesh::Anchor::UpperLeft, {0, -4}},   {TextMesh::Anchor::MiddleCenter, {-5, -2}},
      {TextMesh::Anchor::LowerRight, {-10, 0}}, {TextMesh::Anchor::UpperRight, {-10, -4}},
      {TextMesh::Anchor::LowerCenter, {-5, 0}},
  };
  for (const auto& c : cases) {
    t->SetAnchor(c.anchor);
    // The offset is the block's bottom-left corner as seen from the anchor, in world units with y
    // up. MiddleCenter on a 10 x 4 block gives (-10 / 2, -4 / 2) = (-5, -2).
    const glm::vec2 o = t->AnchorOffset(block);
    EXPECT_NEAR(o.x, c.bottom_left.x, 1e-5f) << int(c.anchor);
    EXPECT_NEAR(o.y, c.bottom_left.y, 1e-5f) << int(c.anchor);
  }
}

TEST_F(WorldTest, TextMeshVersionTracksWhatChangesTheImage) {
  auto* t = world.CreateObject("label").AddComponent<TextMesh>("1米");
  const auto v0 = t->Version();
  t->SetColor({1, 1, 1, 0.5f});
  t->SetAnchor(TextMesh::Anchor::LowerLeft);
  t->SetText("1米");
  // Setting the text it already has counts as no change, just like colour and anchor.
  EXPECT_EQ(t->Version(), v0);
  t->SetText("1.5米");
  EXPECT_GT(t->Version(), v0);
  const auto v1 = t->Version();
  t->SetFontSize(70.0f);
  EXPECT_GT(t->Version(), v1);
  t->SetFontSize(-5.0f);
  // A negative size is raised to 1, not refused.
  EXPECT_FLOAT_EQ(t->FontSize(), 1.0f);
}

}  // namespace
}  // namespace engine
