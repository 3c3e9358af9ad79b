/*
 * Registers the builders for the boss and for the burst of particles named BossTouched. BuildBoss
 * puts physics and path following on the root and hangs a model of plain boxes below it, jointed
 * by empty pivot objects. The renderers and joints are handed to BossVisual as they are made, and
 * the controller is added at the end with its follower and visual already known.
 */
#include "game/run/boss_templates.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/spline/spline_follower.h"
#include "game/core/game_layers.h"
#include "game/core/pooled_effects.h"
#include "game/core/tags.h"
#include "game/run/boss_controller.h"
#include "game/run/boss_visual.h"
#include "game/run/spline_follower_helper.h"

namespace game {
namespace {

// Twice the runner's height, so it reads as the boss from the camera behind
// the runner 40 away; the rotor on its head tells it from the runner at a
// glance and is what it escapes with.
void BuildBoss(engine::SceneObject& root) {
  GameLayers::SetUp();
  engine::World& w = root.GetWorld();
  root.SetTag(Tags::GetTagFor(Tags::GameTags::Boss));
  root.SetLayer(GameLayers::Boss);
  root.AddComponent<engine::SplineFollower>();
  auto* follower = root.AddComponent<SplineFollowerHelper>();
  // Moved by its follower and tweens only.
  auto* body = root.AddComponent<engine::RigidBody>();
  body->SetKinematic(true);
  body->SetUseGravity(false);
  // Its body passes the gates and the finish line.
  auto* col = root.AddComponent<engine::BoxCollider>(glm::vec3(1.2f, 3.6f, 1.2f));
  // Half the box's height, so it spans 0 to 3.6 above the root, which therefore lies at the boss's
  // feet.
  col->SetCenter({0.0f, 1.8f, 0.0f});
  col->SetTrigger(true);
  // Kicked blocks hit a wider area round it: the throw that reaches the
  // perch passes through its feet, and the stack spreads as it flies.
  auto& hit = w.CreateObject("HitArea", &root.GetTransform());
  // A layer belongs to a whole object, so the wider box needs a child of its own to be on a
  // different layer from the body.
  hit.SetLayer(GameLayers::BossHitArea);
  auto* hitCol = hit.AddComponent<engine::BoxCollider>(glm::vec3(9.0f, 7.0f, 6.0f));
  // With a height of 7 this centre makes the box reach from 2.5 below the feet to 4.5 above them,
  // and 4.5 to either side.
  hitCol->SetCenter({0.0f, 1.0f, 0.0f});
  hitCol->SetTrigger(true);

  auto skin = engine::MaterialLibrary::GetOrCreate("Materials/Boss");
  auto dark = engine::MaterialLibrary::GetOrCreate("Materials/BossDark");
  auto eye = engine::MaterialLibrary::GetOrCreate("Materials/BossEye");
  auto* visual = root.AddComponent<BossVisual>();
  // Adds one box, placed relative to its parent. The renderer is returned so that the caller can
  // list it with BossVisual; parts whose result is dropped, such as the eyes and fists, keep the
  // material given here.
  auto part = [&](engine::SceneObject& parent, const char* name, const glm::vec3& at, const glm::vec3& size,
                  const std::shared_ptr<engine::Material>& m) -> engine::MeshRenderer* {
    auto& o = w.CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(at);
    return o.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeBox(size), m);
  };
  // An empty joint: turning it swings whatever hangs below it about this point, where turning a
  // box itself would spin it about its own centre.
  auto pivot = [&](engine::SceneObject& parent, const char* name, const glm::vec3& at) -> engine::SceneObject& {
    auto& o = w.CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(at);
    return o;
  };
  auto& model = pivot(root, "Model", {0.0f, 0.0f, 0.0f});
  // The body's pivot is at the hips.
  auto& bodyObj = pivot(model, "Body", {0.0f, 1.5f, 0.0f});
  visual->m_Renderer.emplace_back(part(bodyObj, "Torso", {0.0f, 1.0f, 0.0f}, {2.4f, 2.0f, 1.5f}, skin));
  visual->m_Renderer.emplace_back(part(bodyObj, "Head", {0.0f, 2.65f, 0.0f}, {1.5f, 1.3f, 1.3f}, skin));
  // The trim shows the colour of the lane it lays for the runner.
  visual->m_TrimRenderers.emplace_back(part(bodyObj, "Belly", {0.0f, 0.9f, 0.78f}, {1.6f, 1.2f, 0.1f}, skin));
  visual->m_TrimRenderers.emplace_back(part(bodyObj, "PadL", {-1.35f, 1.95f, 0.0f}, {0.8f, 0.35f, 1.2f}, skin));
  visual->m_TrimRenderers.emplace_back(part(bodyObj, "PadR", {1.35f, 1.95f, 0.0f}, {0.8f, 0.35f, 1.2f}, skin));
  // The face is layered by small steps in z to keep surfaces from coinciding: the head ends at
  // 0.65, the eyes at 0.685 and the pupils at 0.725.
  part(bodyObj, "EyeL", {-0.35f, 2.8f, 0.66f}, {0.4f, 0.35f, 0.05f}, eye);
  part(bodyObj, "EyeR", {0.35f, 2.8f, 0.66f}, {0.4f, 0.35f, 0.05f}, eye);
  part(bodyObj, "PupilL", {-0.3f, 2.75f, 0.7f}, {0.16f, 0.18f, 0.05f}, dark);
  part(bodyObj, "PupilR", {0.3f, 2.75f, 0.7f}, {0.16f, 0.18f, 0.05f}, dark);
  part(bodyObj, "Brow", {0.0f, 3.05f, 0.68f}, {1.2f, 0.15f, 0.06f}, dark);
  part(bodyObj, "Mast", {0.0f, 3.5f, 0.0f}, {0.2f, 0.5f, 0.2f}, dark);
  // Just clear of the mast, whose top is at 3.75. Both blades are centred on this pivot, so they
  // turn as one cross.
  auto& rotor = pivot(bodyObj, "Rotor", {0.0f, 3.8f, 0.0f});
  visual->m_TrimRenderers.emplace_back(part(rotor, "BladeA", {0.0f, 0.0f, 0.0f}, {3.6f, 0.08f, 0.35f}, skin));
  visual->m_TrimRenderers.emplace_back(part(rotor, "BladeB", {0.0f, 0.0f, 0.0f}, {0.35f, 0.08f, 3.6f}, skin));
  // Builds the left limbs with s = -1 and the right ones with s = 1, mirrored in x. Limb boxes
  // hang down from their pivots, so they swing from shoulder and hip. The foot's underside is 1.35
  // + 0.15 = 1.5 below the hips, which are 1.5 up, so the soles meet the root's height; a change
  // to leg or hip height must keep this sum.
  for (int side : {-1, 1}) {
    const float s = static_cast<float>(side);
    auto& arm = pivot(bodyObj, side < 0 ? "ArmL" : "ArmR", {1.5f * s, 1.8f, 0.0f});
    visual->m_Renderer.emplace_back(part(arm, "Arm", {0.0f, -0.8f, 0.0f}, {0.6f, 1.6f, 0.6f}, skin));
    part(arm, "Fist", {0.0f, -1.75f, 0.0f}, {0.75f, 0.5f, 0.75f}, dark);
    auto& leg = pivot(bodyObj, side < 0 ? "LegL" : "LegR", {0.6f * s, 0.0f, 0.0f});
    visual->m_Renderer.emplace_back(part(leg, "Leg", {0.0f, -0.6f, 0.0f}, {0.75f, 1.2f, 0.8f}, skin));
    part(leg, "Foot", {0.0f, -1.35f, 0.15f}, {0.85f, 0.3f, 1.1f}, dark);
    if (side < 0) {
      visual->m_LeftArm = &arm;
      visual->m_LeftLeg = &leg;
    } else {
      visual->m_RightArm = &arm;
      visual->m_RightLeg = &leg;
    }
  }
  visual->m_Body = &bodyObj;
  // Read after the body has been placed, so the rest position is the hip height of 1.5 and not
  // zero.
  visual->m_BodyRest = bodyObj.GetTransform().LocalPosition();
  visual->m_Rotor = &rotor;
  auto* anim = root.AddComponent<engine::Animator>(BossVisual::Controller());
  visual->m_Animator = anim;
  auto* boss = root.AddComponent<BossController>();
  // BossController::OnCreate searches for these two only where they are unset.
  boss->m_SplineFollower = follower;
  boss->m_Visual = visual;
}

}  // namespace

void RegisterBossTemplates(engine::World& world) {
  world.RegisterTemplate("Prefabs/Boss/Boss", [](engine::SceneObject& root) { BuildBoss(root); });
  world.RegisterTemplate("Prefabs/FX/BossTouched", [](engine::SceneObject& root) {
    root.SetTag(Tags::GetTagFor(Tags::GameTags::Misc));
    engine::ParticleSettings s;
    s.duration = 0.4f;
    s.looping = false;
    // Room for exactly the one burst of 8 at time 0. With no looping and lifetimes up to 0.45 s,
    // the effect is over in about half a second.
    s.max_particles = 8;
    s.bursts = {{0.0f, 8}};
    s.start_lifetime = {0.25f, 0.45f};
    s.start_speed = {3.0f, 6.0f};
    s.start_size = {0.25f, 0.5f};
    s.start_color = {1.0f, 0.6f, 0.15f, 1.0f};
    s.shape = engine::ParticleShape::Sphere;
    s.shape_radius = 0.3f;
    root.AddComponent<engine::ParticleEffect>(s);
    root.AddComponent<KESTO_FX>();
  });
}

}  // namespace game
