/*
 * Track objects that react to trigger contacts and to the run's static events. An obstacle folds
 * flat and drops its collider when the runner touches it, or when fever starts or a revive happens
 * with the runner near enough; enabling it again undoes the fold. The two triggers below turn the
 * runner's first contact into a static event, and a flag holds back repeats.
 */
#include "game/run/obstacle.h"

#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/core/tags.h"
#include "game/core/track_links.h"
#include "game/run/game_manager.h"

namespace game {
namespace {
bool IsPlayer(const engine::Collider& c) { return c.Object().CompareTag(Tags::GetTagFor(Tags::GameTags::Player)); }
}  // namespace

void Obstacle::OnCreate() {
  // Taken once, before a fold can flatten the object, so Init has the full size to restore.
  defScale = GetTransform().LocalScale();
  mainCol = GetComponent<engine::Collider>();
  mr = GetComponent<engine::MeshRenderer>();
  rb = GetComponent<engine::RigidBody>();
  if (!rb) {
    rb = Object().AddComponent<engine::RigidBody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
  }
  if (mr && mr->SharedMaterial()) defColor = mr->SharedMaterial()->Color();
}

void Obstacle::OnEnable() {
  subscriptions_.Add(GameManager::onFeverMode(), this, &Obstacle::OnFeverMode);
  subscriptions_.Add(GameManager::onRevive(), this, &Obstacle::OnRevive);
  Init();
}

void Obstacle::OnDisable() { subscriptions_.Clear(); }

void Obstacle::Init() {
  if (mainCol) mainCol->SetEnabled(true);
  GetTransform().SetLocalScale(defScale);
  entered = false;
  SetAlpha(1.0f);
}

bool Obstacle::ColliderOn() const { return mainCol && mainCol->Enabled(); }

void Obstacle::CloseObstacle() {
  auto& tweens = engine::Tweens::Of(GetWorld());
  tweens.KillTarget(engine::TargetKey(Object()), false);
  tweens.ScaleAxis(GetTransform(), engine::Axis::Y, 0.1f, kFoldSeconds);
  // Goes off at once rather than after the fold, so the runner is not caught by a shrinking
  // obstacle.
  if (mainCol) mainCol->SetEnabled(false);
}

void Obstacle::SetAlpha(float val) {
  if (!mr) return;
  engine::Material& m = mr->MaterialInstance();
  glm::vec4 c = m.Color();
  c.a = val;
  m.SetColor(c);
}

float Obstacle::DistanceToRunner() const {
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  // With no runner the distance is huge, so neither the fever nor the revive radius check passes.
  return runner ? glm::distance(runner->GetTransform().Position(), GetTransform().Position()) : 1e30f;
}

void Obstacle::OnFeverMode(bool on) {
  // The end of fever reopens nothing; a folded obstacle waits for the next Init.
  if (!on || !hideForFever) return;
  if (DistanceToRunner() <= static_cast<float>(GameManager::GetFeverModeParams().totalDistancetoBeInvolved))
    CloseObstacle();
}

void Obstacle::OnRevive(const ReviveDetails& details) {
  if (DistanceToRunner() <= details.distanceInvolved) CloseObstacle();
}

void Obstacle::OnTriggerEnter(engine::Collider& other) {
  if (IsPlayer(other)) {
    if (!entered && OnTriggerClose) {
      entered = true;
      CloseObstacle();
    }
  } else if (other.Object().CompareTag("MainCamera") && mr && fadeWhenClose) {
    // Half transparent until Init sets the alpha back to 1.
    SetAlpha(0.5f);
  }
}

engine::Event<>& EndGameInit::onEndGameStart() {
  static engine::Event<> e;
  return e;
}

void EndGameInit::OnTriggerEnter(engine::Collider& other) {
  if (entered || !IsPlayer(other)) return;
  entered = true;
  onEndGameStart().Raise();
}

engine::Event<DynamicBridgeTrigger::TriggerType>& DynamicBridgeTrigger::onTrigger() {
  static engine::Event<TriggerType> e;
  return e;
}

void DynamicBridgeTrigger::OnTriggerEnter(engine::Collider& other) {
  if (isEntered || !IsPlayer(other)) return;
  // Set before raising, so a contact during the listeners' work raises nothing more.
  isEntered = true;
  onTrigger().Raise(Type);
}

}  // namespace game
