#include "game/run/color_block.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"
#include "game/core/game_layers.h"
#include "game/core/kesto_utilities.h"
#include "game/core/object_pool.h"
#include "game/core/tags.h"
#include "game/core/track_links.h"
#include "game/run/floater.h"
#include "game/run/game_manager.h"
#include "game/run/pickup_generator.h"
#include "game/run/player_controller.h"
#include "game/track/color_changer.h"
#include "game/track/environment_generator.h"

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

engine::Event<int>& ColorBlock::onCollideWithObstacle() {
  static engine::Event<int> e;
  return e;
}

void ColorBlock::OnCreate() {
  defScale = GetTransform().LocalScale();
  if (!mainMR) mainMR = Object().GetComponentInChildren<engine::MeshRenderer>(true);
  body = GetComponent<engine::RigidBody>();
  if (mainMR) mainCol = mainMR->Object().GetComponent<engine::Collider>();
  // The shown colour is set whenever the block is laid; its room is made
  // with the copy, not in play.
  if (mainMR) mainMR->PropertyBlock().Reserve(1, 0);
  if (!mainCol) mainCol = Object().GetComponentInChildren<engine::Collider>(true);
  SetFxShown(false);
  if (Helper) Helper->SetActive(false);
  // Pooled blocks keep listening while they wait; only stacked pieces act.
  subscriptions_.Add(PlayerController::onStackPieceAdded(), this, &ColorBlock::OnPieceAdded);
  subscriptions_.Add(PlayerController::onStackPieceRemoved(), this, &ColorBlock::OnPieceRemoved);
  subscriptions_.Add(PlayerController::onAddForceToStack(), this, &ColorBlock::OnAddForce);
  subscriptions_.Add(PlayerController::EventOnBridgeFall(), this, &ColorBlock::OnBridgeFall);
  subscriptions_.Add(ColorChanger::onChangeColor(), this, &ColorBlock::OnGateColor);
  subscriptions_.Add(GameManager::onRevive(), this, &ColorBlock::OnRevive);
  subscriptions_.Add(onCollideWithObstacle(), this, &ColorBlock::OnObstacleHitNumber);
}

void ColorBlock::OnBridgeFall() {
  // Every block, pooled or not: the floater only acts on a body that is no
  // longer kinematic, so only the pieces the fall throws float.
  if (m_Floater) m_Floater->Activate();
}

void ColorBlock::OnDestroy() {
  Wake();
  subscriptions_.Clear();
  LeaveController();
  fxTimer_.Kill();
  engine::Tweens::Of(GetWorld()).KillTarget(&Object());
  EventOnTileCollided().Clear();
}

void ColorBlock::Init(const ColorBlockDetails& details) {
  Wake();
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
  material = EnvironmentGenerator::Instance().GetMaterialForBlockColor(bcol);
  mainMR->SetSharedMaterial(material);
  SetShownColor(material ? material->Color() : glm::vec4(1.0f));
}

glm::vec4 ColorBlock::ShownColor() const {
  if (!mainMR) return glm::vec4(0.0f);
  return mainMR->GetPropertyBlock().GetColor(kColorProperty);
}

void ColorBlock::SetShownColor(const glm::vec4& c) {
  if (mainMR) mainMR->PropertyBlock().SetColor(kColorProperty, c);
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
  fxTimer_ = engine::Tweens::Of(GetWorld())
                 .DelayedCall(kAddFxLength, [this] { OnFXFinished(); })
                 .SetTarget(&Object())
                 .SetLink(Object());
}

void ColorBlock::OnFXFinished() { SetFxShown(false); }

void ColorBlock::ProcessBossAnimation(const glm::vec3& endPos, float delay) {
  Wake();
  auto& tweens = engine::Tweens::Of(GetWorld());
  tweens.Scale(Object(), glm::vec3(1.0f), 0.105f).SetDelay(delay);
  tweens.LocalMove(Object(), endPos, 0.35f).SetDelay(delay).SetEase(engine::Ease::OutQuad);
}

float ColorBlock::GetStrength(int resistance) const {
  if (!body || resistance == 0) return 0.0f;
  return std::fabs(body->Velocity().z) / static_cast<float>(resistance);
}

float ColorBlock::GetStrength(int resistance, const glm::vec3& impactVelocity) const {
  if (resistance == 0) return 0.0f;
  return std::fabs(impactVelocity.z) / static_cast<float>(resistance);
}

