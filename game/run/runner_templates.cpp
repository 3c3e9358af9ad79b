#include "game/run/runner_templates.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/spline/spline_follower.h"
#include "game/core/tags.h"
#include "game/run/spline_follower_helper.h"

namespace game {
namespace {

void BuildRunner(engine::SceneObject& root) {
  root.SetTag(Tags::GetTagFor(Tags::GameTags::Player));
  // The follower first, so it advances before the helper smooths the body.
  root.AddComponent<engine::SplineFollower>();
  root.AddComponent<SplineFollowerHelper>();
  auto* body = root.AddComponent<engine::RigidBody>();
  body->SetKinematic(true);
  auto* col = root.AddComponent<engine::CapsuleCollider>();
  col->SetRadius(0.45f);
  col->SetHeight(1.8f);
  col->SetCenter({0.0f, 0.9f, 0.0f});
  // Authored colours win; otherwise a skin tone and a dark suit.
  auto shared = [](const char* path, const glm::vec4& fallback) {
    const bool authored = engine::MaterialLibrary::Has(path);
    auto m = engine::MaterialLibrary::GetOrCreate(path);
    if (!authored) m->SetColor(fallback);
    return m;
  };
  auto skin = shared("Materials/RunnerSkin", {0.98f, 0.86f, 0.74f, 1.0f});
  auto suit = shared("Materials/RunnerSuit", {0.20f, 0.24f, 0.32f, 1.0f});
  engine::World& w = root.GetWorld();
  auto& model = w.CreateObject("Model", &root.GetTransform());
  auto& torso = w.CreateObject("Torso", &model.GetTransform());
  torso.GetTransform().SetLocalPosition({0.0f, 1.05f, 0.0f});
  torso.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeCapsule(0.32f, 0.9f), suit);
  auto& head = w.CreateObject("Head", &model.GetTransform());
  head.GetTransform().SetLocalPosition({0.0f, 1.75f, 0.0f});
  head.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeSphere(0.26f), skin);
  for (float side : {-0.15f, 0.15f}) {
    auto& leg = w.CreateObject(side < 0 ? "LegL" : "LegR", &model.GetTransform());
    leg.GetTransform().SetLocalPosition({side, 0.35f, 0.0f});
    leg.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeCapsule(0.11f, 0.7f), suit);
  }
}

}  // namespace

void RegisterRunnerTemplates(engine::World& world) {
  world.RegisterTemplate("Prefabs/Player/Player", BuildRunner);
  world.RegisterTemplate("Prefabs/Player/PlayerB", BuildRunner);
}

}  // namespace game
