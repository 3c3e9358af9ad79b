/*
 * Drives the runner: a pointer drag becomes a sideways offset, m_Speed becomes the follower's
 * speed, and contacts are sorted into collected blocks, wrong blocks, obstacles and bridge falls.
 * Initialize prepares colour, speed and spline, and StartGame then lets the runner move; loss,
 * revive, end game and kick follow from events and calls. The flags canMove, canControl and
 * isEndGame decide which parts of the frame update run. Timed changes are tweens keyed to the
 * runner's object, so killing that key cancels whatever is pending before a revive or a pooled
 * reset.
 */
#include "game/run/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_effect.h"
#include "engine/tween/tweens.h"
#include "game/core/current_game.h"
#include "game/core/game_layers.h"
#include "game/core/kesto_utilities.h"
#include "game/core/object_pool.h"
#include "game/core/spline_helper.h"
#include "game/core/tags.h"
#include "game/data/incremental_manager.h"
#include "game/data/save_data.h"
#include "game/run/camera_follow.h"
#include "game/run/block_peeler.h"
#include "game/run/character_visual.h"
#include "game/run/color_block.h"
#include "game/run/game_manager.h"
#include "game/run/obstacle.h"
#include "game/run/power_ups_manager.h"
#include "game/run/scoring_system.h"
#include "game/run/spline_follower_helper.h"
#include "game/run/spline_switcher.h"
#include "game/services/ab_test_manager.h"
#include "game/track/color_changer.h"
#include "game/track/environment_generator.h"

