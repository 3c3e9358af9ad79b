/*
 * Takes a chest from placement to the end of the level through a chain of events. Init places the
 * chest and links the visual back to it, the camera's arrival sets the animator's trigger, and the
 * Open state raises its event late in the opening. The visual passes that event on to the chest,
 * which hands the multiplier to EnvironmentGenerator. The template at the end builds the model and
 * wires the parts, all but the link that Init makes.
 */
#include "game/track/boss_chest.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/constants.h"
#include "game/core/object_pool.h"
#include "game/core/tags.h"
#include "game/run/camera_follow.h"
#include "game/track/environment_generator.h"

namespace game {

// ------------------------------------------------------------- BossChest

void BossChest::OnCreate() {
  // The template already sets this reference, so the search is only a fallback for a chest built
  // without it.
  if (!m_BossChestVisual) m_BossChestVisual = Object().GetComponentInChildren<BossChestVisual>(true);
}

void BossChest::OnEnable() {
  subscriptions_.Add(CameraFollow::EventOnBossChestGenerationAnimation(), this, &BossChest::OnCameraArrived);
}

void BossChest::OnDisable() { subscriptions_.Clear(); }

void BossChest::Init(const glm::vec3& position, const BossChestData& data) {
  GetTransform().SetPosition(position);
  m_ChestData = data;
  opened_ = false;
  // The template leaves this back link unset. Until it is made, OnOpenOver finds no chest and the
  // opening ends nothing.
  if (BossChestVisual* v = m_BossChestVisual.Get()) v->m_Chest = this;
}

void BossChest::OnCameraArrived() {
  if (BossChestVisual* v = m_BossChestVisual.Get()) v->Open();
}

void BossChest::OnChestOpened() {
  // The opening ends the level once.
  if (opened_) return;
  // Set before the call, so a second report arriving while the generator is still at work returns
  // at the check above.
  opened_ = true;
  EnvironmentGenerator::Instance().OnChestOpened(m_ChestData.multiplier);
}

void BossChest::ResetToDefaults() {
  opened_ = false;
  if (BossChestVisual* v = m_BossChestVisual.Get()) v->Reset();
}

// ------------------------------------------------------- BossChestVisual

std::shared_ptr<const engine::AnimatorController> BossChestVisual::Controller() {
  // Built on the first call and then shared, so a change made here reaches every chest.
  static std::shared_ptr<const engine::AnimatorController> c = [] {
    auto ctrl = std::make_shared<engine::AnimatorController>();
    ctrl->SetName("BossChest");
    ctrl->AddParameter(Constants::Boss::Animations::c_CHEST_OPEN_KEY_ID, engine::AnimParamType::Trigger);
    ctrl->AddState("Closed", 1.0f, true);
    ctrl->AddState("Open", 1.2f, false).AddBehaviour<game::Open>();
    ctrl->AddTransition("Closed", "Open").When(Constants::Boss::Animations::c_CHEST_OPEN_KEY_ID);
    return ctrl;
  }();
  return c;
}

void BossChestVisual::OnEnable() { subscriptions_.Add(Open::EventOnOpenOver(), this, &BossChestVisual::OnOpenOver); }

void BossChestVisual::OnDisable() { subscriptions_.Clear(); }

void BossChestVisual::Open() {
  if (m_Animator) m_Animator->SetTrigger(Constants::Boss::Animations::c_CHEST_OPEN_KEY_ID);
}

void BossChestVisual::Reset() {
  if (m_Animator) m_Animator->ResetToDefault();
  // The quaternion takes w first, so this is no rotation: the lid lies shut at once, without
  // waiting for the next OnUpdate.
  if (m_Lid) m_Lid->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
}

void BossChestVisual::OnOpenOver() {
  if (BossChest* c = m_Chest.Get()) c->OnChestOpened();
}

// The lid swings back on its hinge as the opening plays.
void BossChestVisual::OnUpdate() {
  if (!m_Animator || !m_Lid) return;
  float angle = 0.0f;
  // In any other state the angle stays 0, and the lid is written each frame, so a rotation set
  // elsewhere does not last.
  if (m_Animator->CurrentStateName() == "Open") {
    // The swing takes the first 0.6 of the state and slows towards its end. At 0.3, t is 0.5 and
    // the angle 115 * 0.75 = 86.25 degrees; from 0.6 on it rests at 115, before the event is
    // raised past 0.85.
    const float t = std::clamp(m_Animator->NormalizedTime() / 0.6f, 0.0f, 1.0f);
    angle = 115.0f * (1.0f - (1.0f - t) * (1.0f - t));
  }
  // The lid's front lies towards negative z from the hinge, so a positive turn about x lifts it.
  m_Lid->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(angle), glm::vec3(1, 0, 0)));
}

