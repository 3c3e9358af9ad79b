#include "game/ui/ui_main_menu.h"

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/core/object_pool.h"
#include "game/run/game_manager.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_build.h"

namespace game {
namespace {

// A stand-in for the real menu: it does the one thing of the menu's set-up
// that the player hears, the music starts ...
class PlaceholderMenuMusic final : public engine::Component {
 public:
  void OnEnable() override { AudioManager::Instance().PlayMusic("bgMusic", 0.75f, 1.0f, true); }
};

// ... and a tap anywhere starts the run, as the menu's start does.
class PlaceholderMenuStart final : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  void OnEnable() override {
    if (button) button->onClick.Add(this, &PlaceholderMenuStart::TapStart);
  }
  void OnDisable() override {
    if (button) button->onClick.Remove(this, &PlaceholderMenuStart::TapStart);
  }
  void TapStart() {
    GameManager& gm = GameManager::Instance();
    if (gm.isGameInProgress || !gm.LocalPlayerController()) return;
    ObjectPool::Instance().ReturnItemToPool(&Object());
    gm.StartGame();
  }
};

}  // namespace

void RegisterMainMenuTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_MainMenu", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 10);
    auto& label = ui::Element(root, "Title", {0.5f, 0.8f}, {0, 0}, {900, 160});
    ui::AddText(label, "KESTO", 80, {1, 1, 1, 1});
    root.AddComponent<PlaceholderMenuMusic>();
    auto& tap = ui::Stretched(root, "TapToStart");
    ui::AddImage(tap, {0.0f, 0.0f, 0.0f, 0.0f});
    auto* button = tap.AddComponent<engine::Button>();
    auto& hint = ui::Element(root, "Hint", {0.5f, 0.3f}, {0, 0}, {900, 120});
    ui::AddText(hint, "点击开始", 64, {1, 1, 1, 1});
    root.AddComponent<PlaceholderMenuStart>()->button = button;
  });
}

}  // namespace game
