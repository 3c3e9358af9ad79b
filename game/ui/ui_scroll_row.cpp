#include "game/ui/ui_scroll_row.h"

#include "engine/ui/layout.h"
#include "engine/ui/rect_mask.h"
#include "game/ui/ui_build.h"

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
  auto& content = Element(viewport, "Content", {0.0f, 0.5f}, {0, 0}, {size.x, size.y});
  auto& rt = engine::RectTransform::Of(content);
  rt.SetPivot({0.0f, 0.5f});
  rt.SetAnchoredPosition({0, 0});
  auto* row = content.AddComponent<engine::HorizontalLayout>();
  row->SetSpacing(spacing);
  row->SetPadding({spacing, spacing, 0.0f, 0.0f});
  row->SetChildAlignment(engine::TextAnchor::MiddleLeft);
  row->SetFitWidth(true);
  scroller->SetViewport(&engine::RectTransform::Of(viewport));
  scroller->SetContent(&rt);
  return {*scroller, content};
}

void PlaceInRow(engine::SceneObject& tile, engine::SceneObject& content) {
  tile.GetTransform().SetParent(&content.GetTransform(), false);
  tile.GetTransform().SetAsLastSibling();
  tile.GetTransform().SetLocalScale(glm::vec3(1.0f));
  tile.SetLayer(content.Layer());
}

}  // namespace game::ui
