#include "game/ui/ui_level_loading.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/core/level_loader.h"
#include "game/ui/ui_build.h"

namespace game {

void UILevelLoading::ShowLoading(std::function<void()> callback) {
  if (callback) waiting_.push_back(std::move(callback));
  if (fading_in_) return;
  // A fade-out in progress gives way; the fade-in starts from what is shown.
  const float from = Showing() && group ? group->Alpha() : 0.0f;
  Object().SetActive(true);
  StopRoutine(fade_);
  fading_in_ = true;
  fade_ = StartRoutine(Fade(from, 1.0f, kFadeInSeconds, false));
}

void UILevelLoading::HideLoading() {
  if (!Showing() || fading_in_) return;
  StopRoutine(fade_);
  const float from = group ? group->Alpha() : 1.0f;
  fade_ = StartRoutine(Fade(from, 0.0f, kFadeOutSeconds, true));
}

void UILevelLoading::OnDisable() { fading_in_ = false; }

engine::Routine UILevelLoading::Fade(float from, float to, float seconds, bool deactivate) {
  // Unscaled: the overlay must move while the game's time stands still.
  float t = 0.0f;
  if (group) group->SetAlpha(from);
  while (t < seconds) {
    co_await engine::NextFrame{};
    t += engine::Time::UnscaledDeltaTime();
    if (group) group->SetAlpha(from + (to - from) * std::min(1.0f, t / seconds));
  }
  if (deactivate) {
    Object().SetActive(false);
    co_return;
  }
  fading_in_ = false;
  // A callback may start the next load, which shows the overlay again; that
  // must start a fade of its own, not stop this routine while it runs them.
  fade_.Reset();
  auto callbacks = std::move(waiting_);
  waiting_.clear();
  for (auto& cb : callbacks) cb();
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
