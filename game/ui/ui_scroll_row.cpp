/*
 * Builds the parts of a sideways scrolling row of tiles. ScrollRow nests a masked viewport in a
 * scroll view and a self-sizing content object in the viewport; RowTile dresses an object as a
 * tile, and PlaceInRow hangs it under that content. The returned references point at scene
 * objects, so they last only as long as those do.
 */
#include "game/ui/ui_scroll_row.h"

#include "engine/ui/layout.h"
#include "engine/ui/rect_mask.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_style.h"

namespace game::ui {

ScrollRowParts ScrollRow(engine::SceneObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                         float spacing) {
  auto& view = Element(parent, name, {0.5f, 0.5f}, position, size);
  // An invisible face, so a drag that starts between two tiles still moves
  // the row.
  AddImage(view, {0.0f, 0.0f, 0.0f, 0.0f});
  auto* scroller = view.AddComponent<engine::ScrollView>();
  scroller->SetHorizontal(true);
  scroller->SetVertical(false);
  scroller->SetMovement(engine::ScrollView::Movement::Elastic);
  auto& viewport = Stretched(view, "Viewport");
  viewport.AddComponent<engine::RectMask>();
  // Anchor and pivot both sit on the left edge, so the content grows to the right as tiles are
  // added and the first tile stays at the start.
  auto& content = Element(viewport, "Content", {0.0f, 0.5f}, {0, 0}, {size.x, size.y});
  auto& rt = engine::RectTransform::Of(content);
  rt.SetPivot({0.0f, 0.5f});
  rt.SetAnchoredPosition({0, 0});
  auto* row = content.AddComponent<engine::HorizontalLayout>();
  row->SetSpacing(spacing);
  // The ends get the same gap as the tiles: three tiles 200 wide with a spacing of 20 make a
  // content width of 680.
  row->SetPadding({spacing, spacing, 0.0f, 0.0f});
  row->SetChildAlignment(engine::TextAnchor::MiddleLeft);
  row->SetFitWidth(true);
  scroller->SetViewport(&engine::RectTransform::Of(viewport));
  scroller->SetContent(&rt);
  return {*scroller, content};
}

void PlaceInRow(engine::SceneObject& tile, engine::SceneObject& content) {
  // With false the tile keeps its local values instead of its world position. Scale and layer are
  // then set outright, so nothing carries over from where the tile was before.
  tile.GetTransform().SetParent(&content.GetTransform(), false);
  // Tiles appear in the order they are placed.
  tile.GetTransform().SetAsLastSibling();
  tile.GetTransform().SetLocalScale(glm::vec3(1.0f));
  tile.SetLayer(content.Layer());
}

RowTileParts RowTile(engine::SceneObject& root, const std::string& frameName, glm::vec2 size) {
  root.SetTag("UI");
  engine::RectTransform::Of(root).SetSizeDelta(size);
  // Created before the card so that it draws behind it. The card is 24 smaller each way, so an
  // active frame shows as a gold border 12 wide. It starts hidden, and the caller turns it on
  // through the returned parts.
  auto& frame = Element(root, frameName, {0.5f, 0.5f}, {0, 0}, size);
  RoundedImage(frame, colors::kGold);
  frame.SetActive(false);
  auto& card = Element(root, "Card", {0.5f, 0.5f}, {0, 0}, size - glm::vec2(24.0f));
  auto& cardImage = AddImage(card, colors::kWhite, "rounded");
  cardImage.SetType(engine::Image::Type::Sliced);
  auto* button = root.AddComponent<engine::Button>();
  button->SetTargetGraphic(&cardImage);
  return {frame, card, *button};
}

engine::Image& RoundedImage(engine::SceneObject& object, const glm::vec4& color) {
  auto& image = AddImage(object, color, "rounded");
  image.SetType(engine::Image::Type::Sliced);
  // Decoration only: a tap goes through to whatever lies behind it.
  image.SetRaycastTarget(false);
  return image;
}

engine::Button& HeaderCloseButton(engine::SceneObject& header, float x) {
  engine::Button& close = PressableButton(header, "Close", {x, 0}, {110, 110}, "", colors::kRed, 40);
  auto& cross = Element(close.Object(), "Cross", {0.5f, 0.5f}, {0, 0}, {70, 70});
  // The cross lies over the button's face and must not catch the tap itself.
  AddImage(cross, colors::kWhite, "close").SetRaycastTarget(false);
  return close;
}

}  // namespace game::ui
