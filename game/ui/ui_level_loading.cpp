#include "game/ui/ui_level_loading.h"

#include <algorithm>

#include "engine/core/time.h"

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

}  // namespace game
