#include "game/track/track_templates.h"

#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/text_mesh.h"
#include "engine/spline/road_mesh.h"
#include "engine/spline/spline_path.h"
#include "game/core/config.h"
#include "game/core/kesto_utilities.h"
#include "game/core/tags.h"
#include "game/run/spline_helper.h"
#include "game/track/color_changer.h"
#include "game/track/color_lane_generator.h"
#include "game/run/obstacle.h"
#include "game/track/finish_block.h"
#include "game/track/platform_v2.h"
#include "game/track/road_surface.h"

namespace game {
namespace {

constexpr const char* kFile = "track_pieces";

struct PieceShape {
  float length = 30.0f;
  float width = 12.0f;
  glm::vec4 color{0.9f, 0.9f, 0.9f, 1.0f};
};

PieceShape ReadShape(const nlohmann::json& j, const std::string& where) {
  PieceShape s;
  s.length = Config::Get<float>(j, kFile, "length", where);
  s.width = Config::Get<float>(j, kFile, "width", where);
  if (s.length <= 1.0f) throw ConfigError(kFile, where + ".length", "must be more than 1");
  if (s.width <= 0.0f) throw ConfigError(kFile, where + ".width", "must be positive");
  s.color = KESTO_Utilities::hexToColor(Config::GetOr<std::string>(j, kFile, "color", "#E6E6E6", where));
  return s;
}

// The path object below a platform: a straight path along local +z whose
// width is the road's, its road ribbon, and the floor collider built from it.
engine::SceneObject& BuildPath(engine::SceneObject& root, const PieceShape& shape, int resolution,
                               const std::shared_ptr<engine::Material>& road) {
  engine::SceneObject& path = root.GetWorld().CreateObject("Path", &root.GetTransform());
  path.SetTag(root.Tag());
  auto* spline = path.AddComponent<engine::SplinePath>();
  const glm::vec3 handle(0.0f, 0.0f, shape.length / 3.0f);
  spline->SetPoints({engine::SplinePoint::Smooth({0, 0, 0}, handle, {0, 1, 0}, shape.width),
                     engine::SplinePoint::Smooth({0, 0, shape.length}, handle, {0, 1, 0}, shape.width)},
                    engine::SplineSpace::Local);
  path.AddComponent<SplineHelper>()->spline = spline;
  auto* mesh = path.AddComponent<engine::RoadMesh>();
  mesh->SetPath(spline);
  mesh->SetResolution(resolution);
  path.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(road);
  path.AddComponent<engine::MeshCollider>();
  path.AddComponent<RoadSurface>();
  return path;
}

// The lane component's template settings of one piece ("lanes"); a piece
// without the key carries no lanes.
struct LaneSettings {
  bool present = false;
  bool autoAdjustLength = false;
  bool ignorePadding = false;
  bool ignoreRotation = false;
  bool singleLaneMiddleOnly = false;
  bool forcePlatform = false;
  PlatformType forcedPlatformType = PlatformType::Default;
  bool forceHeight = false;
  ColorBlockHeight forcedTileHeight = ColorBlockHeight::Default;
  bool coinsPerTile = false;
  int horizontalCoins = 0;
  int verticalCoins = 0;
  // Marker points (x, z) for blocks laid on fixed places (big blocks).
  std::vector<glm::vec2> markers;
};

LaneSettings ReadLanes(const nlohmann::json& piece, const std::string& where) {
  LaneSettings l;
  if (!piece.contains("lanes")) return l;
  const auto& j = piece["lanes"];
  const std::string w = where + ".lanes";
  if (!j.is_object()) throw ConfigError(kFile, w, "must be an object");
  l.present = true;
  l.autoAdjustLength = Config::GetOr<bool>(j, kFile, "autoAdjustLength", false, w);
  l.ignorePadding = Config::GetOr<bool>(j, kFile, "ignorePadding", false, w);
  l.ignoreRotation = Config::GetOr<bool>(j, kFile, "ignoreRotation", false, w);
  l.singleLaneMiddleOnly = Config::GetOr<bool>(j, kFile, "singleLaneMiddleOnly", false, w);
  if (j.contains("forcePlatform")) {
    const auto name = Config::Get<std::string>(j, kFile, "forcePlatform", w);
    if (!PlatformTypeFromName(name, l.forcedPlatformType))
      throw ConfigError(kFile, w + ".forcePlatform", "names no platform kind \"" + name + "\"");
    l.forcePlatform = true;
  }
  if (j.contains("forceHeight")) {
    const auto h = Config::Get<std::string>(j, kFile, "forceHeight", w);
    if (h == "Large") {
      l.forcedTileHeight = ColorBlockHeight::Large;
    } else if (h != "Default") {
      throw ConfigError(kFile, w + ".forceHeight", "must be \"Default\" or \"Large\"");
    }
    l.forceHeight = true;
  }
  if (j.contains("coinsPerTile")) {
    const auto c = Config::Get<std::vector<int>>(j, kFile, "coinsPerTile", w);
    if (c.size() != 2 || c[0] < 0 || c[1] < 0)
      throw ConfigError(kFile, w + ".coinsPerTile", "must be two counts [across, up], none negative");
    l.coinsPerTile = true;
    l.horizontalCoins = c[0];
    l.verticalCoins = c[1];
  }
  if (j.contains("markers")) {
    const auto points = Config::Get<std::vector<std::vector<float>>>(j, kFile, "markers", w);
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (points[i].size() != 2)
        throw ConfigError(kFile, w + ".markers[" + std::to_string(i) + "]", "must be a point [x, z]");
      l.markers.emplace_back(points[i][0], points[i][1]);
    }
    if (l.markers.empty()) throw ConfigError(kFile, w + ".markers", "must list at least one point");
  }
  return l;
}

void AddLanes(engine::SceneObject& root, const LaneSettings& l) {
  if (!l.present) return;
  auto* lanes = root.AddComponent<ColorLaneGenerator>();
  lanes->AutoAdjustLength = l.autoAdjustLength;
  lanes->IgnorePadding = l.ignorePadding;
  lanes->IgnoreRotation = l.ignoreRotation;
  lanes->SingleLaneMiddleOnly = l.singleLaneMiddleOnly;
  lanes->ForcePlatform = l.forcePlatform;
  lanes->ForcedPlatformType = l.forcedPlatformType;
  lanes->ForceHeight = l.forceHeight;
  lanes->ForcedTileHeight = l.forcedTileHeight;
  lanes->InitCoinsPerTile = l.coinsPerTile;
  lanes->HorizontalCoins = l.horizontalCoins;
  lanes->VerticalCoins = l.verticalCoins;
  if (!l.markers.empty()) {
    auto& parent = root.GetWorld().CreateObject("BlockMarkers", &root.GetTransform());
    for (std::size_t i = 0; i < l.markers.size(); ++i) {
      auto& m = root.GetWorld().CreateObject("Marker" + std::to_string(i), &parent.GetTransform());
      m.GetTransform().SetLocalPosition({l.markers[i].x, 0.0f, l.markers[i].y});
    }
    lanes->CustomPositionsParent = &parent;
  }
}

// A gate row: `gates` arches side by side across the road at `z`, each with
// its trigger, coloured bar, veil, burst and endless texts.
struct GateRowShape {
  int gates = 1;
  float z = 6.0f;
  float height = 4.5f;
};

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

struct GateLook {
  std::shared_ptr<engine::Mesh> bar, post, veil;
  std::shared_ptr<engine::Material> postMaterial, veilMaterial;
};

void BuildGateRow(engine::SceneObject& root, const GateRowShape& g, float width, const GateLook& look) {
  engine::World& world = root.GetWorld();
  auto& row = world.CreateObject("Gates", &root.GetTransform());
  row.GetTransform().SetLocalPosition({0.0f, 0.0f, g.z});
  auto* multi = row.AddComponent<MultiColorChanger>();
  const float gateWidth = width / static_cast<float>(g.gates);
  engine::ParticleSettings burst;
  burst.duration = 0.6f;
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
    bar.GetTransform().SetLocalScale({gateWidth - 0.2f, 1.0f, 1.0f});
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

    auto& fx = world.CreateObject("BurstFX", &gate.GetTransform());
    fx.GetTransform().SetLocalPosition({0.0f, g.height * 0.5f, 0.0f});
    auto* burstFx = fx.AddComponent<engine::ParticleEffect>(burst);

    auto& limit = world.CreateObject("EndlessText", &gate.GetTransform());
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
    multi->m_ColorChangers.emplace_back(changer);
  }
}

}  // namespace

