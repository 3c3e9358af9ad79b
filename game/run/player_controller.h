#pragma once
// The runner: follows the platforms' paths at the running speed, turns the
// player's horizontal drag into a sideways offset, owns the running speed
// and the stack of collected blocks, decides when the run is lost and hands
// that to the game controller, kicks the stack at the finish and revives
// after a continue.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "game/core/color_lane_types.h"
#include "game/core/game_records.h"
#include "game/core/init_callback.h"
#include "game/run/obstacle.h"
#include "game/run/power_ups.h"

namespace engine {
class RigidBody;
class ParticleEffect;
class Collider;
struct Collision;
}  // namespace engine

namespace game {

class ColorBlock;
class CharacterVisual;
class SplineHelper;
class SplineFollowerHelper;

// What a stack event tells about the piece that joined or left.
struct StackPieceInfo {
  ColorBlockHeight height = ColorBlockHeight::Default;
  float heightValue = 0.2f;
  bool isPreview = false;
  StackPieceInfo() = default;
  StackPieceInfo(ColorBlockHeight h, float value, bool preview) : height(h), heightValue(value), isPreview(preview) {}
};

class PlayerController final : public engine::Component, public IResetToDefaults {
 public:
  // ---- Named constants.
  static constexpr float referenceXResolution = 1125.0f;
  static constexpr float moveMult = 0.015f;
  static constexpr float defZMove = 30.0f;
  static constexpr float defEndGameZMove = 15.0f;
  static constexpr float endGameSpeedFactor = 0.5f;
  static constexpr float feverModeSpeedMult = 1.5f;
  static constexpr float rewardTimerWait = 0.3f;
  static constexpr float defSlowDownWait = 1.0f;
  static constexpr float m_bridgeTileGap = 2.5f;
  // The recovery after a slow-down, in speed per second.
  static constexpr float kRecoveryRate = 7.0f;

  // ---- Static events (a raise with nobody listening does nothing).
  static engine::Event<const StackPieceInfo&>& onStackPieceAdded();
  static engine::Event<const StackPieceInfo&>& onStackPieceRemoved();
  static engine::Event<float>& onAddForceToStack();
  static engine::Event<int>& onStackKicked();
  static engine::Event<>& onWrongStackPieceHit();
  static engine::Event<bool>& onControl();
  static engine::Event<>& onHitObstacle();
  static engine::Event<>& EventOnBridgeFall();
  static engine::Event<float>& EventOnSpeedChange();
  static engine::Event<SplineHelper*, const ReviveDetails&>& EventOnPlayerRevive();
  static engine::Event<>& onBridgeTilePlaced();

  // ---- Template references.
  engine::Ref<SplineFollowerHelper> m_SplineFollower;
  engine::Ref<engine::SceneObject> PiecesParent;
  engine::Ref<engine::SceneObject> BlockPeelerObj;
  engine::Ref<engine::SceneObject> MainPiecesColliderObj;
  engine::Ref<engine::ParticleEffect> ColorChangeFX;
  engine::Ref<engine::ParticleEffect> KickFX;
  engine::Ref<engine::ParticleEffect> SpeedFX;

  // ---- Run state.
  bool canMove = false;
  bool canControl = false;
  bool isEndGame = false;
  bool isFeverMode = false;
  bool m_shieldActive = false;
  bool m_sizedUp = false;
  BlockColor activeColor = BlockColor::Color1;
  float levelZmove = defZMove;
  bool speedUp = false;
  float slowDownWaitTimer = 0.0f;
  float touchStartXPos = 0.0f;
  float delta = 0.0f;
  float moveSensitivity = 1.8f;
  float resolutionNormalizer = 1.0f;
  float kickForce = 0.0f;
  glm::quat initialRot{1.0f, 0.0f, 0.0f, 0.0f};
  float rewardTimer = 0.0f;
  int stackPiecesForCurrentBlock = 0;
  std::vector<std::string> CheerTexts{"搬砖搬砖!", "不是吧不是吧?", "平稳!", "太秀了吧!", "完美!"};
  int m_BridgeLayer = -1;

  // ---- Stack state.
  std::vector<engine::Ref<ColorBlock>> piecesList;
  int stackNumber = 0;
  std::vector<engine::Ref<ColorBlock>> rowColorBlock;
  float m_prevBridgeTileVal = 0.0f;

