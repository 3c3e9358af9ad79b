/*
 * Checks how draw items become instanced batches, first by passing hand-made items to
 * GroupIntoBatches, then by letting BuildRenderList collect them from a world seen by a camera.
 * Both fill a RenderList whose batches are ranges (first, count) into one shared instance array,
 * so the tests reach an instance through its batch. Building the list also settles the visibility
 * flag of the renderers, so IsVisible is asked after it.
 */
#include "engine/render/render_queue.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "support/world_fixture.h"

namespace engine {
namespace {

using kesto_test::WorldTest;

DrawItem Item(const Mesh* mesh, ShaderKind shader = ShaderKind::Lit, BlendMode blend = BlendMode::Opaque,
              float distance = 0.0f, const Material* uniforms = nullptr) {
  DrawItem d;
  d.mesh = mesh;
  d.shader = shader;
  d.blend = blend;
  // Puts blended items in a later queue than opaque ones, so they sort after them.
  d.queue = blend == BlendMode::Opaque ? 2000 : 3000;
  d.distance = distance;
  d.uniforms = uniforms;
  // The distance doubles as a marker that survives sorting: an instance with color.x of 30 came
  // from the item at distance 30.
  d.instance.color = glm::vec4(distance);
  return d;
}

TEST(BatchingTest, SameMeshAndShaderShareOneBatchWhateverTheColour) {
  auto box = Mesh::MakeBox();
  auto sphere = Mesh::MakeSphere();
  std::vector<DrawItem> items;
  for (int i = 0; i < 30; ++i) {
    // Every third item is a sphere, which spreads 10 spheres among 20 boxes, so the grouping has
    // to gather items that are not neighbours.
    items.push_back(Item(i % 3 == 0 ? sphere.get() : box.get()));
    items.back().instance.color = glm::vec4(float(i) / 30.0f, 0, 0, 1);
  }
  items.push_back(Item(box.get(), ShaderKind::Unlit));
  RenderList out;
  GroupIntoBatches(items, out);
  ASSERT_EQ(out.batches.size(), 3u);
  int boxes = 0, spheres = 0, unlit = 0;
  for (const auto& b : out.batches) {
    if (b.shader == ShaderKind::Unlit)
      unlit += int(b.count);
    else if (b.mesh == box.get())
      boxes += int(b.count);
    else
      spheres += int(b.count);
  }
  EXPECT_EQ(boxes, 20);
  EXPECT_EQ(spheres, 10);
  EXPECT_EQ(unlit, 1);
  EXPECT_EQ(out.instances.size(), 31u);
  // 21 boxes (20 lit and 1 unlit) of 12 triangles each, plus the 10 spheres.
  EXPECT_EQ(out.Triangles(), 21 * 12 + 10 * std::int64_t(sphere->TriangleCount()));
  // Every instance lands in exactly one batch.
  std::uint32_t next = 0;
  for (const auto& b : out.batches) {
    EXPECT_EQ(b.first, next);
    next += b.count;
  }
}

TEST(BatchingTest, LargeGroupsSplitAtTheBatchLimit) {
  auto box = Mesh::MakeBox();
  std::vector<DrawItem> items(10, Item(box.get()));
  RenderList out;
  // Ten equal items under a limit of 4 split into 4, 4 and 2.
  GroupIntoBatches(items, out, 4);
  ASSERT_EQ(out.batches.size(), 3u);
  EXPECT_EQ(out.batches[0].count, 4u);
  EXPECT_EQ(out.batches[2].count, 2u);
}

TEST(BatchingTest, PerMaterialUniformsKeepBatchesApart) {
  auto plane = Mesh::MakePlane();
  Material a("WaterA", ShaderKind::Water), b("WaterB", ShaderKind::Water);
  // Mesh, shader and blend agree and the uniforms pointer alone tells the items apart. The first
  // and third share a and merge although b stands between them, which opaque items allow. The
  // order of the two batches is left open, so the check is on their sum.
  std::vector<DrawItem> items{Item(plane.get(), ShaderKind::Water, BlendMode::Opaque, 1, &a),
                              Item(plane.get(), ShaderKind::Water, BlendMode::Opaque, 2, &b),
                              Item(plane.get(), ShaderKind::Water, BlendMode::Opaque, 3, &a)};
  RenderList out;
  GroupIntoBatches(items, out);
  ASSERT_EQ(out.batches.size(), 2u);
  EXPECT_EQ(out.batches[0].count + out.batches[1].count, 3u);
}

TEST(BatchingTest, BlendedDrawBackToFrontAfterOpaqueAndMergeOnlyNeighbours) {
  auto box = Mesh::MakeBox();
  auto quad = Mesh::MakeQuad();
  std::vector<DrawItem> items{
      Item(box.get(), ShaderKind::Lit, BlendMode::Transparent, 5),
      Item(quad.get(), ShaderKind::Lit, BlendMode::Transparent, 10),
      Item(box.get(), ShaderKind::Lit, BlendMode::Transparent, 20),
      Item(box.get(), ShaderKind::Lit, BlendMode::Opaque, 7),
      Item(box.get(), ShaderKind::Lit, BlendMode::Transparent, 30),
  };
  RenderList out;
  GroupIntoBatches(items, out);
  // opaque box | boxes at 30 and 20 | quad at 10 | box at 5
  ASSERT_EQ(out.batches.size(), 4u);
  EXPECT_EQ(out.batches[0].blend, BlendMode::Opaque);
  EXPECT_EQ(out.batches[1].count, 2u);
  // Merged blended items stay farthest first inside their batch. The box at 5 cannot join them, as
  // it would then be drawn before the quad at 10, which lies behind it.
  EXPECT_EQ(out.instances[out.batches[1].first].color.x, 30.0f);
  EXPECT_EQ(out.instances[out.batches[1].first + 1].color.x, 20.0f);
  EXPECT_EQ(out.batches[2].mesh, quad.get());
  EXPECT_EQ(out.instances[out.batches[3].first].color.x, 5.0f);
}

TEST(BatchingTest, QueuesComeInOrder) {
  auto box = Mesh::MakeBox();
  std::vector<DrawItem> items{Item(box.get()), Item(box.get()), Item(box.get())};
  // The middle item gets the lowest queue, so it must move to the front while the two around it
  // merge.
  items[1].queue = 1000;  // background
  RenderList out;
  GroupIntoBatches(items, out);
  ASSERT_EQ(out.batches.size(), 2u);
  EXPECT_EQ(out.batches[0].queue, 1000);
  EXPECT_EQ(out.batches[1].count, 2u);
}

// Provides a camera at z = -10 that looks along +z onto a 540 x 960 pixel image, and one theme
// material shared by the boxes that name no material of their own.
class RenderListTest : public WorldTest {
 protected:
  void SetUp() override {
    auto& co = world.CreateObject("Main Camera");
    co.SetTag("MainCamera");
    co.GetTransform().SetPosition({0, 0, -10});
    camera = co.AddComponent<Camera>();
    camera->SetPixelSize(glm::vec2(540, 960));
    theme = std::make_shared<Material>("Theme");
  }
  MeshRenderer& Box(const glm::vec3& pos, std::shared_ptr<Material> m = nullptr) {
    auto& o = world.CreateObject("box");
    o.GetTransform().SetPosition(pos);
    return *o.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box), m ? m : theme);
  }
  Camera* camera = nullptr;
  std::shared_ptr<Material> theme;
  RenderList list;
};

