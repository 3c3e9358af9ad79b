/*
 * Gathers the registration of the UI templates in one call, made for the world that is passed in.
 * Registering, as the tap slider and the timing meter do it, only stores a builder under a prefab
 * name; the builder fills in a root object when it is run. A screen whose call is left out here
 * has no builder under its name.
 */
#include "game/ui/ui_templates.h"

#include "game/ui/ui_change_skin.h"
#include "game/ui/ui_coin_dynamic.h"
#include "game/ui/ui_confirm_menu.h"
#include "game/ui/ui_continue_game_menu.h"
#include "game/ui/ui_decorations.h"
#include "game/ui/ui_dynamic_text_rich.h"
#include "game/ui/ui_endless.h"
#include "game/ui/ui_float_text.h"
#include "game/ui/ui_in_game_item.h"
#include "game/ui/ui_info_overlay.h"
#include "game/ui/ui_level_complete.h"
#include "game/ui/ui_level_loading.h"
#include "game/ui/ui_level_progress_tile.h"
#include "game/ui/ui_main_game.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_notification.h"
#include "game/ui/ui_offline_reward_menu.h"
#include "game/ui/ui_pickup_word_processor.h"
#include "game/ui/ui_pickup_word_processor_basic.h"
#include "game/ui/ui_power_up.h"
#include "game/ui/ui_quit_game.h"
#include "game/ui/ui_score_coins.h"
#include "game/ui/ui_settings_menu.h"
#include "game/ui/ui_settle.h"
#include "game/ui/ui_tap_tap_slider.h"
#include "game/ui/ui_timing_meter.h"
#include "game/ui/ui_timing_tap.h"
#include "game/ui/ui_tutorial.h"
#include "game/ui/ui_unlockables_menu.h"
#include "game/ui/ui_virtual_currency_reward.h"

namespace game {

// Adding a screen takes two edits, its header among the includes and its call in this list. The
// overlay install at the end takes no world, so it is not bound to the one given here as the
// registrations are.
void RegisterUiTemplates(engine::World& world) {
  RegisterLevelLoadingTemplate(world);
  RegisterMainMenuTemplate(world);
  RegisterMainGameTemplate(world);
  RegisterNotificationTemplates(world);
  RegisterConfirmMenuTemplate(world);
  RegisterFloatTextTemplate(world);
  RegisterDynamicTextTemplates(world);
  RegisterCoinDynamicTemplate(world);
  RegisterVirtualCurrencyRewardTemplate(world);
  RegisterPowerUpTemplate(world);
  RegisterPickupWordStatusTemplate(world);
  RegisterQuitGameTemplate(world);
  RegisterLevelProgressTileTemplates(world);
  RegisterVideoBeginTemplate(world);
  // Stores the builder for "Prefabs/_UI/UI_TapTapSlider"; the bar it builds stays idle until its
  // Init is called.
  RegisterTapTapSliderTemplate(world);
  RegisterScoreCoinsTemplates(world);
  RegisterLevelCompleteTemplate(world);
  RegisterSettleTemplate(world);
  RegisterContinueGameMenuTemplate(world);
  RegisterTutorialTemplate(world);
  RegisterGameOverTemplate(world);
  RegisterEndlessTemplates(world);
  RegisterOfflineRewardTemplates(world);
  RegisterPickupWordProcessorTemplate(world);
  RegisterChangeSkinTemplates(world);
  RegisterUnlockablesMenuTemplates(world);
  RegisterInGameItemTemplates(world);
  RegisterSettingsMenuTemplates(world);
  RegisterCloudTemplate(world);
  RegisterTimingTapTemplate(world);
  // Its builder makes a meter that needs no Init call: the swing and the hint timer start when the
  // object is enabled.
  RegisterTimingMeterTemplate(world);
  // The store's and the SDK's screens show as the game's overlays.
  UIInfoOverlay::InstallDesktopScreens();
}

}  // namespace game
