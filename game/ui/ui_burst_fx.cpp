/*
 * Plays a repeatable burst by tweening a fixed set of spark images. Build creates the sparks
 * hidden, Play resets each one to the centre and starts its move, shrink and fade, and the end of
 * the fade hides it again. The active flag of the spark objects is the only playing state, which
 * Stop clears and IsPlaying reads.
 */
#include "game/ui/ui_burst_fx.h"

#include <cmath>

#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_build.h"

namespace game {

UIBurstFX& UIBurstFX::Build(engine::SceneObject& object, int count, const std::string& sprite,
                            const glm::vec4& color, float size) {
  auto* fx = object.AddComponent<UIBurstFX>();
  for (int i = 0; i < count; ++i) {
    auto& spark = ui::Element(object, "Spark" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {size, size});
    auto& image = ui::AddImage(spark, color, sprite);
    // Sparks fly over other controls and must not take their taps.
    image.SetRaycastTarget(false);
    fx->sparks.emplace_back(&image);
    spark.SetActive(false);
  }
  return *fx;
}

void UIBurstFX::OnCreate() { HideSparks(); }

std::vector<UIBurstFX*> UIBurstFX::Children() {
  std::vector<UIBurstFX*> out;
  // The search starts at the child objects, so this burst is not in its own list. Play and Stop
  // pass false on, so the bursts found do not search again.
  for (engine::Transform* t : GetTransform().Children()) t->Object().GetComponentsInChildren<UIBurstFX>(out, true);
  return out;
}

void UIBurstFX::Play(bool with_children) {
  ++plays_;
  auto& tw = engine::Tweens::Of(GetWorld());
  const int n = static_cast<int>(sparks.size());
  for (int i = 0; i < n; ++i) {
    engine::Image* image = sparks[static_cast<std::size_t>(i)].Get();
    if (!image) continue;
    engine::SceneObject& spark = image->Object();
    // Ends what is left of an earlier burst; its completion would otherwise hide the spark in the
    // middle of the new one.
    tw.KillTarget(&spark);
    spark.SetActive(true);
    auto& rt = engine::RectTransform::Of(spark);
    rt.SetAnchoredPosition({0.0f, 0.0f});
    spark.GetTransform().SetLocalScale(glm::vec3(1.0f));
    glm::vec4 c = image->Color();
    // The last fade left alpha at zero; the rest of the colour is kept.
    c.a = 1.0f;
    image->SetColor(c);
    // Evenly around the circle, every other spark a little shorter: the
    // same burst each time, and no draw from the game's random sequence.
    const float angle = 6.2831853f * (static_cast<float>(i) + 0.5f * static_cast<float>(i % 2)) / static_cast<float>(n);
    // With 8 sparks and radius 220, spark 0 flies 220 at angle 0, while spark 1 takes 1.5/8 of the
    // circle, 67.5 degrees, and flies 154.
    const float reach = radius * ((i % 2) ? 0.7f : 1.0f);
    const glm::vec2 to{std::cos(angle) * reach, std::sin(angle) * reach};
    // The lambdas hold handles and test them, so a step does nothing once the component is gone.
    engine::Ref<engine::RectTransform> box(&rt);
    engine::Ref<engine::Image> img(image);
    tw.To([box] { return box ? box->AnchoredPosition() : glm::vec2(0.0f); },
          [box](const glm::vec2& p) {
            if (box) box->SetAnchoredPosition(p);
          },
          to, lifetime)
        .SetEase(engine::Ease::OutCubic)
        .SetTarget(&spark)
        .SetLink(spark);
    tw.Scale(spark, 0.3f, lifetime).SetEase(engine::Ease::InQuad);
    tw.Alpha([img] { return img ? img->Color() : glm::vec4(0.0f); },
             [img](const glm::vec4& v) {
               if (img) img->SetColor(v);
             },
             0.0f, lifetime)
        .SetEase(engine::Ease::InQuad)
        .SetTarget(&spark)
        .SetLink(spark)
        .OnComplete([img] {
          if (img) img->Object().SetActive(false);
        });
  }
  if (with_children)
    for (UIBurstFX* child : Children()) child->Play(false);
}

void UIBurstFX::Stop(bool with_children) {
  HideSparks();
  if (with_children)
    for (UIBurstFX* child : Children()) child->Stop(false);
}

void UIBurstFX::HideSparks() {
  auto& tw = engine::Tweens::Of(GetWorld());
  for (auto& ref : sparks) {
    engine::Image* image = ref.Get();
    if (!image) continue;
    tw.KillTarget(&image->Object());
    image->Object().SetActive(false);
  }
}

// Looks at this burst's own sparks only, not at child bursts.
bool UIBurstFX::IsPlaying() const {
  for (const auto& ref : sparks)
    if (const engine::Image* image = ref.Get(); image && image->Object().ActiveSelf()) return true;
  return false;
}

}  // namespace game
