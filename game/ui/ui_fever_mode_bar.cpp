/*
 * Shows fever progress as a fill bar driven by run events. Added pieces set the fill from the game
 * manager's progress, the start of fever drains it over the mode's time, and a hit turns it red
 * while it moves back to the current progress. Both tweens target the bar's object, so a fever-off
 * event completes them and Reset kills them.
 */
#include "game/ui/ui_fever_mode_bar.h"

#include "engine/tween/tweens.h"
#include "game/run/game_manager.h"
#include "game/run/obstacle.h"
#include "game/run/player_controller.h"
#include "game/ui/ui_tweens.h"

namespace game {
namespace {
constexpr float kShowAbove = 0.2f;
constexpr float kHurtSeconds = 1.0f;
constexpr glm::vec4 kHurt{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

void UIFeverModeBar::OnEnable() {
  subscriptions_.Add(PlayerController::onStackPieceAdded(), this, &UIFeverModeBar::OnStackPieceAdded);
  subscriptions_.Add(PlayerController::onWrongStackPieceHit(), this, &UIFeverModeBar::ProcessFeverModeCancelled);
  subscriptions_.Add(GameManager::onFeverMode(), this, &UIFeverModeBar::ProcessFeverMode);
  subscriptions_.Add(EndGameInit::onEndGameStart(), this, &UIFeverModeBar::OnEndGameStart);
  subscriptions_.Add(PlayerController::onHitObstacle(), this, &UIFeverModeBar::ProcessFeverModeCancelled);
  subscriptions_.Add(GameManager::onStackObstacleHit(), this, &UIFeverModeBar::ProcessFeverModeCancelled);
  Init();
}

void UIFeverModeBar::OnDisable() {
  subscriptions_.Clear();
  // A drain still running would change the next run's bar.
  Reset();
}

void UIFeverModeBar::Init() {
  fmp = GameManager::GetFeverModeParams();
  SetFill(0.0f);
  Show(false);
}

void UIFeverModeBar::OnStackPieceAdded(const StackPieceInfo&) {
  // While a tween runs it owns the fill, and a direct update would fight it.
  if (feverInProgress || cancelInProgress) return;
  UpdateProgress();
}

void UIFeverModeBar::UpdateProgress() {
  SetColour(feverModeFillUpCol);
  SetFill(GameManager::Instance().GetCurrFeverModeProgress());
  // Strictly above 0.2: a fill of 0.2 leaves a hidden bar hidden, 0.25 shows it.
  if (Fill() > kShowAbove) Show(true);
}

void UIFeverModeBar::ProcessFeverMode(bool isFever) {
  auto& tw = engine::Tweens::Of(GetWorld());
  if (!isFever) {
    // The drain's or the hurt's end happens now.
    tw.KillTarget(&Object(), true);
    return;
  }
  if (!Shown()) {
    Show(true);
    UpdateProgress();
  }
  // A repeated fever-on event must not restart the drain.
  if (feverInProgress) return;
  feverInProgress = true;
  if (FeverFX) FeverFX->Play();
  SetColour(feverModeDrainCol);
  engine::Ref<UIFeverModeBar> self(this);
  ui::TweenFill(GetWorld(), FillerBar, 0.0f, fmp.TotalTime)
      .SetEase(engine::Ease::Linear)
      .SetTarget(&Object())
      .OnComplete([self] {
        if (!self) return;
        self->feverInProgress = false;
        self->Show(false);
        if (self->FeverFX) self->FeverFX->Stop();
      });
}

void UIFeverModeBar::ProcessFeverModeCancelled() {
  // Further hits during the red second are ignored, so the tween is not stacked.
  if (cancelInProgress) return;
  cancelInProgress = true;
  SetColour(kHurt);
  engine::Ref<UIFeverModeBar> self(this);
  ui::TweenFill(GetWorld(), FillerBar, GameManager::Instance().GetCurrFeverModeProgress(), kHurtSeconds)
      .SetEase(engine::Ease::OutSine)
      .SetTarget(&Object())
      .OnComplete([self] {
        if (!self) return;
        self->Show(false);
        self->cancelInProgress = false;
      });
}

void UIFeverModeBar::Reset() {
  cancelInProgress = false;
  feverInProgress = false;
  if (FeverFX) FeverFX->Stop();
  Show(false);
  // Killed without completing, so OnComplete never runs; that is why the flags, the effect and the
  // visibility are reset by hand above.
  engine::Tweens::Of(GetWorld()).KillTarget(&Object(), false);
}

}  // namespace game