namespace game {
namespace {

ABTestManager& Flags() { return ABTestManager::Instance(); }

// The speed upgrade's factor of the runner's base speed.
float IncrementalSpeed() { return IncrementalManager::Instance().GetIncrementalSpeed(); }

void Shake(float seconds) {
  if (CameraShake* s = CameraShake::OfMainCamera()) s->ShakeCam(seconds);
}

void RefreshCamera(engine::World& w, float height) {
  if (auto* rig = w.FindObjectOfType<CameraFollow>()) rig->RefreshHeightforStack(height);
}

// The effect references are optional, so a runner built without them still plays.
void Play(const engine::Ref<engine::ParticleEffect>& fx) {
  if (fx) fx->Play();
}
void Stop(const engine::Ref<engine::ParticleEffect>& fx) {
  if (fx) fx->Stop();
}

}  // namespace

KESTO_STATIC_EVENT(PlayerController, onStackPieceAdded, const StackPieceInfo&)
KESTO_STATIC_EVENT(PlayerController, onStackPieceRemoved, const StackPieceInfo&)
KESTO_STATIC_EVENT(PlayerController, onAddForceToStack, float)
KESTO_STATIC_EVENT(PlayerController, onStackKicked, int)
KESTO_STATIC_EVENT(PlayerController, onWrongStackPieceHit)
KESTO_STATIC_EVENT(PlayerController, onControl, bool)
KESTO_STATIC_EVENT(PlayerController, onHitObstacle)
KESTO_STATIC_EVENT(PlayerController, EventOnBridgeFall)
KESTO_STATIC_EVENT(PlayerController, EventOnSpeedChange, float)
KESTO_STATIC_EVENT(PlayerController, EventOnPlayerRevive, SplineHelper*, const ReviveDetails&)
KESTO_STATIC_EVENT(PlayerController, onBridgeTilePlaced)

// ------------------------------------------------------------ Life cycle

void PlayerController::OnCreate() {
  // A follower assigned beforehand is kept; the lookup fills in a missing one.
  if (!m_SplineFollower) m_SplineFollower = GetComponent<SplineFollowerHelper>();
  m_CharacterVisual = GetComponent<CharacterVisual>();
  rb = GetComponent<engine::RigidBody>();
  // Taken before any play has turned the runner. Initialize, StartGame and ResetToDefaults go back
  // to it.
  initialRot = GetTransform().LocalRotation();
  // A negative result means there is no such layer, which OnTriggerEnter checks before comparing.
  m_BridgeLayer = engine::LayerMask::NameToLayer("Bridge");
}

// Paired with OnDisable, which clears the whole set. Enabling again after that subscribes each
// handler once, not twice.
void PlayerController::OnEnable() {
  subscriptions_.Add(GameManager::onGameEnd(), this, &PlayerController::OnGameEnd);
  subscriptions_.Add(ColorChanger::onChangeColor(), this, &PlayerController::OnChangeColor);
  subscriptions_.Add(ColorChanger::onTouch(), this, &PlayerController::OnEndlessGate);
  subscriptions_.Add(EndGameInit::onEndGameStart(), this, &PlayerController::EndGameStart);
  subscriptions_.Add(GameManager::onFeverMode(), this, &PlayerController::OnFeverMode);
  subscriptions_.Add(GameUpgradesData::EventOnSpeedChange(), this, &PlayerController::OnUpgradeSpeedChange);
  subscriptions_.Add(GameManager::onRevive(), this, &PlayerController::RevivePlayer);
  subscriptions_.Add(SplineSwitcher::switchToSpline(), this, &PlayerController::OnSwitchToSpline);
  subscriptions_.Add(EnvironmentGenerator::EventOnStackRVStartCreated(), this, &PlayerController::OnStackRVStart);
  subscriptions_.Add(EnvironmentGenerator::EventOnStackRVPreviewTile(), this, &PlayerController::OnStackRVPreviewTile);
  subscriptions_.Add(GameManager::onStackObstacleHit(), this, &PlayerController::OnStackObstacleHit);
  subscriptions_.Add(ScoringSystem::onPerfectScore(), this, &PlayerController::OnPerfectScore);
  subscriptions_.Add(DynamicBridgeTrigger::onTrigger(), this, &PlayerController::OnDynamicBridgeTrigger);
  subscriptions_.Add(PowerUpsManager::onPowerUpStatus(), this, &PlayerController::OnPowerUpStatusEvent);
}

void PlayerController::OnDisable() { subscriptions_.Clear(); }

void PlayerController::OnDestroy() {
  WakeRestingPieces();
  // These events are static and outlive the runner. Clearing them drops the listeners of other
  // objects too, not just the runner's own.
  EventOnBridgeFall().Clear();
  EventOnSpeedChange().Clear();
  EventOnPlayerRevive().Clear();
  // Blocks keep a link to their controller and may outlive it, so each is told to let go before
  // the list is dropped.
  for (auto& p : piecesList)
    if (ColorBlock* b = p.Get()) b->ForgetController(this);
  piecesList.clear();
}

bool PlayerController::FlagSpiral() const { return Flags().SpiralRollControl(); }

// Prepares a runner, fresh or reused, for a run without starting it: movement waits for StartGame.
// The old stack is released before the new spline is entered, and the speed is worked out here
// because StartGame uses it as the end of its ramp.
void PlayerController::Initialize(const std::string& modelName, SplineHelper* initSpline) {
  canControl = true;
  const float width = engine::Input::Of(GetWorld()).Viewport().z;
  if (width > 0.0f) {
    // Makes steering depend on the share of the screen dragged, not on pixels. On a view half the
    // reference width the factor is 2, so a 50 pixel drag counts as 100.
    resolutionNormalizer = referenceXResolution / width;
  } else {
    engine::Log::Warning("The screen has no width: steering uses the reference resolution");
    resolutionNormalizer = 1.0f;
  }
  CameraFollow::target = &Object();
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  activeColor = gen.CurrentActiveColor;
  CalculateZMoveBySpeed();
  speedUp = false;
  slowDownWaitTimer = 0.0f;
  for (auto& p : piecesList)
    if (ColorBlock* b = p.Get()) b->ForgetController(this);
  piecesList.clear();
  rowColorBlock.clear();
  // Undoes the kinematic state that ActuallyKickStack leaves behind.
  if (rb) rb->SetKinematic(false);
  // Room for a long level's stack, so collecting never grows the lists.
  piecesList.reserve(512);
  if (PiecesParent) PiecesParent->GetTransform().ReserveChildren(512);
  restingPieces_.reserve(512);
  rowColorBlock.reserve(64);
  Stop(SpeedFX);
  if (SpeedFX) SpeedFX->SetStartColor(gen.GetCurrentColor());
  GetTransform().SetLocalRotation(initialRot);
  if (m_CharacterVisual) m_CharacterVisual->Init(modelName);
  ResetPiecesIfAny();
  // Also removes any widening that fever or a size-up left from an earlier run.
  ApplyCollectScales(CurrentGame::isBonusLevel);
  if (FlagSpiral()) onControl().Raise(false);
  if (m_SplineFollower) m_SplineFollower->Init(initSpline);
}

// Sets the resting widths of the peeler and the piece collider. Fever widens them to 3 and 6 and
// comes back through here when it ends.
void PlayerController::ApplyCollectScales(bool bonus) {
  if (BlockPeelerObj)
    BlockPeelerObj->GetTransform().SetLocalScale(bonus ? glm::vec3(2.25f, 1.0f, 1.0f) : glm::vec3(1.0f));
  if (MainPiecesColliderObj)
    MainPiecesColliderObj->GetTransform().SetLocalScale(bonus ? glm::vec3(4.0f, 1.0f, 1.0f) : glm::vec3(1.0f));
}

void PlayerController::ResetPiecesIfAny() {
  if (!PiecesParent) return;
  // Collected first: returning a block re-parents it, which changes the
  // children being walked.
  std::vector<ColorBlock*> blocks;
  PiecesParent->GetComponentsInChildren<ColorBlock>(blocks, true);
  ObjectPool& pool = ObjectPool::Instance();
  for (ColorBlock* b : blocks) {
    // The search can also find a block on the parent itself, which has to stay with the runner.
    if (&b->Object() == PiecesParent.Get()) continue;
    pool.ReturnItemToPool(&b->Object());
  }
}

// levelZmove is the cruising speed that recovery, fever and revival return to. The upgrade factor
// applies outside endless battles: a factor of 1.2 gives 1.2 times defZMove, while endless starts
// from defZMove itself.
void PlayerController::CalculateZMoveBySpeed() {
  GameManager& gm = GameManager::Instance();
  const bool endless = gm.battleType == BattleType::endless;
  levelZmove = endless ? defZMove : defZMove * IncrementalSpeed();
  SetZMove(levelZmove);
}

void PlayerController::OnUpgradeSpeedChange() { CalculateZMoveBySpeed(); }

// The speed changes in this class go through here so that listeners hear of each one. The follower
// receives the value in OnUpdate, while canMove is set.
void PlayerController::SetZMove(float v) {
  m_Speed = v;
  EventOnSpeedChange().Raise(v);
}

// Runs along the line from 0.5 at standstill to 1.85 at speed 30; a speed of 15 gives 1.175.
void PlayerController::SetAnimSpeedForSpeed(float v) {
  if (m_CharacterVisual)
    m_CharacterVisual->SetCharacterAnimSpeed(
        KESTO_Utilities::GetLinearlyInterpolatedYForX(v, 0.0f, 0.5f, 30.0f, 1.85f, false));
}

void PlayerController::StartGame() {
  canMove = true;
  GetTransform().SetLocalRotation(initialRot);
  if (m_CharacterVisual) m_CharacterVisual->SetCharacterPushing(true);
  ResetTouchParamsToCurrent();
  stackNumber = 0;
  // The tween callbacks hold this reference and test it, since the runner may be gone by the time
  // they run.
  engine::Ref<PlayerController> self(this);
  // The end value is read now, while m_Speed still holds the full level speed. The first step then
  // drops the speed to 0 and it climbs back over one second.
  engine::Tweens::Of(GetWorld())
      .Value(0.0f, m_Speed, 1.0f,
             [self](float v) {
               if (!self) return;
               self->SetZMove(v);
               self->SetAnimSpeedForSpeed(v);
             })
      .SetEase(engine::Ease::Linear)
      .SetTarget(engine::TargetKey(Object()))
      .SetLink(*this);
  if (m_SplineFollower) m_SplineFollower->StartFollow(m_Speed, true);
}

// A finger already down counts as a new touch from where it is now. Without this, the distance
// dragged earlier would move the runner sideways at once.
void PlayerController::ResetTouchParamsToCurrent() {
  engine::Input& in = engine::Input::Of(GetWorld());
  if (in.PointerHeld()) {
    touchStartXPos = in.PointerWindowPos().x - in.Viewport().x;
    if (m_SplineFollower) m_SplineFollower->OnTouchStart();
  }
  delta = 0.0f;
}

// ------------------------------------------------------------ Frame

void PlayerController::OnUpdate() {
  FollowRunnerMoves();
  const float dt = GetWorld().GetTime().delta_time;
  engine::Input& in = engine::Input::Of(GetWorld());

  // With this flag, control is on while the pointer is held. Fever is left out because OnFeverMode
  // switches control on itself for its whole length.
  if (FlagSpiral() && canMove && canControl && !isFeverMode) {
    if (in.PointerDown()) onControl().Raise(true);
    if (in.PointerUp()) onControl().Raise(false);
  }

  if (isEndGame) {
    const float v = m_Speed;
    // A runner on its own (no game controller) pushes at a low fill.
    const GameManager* gm = GameManager::Existing();
    const float fill = gm ? gm->currEndGameAmt : 0.2f;
    SetZMove(v + (v + fill * defEndGameZMove * endGameSpeedFactor - v) * std::min(1.0f, 6.0f * dt));
    // The playing test keeps the effect from being restarted on each frame above half fill.
    if (fill > 0.5f && SpeedFX && !SpeedFX->IsPlaying()) SpeedFX->Play();
    SetAnimSpeedForSpeed(m_Speed);
  }

  if (canMove) {
    // After a slowdown the runner first waits out the timer, then speedUp raises the speed a
    // little each frame until it reaches levelZmove.
    if (slowDownWaitTimer > 0.0f) {
      slowDownWaitTimer -= dt;
      // Mended: a timer that lands exactly on 0 starts the recovery too
      // (with frame times like 1/64 s it does, and the runner would stay
      // slow for the rest of the run).
      if (slowDownWaitTimer <= 0.0f) {
        slowDownWaitTimer = 0.0f;
        speedUp = true;
      }
    }
    if (speedUp) {
      SetZMove(m_Speed + kRecoveryRate * dt);
      // Tested after the increase, so the small overshoot of the last step is cut back to exactly
      // levelZmove.
      if (levelZmove < m_Speed) {
        SetZMove(levelZmove);
        speedUp = false;
      }
    }
  }

  // Steering.
  if (canControl) {
    // Measured from the viewport's left edge, as in ResetTouchParamsToCurrent; the two must agree
    // or the drag distance would be off by the margin.
    const float x = in.PointerWindowPos().x - in.Viewport().x;
    if (in.PointerDown()) {
      touchStartXPos = x;
      if (m_SplineFollower) m_SplineFollower->OnTouchStart();
    }
    // When the pointer is released delta keeps its last value, so the runner holds its place
    // across the track.
    if (in.PointerHeld() || in.PointerDown())
      delta = resolutionNormalizer * moveSensitivity * ((x - touchStartXPos) * moveMult);
  }
  if (canMove && m_SplineFollower) {
    m_SplineFollower->SetFollowSpeed(m_Speed);
    // In the end game the offset belongs to the centring tween of EndGameStart, and writing it
    // here would fight that tween.
    if (!isEndGame) m_SplineFollower->SetOffset(glm::vec3(delta, 0.0f, 0.0f));
  }

  // Cheer for a burst of pieces.
  if (rewardTimer > 0.0f) {
    // Each matching block restarts this timer in OnTouchBlock, so it runs out once no block has
    // been taken for rewardTimerWait.
    rewardTimer -= dt;
    if (rewardTimer <= 0.0f) {
      // Takes at least five pieces in one burst. During fever no cheer is shown, but the count is
      // still cleared below.
      if (stackPiecesForCurrentBlock > 4 && !isFeverMode && !CheerTexts.empty()) {
        const int i = engine::Random::Range(0, static_cast<int>(CheerTexts.size()));
        GameManager::Instance().ShowUIText(CheerTexts[static_cast<std::size_t>(i)], 70.0f, glm::vec2(0.0f, 600.0f));
      }
      rewardTimer = 0.0f;
      stackPiecesForCurrentBlock = 0;
    }
  }
}

// A factor of 1 keeps 90% of the speed and a factor of 2 keeps 45%, but never less than half of
// levelZmove. Running at a level speed of 20, factor 2 gives 9, which is raised to 10. Each call
// restarts the wait before recovery and ends the current burst of pieces.
void PlayerController::SlowDownPlayer(float factor) {
  slowDownWaitTimer = defSlowDownWait;
  SetZMove(m_Speed * (0.9f / factor));
  stackPiecesForCurrentBlock = 0;
  if (m_Speed < levelZmove * 0.5f) SetZMove(levelZmove * 0.5f);
}

// ------------------------------------------------------------ Events

void PlayerController::OnGameEnd() {
  if (m_CharacterVisual) m_CharacterVisual->SetCharacterPushing(false);
}

void PlayerController::OnChangeColor(BlockColor color, int) {
  // From here on OnTouchBlock collects blocks of this colour and treats the others as wrong.
  activeColor = color;
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  const glm::vec4 c = gen.GetColorForBlockColor(color);
  if (ColorChangeFX) ColorChangeFX->SetStartColor(c);
  if (SpeedFX) SpeedFX->SetStartColor(c);
  Play(ColorChangeFX);
}

// The gate demands a stack of at least limit pieces. With a limit of 20, a stack of 19 loses as if
// it had hit an obstacle, while a stack of 20 or more is spent whole and the runner goes on
// faster.
void PlayerController::OnEndlessGate(int limit) {
  if (stackNumber < limit) {
    OnHitObstacle();
    return;
  }
  // A copy: each return drops the block from the list.
  const auto pieces = piecesList;
  ObjectPool& pool = ObjectPool::Instance();
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    ColorBlock* b = it->Get();
    if (!b) continue;
    // The link is cut before the block goes back, so a pooled block no longer points at this
    // runner.
    b->ForgetController(this);
    pool.ReturnItemToPool(&b->Object());
  }
  piecesList.clear();
  stackNumber = 0;
  RefreshCamera(GetWorld(), GetCurrentStackHeightValue());
  speedUp = true;
  // Adds 4 below 50 and 10 from there on, up to 70: 48 becomes 52, then 62, then 70. The speed
  // does not jump; speedUp lets OnUpdate climb to the new level.
  levelZmove = std::min(levelZmove + (levelZmove < 50.0f ? 4.0f : 10.0f), 70.0f);
  ++GameManager::Instance().passLight;
}

