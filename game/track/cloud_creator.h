#pragma once
// Clouds drifting past the track: the creator lends one from the pool every
// few seconds of real time, each drifts to its end point, fading out the
// further it is from the runner along the road, and goes back.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/init_callback.h"

namespace game {

class CloudCreator;

class Cloud final : public engine::Component, public IResetToDefaults {
 public:
  static constexpr float kMaxAlpha = 0.85f;
  // Beyond this distance along the road a cloud is gone from view.
  static constexpr float kFadeDistance = 150.0f;

  // Every puff of the cloud fades together.
  std::vector<engine::Ref<engine::MeshRenderer>> renderers;
  glm::vec3 destPos{0.0f};
  float speed = 1.0f;
  bool alive = false;
  engine::Ref<CloudCreator> initiator;

  void Init(CloudCreator& creator, const glm::vec3& dest, float cloudSpeed);
  float Alpha() const;
  void ResetToDefaults() override;

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;

 private:
  void SetAlpha(float a);
  float alpha_ = 0.0f;
};

class CloudCreator final : public engine::Component {
 public:
  float minInterval = 3.0f;
  float maxInterval = 5.0f;
  float minMoveX = -100.0f;
  float maxMoveX = -150.0f;
  float minScale = 0.4f;
  float maxScale = 0.75f;
  int initClouds = 2;
  int maxClouds = 10;
  float lastCloudTime = 0.0f;
  float nextCloudTime = 0.0f;
  int cloudCount = 0;

  void GenerateCloud(bool growIn);

  void OnEnable() override;
  void OnUpdate() override;

 private:
  engine::Routine InitialClouds();
};

}  // namespace game
