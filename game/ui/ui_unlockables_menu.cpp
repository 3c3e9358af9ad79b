/*
 * Shows a row of newly unlocked scenes as tiles taken from the object pool. Init first gives back
 * the tiles of an earlier showing, then fetches, places and fills one per entry, and last starts
 * the glide along the row. itemsList holds the borrowed tiles and scroll_ the running glide, and
 * ResetToDefaults ends both. The two templates at the end build the menu and the tile with the
 * references that Init fills in.
 */
#include "game/ui/ui_unlockables_menu.h"

#include <functional>

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "game/core/object_pool.h"
#include "game/ui/sprites_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_scroll_row.h"
#include "game/ui/ui_style.h"

namespace game {
namespace {

// Scene colours (sky, ground) for the painted entries, by scene; a scene
// the table does not know takes a pair by its id, the same every time.
struct SceneLook {
  const char* id;
  glm::vec4 sky;
  glm::vec4 ground;
};
// The order and length matter beyond the lookup: unknown ids pick a row by hash modulo the length,
// so adding or moving a row can change their colours.
constexpr SceneLook kSceneLooks[] = {
    {"SceneMeadow", {0.55f, 0.82f, 1.0f, 1.0f}, {0.36f, 0.74f, 0.32f, 1.0f}},
    {"SceneDesert", {1.0f, 0.80f, 0.52f, 1.0f}, {0.90f, 0.66f, 0.30f, 1.0f}},
    {"SceneSnow", {0.78f, 0.90f, 1.0f, 1.0f}, {0.95f, 0.97f, 1.0f, 1.0f}},
    {"SceneOcean", {0.46f, 0.78f, 0.98f, 1.0f}, {0.16f, 0.52f, 0.86f, 1.0f}},
    {"SceneCandy", {1.0f, 0.78f, 0.90f, 1.0f}, {0.98f, 0.52f, 0.70f, 1.0f}},
    {"SceneVolcano", {0.98f, 0.50f, 0.30f, 1.0f}, {0.36f, 0.16f, 0.14f, 1.0f}},
    {"SceneNight", {0.20f, 0.16f, 0.40f, 1.0f}, {0.40f, 0.20f, 0.60f, 1.0f}},
    {"SceneForest", {0.60f, 0.86f, 0.70f, 1.0f}, {0.14f, 0.44f, 0.24f, 1.0f}},
    {"SceneSpace", {0.06f, 0.06f, 0.20f, 1.0f}, {0.36f, 0.36f, 0.48f, 1.0f}},
};

// Looks for an exact id first, then falls back on the hash: with nine rows, a hash of 20 takes
// index 2, the SceneSnow pair. The result refers to the constant table, so it stays valid.
const SceneLook& LookFor(const std::string& id) {
  for (const SceneLook& l : kSceneLooks)
    if (id == l.id) return l;
  const std::size_t h = std::hash<std::string>{}(id);
  return kSceneLooks[h % (sizeof kSceneLooks / sizeof kSceneLooks[0])];
}

}  // namespace

void UIUnlockableItem::Init(const UnlockableDetails& details) {
  m_details = details;
  if (Icon) {
    // The manager may not exist, in which case the tile takes the empty icon.
    const SpritesManager* sprites = SpritesManager::Existing();
    Icon->SetSprite(sprites ? sprites->GetUIIconFor(details.id) : std::string(SpritesManager::kEmptyIcon));
  }
  if (ItemNameText) ItemNameText->SetText(details.displayName);
  const SceneLook& look = LookFor(details.id);
  if (Sky) Sky->SetColor(look.sky);
  if (Ground) Ground->SetColor(look.ground);
  // The hill is the ground colour moved a quarter of the way to white, which sets it off from the
  // ground. SceneMeadow's (0.36, 0.74, 0.32) becomes (0.52, 0.805, 0.49).
  if (Hill) Hill->SetColor(glm::vec4(glm::mix(glm::vec3(look.ground), glm::vec3(1.0f), 0.25f), 1.0f));
  // A dark sky gets a pale disc in place of the yellow one. SceneNight's channels sum to 0.76,
  // under 1.2, while SceneVolcano's 1.78 keeps the yellow.
  if (Sun) Sun->SetColor(look.sky.r + look.sky.g + look.sky.b < 1.2f ? glm::vec4(0.95f, 0.95f, 0.85f, 1.0f)
                                                                       : glm::vec4(1.0f, 0.93f, 0.40f, 1.0f));
}

void UIUnlockablesMenu::OnEnable() {
  if (closeButton) subscriptions_.Add(closeButton->onClick, this, &UIUnlockablesMenu::CloseMenu);
}

void UIUnlockablesMenu::OnDisable() { subscriptions_.Clear(); }

void UIUnlockablesMenu::Init(const std::vector<UnlockableDetails>& items) {
  if (headerText) headerText->SetText(kHeader);
  // Without this, a second Init would put its tiles behind the old ones and leave the old glide
  // running.
  ResetToDefaults();
  ObjectPool& pool = ObjectPool::Instance();
  for (const UnlockableDetails& d : items) {
    engine::SceneObject* tile = pool.GetItemFromPool(Tags::GameTags::UI, "UI_UnlockableItem");
    // An entry the pool has no tile for is left out, and the rest of the row still appears.
    if (!tile) continue;
    if (content) ui::PlaceInRow(*tile, *content);
    if (auto* item = tile->GetComponent<UIUnlockableItem>()) item->Init(d);
    // Listed even if it has no UIUnlockableItem, because whatever came from the pool has to go
    // back.
    itemsList.emplace_back(tile);
  }
  // The row opens at its end and glides back to its first scene, so the
  // player sees every new scene pass by.
  if (engine::ScrollView* s = scroller.Get()) {
    // Movement left in the view would work against the glide, so it is stopped before the position
    // is set. Position 1 is the end of the row and 0 its start.
    s->StopMovement();
    s->SetHorizontalNormalizedPosition(1.0f);
    engine::Ref<engine::ScrollView> ref(s);
    // The handle is kept so that a reset can kill the glide early. The link ties it to the menu's
    // object, while the captured reference guards against the scroll view going first.
    scroll_ = engine::Tweens::Of(GetWorld())
                  .Value(1.0f, 0.0f, kScrollSeconds,
                         [ref](float t) {
                           if (ref) ref->SetHorizontalNormalizedPosition(t);
                         })
                  .SetLink(Object());
  }
}

// The glide stops before the tiles leave the row. With no pool left, or a tile already gone, there
// is nothing to return and the entry is just dropped.
void UIUnlockablesMenu::ResetToDefaults() {
  scroll_.Kill();
  ObjectPool* pool = ObjectPool::Existing();
  for (auto& tile : itemsList)
    if (tile && pool) pool->ReturnItemToPool(tile.Get());
  itemsList.clear();
}

void UIUnlockablesMenu::CloseMenu() {
  // A second click after the menu has gone inactive must not return it to the pool again.
  if (!Object().ActiveSelf()) return;
  ObjectPool::Instance().ReturnItemToPool(&Object());
}

void RegisterUnlockablesMenuTemplates(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_UnlockablesMenu", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 420);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* menu = root.AddComponent<UIUnlockablesMenu>();
    auto& panel = ui::Panel(root, "Container", {0, 40}, {960, 900});
    auto& header = ui::Panel(panel, "Header", {0, 370}, {960, 160}, ui::colors::kPanelEdge);
    auto& title = ui::Element(header, "HeaderText", {0.5f, 0.5f}, {0, 0}, {900, 140});
    menu->headerText = &ui::OutlinedText(title, UIUnlockablesMenu::kHeader, 80, ui::colors::kWhite);
    auto& note = ui::Element(panel, "Note", {0.5f, 0.5f}, {0, 240}, {860, 80});
    ui::AddText(note, "新的场景将在之后的关卡中出现", 46, ui::colors::kInk);
    auto& well = ui::Panel(panel, "Well", {0, -10}, {900, 400}, {0.93f, 0.89f, 0.82f, 1.0f});
    // The row's scroller and content are kept on the menu: Init places tiles in the one and moves
    // the other.
    const ui::ScrollRowParts row = ui::ScrollRow(well, "Scroller", {0, 0}, {880, 380}, 30.0f);
    menu->scroller = &row.scroller;
    menu->content = &row.content;
    menu->closeButton = &ui::PressableButton(panel, "Close", {0, -330}, {460, 150}, "好的", ui::colors::kGreen, 66);
    ui::PopUpAnimator(root, panel, backdrop);
  });
  // A small pooled element: no animator of its own, so a return is at once.
  world.RegisterTemplate("Prefabs/_UI/UI_UnlockableItem", [](engine::SceneObject& root) {
    root.SetTag("UI");
    auto& rt = engine::RectTransform::Of(root);
    rt.SetSizeDelta({300, 340});
    auto* item = root.AddComponent<UIUnlockableItem>();
    auto& card = ui::Element(root, "Card", {0.5f, 0.5f}, {0, 0}, {300, 340});
    ui::RoundedImage(card, ui::colors::kWhite);
    auto& picture = ui::Element(root, "Picture", {0.5f, 0.5f}, {0, 40}, {260, 220});
    // The colours given to the sky, sun, hill and ground here last only until Init paints the tile
    // from its scene's look.
    item->Sky = &ui::AddImage(picture, {0.6f, 0.8f, 1.0f, 1.0f}, "rounded");
    item->Sky->SetType(engine::Image::Type::Sliced);
    item->Sky->SetRaycastTarget(false);
    auto& sun = ui::Element(picture, "Sun", {0.5f, 0.5f}, {62, 50}, {70, 70});
    item->Sun = &ui::AddImage(sun, {1.0f, 0.93f, 0.4f, 1.0f}, "circle");
    item->Sun->SetRaycastTarget(false);
    // The hill reaches past the picture's edge; the picture clips it.
    picture.AddComponent<engine::RectMask>();
    // In a picture 260 wide and 220 high, the hill runs from -190 to 90 across and down to -155,
    // past the left edge at -130 and the bottom at -110.
    auto& hill = ui::Element(picture, "Hill", {0.5f, 0.5f}, {-50, -80}, {280, 150});
    item->Hill = &ui::AddImage(hill, {0.4f, 0.7f, 0.3f, 1.0f}, "circle");
    item->Hill->SetRaycastTarget(false);
    // The strip is as wide as the picture and spans -110 to -60, so it ends flush with the bottom
    // edge.
    auto& ground = ui::Element(picture, "Ground", {0.5f, 0.5f}, {0, -85}, {260, 50});
    item->Ground = &ui::AddImage(ground, {0.4f, 0.7f, 0.3f, 1.0f});
    item->Ground->SetRaycastTarget(false);
    auto& icon = ui::Element(picture, "Icon", {0.5f, 0.5f}, {0, 0}, {120, 120});
    item->Icon = &ui::AddImage(icon, {1, 1, 1, 1});
    item->Icon->SetRaycastTarget(false);
    // Icons may differ in shape, so they are fitted into the square without being stretched.
    item->Icon->SetPreserveAspect(true);
    auto& name = ui::Element(root, "ItemNameText", {0.5f, 0.5f}, {0, -120}, {280, 80});
    item->ItemNameText = &ui::AddText(name, "", 48, ui::colors::kInk);
    item->ItemNameText->SetRaycastTarget(false);
  });
}

}  // namespace game
