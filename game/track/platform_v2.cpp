/*
 * Takes one track segment from placement to recycling: Initialize fills it, OnUpdate watches the
 * runner's distance, ReturnToPool hands it back and ResetToDefaults takes off what was laid on it.
 * The path is the shared piece: scenery, power-up and boss lanes are all placed along it, and a
 * platform without one skips the first two. isInit gates the distance check, so one Initialize
 * leads to at most one return from OnUpdate. The two free functions scatter and return scenery for
 * any component that is a spline platform, and the caller owns the list of what was placed.
 */
#include "game/track/platform_v2.h"

#include <algorithm>

#include "engine/core/random.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/core/track_links.h"
#include "game/run/power_ups_manager.h"
#include "game/services/ab_test_manager.h"

namespace game {

// Scatters countPerPlatform objects on each side of the path's midpoint. The extra is added before
// the side's sign, so it pushes both sides outward: an offset of 20 with an extra of 75 gives x
// +95 and -95.
void ProcessZoningArt(engine::Component& owner, const ZoningArtData& art, float even_extra,
                      std::vector<engine::Ref<engine::SceneObject>>& placed) {
  auto* platform = dynamic_cast<ISplinePlatform*>(&owner);
  SplineHelper* path = platform ? platform->GetMainSpline() : nullptr;
  if (!path || art.templates.empty()) return;
  const glm::vec3 base = path->GetEvaluatedResult(0.5f).position;
  for (const float side : {1.0f, -1.0f}) {
    for (int i = 0; i < art.countPerPlatform; ++i) {
      const float x = engine::Random::Range(art.minOffset.x, art.maxOffset.x) + even_extra;
      const float y = engine::Random::Range(art.minOffset.y, art.maxOffset.y);
      const glm::vec3 pos = base + glm::vec3(x * side, y, 0.0f);
      const float scale = engine::Random::Range(art.minScale, art.maxScale);
      const glm::vec3 euler(engine::Random::Range(art.minRotationOffset.x, art.maxRotationOffset.x),
                            engine::Random::Range(art.minRotationOffset.y, art.maxRotationOffset.y),
                            engine::Random::Range(art.minRotationOffset.z, art.maxRotationOffset.z));
      // The list's size is passed as the upper bound, so this relies on the integer Range leaving
      // that bound out.
      const auto& t =
          art.templates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(art.templates.size())))];
      engine::SceneObject* obj = ObjectPool::Instance().GetItemFromPool(t.tag, t.name);
      if (!obj) continue;
      // The parent is set first, so the position, scale and angles written below are final and not
      // altered by a later change of parent.
      obj->GetTransform().SetParent(&owner.GetTransform(), true);
      obj->GetTransform().SetPosition(pos);
      obj->GetTransform().SetLocalScale(glm::vec3(scale));
      obj->GetTransform().SetLocalEulerAngles(euler);
      placed.emplace_back(obj);
    }
  }
}

void ReturnZoningArt(std::vector<engine::Ref<engine::SceneObject>>& placed) {
  // Copy first: returning may reach back into this list.
  auto items = placed;
  // Emptied before the first return, so a call that comes back here finds nothing to hand over a
  // second time.
  placed.clear();
  for (auto& r : items)
    if (r) ObjectPool::Instance().ReturnItemToPool(r.Get());
}

void PlatformV2::OnCreate() {
  // With several matching components the last one is kept. A path assigned beforehand is left
  // alone; otherwise one is looked up among the children.
  for (auto& c : Object().Components())
    if (auto* b = dynamic_cast<IBossLaneGenerator*>(c.get())) m_BossLaneGenerator = b;
  if (!mainSpline) mainSpline = Object().GetComponentInChildren<SplineHelper>(true);
}

// The path is initialised before its end joint is read, because OnUpdate measures the runner's
// distance from that stored joint.
void PlatformV2::Initialize(const SplinePlatformDetails& details) {
  platformNumber = details.platformNumber;
  platformType = details.platformType;
  if (mainSpline) mainSpline->Init(this);
  PrevSpline = details.prevSpline;
  if (mainSpline) endJoint = mainSpline->GetEndJoint();
  isInit = true;
  ForEachPug([](IPickupGenerator* g) { g->Init(); });
  if (details.setDirty && mainSpline) mainSpline->ForceDirtySpline();
  ABTestManager& ab = ABTestManager::Instance();
  if (ab.BackgroundArt() && details.artData)
    ProcessZoningArt(*this, *details.artData, platformNumber % 2 == 0 ? 75.0f : 0.0f, artObjsList);
  if (m_BossLaneGenerator) m_BossLaneGenerator->SetPath(mainSpline.Get());
  if (ab.PowerUps()) ProcessPowerUp();
}

