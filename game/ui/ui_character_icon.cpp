/*
 * Draws a character's portrait from a fixed set of flat images. Build makes the backdrop, the
 * catalogue icon and the hidden shape images once. Show then only moves, recolours and switches on
 * those images, so changing the character creates no new objects. ShapeImages reads the result
 * back from which images are active.
 */
#include "game/ui/ui_character_icon.h"

#include <algorithm>

#include "game/run/character_models.h"
#include "game/ui/sprites_manager.h"
#include "game/ui/ui_build.h"

namespace game {
namespace {
// Enough for the richest look (body, head, arms, legs and the parts).
constexpr int kShapes = 20;
}  // namespace

UICharacterIcon& UICharacterIcon::Build(engine::SceneObject& parent, const std::string& name, glm::vec2 position,
                                        float size) {
  auto& root = ui::Element(parent, name, {0.5f, 0.5f}, position, {size, size});
  auto* icon = root.AddComponent<UICharacterIcon>();
  icon->size_ = size;
  auto& disc = ui::Element(root, "Backdrop", {0.5f, 0.5f}, {0, 0}, {size, size});
  ui::AddImage(disc, {0.86f, 0.93f, 1.0f, 1.0f}, "circle").SetRaycastTarget(false);
  auto& sprite = ui::Element(root, "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.8f, size * 0.8f});
  auto& spriteImage = ui::AddImage(sprite, {1, 1, 1, 1});
  spriteImage.SetRaycastTarget(false);
  spriteImage.SetPreserveAspect(true);
  icon->Icon = &spriteImage;
  auto& figure = ui::Element(root, "Figure", {0.5f, 0.5f}, {0, 0}, {size, size});
  icon->figure_ = &figure;
  // The index is also the drawing order: Show copies the portrait's shapes in sequence, so a later
  // shape lies over an earlier one.
  for (int i = 0; i < kShapes; ++i) {
    auto& s = ui::Element(figure, "Shape" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& image = ui::AddImage(s, {1, 1, 1, 1});
    image.SetRaycastTarget(false);
    s.SetActive(false);
    icon->shapes_.emplace_back(&image);
  }
  return *icon;
}

bool UICharacterIcon::Show(const std::string& id) {
  shown_ = id;
  const std::vector<PortraitShape> shapes = CharacterPortrait(id);
  if (Icon) {
    const SpritesManager* sprites = SpritesManager::Existing();
    Icon->SetSprite(sprites ? sprites->GetUIIconFor(id) : std::string(SpritesManager::kEmptyIcon));
  }
  // Hidden before the early return, so neither a character without a look nor one with fewer
  // shapes keeps parts of the previous figure.
  for (auto& s : shapes_)
    if (s) s->Object().SetActive(false);
  if (shapes.empty()) return false;
  // Fit the figure's outline into the disc with a margin.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const PortraitShape& s : shapes) {
    lo = glm::min(lo, s.centre - s.size * 0.5f);
    hi = glm::max(hi, s.centre + s.size * 0.5f);
  }
  // The floor keeps the division below from meeting a zero when the outline has no size.
  const glm::vec2 extent = glm::max(hi - lo, glm::vec2(0.01f));
  // The longer side fills 74% of the icon. With size_ 200 and an outline 1 wide and 2 tall, the
  // scale is 148 / 2 = 74, giving a figure of 74 by 148.
  const float scale = size_ * 0.74f / std::max(extent.x, extent.y);
  const glm::vec2 middle = (lo + hi) * 0.5f;
  // Shapes beyond the kShapes images are not drawn.
  const std::size_t n = std::min(shapes.size(), shapes_.size());
  for (std::size_t i = 0; i < n; ++i) {
    const PortraitShape& s = shapes[i];
    engine::Image* image = shapes_[i].Get();
    if (!image) continue;
    auto& rt = engine::RectTransform::Of(image->Object());
    rt.SetSizeDelta(glm::max(s.size * scale, glm::vec2(2.0f)));
    rt.SetAnchoredPosition((s.centre - middle) * scale);
    image->Object().GetTransform().SetLocalEulerAngles({0.0f, 0.0f, s.angle});
    image->SetColor(s.suit ? kSuitColor : s.color);
    switch (s.kind) {
      case PortraitShape::Kind::Ellipse: image->SetSprite("circle"); image->SetType(engine::Image::Type::Simple); break;
      case PortraitShape::Kind::Round:
        image->SetSprite("rounded");
        image->SetType(engine::Image::Type::Sliced);
        // Narrow shapes get a larger multiplier: a width of 40 gives 120 / 40 = 3, while 120 or
        // more stays at 1.
        image->SetPixelsPerUnitMultiplier(std::max(1.0f, 120.0f / std::max(1.0f, s.size.x * scale)));
        break;
      case PortraitShape::Kind::Rect: image->SetSprite(""); image->SetType(engine::Image::Type::Simple); break;
    }
    image->Object().SetActive(true);
  }
  return true;
}

std::vector<engine::Image*> UICharacterIcon::ShapeImages() const {
  std::vector<engine::Image*> out;
  for (const auto& s : shapes_)
    if (s && s->Object().ActiveSelf()) out.push_back(s.Get());
  return out;
}

}  // namespace game