void ColorBlock::OnUpdate() {
  const float dt = GetWorld().GetTime().delta_time;
  engine::Transform& t = GetTransform();
  bool moved = false;
  PlayerController* pc = nullptr;
  if (isStackPiece) {
    pc = Controller();
    const float x = pc ? pc->GetTransform().PositionAxis(0) : lastPlayerX;
    swayDelta = lastPlayerX - x;
    lastPlayerX = x;
    if (moveToTarget) {
      // Anything else that wrote the transform (a tween, a new parent) puts
      // the trail where it was written.
      if (t.ChangeCount() != trailCount_) {
        trail_ = t.LocalPosition();
        trailCount_ = t.ChangeCount();
      }
      // Higher pieces trail further behind a sideways move.
      const float y = trail_.y;
      targetPos.x += KESTO_Utilities::GetEaseInQuad(1.0f, 40.0f, 50.0f, y) * swayDelta * swayFactor;
      const float rate = isReviving ? kReviveFollowRate : kFollowRate;
      // A piece that has arrived (to within a hair: the runner's own jitter
      // moves the target by less) stays untouched.
      if (glm::any(glm::greaterThanEqual(glm::abs(targetPos - trail_), glm::vec3(kSettled)))) {
        glm::vec3 next = glm::mix(trail_, targetPos, std::min(1.0f, dt * rate));
        if (glm::all(glm::lessThan(glm::abs(next - targetPos), glm::vec3(kSettled)))) next = targetPos;
        trail_ = next;
        moved = true;
      }
      // The transform (and with it the physics) follows to within a hair
      // while the piece moves, and exactly where it stops.
      const glm::vec3& shown = t.LocalPosition();
      if (shown != trail_ &&
          (!moved || trail_ == targetPos ||
           glm::any(glm::greaterThanEqual(glm::abs(trail_ - shown), glm::vec3(kTrailHair))))) {
        t.SetLocalPosition(trail_);
        trailCount_ = t.ChangeCount();
      }
    }
  }
  targetPos.x += (0.0f - targetPos.x) * std::min(1.0f, 2.0f * dt);
  if (std::fabs(targetPos.x) < kSettled) targetPos.x = 0.0f;

  if (t.PositionY() < kFallenY) {
    ReturnToPool();
    return;
  }
  if (isPrimaryColor && isHelperNeeded && Helper) {
    engine::SceneObject* runner = TrackLinks::localPlayer.Get();
    const bool near =
        runner && std::fabs(GetTransform().PositionAxis(2) - runner->GetTransform().PositionAxis(2)) <= kHelperDistance;
    if (Helper->ActiveSelf() != near) Helper->SetActive(near);
  }
  if (isReviving) {
    currReviveBuffer -= dt;
    if (currReviveBuffer <= 0.0f) {
      isReviving = false;
      if (body) body->SetKinematic(false);
    }
  }
  // A held piece that has arrived and did not move: the cheap tests first,
  // as a running runner fails them every frame. A sway too small to leave
  // anything in the target (the runner's jitter) is no sway: it was decayed
  // away above.
  if (!pc || moved || targetPos.x != 0.0f || !moveToTarget || isReviving)
    still_frames_ = 0;
  else if (StillUnder(*pc) && ++still_frames_ >= kRestFrames)
    Rest();
}

bool ColorBlock::StillUnder(const PlayerController& pc) {
  // The runner has not really moved since the piece last looked, and it is
  // above the piece: its next update would again read the same runner (to
  // within its jitter), move nothing and decay nothing, until something
  // above it moves.
  const unsigned moves = pc.RunnerMoves();
  const bool still = moves == runnerMoves_;
  runnerMoves_ = moves;
  if (!still) still_frames_ = 0;
  return still && isStackPiece && IsAlive() && !(isPrimaryColor && isHelperNeeded && Helper) &&
         GetTransform().IsChildOf(pc.GetTransform());
}

void ColorBlock::Rest() {
  if (resting_) return;
  PlayerController* pc = Controller();
  if (!pc) return;
  resting_ = true;
  GetTransform().AddWatcher(*this);
  pc->RestPiece(*this);
  SetFrameHooksIdle(true);
}

void ColorBlock::Wake() {
  still_frames_ = 0;
  if (!resting_) return;
  resting_ = false;
  GetTransform().RemoveWatcher(*this);
  if (restSlot_ >= 0) {
    if (PlayerController* pc = Controller()) pc->UnrestPiece(*this);
    restSlot_ = -1;
  }
  SetFrameHooksIdle(false);
}

void ColorBlock::OnDisable() { Wake(); }

void ColorBlock::OnCollisionEnter(const engine::Collision& collision) {
  if (!isStackPiece || !collision.collider) return;
  const engine::SceneObject& other = collision.collider->Object();
  if (totalCollisions == 0 && other.CompareTag(Tags::GetTagFor(Tags::GameTags::EnvBlock))) {
    EventOnTileCollided().Raise();
    ++totalCollisions;
  }
  if (other.CompareTag(Tags::GetTagFor(Tags::GameTags::StackObstacle))) {
    PlayerController* pc = Controller();
    if (!pc || !pc->m_shieldActive) onCollideWithObstacle().Raise(StackNumber);
  }
  if (other.CompareTag(kDampingWallTag) && body) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
}