  // ---- Called by other parts of the game.
  void Initialize(const std::string& modelName, SplineHelper* initSpline);
  void StartGame();
  void StartKick(float forceVal);
  void ActuallyKickStack();
  float GetCurrentStackHeightValue() const;
  glm::vec3 GetMainColliderPosition() const;
  float Speed() const { return m_Speed; }
  // Every write of the speed goes through here: it raises EventOnSpeedChange,
  // also for an unchanged value.
  void SetZMove(float v);
  void ResetToDefaults() override;

  // ---- Speed, steering, losing.
  void CalculateZMoveBySpeed();
  void ResetTouchParamsToCurrent();
  void SlowDownPlayer(float factor);
  void OnHitObstacle();
  void EndGame(float delay);
  void DisablePlayer();
  void OnBridgeFall();
  void RevivePlayer(const ReviveDetails& rd);
  void EndGameStart();

  // ---- The stack.
  void AddToStack(ColorBlock* cb);
  void ProcessWrongStackPieceHit();
  void OnStackRVStart(ColorBlock* block);
  void OnStackRVPreviewTile(ColorBlock* block);
  // Drops entries of blocks that left the stack for good (returned to the
  // pool, destroyed, or lent out again as track blocks).
  void ForgetPiece(ColorBlock* cb);
  bool DynamicBridgeRunning() const { return m_dynamicBridgeCR.IsRunning(); }
  // Counts the runner's real moves (of its world position by kSettled or
  // more since the last one counted): a held piece rests only while it
  // stays, and every resting piece wakes when it changes. Jitter below that
  // (a follower easing into its target) counts as standing still.
  unsigned RunnerMoves() const { return runnerMoves_; }

  // ---- Power-up seam: the power-up manager reports its types here.
  void OnPowerUpStatus(PowerUpType kind, bool active, const std::string& fxTag, const std::string& fxName);
  void OnPowerUpStatusEvent(const PowerUpData& data, bool active);
  // With the cohort flag PowerUps: every active power-up ends now.
  void DisablePowerUps();

  bool Protected() const { return isFeverMode || m_shieldActive || m_sizedUp; }
  CharacterVisual* Visual() const { return m_CharacterVisual.Get(); }
  SplineFollowerHelper* Follower() const { return m_SplineFollower.Get(); }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void OnGameEnd();
  void OnChangeColor(BlockColor color, int section);
  void OnEndlessGate(int limit);
  void OnFeverMode(bool on);
  void OnUpgradeSpeedChange();
  void OnSwitchToSpline(SplineHelper* spline);
  void OnStackObstacleHit();
  void OnPerfectScore(int multiplier, bool notify);
  void OnDynamicBridgeTrigger(DynamicBridgeTrigger::TriggerType type);
  void OnTouchBlock(ColorBlock& block);
  void ApplyCollectScales(bool bonus);
  void SetAnimSpeedForSpeed(float v);
  void AddForceToStack(float force);
  void ResetPiecesIfAny();
  void StopDynamicBridge();
  void OnFallEnd();
  bool FlagSpiral() const;
  engine::Routine DynamicBridgeRoutine();

  // Held pieces at rest, woken together by a real move of the runner.
  friend class ColorBlock;
  void RestPiece(ColorBlock& cb);
  void UnrestPiece(ColorBlock& cb);
  void WakeRestingPieces();
  void FollowRunnerMoves();
  // A real move of the runner wakes them at once (told of its pose, not of
  // the pieces moving below it).
  void OnRunnerPose();
  struct RunnerWatch final : engine::TransformWatcher {
    RunnerWatch() : engine::TransformWatcher(PoseOnly{}) {}
    ~RunnerWatch() {
      if (engine::Transform* t = Watched()) t->RemoveWatcher(*this);
    }
    RunnerWatch(const RunnerWatch&) = delete;
    RunnerWatch& operator=(const RunnerWatch&) = delete;
    void TransformChanged() override { pc->OnRunnerPose(); }
    PlayerController* pc = nullptr;
  };
  RunnerWatch runnerWatch_;
  std::vector<ColorBlock*> restingPieces_;
  glm::vec3 stillAt_{0.0f};
  unsigned runnerMoves_ = 0;

  float m_Speed = 0.0f;
  engine::Ref<CharacterVisual> m_CharacterVisual;
  engine::Ref<engine::RigidBody> rb;
  engine::RoutineHandle m_dynamicBridgeCR;
  engine::Subscriptions subscriptions_;
};

}  // namespace game
