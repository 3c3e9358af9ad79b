#pragma once
// The loading overlay: fades in over the screen before a scene load and out
// after it. A plain overlay until the UI service provides the full one.
#include <functional>

#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"

namespace game {

class UILevelLoading final : public engine::Component {
 public:
  static constexpr float kFadeInSeconds = 0.1f;
  static constexpr float kFadeOutSeconds = 0.3f;

  engine::Ref<engine::CanvasGroup> group;

  // Shows the overlay and fades it in; callback when fully covered.
  void ShowLoading(std::function<void()> callback);
  // Fades out and deactivates.
  void HideLoading();
  bool Showing() const { return Object().ActiveInHierarchy(); }

 private:
  engine::Routine Fade(float from, float to, float seconds, std::function<void()> done, bool deactivate);
  engine::RoutineHandle fade_;
};

// The overlay's template, named LevelLoader::kLoadingCanvasPath.
void RegisterLevelLoadingTemplate(engine::World& world);

}  // namespace game