TEST_F(RenderListTest, FiveHundredColouredBoxesTakeOneDraw) {
  std::vector<std::shared_ptr<Material>> colours;
  for (int i = 0; i < 5; ++i) colours.push_back(std::make_shared<Material>("C" + std::to_string(i)));
  camera->GetTransform().SetPosition({0, 0, -30});  // all of them in view
  for (int i = 0; i < 500; ++i) {
    // A 10 x 10 x 5 grid: box 347 lands at x = 7 - 5 = 2, y = 4 - 5 = -1, z = 3 * 2 = 6 and takes
    // colour 2.
    MeshRenderer& r = Box({float(i % 10) - 5.0f, float(i / 10 % 10) - 5.0f, float(i / 100) * 2.0f}, colours[i % 5]);
    if (i % 7 == 0) r.SetOverrideColor({0, 1, 0, 1});
  }
  BuildRenderList(*camera, list);
  // Five materials and 72 green overrides still give one batch, because colour travels with the
  // instance and does not separate batches. It also takes a batch limit of at least 500.
  EXPECT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.instances.size(), 500u);
  EXPECT_EQ(list.Triangles(), 500 * 12);
}

TEST_F(RenderListTest, CullsWhatTheCameraCannotSee) {
  MeshRenderer& ahead = Box({0, 0, 0});
  MeshRenderer& behind = Box({0, 0, -20});
  MeshRenderer& far_off = Box({0, 0, 2000});
  MeshRenderer& aside = Box({500, 0, 0});
  MeshRenderer& off_layer = Box({0, 1, 0});
  off_layer.Object().SetLayer(5);
  // Clears bit 5, the layer the box was just put on, and leaves the other layers visible.
  camera->SetCullingMask(~(1u << 5));
  MeshRenderer& disabled = Box({0, 2, 0});
  disabled.SetEnabled(false);
  MeshRenderer& inactive = Box({0, 3, 0});
  inactive.Object().SetActive(false);
  auto faded = std::make_shared<Material>("Faded");
  faded->SetBlend(BlendMode::Transparent);
  // With transparent blending, an alpha of 0 adds nothing to the image, so the box is left out of
  // the list.
  faded->SetFloat("_Alpha", 0.0f);
  MeshRenderer& invisible = Box({0, -1, 0}, faded);
  // Edge of the view: half inside still draws.
  const glm::vec3 edge = camera->ScreenToWorldPoint({540.0f, 480.0f, 10.0f});
  // x = 540 is the right border of the image, and a depth of 10 from the camera at z = -10 gives z
  // = 0, so this box is centred on the border.
  MeshRenderer& straddling = Box(edge);

  BuildRenderList(*camera, list);
  EXPECT_EQ(list.instances.size(), 2u);
  // Counts the boxes outside the view: behind, too far and aside. Those dropped for their layer,
  // their alpha, or for being disabled or inactive are absent without being counted.
  EXPECT_EQ(list.culled, 3);
  EXPECT_TRUE(ahead.IsVisible());
  EXPECT_TRUE(straddling.IsVisible());
  for (MeshRenderer* r : {&behind, &far_off, &aside, &off_layer, &invisible}) EXPECT_FALSE(r->IsVisible());
  EXPECT_FALSE(disabled.IsVisible());
  EXPECT_FALSE(inactive.IsVisible());
}

TEST_F(RenderListTest, InstancesCarryTransformAndEffectiveColour) {
  MeshRenderer& r = Box({1, 2, 3});
  r.GetTransform().SetLocalScale({2, 0.2f, 1});
  r.SetOverrideColor({0.1f, 0.2f, 0.3f, 1.0f});
  // No step runs before the list is built, so the pending destruction alone has to keep this box
  // out.
  world.Destroy(Box({0, 0, 5}).Object());  // destroyed this frame: not drawn
  BuildRenderList(*camera, list);
  ASSERT_EQ(list.instances.size(), 1u);
  EXPECT_EQ(list.instances[0].color, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
  // glm indexes matrices by column: column 3 holds the position and, with no rotation, [1][1] is
  // the y scale.
  EXPECT_EQ(glm::vec3(list.instances[0].model[3]), glm::vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(list.instances[0].model[1][1], 0.2f);
}

}  // namespace
}  // namespace engine
