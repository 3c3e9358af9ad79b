#pragma once
// The quit dialog ("UI_QuitGame") the back key opens with the game stopped:
// carry on (the game runs again at the pace it had) or leave the game.
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/core/init_callback.h"

namespace game {

class UIQuitGame final : public engine::Component, public IResetToDefaults {
 public:
  engine::Ref<engine::Button> cancelButton;
  engine::Ref<engine::Button> confirmButton;

  // The back key's step: unless the dialog is open, the game's time stops
  // (its pace kept for the return) and the dialog opens. False, with the
  // game running as before, when there is no dialog to lend.
  static bool OpenFromBackKey();

  void Cancel();
  void Confirm();

  void OnEnable() override;
  void OnDisable() override;
  // On its way back to the pool, however it was returned (a cancel, a scene
  // load's sweep): the back key may open it again.
  void ResetToDefaults() override;

  // The time scale the game runs at again when the dialog is cancelled.
  float ResumeScale() const { return found_scale_; }

 private:
  static float& PendingScale();
  float found_scale_ = 1.0f;
  engine::Subscriptions subscriptions_;
};

void RegisterQuitGameTemplate(engine::World& world);

}  // namespace game