void PlayerController::OnFeverMode(bool on) {
  isFeverMode = on;
  auto& tweens = engine::Tweens::Of(GetWorld());
  if (on) {
    if (BlockPeelerObj) {
      engine::Ref<PlayerController> self(this);
      // The peeler widens over one second in unscaled time, and the piece collider follows when
      // that is done.
      tweens.ScaleAxis(*BlockPeelerObj, engine::Axis::X, 3.0f, 1.0f)
          .SetEase(engine::Ease::OutSine)
          .SetUnscaled()
          .OnComplete([self] {
            if (self && self->MainPiecesColliderObj)
              self->MainPiecesColliderObj->GetTransform().SetLocalScale({6.0f, 1.0f, 1.0f});
          });
    }
    SetZMove(levelZmove * feverModeSpeedMult);
    Play(SpeedFX);
    SetAnimSpeedForSpeed(m_Speed);
    if (FlagSpiral()) onControl().Raise(true);
  } else {
    // Killed first, or a widening still running would overwrite the scales restored on the next
    // line.
    if (BlockPeelerObj) tweens.KillTarget(engine::TargetKey(*BlockPeelerObj));
    ApplyCollectScales(CurrentGame::isBonusLevel);
    SetZMove(levelZmove);
    Stop(SpeedFX);
    SetAnimSpeedForSpeed(m_Speed);
    // A finger still down keeps control on, since no new press would come to switch it back on.
    if (FlagSpiral() && !engine::Input::Of(GetWorld()).PointerHeld()) onControl().Raise(false);
  }
}

