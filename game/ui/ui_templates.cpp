#include "game/ui/ui_templates.h"

#include "game/ui/ui_coin_dynamic.h"
#include "game/ui/ui_level_loading.h"
#include "game/ui/ui_level_progress_tile.h"
#include "game/ui/ui_main_game.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_virtual_currency_reward.h"

namespace game {

void RegisterUiTemplates(engine::World& world) {
  RegisterLevelLoadingTemplate(world);
  RegisterMainMenuTemplate(world);
  RegisterMainGameTemplate(world);
  RegisterCoinDynamicTemplate(world);
  RegisterVirtualCurrencyRewardTemplate(world);
  RegisterLevelProgressTileTemplates(world);
}

}  // namespace game
