#include "game/ui/ui_level_loading.h"

#include <algorithm>

#include "engine/core/time.h"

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

}  // namespace game
