#include "game/ui/ui_gem_fragments.h"

#include <cmath>
#include <memory>

#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_build.h"

namespace game {
namespace {

// A point of another element in this element's own space (origin at its
// pivot): where the gems are told to go. Canvas space is screen space
// scaled to the reference canvas, so no camera is needed on the way.
glm::vec2 PointIn(const engine::RectTransform& space, const engine::SceneObject& target) {
  const engine::RectTransform* t = target.GetComponent<engine::RectTransform>();
  if (!t) return glm::vec2(0.0f);
  const glm::vec4 pivot = t->CanvasMatrix() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  return space.CanvasToLocal({pivot.x, pivot.y});
}

}  // namespace

UIGemFragments& UIGemFragments::Build(engine::SceneObject& object, int count) {
  for (int i = 0; i < count; ++i) {
    auto& gem = ui::Element(object, "Gem" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {90, 90});
    auto& image = ui::AddImage(gem, {0.45f, 0.85f, 1.0f, 1.0f}, "gem");
    image.SetRaycastTarget(false);
    image.SetPreserveAspect(true);
    image.SetEnabled(false);
  }
  auto* burst = object.AddComponent<UIGemFragments>();
  for (engine::Transform* t : object.GetTransform().Children())
    if (auto* image = t->Object().GetComponent<engine::Image>()) burst->gems.emplace_back(image);
  return *burst;
}

void UIGemFragments::Initialize(engine::SceneObject& target, std::function<void()> callback) {
  auto& tw = engine::Tweens::Of(GetWorld());
  auto& own = engine::RectTransform::Of(Object());
  const glm::vec2 targetPoint = PointIn(own, target);
  if (AudioManager* audio = AudioManager::Existing()) {
    for (float pitch : {0.95f, 1.0f, 1.1f}) audio->PlayAudioClip("GemExplode", 1.0f, pitch);
  }
  // Each burst counts its own arrivals, so a second burst on the widget
  // deactivates it once its own gems are all in.
  auto arrived = std::make_shared<int>(0);
  const int count = static_cast<int>(gems.size());
  gemTweensCompleted = 0;
  engine::Ref<UIGemFragments> self(this);
  for (auto& ref : gems) {
    engine::Image* image = ref.Get();
    if (!image) continue;
    engine::SceneObject& gem = image->Object();
    tw.KillTarget(&gem);
    auto& rt = engine::RectTransform::Of(gem);
    rt.SetAnchoredPosition({0.0f, 0.0f});
    image->SetEnabled(true);
    gem.GetTransform().SetLocalScale(glm::vec3(engine::Random::Range(0.8f, 1.2f)));
    gem.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(engine::Random::Range(-45, 45))});
    // A random point within a circle of radius 200.
    const float angle = engine::Random::Range(0.0f, 6.2831853f);
    const float reach = 200.0f * std::sqrt(engine::Random::Value());
    const glm::vec2 spread = rt.AnchoredPosition() + glm::vec2(std::cos(angle), std::sin(angle)) * reach;
    const float flight = moveTime + engine::Random::Range(-0.25f, 0.25f);
    engine::Ref<engine::RectTransform> box(&rt);
    engine::Ref<engine::Image> img(image);
    auto get = [box] { return box ? box->AnchoredPosition() : glm::vec2(0.0f); };
    auto set = [box](const glm::vec2& p) {
      if (box) box->SetAnchoredPosition(p);
    };
    auto seq = tw.CreateSequence();
    seq.Append(tw.To(get, set, spread, spreadTime).SetEase(engine::Ease::OutCubic));
    seq.Append(tw.To(get, set, targetPoint, flight).SetEase(engine::Ease::InQuad));
    seq.SetUnscaled().SetTarget(&gem).SetLink(gem).OnComplete([self, img, arrived, count] {
      if (AudioManager* audio = AudioManager::Existing()) audio->PlayAudioClip("GemPickup", 1.0f, 1.0f);
      if (img) img->SetEnabled(false);
      if (!self) return;
      ++self->gemTweensCompleted;
      if (++*arrived == count) self->Object().SetActive(false);
    });
  }
  tw.DelayedCall(
        spreadTime + moveTime + 0.5f,
        [callback = std::move(callback)] {
          if (callback) callback();
        },
        true)
      .SetTarget(&Object());
}

}  // namespace game
