#include "game/track/pieces/piece_parts.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/core/spline_helper.h"
#include "game/core/tags.h"
#include "game/run/obstacle.h"
#include "game/track/finish_block.h"

namespace game::track_pieces {
namespace {

// Depth of the finish line's trigger along the road.
constexpr float kFinishLineDepth = 4.0f;
// Every trigger of the block stands on the road and is this tall, for any
// stack the runner carries.
constexpr float kTriggerHeight = 12.0f;
// Depths along the road of the end game's and the confetti's triggers.
constexpr float kEndGameTriggerDepth = 1.0f;
constexpr float kConfettiTriggerDepth = 1.0f;
// Road between the finish line's trigger and the confetti's.
constexpr float kConfettiAfterLine = 2.0f;

// One burst of confetti thrown up, falling back under gravity.
engine::ParticleSettings ConfettiBurst(const glm::vec4& colour) {
  engine::ParticleSettings s;
  s.duration = 2.5f;
  s.max_particles = 80;
  s.start_lifetime = {1.6f, 2.4f};
  s.start_speed = {9.0f, 15.0f};
  s.start_size = {0.18f, 0.32f};
  s.start_color = colour;
  s.end_color_factor = {1.0f, 1.0f, 1.0f, 0.2f};
  s.gravity_modifier = 0.8f;
  s.bursts = {{0.0f, 60}};
  s.shape = engine::ParticleShape::Cone;
  s.shape_radius = 0.4f;
  s.shape_angle = 30.0f;
  return s;
}

}  // namespace

void RegisterFinishPlatform(engine::World& world, const nlohmann::json& j, int resolution) {
  const std::string envTag = Tags::GetTagFor(Tags::GameTags::EnvBlock);
  const auto fin = Config::Get<nlohmann::json>(j, kFile, "finish");
  const PieceShape shape = ReadShape(fin, "finish");
  const int arrows = Config::GetOrIn<int>(fin, kFile, "arrows", 5, 0, 64, "finish");
  const float line_z = Config::GetOr<float>(fin, kFile, "lineZ", 4.0f, "finish");
  if (arrows < 0) throw ConfigError(kFile, "finish.arrows", "must not be negative");
  if (line_z < 0.0f || line_z > shape.length) throw ConfigError(kFile, "finish.lineZ", "must lie on the block");
  // Where the end game starts: a trigger across the road before the line.
  const float end_game_z = Config::GetOr<float>(fin, kFile, "endGameZ", 0.5f, "finish");
  if (end_game_z < 0.0f || end_game_z >= line_z) throw ConfigError(kFile, "finish.endGameZ", "must lie before lineZ");
  const float confetti_z = line_z + kFinishLineDepth + kConfettiAfterLine;
  if (confetti_z + kConfettiTriggerDepth * 0.5f > shape.length)
    throw ConfigError(kFile, "finish.lineZ", "leaves no room for the confetti trigger after the line");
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
    line->SetSize({shape.width, kTriggerHeight, kFinishLineDepth});
    line->SetCenter({0.0f, kTriggerHeight * 0.5f, line_z + kFinishLineDepth * 0.5f});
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
    end_trigger->SetSize({shape.width, kTriggerHeight, kEndGameTriggerDepth});
    end_trigger->SetCenter({0.0f, kTriggerHeight * 0.5f, end_game_z});
    end_game.AddComponent<EndGameInit>();
    // The confetti's own trigger stands past the finish line's: crossing
    // the line stops the confetti, so it must be played after that.
    auto& confetti = root.GetWorld().CreateObject("Confetti", &root.GetTransform());
    auto* trigger = confetti.AddComponent<engine::BoxCollider>();
    trigger->SetTrigger(true);
    trigger->SetSize({shape.width, kTriggerHeight, kConfettiTriggerDepth});
    trigger->SetCenter({0.0f, kTriggerHeight * 0.5f, confetti_z});
    auto* c = confetti.AddComponent<FinishLineConfetti>();
    for (const float side : {-1.0f, 1.0f}) {
      auto& fx = root.GetWorld().CreateObject(side < 0.0f ? "LeftFX" : "RightFX", &confetti.GetTransform());
      fx.GetTransform().SetLocalPosition({side * shape.width * 0.5f, 0.5f, confetti_z});
      // Up and in over the road.
      const glm::vec3 up = glm::normalize(glm::vec3(-side * 0.45f, 1.0f, 0.2f));
      const glm::vec3 z(0.0f, 0.0f, 1.0f);
      fx.GetTransform().SetLocalRotation(glm::angleAxis(std::acos(glm::dot(z, up)), glm::normalize(glm::cross(z, up))));
      auto* effect = fx.AddComponent<engine::ParticleEffect>(
          ConfettiBurst(side < 0.0f ? glm::vec4(1.0f, 0.55f, 0.2f, 1.0f) : glm::vec4(0.3f, 0.7f, 1.0f, 1.0f)));
      (side < 0.0f ? c->LeftFX : c->RightFX) = effect;
    }
  });
}

}  // namespace game::track_pieces