void PlayerController::OnPowerUpStatusEvent(const PowerUpData& data, bool active) {
  OnPowerUpStatus(data.type, active, PowerUpsManager::kEffectTag, data.effectTemplate);
}

void PlayerController::OnPowerUpStatus(PowerUpType kind, bool active, const std::string& fxTag,
                                       const std::string& fxName) {
  auto& tweens = engine::Tweens::Of(GetWorld());
  // Tracked in fever as well, unlike the size-up, because the shield touches no scales.
  if (kind == PowerUpType::Shield) m_shieldActive = active;
  // Fever owns the widths while it lasts, so a size-up that starts during it changes neither
  // scales nor flag.
  if (kind == PowerUpType::SizeUp && !isFeverMode) {
    // The flag keeps a second size-up, taken while the first still runs, from starting the growth
    // again.
    if (active && !m_sizedUp) {
      if (m_CharacterVisual) m_CharacterVisual->ScaleVisualModel(glm::vec3(1.25f), 1.0f);
      if (BlockPeelerObj)
        tweens.ScaleAxis(*BlockPeelerObj, engine::Axis::X, 3.0f, 1.0f).SetEase(engine::Ease::OutSine).SetUnscaled();
      if (MainPiecesColliderObj) MainPiecesColliderObj->GetTransform().SetLocalScale({6.0f, 1.0f, 1.0f});
      Play(SpeedFX);
    } else if (!active) {
      if (m_CharacterVisual) {
        // Growth takes a second and may not be finished; it is cancelled so that it does not pull
        // against the shrink.
        m_CharacterVisual->CancelVisualModelTweens();
        m_CharacterVisual->ScaleVisualModel(glm::vec3(1.0f), 0.5f);
      }
      if (BlockPeelerObj) {
        tweens.KillTarget(engine::TargetKey(*BlockPeelerObj));
        BlockPeelerObj->GetTransform().SetLocalScale(glm::vec3(1.0f));
      }
      if (MainPiecesColliderObj) MainPiecesColliderObj->GetTransform().SetLocalScale(glm::vec3(1.0f));
      Stop(SpeedFX);
    }
    m_sizedUp = active;
  } else if (kind == PowerUpType::SizeUp && !active) {
    // Mended: a size-up that ends during fever ends its protection too;
    // left set, the runner stayed protected for good. Fever keeps its own
    // scales, so only the flag goes.
    m_sizedUp = false;
  }
  // Effects are requested on activation alone; nothing is asked for when a power-up ends.
  if (active && m_CharacterVisual && !fxName.empty()) m_CharacterVisual->ProcessPowerUpFX(fxTag, fxName);
}