// ------------------------------------------------------------------ Open

engine::Event<>& Open::EventOnOpenOver() {
  static engine::Event<> e;
  return e;
}

Open::~Open() { EventOnOpenOver().Clear(); }

void Open::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& info) {
  // The flag lets one pass through the state raise the event once, and OnStateEnter arms it again.
  // A long frame that jumps from 0.8 to 1.1 still raises it, since there is no upper bound.
  if (over || info.normalized_time <= 0.85f) return;
  over = true;
  EventOnOpenOver().Raise();
}

// -------------------------------------------------------------- Template

void RegisterBossChestTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/Misc/BossChest", [](engine::SceneObject& root) {
    root.SetTag(Tags::GetTagFor(Tags::GameTags::Misc));
    engine::World& w = root.GetWorld();
    auto wood = engine::MaterialLibrary::GetOrCreate("Materials/BossChestWood");
    auto gold = engine::MaterialLibrary::GetOrCreate("Materials/BossChestGold");
    auto& model = w.CreateObject("Model", &root.GetTransform());
    auto box = [&](engine::SceneObject& parent, const char* name, const glm::vec3& at, const glm::vec3& size,
                   const std::shared_ptr<engine::Material>& m) -> engine::SceneObject& {
      auto& o = w.CreateObject(name, &parent.GetTransform());
      o.GetTransform().SetLocalPosition(at);
      o.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeBox(size), m);
      return o;
    };
    // A big chest, so it reads from the camera's chest shot 15 away.
    box(model, "Base", {0.0f, 0.8f, 0.0f}, {3.2f, 1.6f, 2.2f}, wood);
    // The bands are 0.05 taller and deeper than the base, so they stand 0.025 proud of it and
    // their faces do not coincide.
    box(model, "BandL", {-1.0f, 0.8f, 0.0f}, {0.3f, 1.65f, 2.25f}, gold);
    box(model, "BandR", {1.0f, 0.8f, 0.0f}, {0.3f, 1.65f, 2.25f}, gold);
    box(model, "Treasure", {0.0f, 1.55f, 0.0f}, {2.8f, 0.2f, 1.8f}, gold);
    // The lid hinges on the base's back top edge.
    auto& lid = w.CreateObject("Lid", &model.GetTransform());
    // The base is 1.6 high and 2.2 deep around z = 0, which puts that edge at y 1.6 and z 1.1.
    // Children of the lid are placed from here: LidBox at z -1.1 comes back over the middle of the
    // base, and the lock lands at z -1.2, on the lid's front.
    lid.GetTransform().SetLocalPosition({0.0f, 1.6f, 1.1f});
    box(lid, "LidBox", {0.0f, 0.3f, -1.1f}, {3.3f, 0.6f, 2.3f}, wood);
    box(lid, "Lock", {0.0f, 0.1f, -2.3f}, {0.5f, 0.6f, 0.15f}, gold);
    auto* anim = model.AddComponent<engine::Animator>(BossChestVisual::Controller());
    auto* visual = model.AddComponent<BossChestVisual>();
    visual->m_Animator = anim;
    visual->m_Lid = &lid;
    root.AddComponent<BossChest>()->m_BossChestVisual = visual;
  });
}

}  // namespace game
