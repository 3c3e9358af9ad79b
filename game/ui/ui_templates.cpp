#include "game/ui/ui_templates.h"

#include "game/ui/ui_coin_dynamic.h"
#include "game/ui/ui_confirm_menu.h"
#include "game/ui/ui_dynamic_text_rich.h"
#include "game/ui/ui_float_text.h"
#include "game/ui/ui_level_loading.h"
#include "game/ui/ui_level_progress_tile.h"
#include "game/ui/ui_main_game.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_notification.h"
#include "game/ui/ui_pickup_word_processor_basic.h"
#include "game/ui/ui_power_up.h"
#include "game/ui/ui_quit_game.h"
#include "game/ui/ui_virtual_currency_reward.h"

namespace game {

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
}

}  // namespace game
