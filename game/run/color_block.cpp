#include "game/run/color_block.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"
#include "game/core/object_pool.h"
#include "game/core/tags.h"
#include "game/track/environment_generator.h"
#include "game/track/track_links.h"

namespace game {
namespace {

constexpr const char* kColorProperty = "_Color";
constexpr const char* kDampingWallTag = "DampingWall";

std::shared_ptr<engine::Mesh> BaseBox() {
  // A unit box standing on its origin, so a stack of blocks is laid at
  // multiples of the piece height and the scale alone sets the size.
  static const std::shared_ptr<engine::Mesh> mesh = [] {
    auto m = engine::Mesh::MakeBox({1.0f, 1.0f, 1.0f});
    auto positions = m->Positions();
    for (auto& p : positions) p.y += 0.5f;
    m->SetPositions(std::move(positions));
    m->SetName("ColorBlockBox");
    return m;
  }();
  return mesh;
}

}  // namespace

engine::Event<>& ColorBlock::EventOnTileCollided() {
  static engine::Event<> e;
  return e;
}

void ColorBlock::OnCreate() {
  defScale = GetTransform().LocalScale();
  if (!mainMR) mainMR = Object().GetComponentInChildren<engine::MeshRenderer>(true);
  body = GetComponent<engine::RigidBody>();
  if (mainMR) mainCol = mainMR->Object().GetComponent<engine::Collider>();
  if (!mainCol) mainCol = Object().GetComponentInChildren<engine::Collider>(true);
  SetFxShown(false);
  if (Helper) Helper->SetActive(false);
  // The stack's subscriptions (the runner's stack added/removed/force
  // events, the bridge fall's floater, the gate colour for stacked pieces,
  // the revive and the obstacle knock-off) are made here once the runner's
  // stack exists; they live until the block is destroyed.
}

void ColorBlock::OnDestroy() {
  fxTimer_.Kill();
  engine::Tweens::Of(GetWorld()).KillTarget(&Object());
  EventOnTileCollided().Clear();
}

void ColorBlock::Init(const ColorBlockDetails& details) {
  _details = details;
  returning_ = false;
  SetActiveColor(details.isWhite ? BlockColor::Color5 : details.mainColor);
  defScale = GetTransform().LocalScale();
  SetFxShown(false);
  if (body) {
    body->SetKinematic(true);
    body->SetUseGravity(false);
  }
  if (mainCol) mainCol->SetTrigger(true);
  StackNumber = -1;
  isStackPiece = false;
  moveToTarget = false;
  canCollect = details.canCollect;
  // A block that cannot be collected has no collider at all: the runner can
  // neither take it nor be hit by it.
  if (mainCol) mainCol->SetEnabled(canCollect);
  isPrimaryColor = details.isPrimary;
  isHelperNeeded = details.isHelper;
  pieceHeightValue = EnvironmentGenerator::GetPieceHeight(details.pieceHeight);
  const glm::vec3 size(details.width, pieceHeightValue, details.length);
  if (mainMR) mainMR->GetTransform().SetLocalScale(size);
  if (fxMR) fxMR->GetTransform().SetLocalScale(size);
  if (details.haveCoins && pickupGen) pickupGen->InitWithDetails(details.horizontalCoins, details.verticalCoins, 1);
}

void ColorBlock::ChangeToColor(BlockColor bcol) {
  _details.isWhite = bcol == BlockColor::Color5;
  SetActiveColor(bcol);
}

void ColorBlock::UpdateColorBlock(BlockColor color, bool isPrimary) {
  // isPrimaryColor stays as it was laid: the tutorial marker keeps
  // following the set-up value.
  _details.mainColor = color;
  _details.isPrimary = isPrimary;
  ChangeToColor(color);
}

void ColorBlock::SetActiveColor(BlockColor bcol) {
  activeColor = bcol;
  if (!mainMR) return;
  std::shared_ptr<engine::Material> material;
  if (EnvironmentGenerator* gen = EnvironmentGenerator::Instance()) material = gen->GetMaterialForBlockColor(bcol);
  mainMR->SetSharedMaterial(material);
  SetShownColor(material ? material->Color() : glm::vec4(1.0f));
}

glm::vec4 ColorBlock::ShownColor() const {
  if (!mainMR) return glm::vec4(0.0f);
  return mainMR->GetPropertyBlock().GetColor(kColorProperty);
}

void ColorBlock::SetShownColor(const glm::vec4& c) {
  if (!mainMR) return;
  engine::MaterialPropertyBlock block = mainMR->GetPropertyBlock();
  block.SetColor(kColorProperty, c);
  mainMR->SetPropertyBlock(block);
}

void ColorBlock::FlashToColor(const glm::vec4& target, float delay) {
  if (!mainMR) return;
  const auto& material = mainMR->SharedMaterial();
  const glm::vec4 current = material ? material->Color() : glm::vec4(1.0f);
  engine::Ref<ColorBlock> self(this);
  engine::Tweens::Of(GetWorld())
      .Value(0.0f, 1.0f, kFlashTime,
             [self, current, target](float t) {
               if (self) self->SetShownColor(current + (target - current) * t);
             })
      .SetDelay(delay)
      .SetTarget(&Object())
      .SetLink(Object())
      .OnComplete([self, current] {
        if (self) self->SetShownColor(current);
      });
}

void ColorBlock::SetFxShown(bool shown) {
  if (fxMR) fxMR->SetEnabled(shown);
}

bool ColorBlock::AddFxShown() const { return fxMR && fxMR->Enabled(); }

void ColorBlock::ShowAddUX(bool showFX) {
  if (!showFX) return;
  // The effect plays one state and hides itself when it leaves it.
  fxTimer_.Kill();
  SetFxShown(true);
  engine::Ref<ColorBlock> self(this);
  fxTimer_ = engine::Tweens::Of(GetWorld())
                 .DelayedCall(kAddFxLength,
                              [self] {
                                if (self) self->OnFXFinished();
                              })
                 .SetTarget(&Object())
                 .SetLink(Object());
}

void ColorBlock::OnFXFinished() { SetFxShown(false); }

void ColorBlock::ProcessBossAnimation(const glm::vec3& endPos, float delay) {
  auto& tweens = engine::Tweens::Of(GetWorld());
  tweens.Scale(Object(), glm::vec3(1.0f), 0.105f).SetDelay(delay);
  tweens.LocalMove(Object(), endPos, 0.35f).SetDelay(delay).SetEase(engine::Ease::OutQuad);
}

float ColorBlock::GetStrength(int resistance) const {
  if (!body || resistance == 0) return 0.0f;
  return std::fabs(body->Velocity().z) / static_cast<float>(resistance);
}

void ColorBlock::OnUpdate() {
  // The stack's own motion runs before this once the stack joins.
  if (GetTransform().Position().y < kFallenY) {
    ReturnToPool();
    return;
  }
  if (isPrimaryColor && isHelperNeeded && Helper) {
    engine::SceneObject* runner = TrackLinks::localPlayer.Get();
    const bool near = runner && std::fabs(GetTransform().Position().z - runner->GetTransform().Position().z) <=
                                    kHelperDistance;
    if (Helper->ActiveSelf() != near) Helper->SetActive(near);
  }
  if (isReviving) {
    currReviveBuffer -= GetWorld().GetTime().delta_time;
    if (currReviveBuffer <= 0.0f) {
      isReviving = false;
      if (body) body->SetKinematic(false);
    }
  }
}

void ColorBlock::OnCollisionEnter(const engine::Collision& collision) {
  if (!isStackPiece || !collision.collider) return;
  const engine::SceneObject& other = collision.collider->Object();
  if (totalCollisions == 0 && other.CompareTag(Tags::GetTagFor(Tags::GameTags::EnvBlock))) {
    EventOnTileCollided().Raise();
    ++totalCollisions;
  }
  // A stack obstacle (with the runner's shield off) knocks this piece off
  // through the stack's obstacle event; that joins with the stack.
  if (other.CompareTag(kDampingWallTag) && body) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
}

void ColorBlock::ReturnToPool() {
  if (returning_) return;
  returning_ = true;
  if (ObjectPool* pool = ObjectPool::Instance()) pool->ReturnItemToPool(&Object());
}

void ColorBlock::ResetToDefaults() {
  fxTimer_.Kill();
  engine::Tweens::Of(GetWorld()).KillTarget(&Object());
  isStackPiece = false;
  moveToTarget = false;
  if (body) {
    body->SetKinematic(true);
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (Helper) Helper->SetActive(false);
  if (mainCol) mainCol->SetTrigger(true);
  SetFxShown(false);
  totalCollisions = 0;
  StackNumber = -1;
  isReviving = false;
  if (pickupGen) pickupGen->ReturnPickupsToPool();
}

void RegisterColorBlockTemplate(engine::World& world) {
  auto marker_material = std::make_shared<engine::Material>("ColorBlockHelper", engine::ShaderKind::Unlit);
  marker_material->SetColor({1.0f, 1.0f, 1.0f, 0.85f});
  marker_material->SetBlend(engine::BlendMode::Transparent);
  auto fx_material = std::make_shared<engine::Material>("ColorBlockAddFX", engine::ShaderKind::Unlit);
  fx_material->SetColor({1.0f, 1.0f, 1.0f, 0.6f});
  fx_material->SetBlend(engine::BlendMode::Additive);
  auto marker_mesh = engine::Mesh::MakeBox({0.6f, 0.05f, 0.6f});
  world.RegisterTemplate(ColorBlock::kTemplatePath, [=](engine::SceneObject& root) {
    root.SetTag(ColorBlock::kPoolTag);
    auto* body = root.AddComponent<engine::RigidBody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);

    auto& main = root.GetWorld().CreateObject("Main", &root.GetTransform());
    main.SetTag(ColorBlock::kPoolTag);
    auto* mr = main.AddComponent<engine::MeshRenderer>(BaseBox(), nullptr);
    auto* col = main.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
    col->SetCenter({0.0f, 0.5f, 0.0f});
    col->SetTrigger(true);

    // The add effect: a slightly larger glowing shell over the block.
    auto& fx = root.GetWorld().CreateObject("AddFX", &root.GetTransform());
    auto* fxr = fx.AddComponent<engine::MeshRenderer>(BaseBox(), fx_material);

    // The tutorial marker floats above the block's middle.
    auto& helper = root.GetWorld().CreateObject("Helper", &root.GetTransform());
    helper.GetTransform().SetLocalPosition({0.0f, 1.2f, 0.0f});
    helper.AddComponent<engine::MeshRenderer>(marker_mesh, marker_material);

    auto* block = root.AddComponent<ColorBlock>();
    block->mainMR = mr;
    block->fxMR = fxr;
    block->Helper = &helper;
  });
}

}  // namespace game
