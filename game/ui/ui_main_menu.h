#pragma once
// The start screen ("UI_MainMenu") after every normal level load: the level
// label, the level bar, a steering hint and the play area. Play starts the
// run, except on every fifth level where the fever-start offer
// ("UI_VideoBegin") comes first. Only the buttons of screens the game has
// are shown.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/core/color_lane_types.h"
#include "game/core/init_callback.h"
#include "game/ui/ui_levels_bar.h"

namespace game {

class UIMainMenu final : public engine::Component, public IResetToDefaults {
 public:
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::SceneObject> TapHint;
  engine::Ref<engine::SceneObject> SlideHint;
  engine::Ref<UILevelsBar> m_UILevelBar;
  engine::Ref<UILevelsBar> m_StageUILevelBar;
  engine::Ref<engine::SceneObject> m_Upgrades;
  engine::Ref<engine::SceneObject> m_BossLevelTxt;
  engine::Ref<engine::SceneObject> m_FeverRVStartButton;
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::Button> endlessButton;
  bool m_CanStart = false;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Button> settingsButton;

  // Whether play opens the fever-start offer on this level.
  static bool OffersFeverStart(int level);

  void Initialize();
  void PlayGame();
  // Opens the endless challenge on top of the start screen.
  void EndlessChallenge();
  // The skin button: the skin shop opens above the start screen.
  engine::Ref<engine::Button> skinButton;
  void OpenCharacterSelectMenu();
  // The settings screen takes the start screen's place.
  void OpenSettingsMenu();
  void Close();
  void ResetToDefaults() override;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPlayerSpawn();
  void OnStackRVStart(int count, ColorBlockHeight height);
  void OnShopStateChanged(bool open);
  bool closing_ = false;
  engine::Subscriptions subscriptions_;
};

// The fever-start offer: its button plays the video; its close button
// starts the run without fever.
class UIVideoBegin final : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> btn;
  engine::Ref<engine::Button> closeButton;

  void CloseObj();

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool closing_ = false;
  engine::Subscriptions subscriptions_;
};

void RegisterMainMenuTemplate(engine::World& world);
void RegisterVideoBeginTemplate(engine::World& world);

}  // namespace game
