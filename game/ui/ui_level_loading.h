#pragma once
// The loading overlay: fades in over the screen before a scene load and out
// after it. Not pooled: the scene loader makes it once and keeps it.
#include <functional>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"

namespace game {

class UILevelLoading final : public engine::Component {
 public:
  static constexpr float kFadeInSeconds = 0.1f;
  static constexpr float kFadeOutSeconds = 0.3f;

  engine::Ref<engine::CanvasGroup> group;

  // Shows the overlay and fades it in; callback when fully covered. A call
  // during a fade-in joins it: every waiting callback runs once covered.
  void ShowLoading(std::function<void()> callback);
  // Fades out and deactivates; does nothing while a fade-in has callbacks
  // waiting (a new load is on its way and hides the overlay after it).
  void HideLoading();
  bool Showing() const { return Object().ActiveInHierarchy(); }

  void OnDisable() override;

 private:
  // Real time: the overlay must move while the game's time stands still.
  void Fade(float to, float seconds, std::function<void()> done);
  std::vector<std::function<void()>> waiting_;
  bool fading_in_ = false;
};

// The overlay's template, named LevelLoader::kLoadingCanvasPath.
void RegisterLevelLoadingTemplate(engine::World& world);

}  // namespace game
