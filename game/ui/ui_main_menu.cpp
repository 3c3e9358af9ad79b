#include "game/ui/ui_main_menu.h"

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/run/game_manager.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_component_animator.h"
#include "game/ui/ui_style.h"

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
  engine::Ref<engine::Text> levelText;
  void OnEnable() override {
    if (button) button->onClick.Add(this, &PlaceholderMenuStart::TapStart);
    if (GameManager* gm = GameManager::Existing(); gm && levelText) levelText->SetText(gm->GetLevelText());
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
    root.AddComponent<engine::CanvasGroup>();
    root.AddComponent<PlaceholderMenuMusic>();
    auto& tap = ui::Stretched(root, "TapToStart");
    ui::AddImage(tap, {0.0f, 0.0f, 0.0f, 0.0f});
    auto* button = tap.AddComponent<engine::Button>();
    button->SetTransition(engine::Selectable::Transition::None);
    // The level on a ribbon at the top, the title under it.
    auto& ribbon = ui::Panel(root, "LevelRibbon", {0, 760}, {520, 120}, ui::colors::kPanelEdge);
    ribbon.GetComponent<engine::Image>()->SetRaycastTarget(false);
    auto& level = ui::Stretched(ribbon, "LevelText");
    auto& levelText = ui::OutlinedText(level, "关卡 1", 64, ui::colors::kWhite);
    levelText.SetRaycastTarget(false);
    auto& label = ui::Element(root, "Title", {0.5f, 0.8f}, {0, -60}, {900, 200});
    ui::OutlinedText(label, "KESTO", 150, ui::colors::kWhite).SetRaycastTarget(false);
    // The hint breathes so the screen reads as waiting for a tap.
    auto& hint = ui::Panel(root, "Hint", {0, -620}, {560, 130}, {0.10f, 0.10f, 0.18f, 0.6f});
    hint.GetComponent<engine::Image>()->SetRaycastTarget(false);
    auto& hintLabel = ui::Stretched(hint, "Label");
    ui::OutlinedText(hintLabel, "点击开始", 68, ui::colors::kGold).SetRaycastTarget(false);
    auto* pulse = hint.AddComponent<UIComponentAnimator>();
    pulse->animType = UIComponentAnimator::AnimType::Continuous;
    pulse->contAnimType = UIComponentAnimator::ContinuousAnimType::SinScale;
    pulse->ScaleFactor = 1.08f;
    // No panel animator: the placeholder takes the tap from its first frame,
    // as the start of the run expects.
    auto* start = root.AddComponent<PlaceholderMenuStart>();
    start->button = button;
    start->levelText = &levelText;
  });
}

}  // namespace game