void PlayerController::OnSwitchToSpline(SplineHelper* spline) {
  if (m_SplineFollower) m_SplineFollower->BlendToSpline(spline, 0.5f);
  // The drag starts afresh on the new spline, so an offset built up on the old one is not applied
  // again.
  ResetTouchParamsToCurrent();
}

void PlayerController::OnStackObstacleHit() {
  Shake(0.5f);
  SlowDownPlayer(2.0f);
}

// ------------------------------------------------------------ Contacts

void PlayerController::OnCollisionEnter(const engine::Collision& collision) {
  // canMove is false before the start and after a loss, so further contacts in the same crash do
  // not end the run twice.
  if (!canMove || !collision.collider || Protected()) return;
  if (collision.collider->Object().CompareTag(Tags::GetTagFor(Tags::GameTags::Obstacle))) OnHitObstacle();
}

void PlayerController::OnTriggerEnter(engine::Collider& other) {
  if (m_BridgeLayer >= 0 && other.Object().Layer() == m_BridgeLayer) {
    // DisablePlayer clears both flags, so touching a second bridge volume during the fall has no
    // further effect.
    if (canMove && canControl) {
      DisablePlayer();
      OnBridgeFall();
    }
    // Returns even when the fall is ignored, so a bridge volume is never examined as a block.
    return;
  }
  // Only a block with a body counts: the body's object carries the block.
  engine::RigidBody* body = other.AttachedBody();
  if (!body) return;
  ColorBlock* block = body->GetComponent<ColorBlock>();
  if (block) OnTouchBlock(*block);
}

