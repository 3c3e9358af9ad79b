#pragma once
// The ordinary track segment: one main path, placed by the generator and
// recycled once the runner is well past it.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/core/boss_data.h"
#include "game/core/color_lane_types.h"
#include "game/core/init_callback.h"
#include "game/core/spline_helper.h"
#include "game/track/spline_platform_details.h"

namespace game {

// The boss-lane component a platform may carry.
class IBossLaneGenerator {
 public:
  virtual ~IBossLaneGenerator() = default;
  virtual void SetPath(SplineHelper* path) = 0;
  virtual void ResetLanes() = 0;
  virtual void GenerateLanes(float percent, BlockColor color, const glm::vec3& bossPosition,
                             const GenerationData& data) = 0;
};

// Places scenery beside a platform; shared with the finish block.
void ProcessZoningArt(engine::Component& owner, const ZoningArtData& art, float even_extra,
                      std::vector<engine::Ref<engine::SceneObject>>& placed);
void ReturnZoningArt(std::vector<engine::Ref<engine::SceneObject>>& placed);

class PlatformV2 final : public engine::Component, public ISplinePlatform, public IResetToDefaults {
 public:
  static constexpr float bufferDistance = 15.0f;

  engine::Ref<SplineHelper> mainSpline;
  engine::Ref<SplineHelper> PrevSpline;
  engine::Ref<SplineHelper> NextSpline;
  int platformNumber = 0;
  PlatformType platformType = PlatformType::Default;
  SplineJoint endJoint;
  bool isInit = false;
  float _offsetFromPlayer = 0.0f;
  std::vector<IPickupGenerator*> pugs;
  // The generators as they were when a pass over them began (a generator
  // may add or drop one on the way); its room is kept for the next pass.
  std::vector<IPickupGenerator*> pugsPass_;
  template <typename F>
  void ForEachPug(F&& f) {
    std::vector<IPickupGenerator*> pass;
    pass.swap(pugsPass_);
    pass.assign(pugs.begin(), pugs.end());
    for (IPickupGenerator* g : pass) f(g);
    pass.clear();
    pugsPass_.swap(pass);
  }
  std::vector<engine::Ref<engine::SceneObject>> artObjsList;
  // The power-up pickup placed at the start of the path, if any.
  engine::Ref<engine::SceneObject> powerUpObj;

  // ISplinePlatform
  int GetPlatformNumber() const override { return platformNumber; }
  SplineHelper* GetMainSpline() const override { return mainSpline.Get(); }
  SplineHelper* GetNextSpline() const override { return NextSpline.Get(); }
  void SetNextSplne(SplineHelper* next) override { NextSpline = next; }
  engine::SceneObject& GetSceneObject() override { return Object(); }
  float GetZOffsetFromPlayer() const override { return _offsetFromPlayer; }
  void Initialize(const SplinePlatformDetails& details) override;
  void RegisterPickupGenerator(IPickupGenerator* generator) override;

  void ReturnToPool();
  void ResetToDefaults() override;
  // The boss has run far enough for its next drop: the platform's boss lanes
  // lay it (a platform without them ignores it).
  void OnBossGenerationDelayReached(float percent, BlockColor color, const glm::vec3& bossPosition,
                                    const GenerationData& data);
  bool HasBossLanes() const { return m_BossLaneGenerator != nullptr; }
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void ProcessPowerUp();

  IBossLaneGenerator* m_BossLaneGenerator = nullptr;
};

}  // namespace game
