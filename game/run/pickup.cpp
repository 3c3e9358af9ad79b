/*
 * Runs one pooled pickup from being laid to being collected. Initialize records where it was put
 * and which generator owns it, and OnUpdate then moves it by one of three rules: fever pull,
 * magnet pull or a plain bob. A trigger contact or a generator's PickupAll ends in Collect, which
 * raises the event, tells the generator and gives the object back to the pool. The object must be
 * placed before Initialize runs, because the bob swings around the height read there.
 */
#include "game/run/pickup.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/core/object_pool.h"
#include "game/core/track_links.h"
#include "game/run/color_block.h"
#include "game/run/game_manager.h"
#include "game/run/pickup_generator.h"
#include "game/run/player_controller.h"
#include "game/run/power_ups_manager.h"
#include "game/services/audio_manager.h"

namespace game {

void Pickup::OnCreate() {
  if (!pickupObj) pickupObj = &Object();
  // Kept for the pickup's life, pooled or not: a magnet taken while a coin
  // waits in the pool must still pull it once it is laid.
  subscriptions_.Add(PowerUpsManager::onPowerUpStatus(), this, &Pickup::OnPowerUpStatus);
  // A pickup created while a magnet is already running has missed that event, so the current state
  // is read once here.
  if (PowerUpsManager* m = PowerUpsManager::Existing()) m_magnetPowerUpActive = m->IsActive(PowerUpType::Magnet);
}

void Pickup::OnDestroy() { subscriptions_.Clear(); }

void Pickup::OnPowerUpStatus(const PowerUpData& data, bool active) {
  if (data.type == PowerUpType::Magnet) m_magnetPowerUpActive = active;
}

void Pickup::Initialize(PickupType ptype, PickupGenerator* generator, int amt, float xOffset, bool showText) {
  m_pickupGen = generator;
  _pickuptype = ptype;
  _amt = amt;
  _initPos = GetTransform().Position();
  _isCollected = false;
  _showText = showText;
  // The offset applies to a separate visual child. On the object itself it would overwrite the
  // grid position the generator has just set.
  if (pickupObj && pickupObj.Get() != &Object()) pickupObj->GetTransform().SetLocalPosition({xOffset, 0.0f, 0.0f});
}

void Pickup::OnUpdate() {
  if (_isCollected) return;
  engine::Transform& t = GetTransform();
  const float bob = _initPos.y + kBobHeight * std::sin(kBobRate * static_cast<float>(engine::Time::TimeSinceStart()));
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  GameManager* gm = GameManager::Existing();
  // Fever is tested first and returns, so the magnet does nothing while it lasts.
  if (runner && gm && gm->isFeverMode) {
    glm::vec3 p = t.Position();
    const glm::vec3 r = runner->GetTransform().Position();
    if (p.z - r.z < kFeverPullDistance) {
      // At 60 frames a second k is 0.1, a tenth of the remaining sideways gap per frame. The cap
      // at 1 keeps a long frame from overshooting the lane.
      const float k = std::min(1.0f, engine::Time::DeltaTime() * kFeverPullRate);
      p.x += (r.x - p.x) * k;
      p.y = bob;
      t.SetPosition(p);
    }
    return;
  }
  if (runner && m_magnetPowerUpActive) {
    if (auto* pc = runner->GetComponent<PlayerController>()) {
      const glm::vec3 target = pc->GetMainColliderPosition();
      const glm::vec3 p = t.Position();
      const glm::vec3 d = target - p;
      const float dist = glm::length(d);
      if (dist < kMagnetDistance) {
        const float step = kMagnetSpeed * engine::Time::DeltaTime();
        // One step is about 0.83 units at 60 frames a second. Landing on the target when it is
        // within a step prevents overshoot and also avoids dividing by a zero distance.
        t.SetPosition(dist <= step ? target : p + d / dist * step);
        return;
      }
    }
  }
  glm::vec3 p = t.Position();
  p.y = bob;
  t.SetPosition(p);
}

void Pickup::OnTriggerEnter(engine::Collider& other) {
  engine::RigidBody* body = other.AttachedBody();
  if (!body || _isCollected) return;
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  bool collects = runner && &body->Object() == runner;
  // A piece the runner carries collects too (the stack reaches the higher
  // layers); a block still lying on the road does not take its own coins.
  if (!collects) {
    ColorBlock* block = other.Object().GetComponentInParent<ColorBlock>(true);
    collects = block && block->IsStackPiece();
  }
  GameManager* gm = GameManager::Existing();
  if (!collects || !gm || !gm->isGameInProgress) return;
  Collect();
}

void Pickup::Collect() {
  if (_isCollected) return;
  // Set before the event goes out, so a second contact or a listener that calls back here returns
  // at once.
  _isCollected = true;
  const glm::vec3 at = GetTransform().Position();
  // The floating "+n" of `_showText` has no caller: every generator lays its
  // pickups without it.
  if (engine::Trace::Enabled())
    engine::Trace::Emit("pickup", {{"kind", _pickuptype == PickupType::Coin ? "Coin" : "Diamond"}});
  onPickup().Raise(_pickuptype, _amt, at);
  if (_pickuptype == PickupType::Coin)
    if (AudioManager* audio = AudioManager::Existing()) audio->PlayAudioClip("GemPickup", 0.5f);
  // The generator forgets the object before the pool gets it; otherwise its next
  // ReturnPickupsToPool would return the same object again.
  if (m_pickupGen) m_pickupGen->OnPickupPicked(Object());
  m_pickupGen = nullptr;
  ObjectPool::Instance().ReturnItemToPool(&Object());
}

void Pickup::ResetToDefaults() {
  _isCollected = false;
  m_pickupGen = nullptr;
}

}  // namespace game