void PlatformV2::ProcessPowerUp() {
  // Colour changers and finish platforms carry no power-up, and without a path there is no point
  // to place it at.
  if (platformType == PlatformType::ColorChanger || platformType == PlatformType::Finish || !mainSpline) return;
  PowerUpsManager& manager = PowerUpsManager::Instance();
  if (!manager.CanShowPowerUp(platformNumber, platformType)) return;
  const PowerUpData* data = manager.GetPowerUpData(platformType);
  if (!data) return;
  engine::SceneObject* obj = ObjectPool::Instance().GetItemFromPool(PowerUpsManager::kPickupTag, data->pickupTemplate);
  if (!obj) return;
  // Under the platform (so it leaves with it), where the path starts.
  obj->GetTransform().SetParent(&GetTransform(), false);
  obj->GetTransform().SetPosition(mainSpline->GetEvaluatedResult(0.0f).position);
  if (auto* p = obj->GetComponent<PowerUp>()) {
    p->Init(*data);
    // Marks this platform as the one that laid the pickup; ResetToDefaults compares it before
    // returning the object.
    p->placedBy = this;
  }
  powerUpObj = obj;
}

void PlatformV2::RegisterPickupGenerator(IPickupGenerator* generator) {
  // Null is dropped and a repeated registration is ignored, so one generator is not run twice in a
  // pass.
  if (generator && std::find(pugs.begin(), pugs.end(), generator) == pugs.end()) pugs.push_back(generator);
}

void PlatformV2::OnUpdate() {
  if (!isInit) return;
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  // Platforms the runner is on or has yet to reach are left alone: with current number 7, those
  // from 7 up are skipped and keep their old offset.
  if (!runner || platformNumber >= CurrentGame::currPlatformNumber) return;
  _offsetFromPlayer = glm::distance(endJoint.Position, runner->GetTransform().Position());
  if (_offsetFromPlayer > bufferDistance) {
    // Cleared before the return, so a later update cannot ask for the same return again.
    isInit = false;
    ReturnToPool();
  }
}

void PlatformV2::ReturnToPool() {
  // The pool runs the callback before it returns (a platform is no screen
  // with an exit animation), so `this` alone is captured: a pointer fits
  // the callback's own room and the return allocates nothing.
  ObjectPool::Instance().ReturnItemToPool(&Object(), [this] {
    if (!IsAlive()) return;
    if (TrackLinks::returnEnvBlock) TrackLinks::returnEnvBlock(Object());
    if (mainSpline) mainSpline->ResetSpine();
  });
}

void PlatformV2::OnBossGenerationDelayReached(float percent, BlockColor color, const glm::vec3& bossPosition,
                                              const GenerationData& data) {
  if (m_BossLaneGenerator) m_BossLaneGenerator->GenerateLanes(percent, color, bossPosition, data);
}

void PlatformV2::ResetToDefaults() {
  isInit = false;
  _offsetFromPlayer = 0.0f;
  ForEachPug([](IPickupGenerator* g) { g->ReturnPickupsToPool(); });
  if (m_BossLaneGenerator) m_BossLaneGenerator->ResetLanes();
  ReturnZoningArt(artObjsList);
  // A power-up left lying goes back with its platform; a taken one went
  // back by itself and may already lie elsewhere.
  if (engine::SceneObject* p = powerUpObj.Get()) {
    auto* pickup = p->GetComponent<PowerUp>();
    // If platform 3's pickup was taken and laid again on platform 9, placedBy names 9 and platform
    // 3 leaves it there. The idle test covers one that is already back in the pool.
    if (pickup && pickup->placedBy == this && !ObjectPool::Instance().IsIdle(*p)) ObjectPool::Instance().ReturnItemToPool(p);
  }
  powerUpObj.Reset();
}

}  // namespace game
