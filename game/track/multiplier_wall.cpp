/*
 * Runs a breakable wall at the end of a chunk, from intact to broken to ready for reuse.
 * SendWallData gives it its colour, length and health and shows the whole wall while hiding the
 * pieces. OnCollisionEnter wears it down with each hit by an IWallCollidable, and Break swaps the
 * wall for loose pieces, pushes them away and plans their stop. ResetToDefaults cancels that stop
 * and puts the pieces back for the next use.
 */
#include "game/track/multiplier_wall.h"

#include <string>

#include "engine/physics/collision.h"
#include "engine/tween/tweens.h"
#include "game/core/wall_collidable.h"
#include "game/run/game_manager.h"

namespace game {

void MultiplierWallVisual::OnCreate() {
  // References that are already set are kept; the lookup only fills the empty ones.
  if (!m_Renderer) m_Renderer = Object().GetComponent<engine::MeshRenderer>();
  if (!m_Collider) m_Collider = Object().GetComponent<engine::BoxCollider>();
}

void BrokenWallPart::OnCreate() {
  if (!m_Rb) m_Rb = Object().GetComponent<engine::RigidBody>();
  // Only the position is recorded. Stop restores the rotation to identity, so a piece's start pose
  // is one without local rotation.
  m_StartPos = GetTransform().LocalPosition();
}

// Break's delayed call passes false, which freezes the pieces where they lie, and ResetToDefaults
// passes true, which also reassembles the wall.
void BrokenWallPart::Stop(bool backToStart) {
  if (engine::RigidBody* rb = m_Rb.Get()) {
    rb->SetVelocity(glm::vec3(0.0f));
    rb->SetAngularVelocity(glm::vec3(0.0f));
    rb->SetKinematic(true);
  }
  if (backToStart) {
    GetTransform().SetLocalPosition(m_StartPos);
    GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
}

void MultiplierBrokenWall::OnCreate() {
  m_Parts.clear();
  for (BrokenWallPart* p : Object().GetComponentsInChildren<BrokenWallPart>(true)) m_Parts.emplace_back(p);
}

KESTO_STATIC_EVENT(MultiplierWall, EventOnBreak, int)

void MultiplierWall::OnCreate() {
  if (!m_Visual) m_Visual = Object().GetComponentInChildren<MultiplierWallVisual>(true);
  if (!m_BrokenWall) m_BrokenWall = Object().GetComponentInChildren<MultiplierBrokenWall>(true);
  // Each wall makes its own material and shares it among its pieces, so one SetColor recolours
  // them all without touching other walls.
  piecesMaterial_ = std::make_shared<engine::Material>("WallPieces");
}

void MultiplierWall::Init() {
  ResetToDefaults();
  Type = EChunkEnd::WALL;
}

void MultiplierWall::ResetToDefaults() {
  m_IsBroke = false;
  // A stop still pending from the last break must not reach the pieces of the next one.
  stopPieces_.Kill();
  if (MultiplierBrokenWall* broken = m_BrokenWall.Get())
    for (auto& p : broken->m_Parts)
      if (p) p->Stop(true);
}

void MultiplierWall::SendWallData(const BreakableWallData& data) {
  m_IsBroke = false;
  m_WallData = data;
  if (MultiplierWallVisual* v = m_Visual.Get()) {
    if (v->m_Renderer) v->m_Renderer->MaterialInstance().SetColor(data.Material());
    v->Object().SetActive(true);
    if (v->m_Collider) v->m_Collider->SetEnabled(true);
  }
  if (piecesMaterial_) piecesMaterial_->SetColor(data.Material());
  if (MultiplierBrokenWall* broken = m_BrokenWall.Get()) {
    for (auto& p : broken->m_Parts)
      if (p)
        if (auto* mr = p->Object().GetComponentInChildren<engine::MeshRenderer>(true))
          mr->SetSharedMaterial(piecesMaterial_);
    broken->Object().SetActive(false);
  }
  // The road under the wall is as long as the wall.
  if (engine::SceneObject* f = m_Floor.Get()) {
    // The z scale is replaced, not multiplied, so a reused wall does not grow: a length of 2 gives
    // a z scale of 2 each time.
    const glm::vec3 s = f->GetTransform().LocalScale();
    f->GetTransform().SetLocalScale({s.x, s.y, data.Length()});
  }
  m_Resistance = data.Resistance();
  m_BaseHealth = data.Health();
  m_CurrentHealth = static_cast<float>(data.Health());
}

void MultiplierWall::OnCollisionEnter(const engine::Collision& collision) {
  // Once broken, the wall ignores further contacts, so its score is given once per SendWallData or
  // reset.
  if (m_IsBroke || !collision.object) return;
  const IWallCollidable* hitter = nullptr;
  // The first component that can hit walls decides the strength; objects without one do no damage.
  for (auto& c : collision.object->Components())
    if ((hitter = dynamic_cast<const IWallCollidable*>(c.get()))) break;
  if (!hitter) return;
  // Without a contact point the hitter's own position serves as the centre from which the pieces
  // fly.
  const glm::vec3 hitPoint =
      collision.ContactCount() > 0 ? collision.GetContact(0).point : collision.object->GetTransform().Position();
  const float strength = hitter->GetStrength(m_Resistance, collision.relative_velocity);
  UpdateBreak(strength);
  // Tested after the hit was taken off: the wall goes once what is left is
  // no more than this hit's strength.
  if (WillBreak(strength)) Break(hitPoint, strength);
}

void MultiplierWall::Break(const glm::vec3& hitPoint, float strength) {
  // Set before the event is raised, so a collision arriving while its listeners run cannot break
  // the wall twice.
  m_IsBroke = true;
  const int score = m_WallData.Score();
  EventOnBreak().Raise(score);
  if (GameManager* gm = GameManager::Existing())
    gm->ShowStyledUIText("Wall Broke ! \n +" + std::to_string(score), 70.0f, {0.0f, 450.0f});
  if (MultiplierWallVisual* v = m_Visual.Get()) v->Object().SetActive(false);
  MultiplierBrokenWall* broken = m_BrokenWall.Get();
  // The score, the text and the hiding of the wall are already done, so a wall without pieces
  // simply vanishes.
  if (!broken) return;
  broken->Object().SetActive(true);
  for (auto& p : broken->m_Parts) {
    engine::RigidBody* rb = p ? p->m_Rb.Get() : nullptr;
    if (!rb) continue;
    // A kinematic body ignores forces, so this must come before the impulse.
    rb->SetKinematic(false);
    glm::vec3 d = p->GetTransform().Position() - hitPoint;
    // A piece lying on the hit point has no direction, and normalising a zero vector would give
    // NaN; it is pushed along +z instead.
    d = glm::length(d) > 1e-5f ? glm::normalize(d) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 push = d * (m_Force * strength);
    rb->AddForce(push, engine::ForceMode::Impulse);
    rb->SetAngularVelocity(push);
  }
  // The call runs later, so it holds a Ref and tests it, in case the wall or its pieces are gone
  // by then.
  engine::Ref<MultiplierWall> self(this);
  stopPieces_ = engine::Tweens::Of(GetWorld())
                    .DelayedCall(kPiecesStopAfter,
                                 [self] {
                                   if (!self || !self->m_BrokenWall) return;
                                   for (auto& p : self->m_BrokenWall->m_Parts)
                                     if (p) p->Stop(false);
                                 })
                    .SetTarget(engine::TargetKey(this))
                    .SetLink(*this);
}

}  // namespace game
