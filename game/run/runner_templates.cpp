#include "game/run/runner_templates.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/spline/spline_follower.h"
#include "game/core/game_layers.h"
#include "game/core/tags.h"
#include "game/run/character_visual.h"
#include "game/run/color_block.h"
#include "game/run/player_controller.h"
#include "game/run/spline_follower_helper.h"

namespace game {
namespace {

// Where the stack stands: just in front of the runner, on the road. The
// runner's body (radius 0.45) ends at 0.45 and the pieces (2 long) start at
// 0.5 in front of it, so the two never meet.
constexpr float kStackZ = 1.5f;
// The collector's box at scale 1: a little wider than the peeler it sits on.
constexpr glm::vec3 kCollectorSize{1.6f, 1.0f, 1.0f};

std::shared_ptr<engine::Material> Shared(const char* path, const glm::vec4& fallback,
                                         engine::ShaderKind kind = engine::ShaderKind::Lit) {
  // Authored colours win; otherwise the given one.
  const bool authored = engine::MaterialLibrary::Has(path);
  auto m = engine::MaterialLibrary::GetOrCreate(path, kind);
  if (!authored) m->SetColor(fallback);
  return m;
}

engine::ParticleSettings Burst(int count, float speed, float size, bool looping) {
  engine::ParticleSettings s;
  s.duration = looping ? 1.0f : 0.6f;
  s.looping = looping;
  s.max_particles = count * (looping ? 3 : 1);
  if (looping)
    s.rate_over_time = static_cast<float>(count);
  else
    s.bursts = {{0.0f, count}};
  s.start_lifetime = {0.3f, 0.6f};
  s.start_speed = {speed * 0.6f, speed};
  s.start_size = {size * 0.6f, size};
  s.shape = engine::ParticleShape::Sphere;
  s.shape_radius = 0.6f;
  return s;
}

void BuildRunner(engine::SceneObject& root, bool forklift) {
  GameLayers::SetUp();
  engine::World& w = root.GetWorld();
  root.SetTag(Tags::GetTagFor(Tags::GameTags::Player));
  root.SetLayer(GameLayers::Player);
  // The follower first, so it advances before the helper moves the body.
  root.AddComponent<engine::SplineFollower>();
  auto* follower = root.AddComponent<SplineFollowerHelper>();
  // A free body standing on the road: the follower carries it, and it falls
  // when the follower lets go (off a bridge). It never tips over.
  auto* body = root.AddComponent<engine::RigidBody>();
  body->SetKinematic(false);
  body->SetUseGravity(true);
  body->SetConstraints(engine::Freeze::Rotation);
  auto* col = root.AddComponent<engine::CapsuleCollider>();
  col->SetRadius(0.45f);
  col->SetHeight(1.8f);
  col->SetCenter({0.0f, 0.9f, 0.0f});

  auto skin = Shared("Materials/RunnerSkin", {0.98f, 0.86f, 0.74f, 1.0f});
  auto suit = Shared("Materials/RunnerSuit", {0.20f, 0.24f, 0.32f, 1.0f});
  auto peelerMat = Shared("Materials/RunnerPeeler", {0.95f, 0.95f, 0.95f, 1.0f});

  // The figure, a little behind the stack it pushes.
  auto& model = w.CreateObject("Model", &root.GetTransform());
  auto& torso = w.CreateObject("Torso", &model.GetTransform());
  torso.GetTransform().SetLocalPosition({0.0f, 1.05f, 0.0f});
  torso.GetTransform().SetLocalEulerAngles({15.0f, 0.0f, 0.0f});  // leaning into the push
  torso.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeCapsule(0.32f, 0.9f), suit);
  auto& head = w.CreateObject("Head", &model.GetTransform());
  head.GetTransform().SetLocalPosition({0.0f, 1.72f, 0.15f});
  head.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeSphere(0.26f), skin);
  std::vector<engine::Ref<engine::SceneObject>> legs;
  for (float side : {-0.15f, 0.15f}) {
    // A hip joint at the top of each leg, so the stride swings the leg.
    auto& hip = w.CreateObject(side < 0 ? "HipL" : "HipR", &model.GetTransform());
    hip.GetTransform().SetLocalPosition({side, 0.7f, 0.0f});
    auto& leg = w.CreateObject(side < 0 ? "LegL" : "LegR", &hip.GetTransform());
    leg.GetTransform().SetLocalPosition({0.0f, -0.35f, 0.0f});
    leg.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeCapsule(0.11f, 0.7f), suit);
    legs.emplace_back(&hip);
  }
  for (float side : {-0.3f, 0.3f}) {
    auto& arm = w.CreateObject(side < 0 ? "ArmL" : "ArmR", &model.GetTransform());
    arm.GetTransform().SetLocalPosition({side, 1.25f, 0.35f});
    arm.GetTransform().SetLocalEulerAngles({80.0f, 0.0f, 0.0f});  // reaching for the stack
    arm.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeCapsule(0.08f, 0.6f), skin);
  }

  // The stack's anchor on the road in front of the runner.
  auto& pieces = w.CreateObject("PiecesParent", &root.GetTransform());
  pieces.GetTransform().SetLocalPosition({0.0f, 0.02f, kStackZ});
  // One body carries every held piece: the pile moves with the runner as one
  // compound, meets the track's obstacles, and its bounce is for the eye only.
  auto* stackBody = pieces.AddComponent<engine::RigidBody>();
  stackBody->SetKinematic(true);
  stackBody->SetUseGravity(false);
  stackBody->SetReportsStaticContacts(true);
  stackBody->SetShapeScaleFixed(true);
  pieces.AddComponent<StackContacts>();

  // The peeler lifts blocks off the road; its x scale is the collecting width.
  auto& peeler = w.CreateObject(forklift ? "BlockPeelerForklift" : "BlockPeeler", &root.GetTransform());
  peeler.GetTransform().SetLocalPosition({0.0f, 0.05f, kStackZ - 1.1f});
  peeler.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeBox({kCollectorSize.x, 0.1f, 0.3f}), peelerMat);

  // The collector: the only runner collider that meets lying blocks.
  auto& collector = w.CreateObject("MainPiecesCollider", &root.GetTransform());
  collector.SetTag(root.Tag());
  collector.SetLayer(GameLayers::Collector);
  collector.GetTransform().SetLocalPosition({0.0f, 0.5f, kStackZ - 0.9f});
  auto* trigger = collector.AddComponent<engine::BoxCollider>(kCollectorSize);
  trigger->SetTrigger(true);

  auto effect = [&](const char* name, const glm::vec3& at, const engine::ParticleSettings& s) {
    auto& o = w.CreateObject(name, &root.GetTransform());
    o.GetTransform().SetLocalPosition(at);
    return o.AddComponent<engine::ParticleEffect>(s);
  };
  auto* colorFx = effect("ColorChangeFX", {0.0f, 1.0f, 0.0f}, Burst(30, 6.0f, 0.35f, false));
  auto* kickFx = effect("KickFX", {0.0f, 1.0f, kStackZ}, Burst(40, 9.0f, 0.45f, false));
  auto* speedFx = effect("SpeedFX", {0.0f, 1.0f, kStackZ + 1.0f}, Burst(20, 4.0f, 0.2f, true));

  auto* visual = root.AddComponent<CharacterVisual>();
  visual->m_CharacterModelParent = &model;
  visual->legs = legs;

  auto* pc = root.AddComponent<PlayerController>();
  pc->m_SplineFollower = follower;
  pc->PiecesParent = &pieces;
  pc->BlockPeelerObj = &peeler;
  pc->MainPiecesColliderObj = &collector;
  pc->ColorChangeFX = colorFx;
  pc->KickFX = kickFx;
  pc->SpeedFX = speedFx;
}

}  // namespace

void RegisterRunnerTemplates(engine::World& world) {
  world.RegisterTemplate("Prefabs/Player/Player", [](engine::SceneObject& root) { BuildRunner(root, false); });
  world.RegisterTemplate("Prefabs/Player/PlayerB", [](engine::SceneObject& root) { BuildRunner(root, true); });
}

}  // namespace game