// Colour is tested before protection, so a protected runner still collects matching blocks and
// merely passes through the penalty for wrong ones. An unprotected wrong touch raises the event,
// handles the stack and slows the runner to 90%.
void PlayerController::OnTouchBlock(ColorBlock& block) {
  if (!canMove || block.IsStackPiece() || !block.CanCollect()) return;
  if (block.GetActiveColor() == activeColor) {
    AddToStack(&block);
    rewardTimer = rewardTimerWait;
    ++stackPiecesForCurrentBlock;
    return;
  }
  if (Protected()) return;
  rowColorBlock.clear();
  onWrongStackPieceHit().Raise();
  ProcessWrongStackPieceHit();
  SlowDownPlayer(1.0f);
}

// ------------------------------------------------------------ Losing

void PlayerController::AddForceToStack(float force) { onAddForceToStack().Raise(force); }

void PlayerController::DisablePowerUps() {
  if (!Flags().PowerUps()) return;
  if (PowerUpsManager* m = PowerUpsManager::Existing()) m->DisableAllActivePowerUps();
}

// Reached from a crash and from a failed endless gate. The place on the spline is stored before
// EndGame asks the game manager whether to end or continue, so a revival can start from there.
void PlayerController::OnHitObstacle() {
  DisablePowerUps();
  AddForceToStack(1.0f);
  Shake(1.0f);
  GameManager::Instance().SetReviveSplinePercent(m_SplineFollower ? m_SplineFollower->GetPercent() : 0.0);
  EndGame(0.5f);
  onHitObstacle().Raise();
}

// Both flags go down before the game manager is told, so it finds a runner that is already
// stopped.
void PlayerController::EndGame(float delay) {
  canMove = false;
  canControl = false;
  GameManager::Instance().CheckForEndOrContinue(delay);
  if (m_CharacterVisual) {
    m_CharacterVisual->SetCharacterSadIdle();
    m_CharacterVisual->SetCharacterAnimSpeed(1.0f);
  }
  if (m_SplineFollower) m_SplineFollower->StopFollow();
  // Mended: the bridge routine is stopped, not just forgotten; left running
  // it would go on laying the dead runner's stack and overwrite the
  // restart point.
  StopDynamicBridge();
}

// Stops the runner without reporting a loss, which OnFallEnd does later. The piece collider stays
// off until then, so nothing more is collected while falling.
void PlayerController::DisablePlayer() {
  if (MainPiecesColliderObj) MainPiecesColliderObj->SetActive(false);
  if (m_SplineFollower) m_SplineFollower->StopFollow();
  canMove = false;
  canControl = false;
  StopDynamicBridge();
}

