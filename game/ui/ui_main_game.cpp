#include "game/ui/ui_main_game.h"

#include "engine/core/world.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_touch_control.h"

namespace game {

void RegisterMainGameTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_MainGame", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 10);
    // No title in the run; the element stays so both screens share one layout.
    auto& label = ui::Element(root, "Title", {0.5f, 0.8f}, {0, 0}, {900, 160});
    ui::AddText(label, "", 80, {1, 1, 1, 1});
    auto& surface = ui::Stretched(root, "TouchControl");
    ui::AddImage(surface, {0.0f, 0.0f, 0.0f, 0.0f});
    surface.AddComponent<UITouchControl>();
  });
}

}  // namespace game
