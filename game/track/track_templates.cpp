#include "game/track/track_templates.h"

#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/spline/road_mesh.h"
#include "engine/spline/spline_path.h"
#include "game/core/config.h"
#include "game/core/kesto_utilities.h"
#include "game/core/tags.h"
#include "game/run/spline_helper.h"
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
    auto road = std::make_shared<engine::Material>("Road " + name);
    road->SetColor(shape.color);
    world.RegisterTemplate("Prefabs/Platforms/" + name, [shape, resolution, road, envTag](engine::SceneObject& root) {
      root.SetTag(envTag);
      engine::SceneObject& path = BuildPath(root, shape, resolution, road);
      root.AddComponent<PlatformV2>()->mainSpline = path.GetComponent<SplineHelper>();
    });
  }

  const auto fin = Config::Get<nlohmann::json>(j, kFile, "finish");
  const PieceShape shape = ReadShape(fin, "finish");
  const int arrows = Config::GetOr<int>(fin, kFile, "arrows", 5, "finish");
  const float line_z = Config::GetOr<float>(fin, kFile, "lineZ", 4.0f, "finish");
  if (arrows < 0) throw ConfigError(kFile, "finish.arrows", "must not be negative");
  if (line_z < 0.0f || line_z > shape.length) throw ConfigError(kFile, "finish.lineZ", "must lie on the block");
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
    auto* line = root.AddComponent<engine::BoxCollider>();
    line->SetTrigger(true);
    line->SetSize({shape.width, 12.0f, 1.0f});
    line->SetCenter({0.0f, 6.0f, line_z});
    auto& arrows_parent = root.GetWorld().CreateObject("Arrows", &root.GetTransform());
    for (int i = 0; i < arrows; ++i) {
      auto& a = root.GetWorld().CreateObject("Arrow" + std::to_string(i), &arrows_parent.GetTransform());
      a.GetTransform().SetLocalPosition({0.0f, 0.03f, line_z + 2.0f + 2.0f * static_cast<float>(i)});
      a.AddComponent<engine::MeshRenderer>(arrow_mesh, arrow_material);
    }
    auto* block = root.AddComponent<FinishBlock>();
    block->mainSpline = path.GetComponent<SplineHelper>();
    block->ArrowsParent = &arrows_parent;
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
