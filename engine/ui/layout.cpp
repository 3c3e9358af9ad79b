#include "engine/ui/layout.h"

#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Column of the alignment: 0 left, 0.5 centre, 1 right; row likewise with
// 1 upper.
glm::vec2 AlignmentFactors(TextAnchor a) {
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

template <typename Fn>
void ForEachLaidChild(const Transform& t, Fn fn) {
  for (Transform* child : t.Children()) {
    SceneObject& o = child->Object();
    if (!o.IsAlive() || !o.ActiveSelf()) continue;
    if (auto* rt = o.GetComponent<RectTransform>()) fn(*rt);
  }
}

}  // namespace

float HorizontalLayout::PreferredWidth() const {
  float total = padding_.left + padding_.right;
  int n = 0;
  ForEachLaidChild(GetTransform(), [&](RectTransform& rt) {
    total += rt.Rect().Width() * std::abs(rt.GetTransform().LocalScale().x);
    ++n;
  });
  if (n > 1) total += spacing_ * static_cast<float>(n - 1);
  return total;
}

void HorizontalLayout::Apply() {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  const float preferred = PreferredWidth();
  if (fit_width_ && self->Rect().Width() != preferred)
    self->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred);
  const UiRect rect = self->Rect();
  const glm::vec2 f = AlignmentFactors(alignment_);
  // The row's left edge inside the rectangle, in our space (origin at our
  // pivot); children are anchored at our lower-left corner.
  const float spare = rect.Width() - preferred;
  float x = padding_.left + spare * f.x;
  const float inner_bottom = padding_.bottom;
  const float inner_height = rect.Height() - padding_.top - padding_.bottom;
  ForEachLaidChild(GetTransform(), [&](RectTransform& rt) {
    const glm::vec2 scale(rt.GetTransform().LocalScale());
    // Children's sizes come from their size delta: anchors are pinned to a
    // point, so a stretched child keeps the size it had.
    const glm::vec2 size = rt.Rect().Size();
    rt.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rt.SetSizeDelta(size);
    const glm::vec2 scaled = size * glm::abs(scale);
    const float y = inner_bottom + (inner_height - scaled.y) * f.y;
    rt.SetAnchoredPosition({x + rt.Pivot().x * scaled.x, y + rt.Pivot().y * scaled.y});
    x += scaled.x + spacing_;
  });
}

}  // namespace engine
