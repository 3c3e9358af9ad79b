#include "game/run/runner_templates.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/spline/spline_follower.h"
#include "game/core/constants.h"
#include "game/core/game_layers.h"
#include "game/core/tags.h"
#include "engine/render/trail_renderer.h"
#include "game/run/block_peeler.h"
#include "game/run/block_peeler_forklift.h"
#include "game/run/character_models.h"
#include "game/run/character_visual.h"
#include "game/run/floater.h"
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
// How high the fork holds the stack while the player lets go.
constexpr float kForkLift = 0.45f;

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

engine::TrailRenderer* PeelerTrail(engine::SceneObject& at) {
  auto* trail = at.AddComponent<engine::TrailRenderer>();
  trail->time = 0.35f;
  trail->start_width = 1.4f;
  trail->end_width = 0.2f;
  return trail;
}

// The scraper (a blade with a front lip and a back plate) or the fork (two
// tines under a crossbar), each in the run's colour.
void BuildPeeler(engine::SceneObject& peeler, bool forklift, engine::SceneObject* holder,
                 const std::shared_ptr<engine::Material>& mat) {
  engine::World& w = peeler.GetWorld();
  auto part = [&](const char* name, const glm::vec3& at, const glm::vec3& size) {
    auto& o = w.CreateObject(name, &peeler.GetTransform());
    o.GetTransform().SetLocalPosition(at);
    return o.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeBox(size), mat);
  };
  auto* fx = peeler.AddComponent<engine::ParticleEffect>(Burst(16, 3.0f, 0.25f, true));
  if (forklift) {
    auto* fork = peeler.AddComponent<BlockPeelerForklift>();
    fork->StackHolderParent = holder;
    fork->MainMR = peeler.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeBox({kCollectorSize.x, 0.12f, 0.2f}), mat);
    for (float side : {-0.45f, 0.45f}) part(side < 0 ? "TineL" : "TineR", {side, -0.02f, 0.6f}, {0.16f, 0.06f, 1.2f});
    fork->FX = fx;
    // The holder's rest height is read when the fork is created.
    return;
  }
  auto* main = peeler.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeBox({kCollectorSize.x, 0.1f, 0.3f}), mat);
  auto* front = part("Front", {0.0f, 0.02f, 0.2f}, {kCollectorSize.x, 0.04f, 0.12f});
  auto* back = part("Back", {0.0f, 0.18f, -0.14f}, {kCollectorSize.x, 0.34f, 0.06f});
  auto* body = peeler.AddComponent<engine::RigidBody>();
  body->SetKinematic(true);
  body->SetUseGravity(false);
  body->SetMass(2.0f);
  // The water's drag pulls at the blade's corners; a light, thin blade
  // would spin up on it, so the spin is braked as well.
  body->SetAngularDrag(3.0f);
  peeler.SetLayer(GameLayers::LoosePiece);
  auto* col = peeler.AddComponent<engine::BoxCollider>(glm::vec3(kCollectorSize.x, 0.3f, 0.4f));
  col->SetTrigger(true);
  auto* floater = peeler.AddComponent<Floater>();
  floater->MR = main;
  floater->RB = body;
  floater->ImmersionControl = 0.5f;
  auto& comboObj = w.CreateObject("ComboScoreFX", &peeler.GetTransform());
  comboObj.GetTransform().SetLocalPosition({0.0f, 0.5f, 0.3f});
  auto* combo = comboObj.AddComponent<engine::ParticleEffect>(Burst(10, 5.0f, 0.3f, false));
  comboObj.SetActive(false);
  auto* p = peeler.AddComponent<BlockPeeler>();
  p->MainMR = main;
  p->FrontMR = front;
  p->BackMR = back;
  p->Trail = PeelerTrail(peeler);
  p->FX = fx;
  p->m_ComboScoreFX = combo;
  p->m_Rb = body;
  p->m_Collider = col;
  p->m_Floater = floater;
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

  auto peelerMat = Shared("Materials/RunnerPeeler", {0.95f, 0.95f, 0.95f, 1.0f});

  // The character model hangs below this, a little behind the stack it
  // pushes; CharacterVisual puts the chosen one there.
  auto& model = w.CreateObject("Model", &root.GetTransform());

  // The stack's anchor on the road in front of the runner. The fork of
  // "PlayerB" carries it on a holder that it lifts while the player lets go.
  engine::Transform* stackParent = &root.GetTransform();
  engine::SceneObject* holder = nullptr;
  if (forklift) {
    holder = &w.CreateObject("StackHolder", &root.GetTransform());
    holder->GetTransform().SetLocalPosition({0.0f, kForkLift, 0.0f});
    stackParent = &holder->GetTransform();
  }
  auto& pieces = w.CreateObject("PiecesParent", stackParent);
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
  BuildPeeler(peeler, forklift, holder, peelerMat);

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
  visual->m_TagId = Constants::TrivaneStore::c_CHARACTER_SKIN_TAG_ID;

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
  // The runner wears one of these.
  RegisterCharacterTemplates(world);
  world.RegisterTemplate("Prefabs/Player/Player", [](engine::SceneObject& root) { BuildRunner(root, false); });
  world.RegisterTemplate("Prefabs/Player/PlayerB", [](engine::SceneObject& root) { BuildRunner(root, true); });
}

}  // namespace game
