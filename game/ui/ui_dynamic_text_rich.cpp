/*
 * Builds four floating-text templates from one recipe and runs the component that animates them.
 * Whoever takes a text from the pool must place it before calling Initialize, because that call
 * records the position the rise starts from. OnUpdate then copies the shared glow power into the
 * outline and, for a text that fades, lifts and dims it until it returns to the pool. The glow
 * power is a single static value, so a flicker started by one text shows on the others too.
 */
#include "game/ui/ui_dynamic_text_rich.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/shadow.h"
#include "game/core/object_pool.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_component_enter_animator.h"
#include "game/ui/ui_style.h"

namespace game {

float& UIDynamicTextRich::SharedGlowPower() {
  static float power = 1.0f;
  return power;
}

void UIDynamicTextRich::OnCreate() {
  if (!cg) cg = GetComponent<engine::CanvasGroup>();
  rt = &engine::RectTransform::Of(Object());
}

// A pooled text keeps its fields between uses, and OnUpdate skips the rise while this flag is set.
void UIDynamicTextRich::OnEnable() { returned_ = false; }

void UIDynamicTextRich::Initialize(const std::string& mainText, const std::string& secText, float fontSize,
                                   float secFontSize) {
  // The base of the rise: OnUpdate writes defPos plus the offset, so a fading text moved after
  // this call jumps back to its old place.
  defPos = rt->AnchoredPosition();
  if (MainText) {
    MainText->SetText(mainText);
    MainText->SetFontSize(fontSize);
  }
  if (SecText) {
    SecText->SetText(secText);
    SecText->SetFontSize(secFontSize);
  }
  if (AnimateGlow) StartRoutine(Flicker());
  // A reused text still has the height and the zero alpha of its last run; without this reset it
  // would return to the pool on its first update.
  if (fadeOutUpAndReturn) {
    yDelta = 0.0f;
    if (cg) cg->SetAlpha(1.0f);
  }
  returned_ = false;
}

// Six rounds of 0.15 s dark and 0.15 s lit, 1.8 real seconds in all.
engine::Routine UIDynamicTextRich::Flicker() {
  for (int i = 0; i < kFlickers; ++i) {
    SharedGlowPower() = 0.0f;
    co_await engine::RealSeconds{kFlickerSeconds};
    SharedGlowPower() = defGlowPower;
    co_await engine::RealSeconds{kFlickerSeconds};
  }
}

void UIDynamicTextRich::ApplyGlow() {
  if (!MainText) return;
  if (auto* glow = MainText->Object().GetComponent<engine::Outline>()) {
    glm::vec4 c = glow->EffectColor();
    // Only the alpha follows the power; the outline keeps its template colour.
    c.a = std::clamp(SharedGlowPower(), 0.0f, 1.0f);
    glow->SetEffectColor(c);
  }
}

void UIDynamicTextRich::OnUpdate() {
  ApplyGlow();
  if (!fadeOutUpAndReturn || returned_) return;
  const float dt = engine::Time::DeltaTime();
  yDelta += kRisePerSecond * dt;
  rt->SetAnchoredPosition(defPos + glm::vec2(0.0f, yDelta));
  if (!cg) return;
  // From full alpha at 1.5 a second the fade takes about 0.67 s, in which the text rises some 133
  // units.
  float alpha = cg->Alpha() - kFadePerSecond * dt;
  if (alpha <= 0.0f) {
    alpha = 0.0f;
    cg->SetAlpha(alpha);
    returned_ = true;
    ObjectPool::Instance().ReturnItemToPool(&Object());
    return;
  }
  cg->SetAlpha(alpha);
}

namespace {

// Filled by position in the templates below, so a change of field order must be made there too.
struct TextLook {
  glm::vec4 color;
  glm::vec4 glow;
  bool animateGlow;
  bool fadeOutUpAndReturn;
  bool secondText;
  bool popIn;
};

void BuildText(engine::SceneObject& root, const TextLook& look) {
  root.SetTag("UI");
  auto& rect = engine::RectTransform::Of(root);
  rect.SetSizeDelta({1000, 220});
  root.AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
  auto& main = ui::Stretched(root, "MainText");
  auto& text = ui::OutlinedText(main, "", 70, look.color);
  text.SetRaycastTarget(false);
  text.SetHorizontalOverflow(engine::Text::HorizontalOverflow::Overflow);
  // OutlinedText has to leave an Outline on this object, as the result is used unchecked;
  // ApplyGlow later drives the same outline.
  main.GetComponent<engine::Outline>()->SetEffectColor(look.glow);
  main.GetComponent<engine::Outline>()->SetEffectDistance({4, -4});
  auto* d = root.AddComponent<UIDynamicTextRich>();
  d->MainText = &text;
  d->AnimateGlow = look.animateGlow;
  d->fadeOutUpAndReturn = look.fadeOutUpAndReturn;
  if (look.secondText) {
    auto& sec = ui::Element(root, "SecText", {0.5f, 0.0f}, {0, -10}, {1000, 60});
    auto& s = ui::OutlinedText(sec, "", 35, ui::colors::kWhite);
    s.SetRaycastTarget(false);
    d->SecText = &s;
  }
  if (look.popIn) {
    auto* pop = root.AddComponent<UIComponentEnterAnimator>();
    pop->animType = UIComponentEnterAnimator::AnimType::BigToNormal;
    pop->bigScale = 2.5f;
    pop->animSpeed = UIComponentEnterAnimator::AnimSpeed::Fast;
    pop->easeType = engine::Ease::OutBack;
  }
}

}  // namespace

void RegisterDynamicTextTemplates(engine::World& world) {
  const glm::vec4 dark = ui::colors::kTextShadow;
  // The runner's cheers and "+Bridge!".
  world.RegisterTemplate("Prefabs/_UI/UI_GenericText", [dark](engine::SceneObject& root) {
    BuildText(root, {ui::colors::kWhite, dark, false, true, false, false});
  });
  // The score's "+N".
  world.RegisterTemplate("Prefabs/_UI/UI_GenericText2", [dark](engine::SceneObject& root) {
    BuildText(root, {ui::colors::kGold, dark, false, true, false, false});
  });
  // The breakable wall's text, with the flickering glow.
  world.RegisterTemplate("Prefabs/_UI/UI_ComboScoreText", [](engine::SceneObject& root) {
    BuildText(root, {{1.0f, 0.62f, 0.16f, 1.0f}, {1.0f, 0.95f, 0.55f, 1.0f}, true, true, false, false});
  });
  // The final multiplier: it pops in and stays until the display goes.
  world.RegisterTemplate("Prefabs/_UI/UI_ImpactText", [](engine::SceneObject& root) {
    BuildText(root, {ui::colors::kGold, {0.85f, 0.25f, 0.1f, 1.0f}, true, false, true, true});
  });
}

}  // namespace game
