// The runner's side of its stack of blocks: adding, the wrong-colour rule,
// the height, the rewarded start pieces, the white flash and the dynamic
// bridge.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/tween/tweens.h"
#include "game/core/game_layers.h"
#include "game/core/object_pool.h"
#include "game/core/spline_helper.h"
#include "game/run/color_block.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/scoring_system.h"
#include "game/run/spline_follower_helper.h"
#include "game/services/ab_test_manager.h"
#include "game/track/environment_generator.h"

namespace game {

// Takes a block into the stack: listeners are told first, while stackNumber still holds the old
// count, then the block is parented, numbered from 1 and put at the back of piecesList. The back
// is the end that a wrong hit and the bridge take from. A null block or a missing PiecesParent
// leaves everything unchanged.
void PlayerController::AddToStack(ColorBlock* cb) {
  if (!cb || !PiecesParent) return;
  onStackPieceAdded().Raise(StackPieceInfo(cb->GetPieceHeight(), cb->GetPieceHeightValue(), false));
  ++stackNumber;
  cb->GetTransform().SetParent(&PiecesParent->GetTransform(), true);
  cb->AddToStack(stackNumber, this);
  cb->SetDefaultScale();
  piecesList.emplace_back(cb);

  // A little bounce of the whole stack.
  auto& tweens = engine::Tweens::Of(GetWorld());
  engine::SceneObject& parent = *PiecesParent;
  // Ends a bounce still running from the previous pickup, so two sequences never drive the same
  // scale. The targets are absolute, so quick pickups don't add up and the parent settles at 1.
  tweens.KillTarget(engine::TargetKey(parent));
  auto seq = tweens.CreateSequence();
  seq.Append(tweens.Scale(parent, glm::vec3(1.1f, 1.0f, 1.1f), 0.075f));
  seq.Append(tweens.Scale(parent, glm::vec3(1.0f), 0.075f));
  seq.SetTarget(engine::TargetKey(parent)).SetLink(parent);

  // rowColorBlock gathers the distinct blocks taken from one row. With a RowCount of 5, five
  // different blocks make the row perfect at its last block; four don't, and fever mode rules it
  // out.
  if (cb->IsFirstBlock()) rowColorBlock.clear();
  if (std::find(rowColorBlock.begin(), rowColorBlock.end(), engine::Ref<ColorBlock>(cb)) == rowColorBlock.end())
    rowColorBlock.emplace_back(cb);

  bool isPerfect = false;
  ABTestManager& ab = ABTestManager::Instance();
  if (cb->IsLastBlock() && ab.ComboScore()) {
    isPerfect = static_cast<int>(rowColorBlock.size()) == cb->RowCount() && !isFeverMode;
    rowColorBlock.clear();
  }
  ScoringSystem& s = ScoringSystem::Instance();
  s.IncreaseScore(EnvironmentGenerator::GetScoreForPieceHeight(cb->GetPieceHeight()), true, isPerfect);
}

// Costs the newest piece, or ends in OnHitObstacle at once if the cohort dies on a wrong colour or
// nothing is held. Losing the only piece does both: the piece goes, then the hit is reported.
void PlayerController::ProcessWrongStackPieceHit() {
  ABTestManager& ab = ABTestManager::Instance();
  if (ab.DeathOnWrongColor() || piecesList.empty()) {
    OnHitObstacle();
    return;
  }
  ColorBlock* last = piecesList.back().Get();
  piecesList.pop_back();
  if (last) {
    // Copied before the block returns to the pool, because the score and the event below still
    // need its height.
    const StackPieceInfo info(last->GetPieceHeight(), last->GetPieceHeightValue(), false);
    last->ForgetController(this);
    ObjectPool::Instance().ReturnItemToPool(&last->Object());
    --stackNumber;
    ScoringSystem& s = ScoringSystem::Instance();
    s.DecreaseScore(EnvironmentGenerator::GetScoreForPieceHeight(info.height));
    onStackPieceRemoved().Raise(info);
  }
  if (piecesList.empty()) OnHitObstacle();
}

void PlayerController::ForgetPiece(ColorBlock* cb) {
  auto it = std::find(piecesList.begin(), piecesList.end(), engine::Ref<ColorBlock>(cb));
  if (it != piecesList.end()) piecesList.erase(it);
}

// Adds a piece to the resting list and stores its index in the piece, so that UnrestPiece needs no
// search. The piece must not be resting already: a second entry would overwrite the slot of the
// first.
void PlayerController::RestPiece(ColorBlock& cb) {
  // Room for a long level's stack is made with the list, not in play.
  if (restingPieces_.capacity() == 0) restingPieces_.reserve(512);
  cb.restSlot_ = static_cast<int>(restingPieces_.size());
  cb.runnerMoves_ = runnerMoves_;
  restingPieces_.push_back(&cb);
  if (!runnerWatch_.pc) {
    runnerWatch_.pc = this;
    GetTransform().AddWatcher(runnerWatch_);
  }
  // Told of the runner's next move: a pose is reported once its matrix has
  // been built since the last change.
  GetTransform().LocalToWorldRef();
}

// Removes in constant time by moving the last entry into the gap: with A, B, C resting, removing A
// leaves C, B and gives C slot 0. A piece that isn't listed is ignored.
void PlayerController::UnrestPiece(ColorBlock& cb) {
  const auto slot = static_cast<std::size_t>(cb.restSlot_);
  if (cb.restSlot_ < 0 || slot >= restingPieces_.size() || restingPieces_[slot] != &cb) return;
  restingPieces_[slot] = restingPieces_.back();
  restingPieces_[slot]->restSlot_ = cb.restSlot_;
  restingPieces_.pop_back();
  // Has to come last: when the piece is itself the last entry, the line that updates the moved
  // entry writes its old slot back.
  cb.restSlot_ = -1;
}

void PlayerController::WakeRestingPieces() {
  while (!restingPieces_.empty()) {
    ColorBlock* cb = restingPieces_.back();
    // The entry is gone before Wake runs, so the list is consistent if Wake reaches back into it.
    // Wake must not rest the piece again at once, or this loop would not end.
    restingPieces_.pop_back();
    cb->restSlot_ = -1;
    cb->Wake();
  }
}

void PlayerController::FollowRunnerMoves() {
  const glm::vec3 at = GetTransform().Position();
  // Compared per axis with the last counted position, not with the previous call, so slow drift
  // adds up: steps of 0.4 kSettled along one axis are counted on the third, at 1.2.
  if (glm::any(glm::greaterThanEqual(glm::abs(at - stillAt_), glm::vec3(ColorBlock::kSettled)))) {
    stillAt_ = at;
    ++runnerMoves_;
    WakeRestingPieces();
  }
  if (!restingPieces_.empty()) GetTransform().LocalToWorldRef();
}

void PlayerController::OnRunnerPose() {
  // Told while the runner's matrix is stale: its position is read from its
  // parent's, which is not.
  if (!restingPieces_.empty()) FollowRunnerMoves();
}

// Summed afresh on each call; empty references and blocks that aren't stack pieces add nothing.
float PlayerController::GetCurrentStackHeightValue() const {
  float h = 0.0f;
  for (const auto& p : piecesList)
    if (const ColorBlock* b = p.Get(); b && b->IsStackPiece()) h += b->GetPieceHeightValue();
  return h;
}

glm::vec3 PlayerController::GetMainColliderPosition() const {
  return MainPiecesColliderObj ? MainPiecesColliderObj->GetTransform().Position() : GetTransform().Position();
}

void PlayerController::OnStackRVStart(ColorBlock* block) {
  if (!block || !PiecesParent) return;
  const engine::Transform& parent = PiecesParent->GetTransform();
  // Placed three units to the parent's right before AddToStack re-parents it and starts the
  // bounce.
  block->GetTransform().SetPosition(parent.Position() + parent.Right() * 3.0f);
  AddToStack(block);
}

// A preview is shown under the stack's parent but isn't entered in piecesList, so it adds no score
// or height and can't be spent on a wrong hit or a bridge. Listeners tell it apart by isPreview.
void PlayerController::OnStackRVPreviewTile(ColorBlock* block) {
  if (!block || !PiecesParent) return;
  onStackPieceAdded().Raise(StackPieceInfo(block->GetPieceHeight(), block->GetPieceHeightValue(), true));
  block->AddToPreviewStack(this);
  block->GetTransform().SetParent(&PiecesParent->GetTransform(), true);
}

void PlayerController::OnPerfectScore(int multiplier, bool) {
  ScoringSystem& s = ScoringSystem::Instance();
  if (multiplier < s.MaxValue()) return;
  int j = 0;
  // Runs from the newest piece down, adding 0.005 per piece: 0 for the first, 0.1 at index 20, and
  // 0.5 from index 100 on.
  for (auto it = piecesList.rbegin(); it != piecesList.rend(); ++it, ++j)
    if (ColorBlock* b = it->Get()) b->FlashToColor(glm::vec4(1.0f), std::min(static_cast<float>(j) * 0.005f, 0.5f));
}

// ------------------------------------------------------------ Dynamic bridge

void PlayerController::OnDynamicBridgeTrigger(DynamicBridgeTrigger::TriggerType type) {
  if (type == DynamicBridgeTrigger::TriggerType::Enter) {
    if (!m_dynamicBridgeCR.IsRunning()) m_dynamicBridgeCR = StartRoutine(DynamicBridgeRoutine());
    return;
  }
  if (m_dynamicBridgeCR.IsRunning()) engine::Log::Info("dyanamic bridge process stop");
  StopDynamicBridge();
}

void PlayerController::StopDynamicBridge() {
  if (m_dynamicBridgeCR.IsRunning()) StopRoutine(m_dynamicBridgeCR);
  m_dynamicBridgeCR.Reset();
}

// Lays at most one tile per frame where the ground is missing, until it is stopped or the stack
// runs out. Each path that loops waits for the next frame first; without that wait it would spin
// forever.
engine::Routine PlayerController::DynamicBridgeRoutine() {
  const glm::vec3 down(0.0f, -1.0f, 0.0f);
  for (;;) {
    GameManager& gm = GameManager::Instance();
    const std::uint32_t mask = gm.DynamicBridgeMask;
    const glm::vec3 pos = GetTransform().Position();
    if (engine::Physics::SphereCast(pos + glm::vec3(0.0f, 5.0f, 0.0f), 1.5f, down, nullptr, 100.0f, mask)) {
      // There is ground below the runner, so the next gap is measured from the runner's own
      // position again. Zero stands for no previous tile.
      m_prevBridgeTileVal = 0.0f;
      co_await engine::NextFrame{};
      continue;
    }
    SplineHelper* path = m_SplineFollower ? m_SplineFollower->CurrentSpline() : nullptr;
    if (!path) {
      co_await engine::NextFrame{};
      continue;
    }
    // Within a gap each tile goes m_bridgeTileGap further along the path than the last one; the
    // first goes at the runner's place on the path.
    const float p = m_prevBridgeTileVal != 0.0f
                        ? m_prevBridgeTileVal + static_cast<float>(path->Travel(m_bridgeTileGap))
                        : static_cast<float>(path->GetPercentForPosition(pos));
    const SplineResult at = path->GetEvaluatedResult(p);
    glm::vec3 spot = pos;
    if (p != 0.0f) spot = at.position + glm::vec3(m_SplineFollower->GetOffset().x, 0.0f, 0.0f);
    // Something already covers the spot, so no piece is spent and m_prevBridgeTileVal stays put;
    // the same spot is tried again next frame.
    if (engine::Physics::SphereCast(spot + glm::vec3(0.0f, 4.0f, 0.0f), 0.75f, down, nullptr, 100.0f, mask)) {
      co_await engine::NextFrame{};
      continue;
    }
    // In fever mode the tiles come from the pool and the stack is left alone. They are centred on
    // the path, without the runner's sideways offset.
    if (isFeverMode) {
      ObjectPool& pool = ObjectPool::Instance();
      engine::SceneObject* obj = pool.GetItemFromPool(ColorBlock::kPoolTag, ColorBlock::kPoolName);
      if (ColorBlock* tile = obj ? obj->GetComponent<ColorBlock>() : nullptr) {
        ColorBlockDetails d;
        EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
        d.mainColor = gen.CurrentActiveColor;
        d.width = 18.0f;
        d.length = 2.0f;
        d.pieceHeight = ColorBlockHeight::Default;
        d.canCollect = false;
        tile->Init(d);
        obj->GetTransform().SetPositionAndRotation(
            at.position - glm::vec3(0.0f, tile->GetPieceHeightValue() + 0.1f, 0.0f), at.rotation);
      }
      m_prevBridgeTileVal = p;
      co_await engine::NextFrame{};
      continue;
    }
    // With no piece left to lay, the run ends; the revive point is set before EndGame is called.
    if (piecesList.empty()) {
      gm.SetReviveSplinePercent(0.85);
      EndGame(0.0f);
      co_return;
    }
    ColorBlock* piece = piecesList.back().Get();
    piecesList.pop_back();
    if (piece) {
      piece->ForgetController(this);
      // Detached before it is placed, so the tile stays behind instead of travelling with the
      // runner.
      piece->GetTransform().SetParent(nullptr, true);
      piece->MakeDynamicBridgePiece();
      const float h = piece->GetPieceHeightValue();
      // Lowered by its height plus 0.1: a piece 0.2 high sits 0.3 below the spot.
      piece->GetTransform().SetPositionAndRotation(glm::vec3(spot.x, spot.y - (h + 0.1f), spot.z), at.rotation);
      onStackPieceRemoved().Raise(StackPieceInfo(piece->GetPieceHeight(), h, false));
      onBridgeTilePlaced().Raise();
    }
    m_prevBridgeTileVal = p;
    co_await engine::NextFrame{};
  }
}

}  // namespace game
