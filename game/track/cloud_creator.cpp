/*
 * Keeps a small population of pooled clouds drifting sideways past the runner. The creator borrows
 * a cloud on a random timer, places it and calls Init with an end point; the cloud then moves and
 * fades itself in OnUpdate until it arrives. The two share cloudCount, which the creator raises
 * for each cloud it lends and the cloud lowers just before it returns to the pool.
 */
#include "game/track/cloud_creator.h"

#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/core/object_pool.h"
#include "game/core/track_links.h"
#include "game/run/game_manager.h"

namespace game {

// ------------------------------------------------------------ Cloud

void Cloud::OnCreate() {
  // Renderers assigned beforehand are kept; the search through the children fills only an empty
  // list.
  if (!renderers.empty()) return;
  std::vector<engine::MeshRenderer*> found;
  Object().GetComponentsInChildren<engine::MeshRenderer>(found, true);
  for (auto* r : found) renderers.emplace_back(r);
}

// A cloud taken from the pool starts invisible, and its first update with a runner present sets
// the real value.
void Cloud::OnEnable() { SetAlpha(0.0f); }

void Cloud::SetAlpha(float a) {
  alpha_ = a;
  for (auto& r : renderers)
    if (r) r->PropertyBlock().SetFloat("_Alpha", a);
}

float Cloud::Alpha() const { return alpha_; }

void Cloud::Init(CloudCreator& creator, const glm::vec3& dest, float cloudSpeed) {
  initiator = &creator;
  destPos = dest;
  speed = cloudSpeed;
  alive = true;
}

void Cloud::OnUpdate() {
  if (!alive) return;
  engine::Transform& t = GetTransform();
  const glm::vec3 at = t.Position();
  const glm::vec3 to = destPos - at;
  const float step = engine::Time::DeltaTime() * speed * 2.0f;
  const float dist = glm::length(to);
  // Snapping to the end when it is within one step prevents overshoot, and also avoids dividing by
  // a zero distance.
  t.SetPosition(dist <= step ? destPos : at + to / dist * step);
  if (engine::SceneObject* runner = TrackLinks::localPlayer.Get()) {
    const float dz = std::abs(t.Position().z - runner->GetTransform().Position().z);
    // Only the distance along z counts: at 0 the alpha is 0.85, at 75 it is 0.425, and from 150 on
    // it is 0. Without a runner the last alpha stays.
    SetAlpha(glm::clamp(kMaxAlpha - dz * kMaxAlpha / kFadeDistance, 0.0f, kMaxAlpha));
  }
  if (glm::length(destPos - t.Position()) <= 0.1f) {
    alive = false;
    // The creator may be gone by now, so the count is lowered only if the reference still holds.
    if (CloudCreator* c = initiator.Get()) c->cloudCount -= 1;
    ObjectPool::Instance().ReturnItemToPool(&Object());
  }
}

void Cloud::ResetToDefaults() {
  alive = false;
  initiator = nullptr;
  SetAlpha(0.0f);
}

// ------------------------------------------------------------ Creator

void CloudCreator::OnEnable() {
  cloudCount = 0;
  // Due at once, so the first update may already bring a cloud in.
  nextCloudTime = engine::Time::RealtimeSinceStartup();
  GetTransform().SetLocalPosition({0.0f, 15.0f, 0.0f});
  GameManager* gm = GameManager::Existing();
  if (gm && gm->isGameInProgress) StartRoutine(InitialClouds());
}

engine::Routine CloudCreator::InitialClouds() {
  co_await engine::EndOfFrame{};
  for (int i = 0; i < initClouds; ++i) GenerateCloud(false);
}

void CloudCreator::OnUpdate() {
  if (engine::Time::RealtimeSinceStartup() >= nextCloudTime && cloudCount <= maxClouds) GenerateCloud(true);
}

void CloudCreator::GenerateCloud(bool growIn) {
  const float now = engine::Time::RealtimeSinceStartup();
  lastCloudTime = now;
  // The next time is set before the pool is asked, so a failed request waits a full interval and
  // is not repeated every frame.
  nextCloudTime = now + engine::Random::Range(minInterval, maxInterval);
  const std::string name = engine::Random::Range(0, 2) == 0 ? "Cloud_1" : "Cloud_2";
  engine::SceneObject* obj = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::Misc, name);
  if (!obj) return;
  engine::Transform& t = obj->GetTransform();
  t.SetParent(&GetTransform(), false);
  t.SetLocalScale(glm::vec3(0.0f));
  t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  const float size = engine::Random::Range(minScale, maxScale);
  // The first clouds spread over both sides and ahead; later ones come in
  // from the far side and drift across.
  int x = 0;
  // The count picks the spread. With initClouds at 2, counts 0, 1 and 2 each have their own range,
  // and the default case is reached only with a larger initClouds.
  if (cloudCount <= initClouds) {
    switch (cloudCount) {
      case 0: x = -engine::Random::Range(0, 20); break;
      case 1: x = engine::Random::Range(0, 5); break;
      case 2: x = engine::Random::Range(0, 20); break;
      default: x = 20 - engine::Random::Range(0, 50); break;
    }
  } else {
    // Range leaves out its upper bound, so x runs from 10 down to -34.
    x = 10 - engine::Random::Range(0, 45);
  }
  glm::vec3 local(static_cast<float>(x), engine::Random::Range(-7.0f, 15.0f), engine::Random::Range(-30.0f, 30.0f));
  if (engine::SceneObject* runner = TrackLinks::localPlayer.Get()) {
    local.x -= runner->GetTransform().Position().x;
    local.y += runner->GetTransform().Position().y;
  }
  t.SetLocalPosition(local);
  if (growIn)
    engine::Tweens::Of(GetWorld()).Scale(*obj, glm::vec3(size), 1.0f);
  else
    t.SetLocalScale(glm::vec3(size));
  // Detached only after the local placement is done, so the cloud no longer follows the creator
  // when that moves.
  t.SetParent(nullptr, true);
  if (auto* cloud = obj->GetComponent<Cloud>()) {
    const glm::vec3 at = t.Position();
    // maxMoveX is the lower number (-150 against -100), so it goes first as the lower bound. The
    // end point keeps the cloud's own y and z, which makes the drift purely sideways.
    cloud->Init(*this, {engine::Random::Range(maxMoveX, minMoveX), at.y, at.z}, engine::Random::Range(0.75f, 1.1f));
  }
  cloudCount += 1;
}

}  // namespace game
