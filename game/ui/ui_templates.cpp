#include "game/ui/ui_templates.h"

#include "game/ui/ui_level_loading.h"
#include "game/ui/ui_main_game.h"
#include "game/ui/ui_main_menu.h"

namespace game {

void RegisterUiTemplates(engine::World& world) {
  RegisterLevelLoadingTemplate(world);
  RegisterMainMenuTemplate(world);
  RegisterMainGameTemplate(world);
}

}  // namespace game
