#pragma once
// The contract of every platform the generator places.
#include "engine/core/object.h"

namespace game {

class SplineHelper;
// What the generator tells a platform it places (game/track/spline_platform_details.h).
struct SplinePlatformDetails;

// A pickup generator below a platform (coins, diamonds, letters).
class IPickupGenerator {
 public:
  virtual ~IPickupGenerator() = default;
  virtual void Init() = 0;
  virtual void ReturnPickupsToPool() = 0;
};

class ISplinePlatform {
 public:
  virtual ~ISplinePlatform() = default;
  virtual int GetPlatformNumber() const = 0;
  virtual SplineHelper* GetMainSpline() const = 0;
  virtual SplineHelper* GetNextSpline() const = 0;
  virtual void SetNextSplne(SplineHelper* next) = 0;
  virtual engine::SceneObject& GetSceneObject() = 0;
  virtual float GetZOffsetFromPlayer() const = 0;
  virtual void Initialize(const SplinePlatformDetails& details) = 0;
  virtual void RegisterPickupGenerator(IPickupGenerator* generator) = 0;
};

}  // namespace game
