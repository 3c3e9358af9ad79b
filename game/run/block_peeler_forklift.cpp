/*
 * Dresses the forklift in the run's colour and moves its stack holder with the player's press,
 * driven by events it hears between OnEnable and OnDisable. Colour changes go through ChangeColTo,
 * fever starts and stops the sparks, and the end of the game stops them too.
 */
#include "game/run/block_peeler_forklift.h"

#include "engine/tween/tweens.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/track/color_changer.h"
#include "game/track/environment_generator.h"

namespace game {

void BlockPeelerForklift::OnCreate() {
  // Taken once, before a press can move the holder, because OnControl returns the holder to this
  // position on release.
  if (StackHolderParent) defStackHolderPos = StackHolderParent->GetTransform().LocalPosition();
}

void BlockPeelerForklift::OnEnable() {
  subscriptions_.Add(ColorChanger::onChangeColor(), this, &BlockPeelerForklift::OnChangeColor);
  subscriptions_.Add(GameManager::onGameEnd(), this, &BlockPeelerForklift::OnGameEnd);
  subscriptions_.Add(GameManager::onFeverMode(), this, &BlockPeelerForklift::OnFeverMode);
  subscriptions_.Add(PlayerController::onControl(), this, &BlockPeelerForklift::OnControl);
  // Pooled copies are made at start-up, before the track exists.
  if (EnvironmentGenerator* gen = EnvironmentGenerator::Existing()) ChangeColTo(gen->CurrentActiveColor);
}

void BlockPeelerForklift::OnDisable() { subscriptions_.Clear(); }

void BlockPeelerForklift::ChangeColTo(BlockColor bcol) {
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  if (auto m = gen.GetMaterialForBlockColor(bcol); m && MainMR) MainMR->SetSharedMaterial(m);
  if (FX) FX->SetStartColor(gen.GetCurrentColor());
}

void BlockPeelerForklift::OnChangeColor(BlockColor bcol, int) { ChangeColTo(bcol); }

void BlockPeelerForklift::OnControl(bool pressed) {
  if (!StackHolderParent) return;
  engine::Tweens& tweens = engine::Tweens::Of(GetWorld());
  // A release can come before the 0.5 s lowering has ended; without this kill both moves would
  // pull at the holder. The new move starts from wherever the holder is.
  tweens.KillTarget(engine::TargetKey(*StackHolderParent));
  tweens.LocalMove(*StackHolderParent, pressed ? glm::vec3(0.0f) : defStackHolderPos, pressed ? kLowerTime : kRaiseTime)
      .SetEase(engine::Ease::OutCubic);
}

void BlockPeelerForklift::OnFeverMode(bool on) {
  if (!FX) return;
  if (on)
    FX->Play();
  else
    FX->Stop();
}

void BlockPeelerForklift::OnGameEnd() {
  if (FX) FX->Stop();
}

}  // namespace game
