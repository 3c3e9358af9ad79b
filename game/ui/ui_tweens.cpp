/*
 * Builds tweens for a widget's alpha, colour, position or fill. All four work alike: the getter
 * and setter go through a handle that is tested at each step, and the tween is both targeted at
 * and linked to the widget. The caller gets the tween back to chain or kill.
 */
#include "game/ui/ui_tweens.h"

namespace game::ui {

engine::Tween TweenAlpha(engine::World& world, const engine::Ref<engine::CanvasGroup>& group, float to, float seconds) {
  // The lambdas capture this copy by value, since they run long after the caller's reference may
  // be gone.
  engine::Ref<engine::CanvasGroup> g = group;
  return engine::Tweens::Of(world)
      .To([g] { return g ? g->Alpha() : 0.0f; },
          [g](float a) {
            if (g) g->SetAlpha(a);
          },
          to, seconds)
      .SetTarget(g.Get())
      .SetLink(g);
}

engine::Tween TweenColor(engine::World& world, const engine::Ref<engine::Image>& image, const glm::vec4& to,
                         float seconds) {
  engine::Ref<engine::Image> i = image;
  return engine::Tweens::Of(world)
      .Color([i] { return i ? i->Color() : glm::vec4(0.0f); },
             [i](const glm::vec4& c) {
               if (i) i->SetColor(c);
             },
             to, seconds)
      .SetTarget(i.Get())
      .SetLink(i);
}

engine::Tween TweenAnchored(engine::World& world, const engine::Ref<engine::RectTransform>& rect, const glm::vec3& to,
                            float seconds) {
  engine::Ref<engine::RectTransform> r = rect;
  return engine::Tweens::Of(world)
      .To([r] { return r ? r->AnchoredPosition3D() : glm::vec3(0.0f); },
          [r](const glm::vec3& p) {
            if (r) r->SetAnchoredPosition3D(p);
          },
          to, seconds)
      .SetTarget(r.Get())
      .SetLink(r);
}

engine::Tween TweenFill(engine::World& world, const engine::Ref<engine::Image>& image, float to, float seconds) {
  engine::Ref<engine::Image> i = image;
  return engine::Tweens::Of(world)
      .Fill([i] { return i ? i->FillAmount() : 0.0f; },
            [i](float f) {
              if (i) i->SetFillAmount(f);
            },
            to, seconds)
      .SetTarget(i.Get())
      .SetLink(i);
}

}  // namespace game::ui