void PlayerController::OnBridgeFall() {
  DisablePowerUps();
  AddForceToStack(5.0f);
  if (m_CharacterVisual) m_CharacterVisual->SetCharacterFall(true);
  Shake(1.0f);
  EventOnBridgeFall().Raise();
  // The wait of 1.1 s leaves the fall time to be seen. The call is keyed to the runner, so a
  // pooled reset in the meantime cancels it.
  engine::Ref<PlayerController> self(this);
  engine::Tweens::Of(GetWorld())
      .DelayedCall(1.1f,
                   [self] {
                     if (self) self->OnFallEnd();
                   })
      .SetTarget(engine::TargetKey(Object()))
      .SetLink(*this);
}

void PlayerController::OnFallEnd() {
  if (MainPiecesColliderObj) MainPiecesColliderObj->SetActive(true);
  GameManager& gm = GameManager::Instance();
  // A fall stores 0, where OnHitObstacle stores the place of the crash. It must be set before the
  // check that follows.
  gm.SetReviveSplinePercent(0.0);
  gm.CheckForEndOrContinue(0.0f);
}

// Works in two stages. The runner is put back on the spline at once but stands still for
// bufferTime; it then moves off and reaches levelZmove over a second stretch of the same length.
// With a buffer of 2 s, full speed comes after 4 s.
void PlayerController::RevivePlayer(const ReviveDetails& rd) {
  ResetTouchParamsToCurrent();
  if (m_SplineFollower) {
    m_SplineFollower->ResetSpline(rd.splinePercent);
    // Mended: the drag reference goes too, or the first steering frame
    // after the buffer would slide the runner back to where it died.
    m_SplineFollower->baseOffset = glm::vec3(0.0f);
  }
  if (m_CharacterVisual) m_CharacterVisual->ResetCharacter();
  // A peeler that fell into the water with the runner comes back to its feet.
  if (BlockPeeler* peeler = BlockPeelerObj ? BlockPeelerObj->GetComponent<BlockPeeler>() : nullptr)
    peeler->ResetToDefaults();
  if (rb) {
    rb->SetVelocity(glm::vec3(0.0f));
    rb->SetAngularVelocity(glm::vec3(0.0f));
  }
  auto& tweens = engine::Tweens::Of(GetWorld());
  // Must come before the delayed call below, which uses the same key and would be cancelled with
  // the rest. Ramps left from the life before would otherwise go on writing the speed.
  tweens.KillTarget(engine::TargetKey(Object()));
  // (The peeler's own reset joins with the runner's visuals.)
  EventOnPlayerRevive().Raise(m_SplineFollower ? m_SplineFollower->CurrentSpline() : nullptr, rd);
  engine::Ref<PlayerController> self(this);
  const float buffer = rd.bufferTime;
  tweens
      .DelayedCall(buffer,
                   [self, buffer] {
                     if (!self) return;
                     PlayerController& pc = *self;
                     pc.canMove = true;
                     pc.canControl = true;
                     // Clears the speed left from the loss, so the first frame after the buffer
                     // does not move the runner at it.
                     pc.SetZMove(0.0f);
                     if (pc.m_CharacterVisual) {
                       pc.m_CharacterVisual->SetCharacterPushing(true);
                       pc.m_CharacterVisual->SetCharacterAnimSpeed(0.0f);
                     }
                     if (pc.m_SplineFollower) pc.m_SplineFollower->StartFollow(0.0f, true);
                     engine::Tweens::Of(pc.GetWorld())
                         .Value(0.0f, pc.levelZmove, buffer,
                                [self](float v) {
                                  if (!self) return;
                                  self->SetZMove(v);
                                  self->SetAnimSpeedForSpeed(v);
                                })
                         .SetEase(engine::Ease::OutSine)
                         .SetTarget(engine::TargetKey(pc.Object()))
                         .SetLink(pc);
                   })
      .SetTarget(engine::TargetKey(Object()))
      .SetLink(*this);
}

// ------------------------------------------------------------ End game