void ColorBlock::ReturnToPool() {
  if (returning_) return;
  returning_ = true;
  ObjectPool::Instance().ReturnItemToPool(&Object());
}

void ColorBlock::ResetToDefaults() {
  Wake();
  // Mended: a block leaving for the pool leaves the runner's list too, so a
  // copy lent out again is never touched as a stack piece.
  LeaveController();
  // A bridge fall switched every block's floater on; a block lent out again
  // must not float.
  if (m_Floater) m_Floater->Disable();
  fxTimer_.Kill();
  engine::Tweens::Of(GetWorld()).KillTarget(&Object());
  isStackPiece = false;
  moveToTarget = false;
  targetPos = glm::vec3(0.0f);
  SetColliderLayer(GameLayers::Block);
  Release();
  if (body) {
    body->SetConstraints(engine::Freeze::None);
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

// ------------------------------------------------------------ The stack

PlayerController* ColorBlock::Controller() const { return static_cast<PlayerController*>(_controller.Get()); }

void ColorBlock::ForgetController(const PlayerController* controller) {
  Wake();
  if (_controller.Get() == controller) _controller = nullptr;
}

void ColorBlock::LeaveController() {
  Wake();
  if (PlayerController* pc = Controller()) pc->ForgetPiece(this);
  _controller = nullptr;
}

void ColorBlock::SetColliderLayer(int layer) {
  if (mainCol) mainCol->Object().SetLayer(layer);
}

void ColorBlock::SetDefaultScale() { GetTransform().SetLocalScale(defScale); }

void ColorBlock::Freeze() {
  if (mainCol) mainCol->SetTrigger(false);
  if (!body) return;
  body->SetUseGravity(false);
  body->SetKinematic(false);
  body->SetConstraints(engine::Freeze::All);
  body->SetVelocity(glm::vec3(0.0f));
  body->SetAngularVelocity(glm::vec3(0.0f));
  // Held: the block's own body rests and its collider joins the stack's
  // body, which carries the whole pile as one (see StackContacts).
  body->SetEnabled(false);
}

void ColorBlock::Release() {
  if (body && !body->Enabled()) body->SetEnabled(true);
}

void ColorBlock::AddToStack(int sn, PlayerController* controller) {
  Wake();
  moveToTarget = false;
  _controller = controller;
  StackNumber = sn;
  targetPos = glm::vec3(0.0f);
  // Measured from now: the first sway step must not see the runner's whole
  // distance from the origin.
  lastPlayerX = controller ? controller->GetTransform().Position().x : 0.0f;
  swayDelta = 0.0f;
  isHelperNeeded = false;
  if (Helper) Helper->SetActive(false);
  isStackPiece = true;
  SetColliderLayer(GameLayers::StackPiece);
  auto& tweens = engine::Tweens::Of(GetWorld());
  tweens.KillTarget(&Object());
  // Linked to the block, so `this` is alive whenever the tween runs (and a
  // one-pointer capture costs no allocation per piece).
  tweens.LocalMove(Object(), glm::vec3(0.0f), kMoveInSeconds)
      .SetEase(engine::Ease::OutSine)
      .SetLink(Object())
      .OnComplete([this] {
        if (!isStackPiece) return;
        moveToTarget = true;
        Freeze();
        GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (pickupGen) pickupGen->PickupAll();
      });
  ShowAddUX(true);
}

void ColorBlock::AddToPreviewStack(PlayerController* controller) {
  Wake();
  moveToTarget = false;
  _controller = controller;
  targetPos = glm::vec3(0.0f);
  lastPlayerX = controller ? controller->GetTransform().Position().x : 0.0f;
  isHelperNeeded = false;
  if (Helper) Helper->SetActive(false);
  isStackPiece = true;
  SetColliderLayer(GameLayers::StackPiece);
  GetTransform().SetLocalPosition(glm::vec3(0.0f));
  Freeze();
  moveToTarget = true;
  // The preview look: the block's colour, see-through and pulsing.
  if (mainMR) {
    const auto& shared = mainMR->SharedMaterial();
    const glm::vec3 rgb = shared ? glm::vec3(shared->Color()) : glm::vec3(1.0f);
    if (!m_PreviewMat) {
      m_PreviewMat = std::make_shared<engine::Material>("ColorBlockPreview", engine::ShaderKind::Unlit);
      m_PreviewMat->SetBlend(engine::BlendMode::Transparent);
    }
    m_PreviewMat->SetColor(glm::vec4(rgb, 0.35f));
    mainMR->SetSharedMaterial(m_PreviewMat);
    SetShownColor(glm::vec4(rgb, 0.35f));
    engine::Ref<ColorBlock> self(this);
    engine::Tweens::Of(GetWorld())
        .Value(glm::vec4(rgb, 0.35f), glm::vec4(rgb, 0.65f), 1.0f,
               [self](const glm::vec4& c) {
                 if (self) self->SetShownColor(c);
               })
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(&Object())
        .SetLink(Object());
  }
  if (pickupGen) pickupGen->PickupAll();
}

void ColorBlock::ProcessAddForce(float baseForce) {
  Wake();
  moveToTarget = false;
  if (mainCol) mainCol->SetTrigger(false);
  SetColliderLayer(GameLayers::LoosePiece);
  if (!body) return;
  Release();
  body->SetConstraints(engine::Freeze::None);
  body->SetKinematic(false);
  body->SetVelocity(glm::vec3(0.0f));
  body->SetAngularVelocity(glm::vec3(0.0f));
  body->SetUseGravity(true);
  const engine::Transform& t = GetTransform();
  body->AddForce(t.Forward() * (t.LocalPosition().y * baseForce), engine::ForceMode::Impulse);
  body->AddTorque(t.Right() * 50.0f, engine::ForceMode::Impulse);
}

void ColorBlock::OnObstacleCollision() {
  Wake();
  canCollect = false;
  isStackPiece = false;
  ProcessAddForce(1.0f);
  GetTransform().SetParent(nullptr, true);
  GameManager::Instance().colDecNum += EnvironmentGenerator::GetScoreForPieceHeight(GetPieceHeight());
  // Mended: a knocked-off piece leaves the runner's list at once, so a
  // later wrong colour cannot take its points a second time.
  LeaveController();
}

void ColorBlock::MakeDynamicBridgePiece() {
  Wake();
  if (mainCol) mainCol->SetTrigger(false);
  Release();
  isStackPiece = false;
  canCollect = false;
  moveToTarget = false;
  // Laid on the block layer: ground for the next bridge test.
  SetColliderLayer(GameLayers::Block);
  engine::Tweens::Of(GetWorld()).KillTarget(&Object());
}

void ColorBlock::OnPieceAdded(const StackPieceInfo& info) {
  if (!isStackPiece) return;
  Wake();
  targetPos.y += info.heightValue + 0.025f;
}

void ColorBlock::OnPieceRemoved(const StackPieceInfo& info) {
  if (!isStackPiece) return;
  Wake();
  targetPos.y -= info.heightValue + 0.025f;
}

void ColorBlock::OnAddForce(float force) {
  if (isStackPiece) ProcessAddForce(force);
}

void ColorBlock::OnGateColor(BlockColor color, int) {
  if (isStackPiece) SetActiveColor(color);
}

void ColorBlock::OnRevive(const ReviveDetails& rd) {
  if (!isStackPiece || !body) return;
  Wake();
  body->SetKinematic(true);
  body->SetConstraints(engine::Freeze::All);
  body->SetVelocity(glm::vec3(0.0f));
  body->SetAngularVelocity(glm::vec3(0.0f));
  GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  SetColliderLayer(GameLayers::StackPiece);
  isReviving = true;
  currReviveBuffer = rd.bufferTime;
  moveToTarget = true;
}

void ColorBlock::OnObstacleHitNumber(int number) {
  if (isStackPiece && StackNumber <= number) OnObstacleCollision();
}

void StackContacts::OnCollisionEnter(const engine::Collision& collision) {
  // The held pieces' colliders are children of this body: each contact goes
  // to the block whose collider it is (the collider sits on a child of the
  // block's object).
  if (!collision.this_collider) return;
  for (engine::Transform* t = &collision.this_collider->GetTransform(); t && t != &GetTransform(); t = t->Parent())
    if (ColorBlock* block = t->Object().GetComponent<ColorBlock>()) {
      block->OnCollisionEnter(collision);
      return;
    }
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
    root.SetLayer(GameLayers::Block);
    auto* body = root.AddComponent<engine::RigidBody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);

    auto& main = root.GetWorld().CreateObject("Main", &root.GetTransform());
    main.SetTag(ColorBlock::kPoolTag);
    main.SetLayer(GameLayers::Block);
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

    // Its coins, when its details ask for some, lie above it.
    auto& coins = root.GetWorld().CreateObject("Coins", &root.GetTransform());
    auto* generator = coins.AddComponent<PickupGenerator>();

    auto* floater = root.AddComponent<Floater>();
    floater->MR = mr;
    floater->RB = body;
    floater->ImmersionControl = 0.5f;

    auto* block = root.AddComponent<ColorBlock>();
    block->mainMR = mr;
    block->fxMR = fxr;
    block->Helper = &helper;
    block->pickupGen = generator;
    block->m_Floater = floater;
  });
}

}  // namespace game
