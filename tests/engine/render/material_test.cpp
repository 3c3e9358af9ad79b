/*
 * Checks which colour a mesh renderer draws with, and how materials are seeded, found and loaded
 * from JSON. A renderer starts with a shared material, can switch to its own copy, and can lay a
 * property block over what it holds; EffectiveColor gives the result of these layers.
 * MaterialLibrary is reached through static calls and nothing here empties it, so a new test
 * should pick its paths with those of the other tests in mind.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/mesh_renderer.h"
#include "support/world_fixture.h"

namespace engine {
namespace {

using kesto_test::WorldTest;

class MaterialTest : public WorldTest {
 protected:
  // Passing the same pointer to several calls makes those renderers share one material, which the
  // recolouring test depends on.
  MeshRenderer& MakeRenderer(const std::string& name, std::shared_ptr<Material> m) {
    auto& o = world.CreateObject(name);
    return *o.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box), std::move(m));
  }
};

TEST_F(MaterialTest, SharedColourReachesEveryUserExceptOverridesAndCopies) {
  auto theme = std::make_shared<Material>("Color1");
  theme->SetColor({1, 0, 0, 1});
  MeshRenderer& a = MakeRenderer("a", theme);
  MeshRenderer& b = MakeRenderer("b", theme);
  MeshRenderer& c = MakeRenderer("c", theme);

  MaterialPropertyBlock block;
  block.SetColor("_Color", {0, 1, 0, 1});
  b.SetPropertyBlock(block);
  // The first MaterialInstance call makes the copy. It has to come before the theme recolours
  // below, or the test would not show that c is cut off from later changes.
  c.MaterialInstance().SetColor({0, 0, 1, 1});

  theme->SetColor({1, 1, 0, 1});  // the theme recolours
  EXPECT_EQ(a.EffectiveColor(), glm::vec4(1, 1, 0, 1));
  EXPECT_EQ(b.EffectiveColor(), glm::vec4(0, 1, 0, 1));  // block wins
  EXPECT_EQ(c.EffectiveColor(), glm::vec4(0, 0, 1, 1));  // own copy detached
  EXPECT_EQ(theme->Color(), glm::vec4(1, 1, 0, 1));      // the block never writes back
  EXPECT_TRUE(c.HasMaterialInstance());
  EXPECT_EQ(c.SharedMaterial()->Name(), "Color1 (Instance)");
  EXPECT_EQ(&c.MaterialInstance(), c.SharedMaterial().get());  // one copy, not one per call

  // With the block gone, b shows the theme's present yellow, not the red it had when the block was
  // set.
  b.ClearPropertyBlock();
  EXPECT_EQ(b.EffectiveColor(), glm::vec4(1, 1, 0, 1));
  // Assigning a shared material drops the renderer's own copy, so c follows the theme again.
  c.SetSharedMaterial(theme);
  EXPECT_FALSE(c.HasMaterialInstance());
  EXPECT_EQ(c.EffectiveColor(), glm::vec4(1, 1, 0, 1));
}

TEST_F(MaterialTest, AlphaPropertyScalesAlphaAndBlockWins) {
  auto m = std::make_shared<Material>("Obstacle");
  m->SetColor({1, 1, 1, 0.8f});
  m->SetFloat("_Alpha", 0.5f);
  MeshRenderer& r = MakeRenderer("o", m);
  // The colour's alpha is multiplied by the property: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(r.EffectiveColor().a, 0.4f);
  MaterialPropertyBlock block;
  block.SetFloat("_Alpha", 0.25f);
  r.SetPropertyBlock(block);
  // The block's value replaces the material's 0.5 instead of multiplying with it: 0.8 * 0.25 =
  // 0.2, where using both would give 0.1.
  EXPECT_FLOAT_EQ(r.EffectiveColor().a, 0.2f);
}

TEST_F(MaterialTest, InstanceColourPropertyFollowsShader) {
  auto veil = std::make_shared<Material>("Veil", ShaderKind::Gradient);
  veil->SetColor("_MainColor", {0.2f, 0.4f, 0.6f, 1});
  veil->SetColor({1, 0, 0, 1});  // "_Color" is not what a gradient draws with
  MeshRenderer& r = MakeRenderer("veil", veil);
  EXPECT_EQ(r.EffectiveColor(), glm::vec4(0.2f, 0.4f, 0.6f, 1));
  // The override goes into the property block under the name this shader draws with, so callers
  // need not know that name.
  r.SetOverrideColor({0, 0, 0, 1});
  EXPECT_TRUE(r.GetPropertyBlock().HasColor("_MainColor"));
  EXPECT_EQ(r.EffectiveColor(), glm::vec4(0, 0, 0, 1));
}

TEST(MaterialDefaults, ShaderKindsSeedTheirProperties) {
  Material water("Water", ShaderKind::Water);
  EXPECT_TRUE(water.HasColor("_DeepColor"));
  EXPECT_NE(water.Color(), glm::vec4(1.0f));  // water starts blue, not white
  Material sky("Sky", ShaderKind::Sky);
  EXPECT_TRUE(sky.HasColor("_TopColor"));
  EXPECT_TRUE(sky.HasColor("_BottomColor"));
  EXPECT_FLOAT_EQ(sky.GetFloat("_Alpha"), 1.0f);
  // Unknown names read as zero and are not created by reading.
  EXPECT_EQ(sky.GetColor("_Nope"), glm::vec4(0.0f));
  EXPECT_FALSE(sky.HasColor("_Nope"));
  // Changing the kind keeps what was set.
  sky.SetShader(ShaderKind::Water);
  EXPECT_TRUE(sky.HasColor("_TopColor"));
  // A change of shader seeds the new kind's properties as well, beside those already there.
  EXPECT_TRUE(sky.HasColor("_DeepColor"));
}

TEST(MaterialDefaults, BlendedMaterialsDrawAfterOpaqueOnes) {
  Material m("m");
  EXPECT_EQ(m.RenderQueue(), 2000);
  m.SetBlend(BlendMode::Transparent);
  // The queue follows the blend mode until one is set by hand; blended surfaces need what lies
  // behind them drawn first.
  EXPECT_EQ(m.RenderQueue(), 3000);
  m.SetRenderQueue(1000);
  // An explicit queue wins over the one from the blend mode, although the material is still
  // transparent.
  EXPECT_EQ(m.RenderQueue(), 1000);
}

TEST(MaterialLibraryTest, LoadAllIsOrderedByNameAndStaysInTheFolder) {
  // Created out of order so that sorting shows. The last two paths are a subfolder and a sibling
  // with the same prefix; a plain prefix match would return five materials instead of three.
  MaterialLibrary::GetOrCreate("Materials/ThemeColors/Color3");
  MaterialLibrary::GetOrCreate("Materials/ThemeColors/Color1");
  MaterialLibrary::GetOrCreate("Materials/ThemeColors/Color2");
  MaterialLibrary::GetOrCreate("Materials/ThemeColors/Old/Color0");
  MaterialLibrary::GetOrCreate("Materials/ThemeColorsExtra/Color9");
  const auto all = MaterialLibrary::LoadAll("Materials/ThemeColors");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->Name(), "Color1");
  EXPECT_EQ(all[1]->Name(), "Color2");
  EXPECT_EQ(all[2]->Name(), "Color3");
  // A trailing slash names the same folder.
  EXPECT_EQ(MaterialLibrary::LoadAll("Materials/ThemeColors/").size(), 3u);
  // Same object every time: recolouring it recolours its users.
  EXPECT_EQ(MaterialLibrary::GetOrCreate("Materials/ThemeColors/Color1"), all[0]);
}

TEST(MaterialLibraryTest, FindMissingLogsAndReturnsNull) {
  LogCapture log;
  EXPECT_EQ(MaterialLibrary::Find("Materials/Nope"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "MaterialLibrary: no material 'Materials/Nope'"));
}

TEST(MaterialLibraryTest, JsonLoadsGoodEntriesAndNamesTheBadOnes) {
  LogCapture log;
  // Two good entries and four bad ones, each with a different fault: an unknown shader, a
  // five-digit colour, an unknown blend mode and a value that is not an object. nlohmann::json
  // keeps keys sorted, so the bad entries stand ahead of the good ones.
  const auto doc = nlohmann::json::parse(R"({
    "Materials/ThemeColors/Color1": {"shader": "Lit", "colors": {"_Color": "#FF0078"}},
    "Materials/WaterMat": {"shader": "Water", "blend": "Transparent",
                           "colors": {"_Color": [0.1, 0.2, 0.3, 0.5], "_DeepColor": "0064FFCC"},
                           "floats": {"_Alpha": 0.5}},
    "Materials/Bad1": {"shader": "Glass"},
    "Materials/Bad2": {"colors": {"_Color": "#12345"}},
    "Materials/Bad3": {"blend": "Multiply"},
    "Materials/Bad4": 7
  })");
  // The result counts the entries loaded, and a bad entry does not keep the others from loading.
  EXPECT_EQ(MaterialLibrary::LoadFromJson(doc, "materials.json"), 2);
  auto c1 = MaterialLibrary::Find("Materials/ThemeColors/Color1");
  ASSERT_TRUE(c1);
  EXPECT_NEAR(c1->Color().r, 1.0f, 1e-6f);
  EXPECT_NEAR(c1->Color().g, 0.0f, 1e-6f);
  // The last hex pair, 78, is 120 of 255.
  EXPECT_NEAR(c1->Color().b, 120.0f / 255.0f, 1e-6f);
  auto water = MaterialLibrary::Find("Materials/WaterMat");
  ASSERT_TRUE(water);
  EXPECT_EQ(water->Shader(), ShaderKind::Water);
  EXPECT_EQ(water->Blend(), BlendMode::Transparent);
  // The leading # is optional, and a fourth pair is alpha: CC is 204, so 0.8.
  EXPECT_NEAR(water->GetColor("_DeepColor").a, 204.0f / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(water->GetFloat("_Alpha"), 0.5f);
  EXPECT_FALSE(MaterialLibrary::Has("Materials/Bad1"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "materials.json: material 'Materials/Bad1' has an unknown shader"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "materials.json: material 'Materials/Bad2' colour '_Color'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "materials.json: material 'Materials/Bad3' field 'blend'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "materials.json: material 'Materials/Bad4' is not an object"));
  // A root of the wrong type loads nothing and is reported by a log line and a count of 0.
  EXPECT_EQ(MaterialLibrary::LoadFromJson(nlohmann::json::array(), "x.json"), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "x.json: materials must be an object"));
}

}  // namespace
}  // namespace engine
