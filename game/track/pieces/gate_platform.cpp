/*
 * Builds platforms with a row of colour gates across the road. The configuration is read and
 * checked first into a small shape struct, and a recipe keeps that shape with the shared meshes
 * and materials until a platform is built. Building then hangs the gates under one row object,
 * whose MultiColorChanger collects the ColorChanger of each gate. The same reader also serves a
 * lookup of gate counts by platform name, so both paths accept and refuse the same values.
 */
#include "game/track/pieces/piece_parts.h"

#include <map>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/text_mesh.h"
#include "game/track/color_changer.h"
#include "game/track/track_templates.h"

namespace game::track_pieces {
namespace {

// A gate row: `gates` arches side by side across the road at `z`, each with
// its trigger, coloured bar, veil, burst and endless texts.
struct GateRowShape {
  int gates = 1;
  float z = 6.0f;
  float height = 4.5f;
};

// Only "gates" is required; the other two have defaults. The lower limit of 1 also protects the
// division of the road width in BuildGateRow. The caller must read the platform's shape first,
// since its length bounds gateZ.
GateRowShape ReadGateRow(const nlohmann::json& j, const std::string& where, float length) {
  GateRowShape g;
  g.gates = Config::Get<int>(j, kFile, "gates", where);
  g.z = Config::GetOr<float>(j, kFile, "gateZ", 6.0f, where);
  g.height = Config::GetOr<float>(j, kFile, "gateHeight", 4.5f, where);
  if (g.gates < 1 || g.gates > 4) throw ConfigError(kFile, where + ".gates", "must be 1 to 4");
  if (g.z < 0.0f || g.z > length) throw ConfigError(kFile, where + ".gateZ", "must lie on the platform");
  if (g.height <= 0.5f) throw ConfigError(kFile, where + ".gateHeight", "must be more than 0.5");
  return g;
}

// Made once per piece kind and copied as pointers, so the gates of all gate platforms share these
// meshes and the post material. The unit sizes in them are stretched by each object's scale.
struct GateLook {
  std::shared_ptr<engine::Mesh> bar, post, veil;
  std::shared_ptr<engine::Material> postMaterial, veilMaterial;
};

void BuildGateRow(engine::SceneObject& root, const GateRowShape& g, float width, const GateLook& look) {
  engine::World& world = root.GetWorld();
  auto& row = world.CreateObject("Gates", &root.GetTransform());
  row.GetTransform().SetLocalPosition({0.0f, 0.0f, g.z});
  auto* multi = row.AddComponent<MultiColorChanger>();
  // The gates split the road evenly with no space between their triggers. On a road 8 wide with 2
  // gates, each is 4 wide and the centres stand at x -2 and 2.
  const float gateWidth = width / static_cast<float>(g.gates);
  engine::ParticleSettings burst;
  burst.duration = 0.6f;
  // Matches the burst count below, so the whole burst fits under the particle limit.
  burst.max_particles = 24;
  burst.bursts = {{0.0f, 24}};
  burst.start_lifetime = {0.35f, 0.6f};
  burst.start_speed = {4.0f, 7.0f};
  burst.start_size = {0.25f, 0.45f};
  burst.shape = engine::ParticleShape::Sphere;
  burst.shape_radius = 0.5f;
  for (int i = 0; i < g.gates; ++i) {
    auto& gate = world.CreateObject("Gate" + std::to_string(i), &row.GetTransform());
    gate.GetTransform().SetLocalPosition({-width * 0.5f + (static_cast<float>(i) + 0.5f) * gateWidth, 0.0f, 0.0f});
    auto* trigger = gate.AddComponent<engine::BoxCollider>(glm::vec3(gateWidth, g.height, 1.0f));
    trigger->SetCenter({0.0f, g.height * 0.5f, 0.0f});
    trigger->SetTrigger(true);

    auto& bar = world.CreateObject("Body", &gate.GetTransform());
    bar.GetTransform().SetLocalPosition({0.0f, g.height, 0.0f});
    // Bar and posts use the same 0.2 inset: for a gate 4 wide the bar spans x -1.9 to 1.9 and the
    // posts are centred on its ends. Change both together, or the bar no longer meets the posts.
    bar.GetTransform().SetLocalScale({gateWidth - 0.2f, 1.0f, 1.0f});
    // The bar is created without a material; its renderer is handed to the gate's ColorChanger as
    // MainMR.
    auto* body = bar.AddComponent<engine::MeshRenderer>(look.bar, nullptr);
    for (const float side : {-0.5f, 0.5f}) {
      auto& post = world.CreateObject("Post", &gate.GetTransform());
      post.GetTransform().SetLocalPosition({side * (gateWidth - 0.2f), g.height * 0.5f, 0.0f});
      post.GetTransform().SetLocalScale({1.0f, g.height, 1.0f});
      post.AddComponent<engine::MeshRenderer>(look.post, look.postMaterial);
    }
    auto& veil = world.CreateObject("Veil", &gate.GetTransform());
    veil.GetTransform().SetLocalPosition({0.0f, g.height * 0.5f, 0.0f});
    veil.GetTransform().SetLocalScale({gateWidth - 0.3f, g.height, 1.0f});
    auto* veilMR = veil.AddComponent<engine::MeshRenderer>(look.veil, look.veilMaterial);
    // Each gate tints its own veil: its material copy is made with the row
    // (at start-up) rather than by the first colouring in play.
    veilMR->MaterialInstance();

    auto& fx = world.CreateObject("BurstFX", &gate.GetTransform());
    fx.GetTransform().SetLocalPosition({0.0f, g.height * 0.5f, 0.0f});
    auto* burstFx = fx.AddComponent<engine::ParticleEffect>(burst);

    auto& limit = world.CreateObject("EndlessText", &gate.GetTransform());
    // Heights follow the gate's own, so taller gates lift both texts: at the default 4.5 this one
    // is at 5.7 and the level text at 6.9.
    limit.GetTransform().SetLocalPosition({0.0f, g.height + 1.2f, 0.0f});
    auto* limitTxt = limit.AddComponent<engine::TextMesh>();
    limitTxt->SetFontSize(48.0f);
    auto& lv = world.CreateObject("EndlessLevelText", &gate.GetTransform());
    lv.GetTransform().SetLocalPosition({0.0f, g.height + 2.4f, 0.0f});
    auto* lvTxt = lv.AddComponent<engine::TextMesh>();
    lvTxt->SetFontSize(36.0f);

    auto* changer = gate.AddComponent<ColorChanger>();
    changer->MainMR = body;
    changer->GradientMR = veilMR;
    changer->BurstFX = burstFx;
    changer->endlessTxt = limitTxt;
    changer->endlessLvTxt = lvTxt;
    // Added from left to right, so an index in this list matches the number in the gate's name.
    multi->m_ColorChangers.emplace_back(changer);
  }
}

}  // namespace

PieceKind GatePlatformKind(int /*resolution*/) {
  // Gate platforms: a segment with a gate row across it.
  GateLook look;
  look.bar = engine::Mesh::MakeBox({1.0f, 0.5f, 0.5f});
  look.post = engine::Mesh::MakeBox({0.3f, 1.0f, 0.3f});
  look.veil = engine::Mesh::MakeQuad({1.0f, 1.0f});
  look.postMaterial = std::make_shared<engine::Material>("Gate post");
  look.postMaterial->SetColor({0.95f, 0.95f, 0.95f, 1.0f});
  look.veilMaterial = std::make_shared<engine::Material>("Gate veil", engine::ShaderKind::Gradient);
  look.veilMaterial->SetBlend(engine::BlendMode::Transparent);
  return {"gatePlatforms", [look](const nlohmann::json& value, const std::string& where) {
            PieceRecipe p;
            const PieceShape shape = ReadShape(value, where);
            const GateRowShape row = ReadGateRow(value, where, shape.length);
            p.shape = shape;
            p.lanes = ReadLanes(value, where);
            // Everything is captured by value because this runs when a platform is built, after
            // the reader has returned and its locals are gone. The road material passed in is not
            // needed by the gates.
            p.extra = [=](engine::SceneObject& root, const auto&) { BuildGateRow(root, row, shape.width, look); };
            return p;
          }};
}

}  // namespace game::track_pieces

namespace game {

using track_pieces::ForEachPiece;
using track_pieces::kFile;
using track_pieces::ReadGateRow;
using track_pieces::ReadShape;

// Loads the configuration again on each call and builds no objects. A bad shape or row throws
// ConfigError here just as it does when the recipe is read.
std::map<std::string, int> GateRowSizes() {
  const nlohmann::json j = Config::Load(kFile);
  std::map<std::string, int> sizes;
  ForEachPiece(j, "gatePlatforms", [&](const std::string& name, const nlohmann::json& value, const std::string& where) {
    sizes[name] = ReadGateRow(value, where, ReadShape(value, where).length).gates;
  });
  return sizes;
}

}  // namespace game
