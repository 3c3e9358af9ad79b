#include "game/ui/ui_level_loading.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/core/level_loader.h"
#include "game/ui/ui_build.h"

namespace game {

void UILevelLoading::ShowLoading(std::function<void()> callback) {
  Object().SetActive(true);
  StopRoutine(fade_);
  fade_ = StartRoutine(Fade(0.0f, 1.0f, kFadeInSeconds, std::move(callback), false));
}

void UILevelLoading::HideLoading() {
  if (!Object().ActiveInHierarchy()) return;
  StopRoutine(fade_);
  const float from = group ? group->Alpha() : 1.0f;
  fade_ = StartRoutine(Fade(from, 0.0f, kFadeOutSeconds, nullptr, true));
}

engine::Routine UILevelLoading::Fade(float from, float to, float seconds, std::function<void()> done,
                                     bool deactivate) {
  // Unscaled: the overlay must move while the game's time stands still.
  float t = 0.0f;
  if (group) group->SetAlpha(from);
  while (t < seconds) {
    co_await engine::NextFrame{};
    t += engine::Time::UnscaledDeltaTime();
    if (group) group->SetAlpha(from + (to - from) * std::min(1.0f, t / seconds));
  }
  if (done) done();
  if (deactivate) Object().SetActive(false);
}

void RegisterLevelLoadingTemplate(engine::World& world) {
  world.RegisterTemplate(LevelLoader::kLoadingCanvasPath, [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 1000);
    auto* group = root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Stretched(root, "Backdrop");
    ui::AddImage(backdrop, {0.10f, 0.12f, 0.20f, 1.0f});
    auto& label = ui::Element(root, "Label", {0.5f, 0.5f}, {0, 0}, {800, 120});
    ui::AddText(label, "加载中...", 64, {1, 1, 1, 1});
    root.AddComponent<UILevelLoading>()->group = group;
  });
}

}  // namespace game
