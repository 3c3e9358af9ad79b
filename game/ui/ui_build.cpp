/*
 * Creates and sets up canvas objects in code; the building helpers return a reference to the new
 * object or component, so callers can nest further elements in it or adjust it.
 */
#include "game/ui/ui_build.h"

#include "engine/core/world.h"
#include "game/core/current_game.h"
#include "game/data/game_data_manager.h"

namespace game::ui {

int SavedPlayerLevel() {
  const GameDataManager* dm = GameDataManager::Existing();
  // A missing manager and missing player data both lead to the running game's level.
  auto p = dm ? dm->GetPlayerData() : nullptr;
  return p ? p->Level : CurrentGame::level;
}

engine::SceneObject& Element(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                             glm::vec2 size) {
  engine::SceneObject& o = parent.GetWorld().CreateObject(name, &parent.GetTransform());
  o.SetLayer(parent.Layer());
  auto& rt = engine::RectTransform::Of(o);
  // With both anchors at one point the size delta is the element's real size, and the position is
  // an offset from that point of the parent.
  rt.SetAnchors(anchor, anchor);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(position);
  return o;
}

engine::SceneObject& Stretched(engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& o = parent.GetWorld().CreateObject(name, &parent.GetTransform());
  engine::RectTransform::Of(o).SetStretchFull();
  return o;
}

engine::Canvas& MakeCanvas(engine::SceneObject& root, int sort_order) {
  engine::RectTransform::Of(root);
  auto* canvas = root.GetComponent<engine::Canvas>();
  // An existing canvas is reused, so calling this again on the same root only changes the sort
  // order.
  if (!canvas) canvas = root.AddComponent<engine::Canvas>();
  canvas->SetSortOrder(sort_order);
  return *canvas;
}

engine::Image& AddImage(engine::SceneObject& object, const glm::vec4& color, const std::string& sprite) {
  auto* image = object.AddComponent<engine::Image>();
  image->SetColor(color);
  // An empty name skips the assignment and leaves the new image's sprite as it was.
  if (!sprite.empty()) image->SetSprite(sprite);
  return *image;
}

engine::Text& AddText(engine::SceneObject& object, const std::string& text, float size, const glm::vec4& color,
                      engine::TextAnchor align) {
  auto* t = object.AddComponent<engine::Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(align);
  return *t;
}

}  // namespace game::ui
