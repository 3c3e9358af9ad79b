/*
 * Floats a pooled line of text up its canvas with one tween and hands the object back to the pool
 * when the tween completes. Init registers the tween under the object as target; OnDisable kills
 * by that same target, then restores the start position and the empty text that the template
 * builds.
 */
#include "game/ui/ui_float_text.h"

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_style.h"

namespace game {

void UIFloatText::Init(const std::string& txt) {
  if (!realTxt) return;
  realTxt->SetText(txt);
  engine::Ref<engine::Text> text = realTxt;
  engine::Ref<UIFloatText> self(this);
  engine::Tweens::Of(GetWorld())
      .Value(kFrom, kTo, kSeconds,
             [text](float v) {
               // The label goes from -50 to 100 in two seconds, passing 25 at the halfway point of
               // the symmetric ease.
               if (text) engine::RectTransform::Of(text->Object()).SetAnchoredPosition({0.0f, v});
             })
      .SetEase(engine::Ease::InOutCubic)
      .SetTarget(&Object())
      .OnComplete([self] {
        if (self) ObjectPool::Instance().ReturnItemToPool(&self->Object());
      });
}

void UIFloatText::OnDisable() {
  engine::Tweens::Of(GetWorld()).KillTarget(&Object());
  if (!realTxt) return;
  engine::RectTransform::Of(realTxt->Object()).SetAnchoredPosition({0.0f, kFrom});
  realTxt->SetText("");
}

void RegisterFloatTextTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_FloatText", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 950);
    root.AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
    auto& label = ui::Element(root, "Text", {0.5f, 0.62f}, {0, UIFloatText::kFrom}, {1000, 140});
    auto& text = ui::OutlinedText(label, "", 64, ui::colors::kGold);
    text.SetRaycastTarget(false);
    root.AddComponent<UIFloatText>()->realTxt = &text;
  });
}

}  // namespace game