void RegisterTrackTemplates(engine::World& world) {
  const nlohmann::json j = Config::Load(kFile);
  const int resolution = Config::GetOr<int>(j, kFile, "roadResolution", 4);
  if (resolution < 1) throw ConfigError(kFile, "roadResolution", "must be at least 1");
  const auto segments = Config::Get<nlohmann::json>(j, kFile, "segments");
  if (!segments.is_object() || segments.empty()) throw ConfigError(kFile, "segments", "must name at least one piece");
  const std::string envTag = Tags::GetTagFor(Tags::GameTags::EnvBlock);

  for (auto& [name, value] : segments.items()) {
    const PieceShape shape = ReadShape(value, "segments." + name);
    const LaneSettings lanes = ReadLanes(value, "segments." + name);
    // Every segment's road shares the main path material, so one colour
    // change recolours the whole track.
    auto road = engine::MaterialLibrary::GetOrCreate("Materials/MainPath");
    if (!road->HasColor("_Color")) road->SetColor(shape.color);
    world.RegisterTemplate("Prefabs/Platforms/" + name,
                           [shape, resolution, road, envTag, lanes](engine::SceneObject& root) {
                             root.SetTag(envTag);
                             engine::SceneObject& path = BuildPath(root, shape, resolution, road);
                             root.AddComponent<PlatformV2>()->mainSpline = path.GetComponent<SplineHelper>();
                             AddLanes(root, lanes);
                           });
  }

  // Gate platforms: a segment with a gate row across it.
  if (j.contains("gatePlatforms")) {
    const auto& gates = j["gatePlatforms"];
    if (!gates.is_object()) throw ConfigError(kFile, "gatePlatforms", "must be an object");
    GateLook look;
    look.bar = engine::Mesh::MakeBox({1.0f, 0.5f, 0.5f});
    look.post = engine::Mesh::MakeBox({0.3f, 1.0f, 0.3f});
    look.veil = engine::Mesh::MakeQuad({1.0f, 1.0f});
    look.postMaterial = std::make_shared<engine::Material>("Gate post");
    look.postMaterial->SetColor({0.95f, 0.95f, 0.95f, 1.0f});
    look.veilMaterial = std::make_shared<engine::Material>("Gate veil", engine::ShaderKind::Gradient);
    look.veilMaterial->SetBlend(engine::BlendMode::Transparent);
    for (auto& [name, value] : gates.items()) {
      const std::string where = "gatePlatforms." + name;
      const PieceShape shape = ReadShape(value, where);
      const GateRowShape row = ReadGateRow(value, where, shape.length);
      const LaneSettings lanes = ReadLanes(value, where);
      auto road = engine::MaterialLibrary::GetOrCreate("Materials/MainPath");
      if (!road->HasColor("_Color")) road->SetColor(shape.color);
      world.RegisterTemplate("Prefabs/Platforms/" + name,
                             [shape, row, resolution, road, envTag, lanes, look](engine::SceneObject& root) {
                               root.SetTag(envTag);
                               engine::SceneObject& path = BuildPath(root, shape, resolution, road);
                               root.AddComponent<PlatformV2>()->mainSpline = path.GetComponent<SplineHelper>();
                               AddLanes(root, lanes);
                               BuildGateRow(root, row, shape.width, look);
                             });
    }
  }

  const auto fin = Config::Get<nlohmann::json>(j, kFile, "finish");
  const PieceShape shape = ReadShape(fin, "finish");
  const int arrows = Config::GetOr<int>(fin, kFile, "arrows", 5, "finish");
  const float line_z = Config::GetOr<float>(fin, kFile, "lineZ", 4.0f, "finish");
  if (arrows < 0) throw ConfigError(kFile, "finish.arrows", "must not be negative");
  if (line_z < 0.0f || line_z > shape.length) throw ConfigError(kFile, "finish.lineZ", "must lie on the block");
  // Where the end game starts: a trigger across the road before the line.
  const float end_game_z = Config::GetOr<float>(fin, kFile, "endGameZ", 0.5f, "finish");
  if (end_game_z < 0.0f || end_game_z >= line_z) throw ConfigError(kFile, "finish.endGameZ", "must lie before lineZ");
  auto road = std::make_shared<engine::Material>("Road finish");
  road->SetColor(shape.color);
  auto arrow_material = std::make_shared<engine::Material>("Finish arrow", engine::ShaderKind::Unlit);
  arrow_material->SetColor({1.0f, 1.0f, 1.0f, FinishBlock::kDimAlpha});
  arrow_material->SetBlend(engine::BlendMode::Transparent);
  auto arrow_mesh = engine::Mesh::MakeBox({2.0f, 0.05f, 1.2f});
  world.RegisterTemplate("Prefabs/Platforms/PlatformFinish", [=](engine::SceneObject& root) {
    root.SetTag(envTag);
    engine::SceneObject& path = BuildPath(root, shape, resolution, road);
    // The finish line: a trigger across the whole road, tall enough for any stack.
    // Deep enough that a fast runner cannot step over it between two
    // physics steps.
    auto* line = root.AddComponent<engine::BoxCollider>();
    line->SetTrigger(true);
    line->SetSize({shape.width, 12.0f, 4.0f});
    line->SetCenter({0.0f, 6.0f, line_z + 2.0f});
    auto& arrows_parent = root.GetWorld().CreateObject("Arrows", &root.GetTransform());
    for (int i = 0; i < arrows; ++i) {
      auto& a = root.GetWorld().CreateObject("Arrow" + std::to_string(i), &arrows_parent.GetTransform());
      a.GetTransform().SetLocalPosition({0.0f, 0.03f, line_z + 2.0f + 2.0f * static_cast<float>(i)});
      a.AddComponent<engine::MeshRenderer>(arrow_mesh, arrow_material);
    }
    auto* block = root.AddComponent<FinishBlock>();
    block->mainSpline = path.GetComponent<SplineHelper>();
    block->ArrowsParent = &arrows_parent;
    auto& end_game = root.GetWorld().CreateObject("EndGameInit", &root.GetTransform());
    auto* end_trigger = end_game.AddComponent<engine::BoxCollider>();
    end_trigger->SetTrigger(true);
    end_trigger->SetSize({shape.width, 12.0f, 1.0f});
    end_trigger->SetCenter({0.0f, 6.0f, end_game_z});
    end_game.AddComponent<EndGameInit>();
    auto& confetti = root.GetWorld().CreateObject("Confetti", &root.GetTransform());
    auto* trigger = confetti.AddComponent<engine::BoxCollider>();
    trigger->SetTrigger(true);
    trigger->SetSize({shape.width, 12.0f, 1.0f});
    trigger->SetCenter({0.0f, 6.0f, line_z});
    auto& left = root.GetWorld().CreateObject("LeftFX", &confetti.GetTransform());
    left.GetTransform().SetLocalPosition({-shape.width * 0.5f, 0.5f, line_z});
    auto& right = root.GetWorld().CreateObject("RightFX", &confetti.GetTransform());
    right.GetTransform().SetLocalPosition({shape.width * 0.5f, 0.5f, line_z});
    auto* c = confetti.AddComponent<FinishLineConfetti>();
    c->LeftFX = left.AddComponent<engine::ParticleEffect>();
    c->RightFX = right.AddComponent<engine::ParticleEffect>();
  });
}

}  // namespace game
