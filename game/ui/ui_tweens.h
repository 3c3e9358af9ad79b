#pragma once
// Tweens of the UI's own properties, as the screens' animators use them:
// each ends silently once its widget is gone.
#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game::ui {

// A canvas group's alpha (target: the group's object).
engine::Tween TweenAlpha(engine::World& world, const engine::Ref<engine::CanvasGroup>& group, float to, float seconds);
// An image's colour (target: the image's object).
engine::Tween TweenColor(engine::World& world, const engine::Ref<engine::Image>& image, const glm::vec4& to,
                         float seconds);
// A rectangle's anchored position, z included (target: its object).
engine::Tween TweenAnchored(engine::World& world, const engine::Ref<engine::RectTransform>& rect, const glm::vec3& to,
                            float seconds);
// An image's fill amount (target: the image's object).
engine::Tween TweenFill(engine::World& world, const engine::Ref<engine::Image>& image, float to, float seconds);

}  // namespace game::ui
