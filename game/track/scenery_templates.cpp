/*
 * Builds clouds, rocks, palm islands and a lighthouse from primitive shapes and registers the
 * builders with the world by template name. Each builder tags the root, gets its materials from
 * the library by path and hangs the shapes below the root through Part. The moss, leaves, bands
 * and roof all take the "Materials/Zoning" entry, which gets no colour here, while the other
 * materials go through Colour with a default one.
 */
#include "game/track/scenery_templates.h"

#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/tags.h"
#include "game/track/cloud_creator.h"

namespace game {
namespace {

// The library is asked before GetOrCreate, because afterwards the path would exist either way. The
// colour is thus only a default: a material already there keeps its own, whatever is passed in.
std::shared_ptr<engine::Material> Colour(const std::string& path, const glm::vec4& c,
                                         engine::ShaderKind kind = engine::ShaderKind::Lit) {
  const bool authored = engine::MaterialLibrary::Has(path);
  auto m = engine::MaterialLibrary::GetOrCreate(path, kind);
  if (!authored) m->SetColor(c);
  return m;
}

// Position, size and angles are local to the parent, so a scaled parent stretches and spreads its
// parts as well. The part gets a renderer and no collider.
engine::SceneObject& Part(engine::SceneObject& parent, const char* name, engine::PrimitiveType shape,
                          const glm::vec3& at, const glm::vec3& size, const std::shared_ptr<engine::Material>& m,
                          const glm::vec3& euler = glm::vec3(0.0f)) {
  auto& o = parent.GetWorld().CreateObject(name, &parent.GetTransform());
  o.GetTransform().SetLocalPosition(at);
  o.GetTransform().SetLocalScale(size);
  o.GetTransform().SetLocalEulerAngles(euler);
  o.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(shape), m);
  return o;
}

void BuildCloud(engine::SceneObject& root, int kind) {
  root.SetTag(Tags::GetTagFor(Tags::GameTags::Misc));
  auto white = Colour("Materials/Cloud", {1.0f, 1.0f, 1.0f, 1.0f}, engine::ShaderKind::Unlit);
  // Set on each build, even for an authored material, since Colour leaves only the colour of such
  // a material alone.
  white->SetBlend(engine::BlendMode::Transparent);
  // The root's scale is the creator's (it grows the cloud in); the shape
  // lives in the puffs.
  auto& puffs = root.GetWorld().CreateObject("Puffs", &root.GetTransform());
  // The puffs are laid out in shares of this size: Puff3 at 0.42 sits 5.88 to the side in the
  // 14-wide cloud and 8.4 in the 20-wide one.
  puffs.GetTransform().SetLocalScale({kind == 1 ? 14.0f : 20.0f, 6.0f, 8.0f});
  Part(puffs, "Puff1", engine::PrimitiveType::Sphere, {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), white);
  Part(puffs, "Puff2", engine::PrimitiveType::Sphere, {-0.4f, -0.15f, 0.1f}, {0.7f, 0.6f, 0.7f}, white);
  Part(puffs, "Puff3", engine::PrimitiveType::Sphere, {0.42f, -0.1f, -0.1f}, {0.75f, 0.7f, 0.7f}, white);
  // The wider cloud gets one more puff on top.
  if (kind == 2) Part(puffs, "Puff4", engine::PrimitiveType::Sphere, {0.1f, 0.3f, 0.0f}, {0.6f, 0.6f, 0.6f}, white);
  // Added last, so the puffs already exist when the component is created.
  root.AddComponent<Cloud>();
}

void BuildRock(engine::SceneObject& root) {
  root.SetTag(Tags::GetTagFor(Tags::GameTags::Misc));
  // Taken straight from the library, because Colour would give it a fixed colour if the path were
  // new.
  auto zone = engine::MaterialLibrary::GetOrCreate("Materials/Zoning", engine::ShaderKind::Lit);
  auto stone = Colour("Materials/Scenery/Stone", {0.55f, 0.55f, 0.6f, 1.0f});
  Part(root, "Rock", engine::PrimitiveType::Sphere, {0.0f, 0.0f, 0.0f}, {6.0f, 4.0f, 5.0f}, stone, {10.0f, 0.0f, 5.0f});
  Part(root, "RockSmall", engine::PrimitiveType::Sphere, {3.0f, -0.5f, 2.0f}, {3.0f, 2.0f, 2.5f}, stone);
  Part(root, "Moss", engine::PrimitiveType::Sphere, {-0.5f, 1.6f, 0.0f}, {3.5f, 1.2f, 3.0f}, zone);
}

void BuildPalmIsland(engine::SceneObject& root) {
  root.SetTag(Tags::GetTagFor(Tags::GameTags::Misc));
  auto zone = engine::MaterialLibrary::GetOrCreate("Materials/Zoning", engine::ShaderKind::Lit);
  auto sand = Colour("Materials/Scenery/Sand", {0.96f, 0.87f, 0.62f, 1.0f});
  auto bark = Colour("Materials/Scenery/Bark", {0.55f, 0.38f, 0.22f, 1.0f});
  Part(root, "Sand", engine::PrimitiveType::Cylinder, {0.0f, 0.0f, 0.0f}, {9.0f, 0.8f, 9.0f}, sand);
  // The trunk leans 8 degrees toward +x, so its top lies to the side of its centre at 0.6; the
  // leaves are centred at 1.0 to meet it.
  Part(root, "Trunk", engine::PrimitiveType::Cylinder, {0.6f, 3.5f, 0.0f}, {0.6f, 3.0f, 0.6f}, bark, {0.0f, 0.0f, -8.0f});
  // The four leaves share one centre and one tilt and differ only in heading: 45, 135, 225 and 315
  // degrees.
  for (int i = 0; i < 4; ++i)
    Part(root, "Leaf", engine::PrimitiveType::Box, {1.0f, 6.6f, 0.0f}, {0.6f, 0.15f, 4.0f}, zone,
         {-20.0f, 45.0f + 90.0f * static_cast<float>(i), 0.0f});
}

void BuildLighthouse(engine::SceneObject& root) {
  root.SetTag(Tags::GetTagFor(Tags::GameTags::Misc));
  auto zone = engine::MaterialLibrary::GetOrCreate("Materials/Zoning", engine::ShaderKind::Lit);
  auto white = Colour("Materials/Scenery/Paint", {0.96f, 0.96f, 0.94f, 1.0f});
  auto lamp = Colour("Materials/Scenery/Lamp", {1.0f, 0.9f, 0.45f, 1.0f}, engine::ShaderKind::Unlit);
  auto stone = Colour("Materials/Scenery/Stone", {0.55f, 0.55f, 0.6f, 1.0f});
  Part(root, "Base", engine::PrimitiveType::Sphere, {0.0f, 0.0f, 0.0f}, {7.0f, 3.0f, 7.0f}, stone);
  // The bands sit at heights 2, 4, 6 and 8 and narrow from 2.2 to 2.05, 1.9 and 1.75, with white
  // and zone colour taking turns. The lamp and roof heights below are fixed numbers, so another
  // band count means moving them too.
  for (int i = 0; i < 4; ++i)
    Part(root, "Band", engine::PrimitiveType::Cylinder, {0.0f, 2.0f + 2.0f * static_cast<float>(i), 0.0f},
         {2.2f - 0.15f * static_cast<float>(i), 1.0f, 2.2f - 0.15f * static_cast<float>(i)}, i % 2 == 0 ? white : zone);
  Part(root, "Lamp", engine::PrimitiveType::Sphere, {0.0f, 10.6f, 0.0f}, {1.6f, 1.6f, 1.6f}, lamp);
  Part(root, "Roof", engine::PrimitiveType::Cylinder, {0.0f, 11.6f, 0.0f}, {1.2f, 0.4f, 1.2f}, zone);
}

}  // namespace

// Both clouds share a builder and differ in the kind bound here. The names are lookup keys, so
// renaming one means changing whoever asks for it.
void RegisterSceneryTemplates(engine::World& world) {
  world.RegisterTemplate("Prefabs/Misc/Cloud_1", [](engine::SceneObject& root) { BuildCloud(root, 1); });
  world.RegisterTemplate("Prefabs/Misc/Cloud_2", [](engine::SceneObject& root) { BuildCloud(root, 2); });
  world.RegisterTemplate("Prefabs/Scenery/Rock", BuildRock);
  world.RegisterTemplate("Prefabs/Scenery/PalmIsland", BuildPalmIsland);
  world.RegisterTemplate("Prefabs/Scenery/Lighthouse", BuildLighthouse);
}

}  // namespace game