void PlayerController::EndGameStart() {
  if (FlagSpiral()) onControl().Raise(true);
  DisablePowerUps();
  // canMove stays set: the runner keeps going without the player's steering, and OnUpdate takes
  // its end-game branch.
  canControl = false;
  isEndGame = true;
  delta = 0.0f;
  auto& tweens = engine::Tweens::Of(GetWorld());
  engine::Ref<PlayerController> self(this);
  // Starts from the offset the runner has now, so it glides to the centre line and does not jump
  // there.
  const float x = m_SplineFollower ? m_SplineFollower->GetOffset().x : 0.0f;
  tweens
      .Value(x, 0.0f, 1.25f,
             [self](float v) {
               if (self && self->m_SplineFollower) self->m_SplineFollower->SetRawOffset({v, 0.0f, 0.0f});
             })
      .SetEase(engine::Ease::OutSine)
      .SetTarget(engine::TargetKey(Object()))
      .SetLink(*this);
  // Lasts as long as the centring, so the runner is in the middle when it arrives at
  // defEndGameZMove.
  tweens
      .Value(m_Speed, defEndGameZMove, 1.25f,
             [self](float v) {
               if (!self) return;
               self->SetZMove(v);
               self->SetAnimSpeedForSpeed(v);
             })
      .SetEase(engine::Ease::OutSine)
      .SetTarget(engine::TargetKey(Object()))
      .SetLink(*this);
}

// Starts the kick animation and brings the runner to a halt in 0.75 s. The force is only stored
// here; ActuallyKickStack applies it to the stack.
void PlayerController::StartKick(float forceVal) {
  if (m_CharacterVisual) {
    m_CharacterVisual->OnPlayerStartKick();
    m_CharacterVisual->SetCharacterAnimSpeed(1.0f);
  }
  kickForce = forceVal;
  // Ends the end-game push in OnUpdate, which would keep adding speed against the stopping tween.
  // Steering offsets are written again from now on, but delta has been 0 since EndGameStart and
  // control is off, so the runner stays centred.
  isEndGame = false;
  if (m_CharacterVisual) m_CharacterVisual->SetCharacterKick();
  if (m_SplineFollower) m_SplineFollower->ResetOffset();
  engine::Ref<PlayerController> self(this);
  engine::Tweens::Of(GetWorld())
      .Value(m_Speed, 0.0f, 0.75f,
             [self](float v) {
               if (self) self->SetZMove(v);
             })
      .SetEase(engine::Ease::Linear)
      .SetTarget(engine::TargetKey(Object()))
      .SetLink(*this)
      .OnComplete([self] {
        if (self && self->m_SplineFollower) self->m_SplineFollower->StopFollow();
      });
}

void PlayerController::ActuallyKickStack() {
  // A kinematic body is not moved by contacts, so the flying pieces cannot push the runner.
  if (rb) rb->SetKinematic(true);
  GameManager& gm = GameManager::Instance();
  gm.StackKicked();
  if (m_CharacterVisual) m_CharacterVisual->OnPlayerKick();
  AddForceToStack(kickForce);
  if (gm.currEndGameAmt > 0.7f) Play(KickFX);
  // Counts the direct children of PiecesParent, not stackNumber, and reports 0 when there is no
  // such parent.
  const int children = PiecesParent ? static_cast<int>(PiecesParent->GetTransform().Children().size()) : 0;
  onStackKicked().Raise(children);
}

// ------------------------------------------------------------ Pooled reset

void PlayerController::ResetToDefaults() {
  // Readies the runner for the pool: flags down, routine and tweens stopped, body at rest,
  // follower halted. Pieces still attached are not returned here; Initialize does that through
  // ResetPiecesIfAny.
  if (m_CharacterVisual) m_CharacterVisual->EnableCharacter();
  // A peeler left floating after a fall is not among the runner's children.
  if (BlockPeeler* peeler = BlockPeelerObj ? BlockPeelerObj->GetComponent<BlockPeeler>() : nullptr)
    peeler->ResetToDefaults();
  canMove = false;
  canControl = false;
  isEndGame = false;
  StopDynamicBridge();
  GetTransform().SetPosition(glm::vec3(0.0f));
  GetTransform().SetLocalRotation(initialRot);
  // Cleared only while it still points at this runner, so a target that has moved on to another
  // object is left alone.
  if (CameraFollow::target.Get() == &Object()) CameraFollow::target = nullptr;
  // A fall or revival still waiting would otherwise wake the runner while it lies in the pool.
  engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(Object()));
  if (rb) {
    rb->SetVelocity(glm::vec3(0.0f));
    rb->SetAngularVelocity(glm::vec3(0.0f));
  }
  if (m_SplineFollower) {
    m_SplineFollower->StopFollow();
    m_SplineFollower->ResetOffset();
  }
  if (m_CharacterVisual) m_CharacterVisual->ResetToDefaults();
}

}  // namespace game
