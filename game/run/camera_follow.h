#pragma once
// The camera rig: keeps the main camera behind, above and to the right of
// the runner, raises the view as the stack grows, and moves the camera
// inside the rig between the poses of a level's phases (menu, run, fever,
// end game, kick, the flight over the multiplier tiles and the end of the
// zone). Its sideways shake lives beside it.
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/core/battle_type.h"

namespace engine {
class Camera;
}

namespace game {

struct StackPieceInfo;
struct ReviveDetails;
enum class SliderStopType;

class CameraFollow final : public engine::Component {
 public:
  static constexpr float defFeverModeHeight = 11.0f;
  static constexpr float kickPoseTime = 0.5f;

  // The runner; set by the runner when it is set up, cleared by its pooled
  // reset and at the kick.
  static inline engine::Ref<engine::SceneObject> target;
  // The chest shot has arrived (the boss chest opens on it).
  static engine::Event<>& EventOnBossChestGenerationAnimation();

  // ---- Poses (the camera's local position and angles in the rig).
  glm::vec3 preStartEulers{12.5f, -20.0f, 0.0f};
  glm::vec3 defCamPos{7.0f, 9.0f, -11.0f};
  glm::vec3 defCamEuler{7.5f, -20.0f, 0.0f};
  glm::vec3 preKickPos{0.0f, -3.0f, 1.0f};
  glm::vec3 preKickEulers{-7.5f, -15.0f, 0.0f};
  glm::vec3 kickPos{3.5f, -5.0f, 8.0f};
  glm::vec3 kickEulers{-7.5f, -40.0f, 0.0f};
  glm::vec3 postKickPos{0.0f, 5.0f, 0.0f};
  glm::vec3 postKickEulers{15.0f, -15.0f, 0.0f};
  glm::vec3 scoreMultEndPos{-7.0f, 5.0f, 0.0f};
  glm::vec3 scoreMultEndEulers{5.0f, 0.0f, 0.0f};
  glm::vec3 feverModeEulers{10.0f, -17.5f, 0.0f};
  float feverModeFOV = 75.0f;
  float defCamFOV = 80.0f;
  float kickCamFOV = 75.0f;
  float lerpMult = 8.0f;

  // ---- State.
  glm::vec3 targetPos{0.0f};
  float extraHeight = 0.0f;
  float extraXAngle = 0.0f;
  float extraCamFOV = 0.0f;
  float currFeverModeHeight = 0.0f;
  bool isFeverMode = false;
  bool isEndGame = false;
  bool lerpAngle = false;
  bool m_Follow = false;
  engine::Ref<engine::SceneObject> TargetPlatformToFollow;
  glm::vec3 prevTargetPos{0.0f};

  void RefreshHeightforStack(float currStackHeight);
  float ExtraHeight() const { return extraHeight; }
  engine::Camera* Cam() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLateUpdate() override;

  // The reactions, public so a test can drive a phase without its raiser.
  void MainSceneReset();
  void OnGameStart();
  void OnStackPieceAdded(const StackPieceInfo& info);
  void OnStackPieceRemoved(const StackPieceInfo& info);
  void OnFeverMode(bool on);
  void OnEndGameStart();
  void OnKickBegin(SliderStopType type, float force);
  void OnStackKicked(int pieces);
  void OnScoreMultPlatformActivated(bool lit, engine::SceneObject* tile, bool isFinal);
  void OnScoreMultEndReached();
  // Boss levels: the shot of the boss at the kick and of its chest.
  void BossShot();
  void OnBossChestGeneration(const glm::vec3& chest);
  void OnBridgeFall() { m_Follow = false; }
  void OnRevive(const ReviveDetails&) { m_Follow = true; }

 private:
  void OnAfterLevelLoad(const std::string& scene);
  void AddExtras(float h, float sign);
  void ApplyFOV(float fov);
  void KillCameraTweens();
  void TweenCameraPose(const glm::vec3& pos, const glm::vec3& euler, float time, engine::Ease ease, bool unscaled);
  void TweenFOV(float to, float time, engine::Ease ease, bool unscaled);
  // Moves the camera in world space to `at` and turns it to look at `lookAt`.
  engine::Tween TweenCameraWorld(const glm::vec3& at, const glm::vec3& lookAt, float moveTime, float turnTime,
                                 bool unscaled);
  float HeightAboveTarget() const;
  engine::Ref<engine::Camera> cam_;
  engine::Subscriptions subscriptions_;
};

// Shakes the rig sideways for a while.
class CameraShake final : public engine::Component {
 public:
  float shakeFactor = 20.0f;
  float shakeAmt = 2.5f;
  float shakeDamper = 1.0f;
  float shakeDuration = 0.0f;
  bool isShake = false;
  glm::vec3 startPos{0.0f};

  void ShakeCam(float time);
  bool IsShaking() const { return isShake; }
  // The sideways offset the shake gives the rig now.
  float Offset() const { return offset_; }
  // The shake on the main camera's parent, or nullptr.
  static CameraShake* OfMainCamera();

 private:
  engine::Routine Shake();
  engine::RoutineHandle shake_;
  float offset_ = 0.0f;
};

}  // namespace game
