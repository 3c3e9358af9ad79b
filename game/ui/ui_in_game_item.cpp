/*
 * Runs the screens where characters and platforms are browsed, bought and selected: a tabbed list
 * of tiles, a quick cycler, a character list and a one-at-a-time browser. Ownership, prices and
 * the current selection live in the shared data managers, and the widgets re-read them instead of
 * passing them around. Static events tell the other widgets of a selection or a tab change.
 * Widgets subscribe in OnEnable and unsubscribe in OnDisable, and pooled ones must be filled by
 * Init or Initialize after they are fetched. The templates at the end build the objects and wire
 * the component fields.
 */
#include "game/ui/ui_in_game_item.h"

#include "engine/ui/canvas_group.h"
#include "game/core/game_levels.h"
#include "game/core/level_loader.h"
#include "game/core/object_pool.h"
#include "game/data/character_data_manager.h"
#include "game/data/game_data_manager.h"
#include "game/data/game_statistics.h"
#include "game/data/virtual_storage.h"
#include "game/run/game_manager.h"
#include "game/services/audio_manager.h"
#include "game/ui/sprites_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_character_icon.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_scroll_row.h"
#include "game/ui/ui_style.h"
#include "game/ui/ui_system.h"

namespace game {
namespace {

using KESTOVirtualStorage::VirtualAssets;
using KESTOVirtualStorage::VirtualStorage;
using ItemType = InGameItem::ItemType;

void Sound(const char* clip, float volume = 1.0f) { AudioManager::Instance().PlayAudioClip(clip, volume); }

void Toast(const std::string& text) {
  UISystem::Instance().ShowGenericUINotification(text, UISystem::NotificationLocation::Top);
}

// An unset reference is skipped, so a template may leave optional parts out and callers need no
// check of their own.
void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// Falls back to kEmptyIcon when there is no SpritesManager, so a tile can be filled without one.
std::string IconFor(const std::string& id) {
  const SpritesManager* sprites = SpritesManager::Existing();
  return sprites ? sprites->GetUIIconFor(id) : std::string(SpritesManager::kEmptyIcon);
}

// Platforms and characters have separate current selections; any type other than Platform reads
// the character one.
std::string Selected(ItemType type) {
  GameDataManager& data = GameDataManager::Instance();
  return type == ItemType::Platform ? data.GetCurrentSelectedPlatform() : data.GetCurrentSelectedCharacter();
}

void SetSelected(ItemType type, const std::string& id) {
  GameDataManager& data = GameDataManager::Instance();
  if (type == ItemType::Platform)
    data.SetCurrentSelectedPlatform(id);
  else
    data.SetCurrentSelectedCharacter(id);
}

void MarkBought(ItemType type, const std::string& id) {
  GameDataManager& data = GameDataManager::Instance();
  if (type == ItemType::Platform)
    data.SetPlatformBought(id);
  else
    data.SetCharacterBought(id);
}

// Gives the id of an item of this type still waiting to be looked at. Callers take an empty string
// to mean there is none.
std::string NewOfType(ItemType type) {
  const CharacterDataManager& c = CharacterDataManager::Instance();
  return type == ItemType::Platform ? c.isNewPlatformAvailableToCheck() : c.isNewCharacterAvailableToCheck();
}

// Only gem-priced items are sold for gems; a challenge item's cost of -1
// would otherwise pay the player a gem.
bool ForSale(const InGameItem& item) { return item._CostType == InGameItem::CostType::Gems && item._Cost >= 0; }

// Reads as 0 while no GameStatistics exists, which shows up as no progress toward a goal.
int Stat(const char* id) {
  const GameStatistics* s = GameStatistics::Existing();
  return s ? s->GetStatValue(id) : 0;
}

}  // namespace

std::int64_t GetGemsBalance() { return VirtualStorage::GetItemBalance(VirtualAssets::GEMS_ITEM_ID); }

// Does not compare the amount with the balance, so the caller has to do that before calling.
void PayGems(int amount) {
  VirtualStorage::TakeItem(VirtualAssets::GEMS_ITEM_ID, amount);
  Sound("ChaChing");
}

// ------------------------------------------------------------- Item tile

engine::Event<const std::string&, ItemType>& UIInGameItem::onItemSelected() {
  // A function-local static is created on first use and shared by all tiles, so a selection made
  // on one reaches the others.
  static engine::Event<const std::string&, ItemType> e;
  return e;
}

void UIInGameItem::OnEnable() {
  // All enabled tiles listen, because the tile that loses the selection has to redraw as well as
  // the one that gains it. Clearing the subscriptions in OnDisable keeps a pooled tile from
  // reacting while unused and from subscribing twice when it is reused.
  subscriptions_.Add(onItemSelected(), this, [this](const std::string&, ItemType) { Refresh(); });
  if (selectButton) subscriptions_.Add(selectButton->onClick, this, &UIInGameItem::Select);
  if (buyButton) subscriptions_.Add(buyButton->onClick, this, &UIInGameItem::Buy);
}

void UIInGameItem::OnDisable() { subscriptions_.Clear(); }

void UIInGameItem::Init(const InGameItem& it) {
  // The item is stored first because Refresh works entirely from this copy.
  item = it;
  Refresh();
  Show(NewItemIndicator, GameDataManager::Instance().GetGameItemStatus(item._ID) == NewItemStatus::New);
  if (ItemImage) ItemImage->SetSprite(IconFor(item._ID));
  // Only characters have a portrait. It is switched off explicitly for platforms, since a reused
  // tile may have shown a character before.
  if (Portrait) {
    const bool character = item._ItemType == ItemType::Character;
    Portrait->Object().SetActive(character);
    if (character) Portrait->Show(item._ID);
  }
}

// Redraws selection, price and ownership from current data. It is more than drawing: an item
// earned by words, score or level is unlocked here once its goal is met, so the unlock happens
// when a tile is filled or a selection is announced.
void UIInGameItem::Refresh() {
  const bool selected = Selected(item._ItemType) == item._ID;
  Show(Selector, selected);
  if (UnlockedTickMark) UnlockedTickMark->SetColor(selected ? kTickOn : kTickOff);

  using CT = InGameItem::CostType;
  int progress = 0;
  const bool progressKind = item._CostType == CT::Words || item._CostType == CT::Score || item._CostType == CT::Level;
  // Each kind of price also hides the other kind's display, here or in the progress block below,
  // because a reused tile may still show the price of its previous item.
  switch (item._CostType) {
    case CT::Gems:
      Show(WordsCostObj, false);
      if (GemsCostText) GemsCostText->SetText(std::to_string(item._Cost));
      break;
    case CT::Words:
      if (WordsCostText) WordsCostText->SetText("Collect " + std::to_string(item._Cost) + " Words");
      progress = Stat("STAT_WORDS_COLLECTED");
      break;
    case CT::Score:
      if (WordsCostText) WordsCostText->SetText("Score " + std::to_string(item._Cost));
      progress = Stat("STAT_HIGHSCORE");
      break;
    case CT::Level:
      if (WordsCostText) WordsCostText->SetText("Level " + std::to_string(item._Cost));
      progress = GameDataManager::Instance().GetPlayerLevel();
      break;
    case CT::challenge:
      // Won in the endless challenge: no price to show.
      Show(GemsCostObj, false);
      Show(WordsCostObj, false);
      break;
  }
  CharacterDataManager& catalogue = CharacterDataManager::Instance();
  if (progressKind) {
    Show(GemsCostObj, false);
    // With a cost of 50 words and 20 collected the bar fills to 0.4; at 50 the quotient reaches 1
    // and the item unlocks. A cost of 0 or less gives a fill of 0, which avoids the division by
    // zero and never unlocks the item here.
    const float fill = item._Cost > 0 ? static_cast<float>(progress) / static_cast<float>(item._Cost) : 0.0f;
    if (WordCostFiller) WordCostFiller->SetFillAmount(fill);
    if (fill >= 1.0f && !catalogue.IsItemUnlocked(item._ID)) catalogue.SetItemUnlocked(item._ID);
  }
  // Read after the unlock above, so an item that has just met its goal appears as owned in the
  // same pass.
  const bool owned = catalogue.IsItemUnlocked(item._ID);
  if (item._CostType == CT::Gems) Show(GemsCostObj, !owned);
  if (progressKind) Show(WordsCostObj, !owned);
  Show(UnlockedObj, owned);
}

void UIInGameItem::Select() {
  Sound("UIClick");
  if (!CharacterDataManager::Instance().IsItemUnlocked(item._ID)) {
    Toast(kUnlockFirst);
    return;
  }
  SetSelected(item._ItemType, item._ID);
  // The selection and the checked status are stored before the event is raised, because its
  // handlers read them: tiles compare the selected id and tabs look again for new items. This tile
  // redraws through the event too, not by a direct call.
  GameDataManager::Instance().SetGameItemStatus(item._ID, NewItemStatus::Checked);
  Show(NewItemIndicator, false);
  onItemSelected().Raise(item._ID, item._ItemType);
}

void UIInGameItem::Buy() {
  // An item already owned is never paid twice (a second tap on the price
  // before the tile has refreshed).
  if (CharacterDataManager::Instance().IsItemUnlocked(item._ID) || !ForSale(item)) return;
  // A balance equal to the price is enough: 100 gems buy an item costing 100 and leave 0.
  if (GetGemsBalance() < item._Cost) {
    Toast(kNotEnoughGems);
    return;
  }
  // Ownership is recorded before Select runs, because Select refuses an item that is not unlocked.
  // Ending in Select means a purchase also makes the item current and refreshes the tiles.
  MarkBought(item._ItemType, item._ID);
  PayGems(item._Cost);
  Select();
}

// ------------------------------------------------------------------ Tabs

engine::Event<ItemType>& UITab::onTabSelected() {
  static engine::Event<ItemType> e;
  return e;
}

void UITab::OnEnable() {
  subscriptions_.Add(onTabSelected(), this, &UITab::OnAnyTab);
  subscriptions_.Add(UIInGameItem::onItemSelected(), this, [this](const std::string&, ItemType) { CheckNew(); });
  if (button) subscriptions_.Add(button->onClick, this, &UITab::Select);
  // Brings the badge up to date at once, as selections made while the tab was disabled did not
  // reach it.
  CheckNew();
}

void UITab::OnDisable() { subscriptions_.Clear(); }

// Only announces the type. The colours and the click sound follow in OnAnyTab, which this tab runs
// as well, and the item list reloads from the same event.
void UITab::Select() { onTabSelected().Raise(tabType); }

// Every listening tab recolours itself, but only the one whose type matches plays the sound, so
// with one tab per type a tap gives a single click.
void UITab::OnAnyTab(ItemType t) {
  if (baseImage) baseImage->SetColor(t == tabType ? enabledColor : disabledColor);
  if (t == tabType) Sound("UIClick");
}

void UITab::CheckNew() { Show(NewIndicator, !NewOfType(tabType).empty()); }

// ------------------------------------------------------------- Item list

void UIInGameItemsLoader::OnEnable() {
  subscriptions_.Add(UITab::onTabSelected(), this, &UIInGameItemsLoader::OnTabSelected);
  if (closeButton) subscriptions_.Add(closeButton->onClick, this, &UIInGameItemsLoader::CloseMenu);
}

void UIInGameItemsLoader::OnDisable() { subscriptions_.Clear(); }

// Loads whatever itemsType holds, so the type has to be set before this call.
void UIInGameItemsLoader::Initialize() {
  ReturnItems();
  LoadItems();
}

void UIInGameItemsLoader::OnTabSelected(ItemType t) {
  itemsType = t;
  ReturnItems();
  LoadItems();
}

// Tiles that no longer exist are skipped, and nothing is returned when there is no pool. The list
// is emptied in either case, so a repeated call does not return a tile twice.
void UIInGameItemsLoader::ReturnItems() {
  ObjectPool* pool = ObjectPool::Existing();
  for (auto& tile : itemsList)
    if (tile && pool) pool->ReturnItemToPool(tile.Get());
  itemsList.clear();
}

// Appends to itemsList without clearing it. ReturnItems must run first, or the tiles of the
// previous type would stay in the row beside the new ones.
void UIInGameItemsLoader::LoadItems() {
  const CharacterDataManager& c = CharacterDataManager::Instance();
  const std::vector<InGameItem> items = itemsType == ItemType::Platform ? c.GetAllPlatformsData() : c.GetAllCharactersData();
  ObjectPool& pool = ObjectPool::Instance();
  for (const InGameItem& it : items) {
    engine::SceneObject* tile = pool.GetItemFromPool(Tags::GameTags::UI, "UI_InGameItem");
    if (!tile) continue;
    if (ContentParent) ui::PlaceInRow(*tile, *ContentParent);
    itemsList.emplace_back(tile);
    if (auto* t = tile->GetComponent<UIInGameItem>()) t->Init(it);
  }
  // The new row starts at its left end. Scrolling still under way is stopped first so that it does
  // not carry the row away from there.
  if (Scroller) {
    Scroller->StopMovement();
    Scroller->SetHorizontalNormalizedPosition(0.0f);
  }
}

void UIInGameItemsLoader::CloseMenu() {
  // A menu that is already inactive is not returned to the pool again.
  if (Object().ActiveSelf()) ObjectPool::Instance().ReturnItemToPool(&Object());
}

// ---------------------------------------------------------------- Cycler

void UIInGameItemCycler::OnEnable() {
  subscriptions_.Add(GameManager::onCharacterChanged(), this, &UIInGameItemCycler::Refresh);
  subscriptions_.Add(CharacterDataManager::onItemStatusChecked(), this, &UIInGameItemCycler::Refresh);
  // The events report later changes only, so the state at the moment of enabling is read directly.
  Refresh();
}

void UIInGameItemCycler::OnDisable() { subscriptions_.Clear(); }

ItemType UIInGameItemCycler::GetItemType() const {
  return itemType == InGameItemType::Platform ? ItemType::Platform : ItemType::Character;
}

// Takes the id from the stored selection and derives the index from it, so the next CycleThrough
// continues from what is really selected, even if another screen changed it.
void UIInGameItemCycler::Refresh() {
  const CharacterDataManager& c = CharacterDataManager::Instance();
  currId = Selected(GetItemType());
  currIndex = GetItemType() == ItemType::Platform ? c.GetIndexForPlatform(currId) : c.GetIndexForCharacter(currId);
  UpdateUI();
}

void UIInGameItemCycler::UpdateUI() {
  const CharacterDataManager& c = CharacterDataManager::Instance();
  const bool platform = GetItemType() == ItemType::Platform;
  if (UnlockCounter)
    UnlockCounter->SetText(std::to_string(platform ? c.GetUnlockedPlatformCount() : c.GetUnlockedCharactersCount()) +
                           "/" + std::to_string(platform ? c.GetTotalPlatformsCount() : c.GetTotalCharactersCount()));
  if (CurrSelectedIcon) CurrSelectedIcon->SetSprite(IconFor(currId));
  Show(NewItemIndicator, !NewOfType(GetItemType()).empty());
}

// A new item takes precedence over the normal order. Only when none is waiting does the cycler
// move on to the next unlocked item after currIndex.
void UIInGameItemCycler::CycleThrough() {
  const CharacterDataManager& c = CharacterDataManager::Instance();
  const bool platform = GetItemType() == ItemType::Platform;
  std::string id = NewOfType(GetItemType());
  if (id.empty()) {
    int next = platform ? c.GetNextUnlockedPlatformIndex(currIndex) : c.GetNextUnlockedCharacterIndex(currIndex);
    // A negative index means that no next item was found; the cycle then falls back to the first
    // entry of the catalogue.
    if (next < 0) next = 0;
    id = platform ? c.GetPlatformIdForIndex(next) : c.GetCharacterIdForIndex(next);
  }
  // Leaving before currId and currIndex are touched keeps the current selection intact when the
  // catalogue yields no id.
  if (id.empty()) return;
  GameDataManager& data = GameDataManager::Instance();
  currId = id;
  currIndex = platform ? c.GetIndexForPlatform(id) : c.GetIndexForCharacter(id);
  if (platform) {
    // A platform change reloads the main level, so the selection and the checked status are
    // written before the load is requested. A character is swapped through the GameManager without
    // a reload.
    data.SetCurrentSelectedPlatform(id);
    data.SetGameItemStatus(id, NewItemStatus::Checked);
    LevelLoader::Instance().LoadLevel(GameLevels::MainLevel, true, nullptr);
  } else {
    GameManager::Instance().ChangePlayerCharacter(id);
    data.SetGameItemStatus(id, NewItemStatus::Checked);
  }
  UpdateUI();
}

void UIInGameItemCycler::OpenSelectorMenu() {
  engine::SceneObject* o = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_InGameItemsMenu");
  if (auto* list = o ? o->GetComponent<UIInGameItemsLoader>() : nullptr) {
    // The type goes in before Initialize, which uses it to choose the catalogue. A failed fetch or
    // an object without the loader leaves everything as it is.
    list->itemsType = GetItemType();
    list->Initialize();
  }
}

// ------------------------------------------------------- Character list

engine::Event<const std::string&>& UIBallSelector::onBallSelected() {
  static engine::Event<const std::string&> e;
  return e;
}

void UIBallSelector::OnEnable() {
  // The handler only clears marks. The entry being selected sets its own in SelectBall, and the id
  // comparison keeps this handler from removing it.
  subscriptions_.Add(onBallSelected(), this, [this](const std::string& id) {
    if (id != bd._ID) Show(SelectedIndicator, false);
  });
  if (BuyButton) subscriptions_.Add(BuyButton->onClick, this, &UIBallSelector::UnlockBall);
  if (selectButton) subscriptions_.Add(selectButton->onClick, this, &UIBallSelector::SelectBall);
}

void UIBallSelector::OnDisable() { subscriptions_.Clear(); }

// Checked on every update because buying one entry affects the others: with 150 gems and two
// entries at 100, the first purchase leaves 50 and the second button turns off.
void UIBallSelector::OnUpdate() {
  // The price is payable while the balance covers it.
  if (BuyButton) BuyButton->SetInteractable(ForSale(bd) && GetGemsBalance() >= bd._Cost);
}

void UIBallSelector::Initialize(const InGameItem& item) {
  bd = item;
  if (BallCostText) BallCostText->SetText(std::to_string(item._Cost));
  if (BallIcon) BallIcon->SetSprite(IconFor(item._ID));
  if (Portrait) Portrait->Show(item._ID);
  // Must be set before ShowOwned and SelectBall below, which both decide by this cached flag and
  // do not ask the catalogue.
  isUnlocked = CharacterDataManager::Instance().IsCharacterUnlocked(item._ID);
  ShowOwned();
  if (BuyButton) BuyButton->SetInteractable(ForSale(bd) && GetGemsBalance() >= bd._Cost);
  // The current character goes through the full SelectBall, so listeners to onBallSelected hear of
  // it when the list is filled. The other entries clear the mark they may have kept from earlier
  // use.
  if (GameDataManager::Instance().GetCurrentSelectedCharacter() == item._ID)
    SelectBall();
  else
    Show(SelectedIndicator, false);
}

// In the template the price button and the tick occupy the same spot on the card, so exactly one
// of them is shown.
void UIBallSelector::ShowOwned() {
  Show(BuyButtonObj, !isUnlocked);
  Show(BoughtIcon, isUnlocked);
}

void UIBallSelector::SelectBall() {
  if (!isUnlocked) {
    Sound("UIError");
    return;
  }
  Show(SelectedIndicator, true);
  // Stored before the event is raised, so a handler that reads the current character already gets
  // the new one.
  GameDataManager::Instance().SetCurrentSelectedCharacter(bd._ID);
  onBallSelected().Raise(bd._ID);
  Sound("UIClick");
}

void UIBallSelector::UnlockBall() {
  if (isUnlocked) return;  // a second tap on the price pays nothing
  if (!ForSale(bd) || GetGemsBalance() < bd._Cost) {
    Sound("UIError");
    return;
  }
  VirtualStorage::TakeItem(VirtualAssets::GEMS_ITEM_ID, bd._Cost);
  Sound("ChaChing", 0.6f);
  GameDataManager::Instance().SetCharacterBought(bd._ID);
  // The cached flag is updated by hand, as nothing re-reads ownership until the next Initialize.
  // ShowOwned and SelectBall both depend on it; with the old value SelectBall would answer with
  // the error sound.
  isUnlocked = true;
  ShowOwned();
  SelectBall();
}

void UIBallSelectMenu::Initialize() {
  // Entries from an earlier opening go back to the pool first; otherwise filling the menu again
  // would list the characters twice.
  ResetToDefaults();
  ObjectPool& pool = ObjectPool::Instance();
  for (const InGameItem& item : CharacterDataManager::Instance().GetAllCharactersData()) {
    engine::SceneObject* entry = pool.GetItemFromPool(Tags::GameTags::UI, "UI_BallSelector");
    if (!entry) continue;
    if (BallsTransform) ui::PlaceInRow(*entry, *BallsTransform);
    Balls.emplace_back(entry);
    if (auto* b = entry->GetComponent<UIBallSelector>()) b->Initialize(item);
  }
}

void UIBallSelectMenu::ResetToDefaults() {
  ObjectPool* pool = ObjectPool::Existing();
  for (auto& b : Balls)
    if (b && pool) pool->ReturnItemToPool(b.Get());
  Balls.clear();
}

void UIBallSelectMenu::CloseMenu() {
  if (Object().ActiveSelf()) ObjectPool::Instance().ReturnItemToPool(&Object());
}

void UICurrentBallIcon::OnEnable() {
  subscriptions_.Add(UIBallSelector::onBallSelected(), this, &UICurrentBallIcon::OnBallSelected);
}

void UICurrentBallIcon::OnDisable() { subscriptions_.Clear(); }

// ---------------------------------------------------- Character browser

void UICharacterSelector::Initialize() {
  // The ids are copied on opening, and their order decides what next and previous mean while
  // browsing.
  charactersList = CharacterDataManager::Instance().CharacterIDs();
  currCharacter = GameDataManager::Instance().GetCurrentSelectedCharacter();
  UpdateButtons();
  UpdateDetails();
}

// Finds the position of currCharacter and hides the button that would step past an end. Of three
// characters, the first shows only next and the last only previous. An id that is not in the list
// leaves i equal to n, which hides both.
void UICharacterSelector::UpdateButtons() {
  const int n = static_cast<int>(charactersList.size());
  int i = 0;
  while (i < n && charactersList[static_cast<std::size_t>(i)] != currCharacter) ++i;
  Show(UINextButton, i < n - 1);
  Show(UIPrevButton, i > 0 && i < n);
}

// Browsing to an owned character selects it at once. A locked one shows its price and leaves the
// stored selection alone; a character without data shows 0.
void UICharacterSelector::UpdateDetails() {
  const CharacterDataManager& c = CharacterDataManager::Instance();
  if (c.IsCharacterUnlocked(currCharacter)) {
    Show(CostObj, false);
    SetSelected(ItemType::Character, currCharacter);
    return;
  }
  Show(CostObj, true);
  const InGameItem* item = c.GetCharacterData(currCharacter);
  if (CostText) CostText->SetText(std::to_string(item ? item->_Cost : 0));
}

void UICharacterSelector::Step(int by) {
  int i = 0;
  const int n = static_cast<int>(charactersList.size());
  while (i < n && charactersList[static_cast<std::size_t>(i)] != currCharacter) ++i;
  const int next = i + by;
  // A step past either end, or from an id that is not in the list, does nothing. With three
  // characters, stepping forward from index 2 gives 3 and returns here.
  if (i >= n || next < 0 || next >= n) return;
  currCharacter = charactersList[static_cast<std::size_t>(next)];
  // The runner shows the browsed character, owned or not; the selection of
  // an owned one is made by the details below.
  const std::string kept = GameDataManager::Instance().GetCurrentSelectedCharacter();
  GameManager::Instance().ChangePlayerCharacter(currCharacter);
  // Writing the kept id back after the change ensures that a locked character shown on the runner
  // does not remain the stored selection. UpdateDetails must come later, since it replaces this id
  // when the browsed character is owned.
  SetSelected(ItemType::Character, kept);
  UpdateButtons();
  UpdateDetails();
}

void UICharacterSelector::LoadNextCharacter() { Step(1); }
void UICharacterSelector::LoadPrevCharacter() { Step(-1); }

void UICharacterSelector::UnlockCharacter() {
  const CharacterDataManager& c = CharacterDataManager::Instance();
  const InGameItem* item = c.GetCharacterData(currCharacter);
  // Rejects an unknown, already owned or not gem-priced character before any gems are taken.
  if (!item || c.IsCharacterUnlocked(currCharacter) || !ForSale(*item)) return;
  if (GetGemsBalance() < item->_Cost) {
    Toast(UIInGameItem::kNotEnoughGems);
    return;
  }
  PayGems(item->_Cost);
  GameDataManager::Instance().SetCharacterBought(currCharacter);
  // The runner already shows the browsed character, so only the stored selection has to follow the
  // purchase.
  SetSelected(ItemType::Character, currCharacter);
  Show(CostObj, false);
}

void UICharacterSelector::CloseMenu() {
  // A browsed character that is not owned does not stay on the runner.
  GameManager::Instance().ChangePlayerCharacter(GameDataManager::Instance().GetCurrentSelectedCharacter());
  if (!Object().ActiveSelf()) return;
  // The main menu is fetched in the callback given to the pool, which ties its opening to the
  // return of this one. The lambda captures nothing, so it does not depend on this component still
  // being there.
  ObjectPool::Instance().ReturnItemToPool(&Object(), [] {
    engine::SceneObject* menu = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_MainMenu");
    if (auto* m = menu ? menu->GetComponent<UIMainMenu>() : nullptr) m->Initialize();
  });
}

// ------------------------------------------------------------- Templates

void RegisterInGameItemTemplates(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_InGameItemsMenu", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 260);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* list = root.AddComponent<UIInGameItemsLoader>();
    auto& panel = ui::Panel(root, "Container", {0, 20}, {980, 1000});
    auto& header = ui::Panel(panel, "Header", {0, 420}, {980, 160}, ui::colors::kPanelEdge);
    auto& title = ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {700, 140});
    ui::OutlinedText(title, "皮肤", 80, ui::colors::kWhite);
    list->closeButton = &ui::HeaderCloseButton(header, 400);
    const struct {
      ItemType type;
      const char* caption;
      float x;
    } tabs[] = {{ItemType::Character, "角色", -220.0f}, {ItemType::Platform, "平台", 220.0f}};
    for (const auto& t : tabs) {
      // The caption also serves as the button's object name.
      engine::Button& b = ui::PressableButton(panel, t.caption, {t.x, 240}, {400, 120}, t.caption, ui::colors::kGrey, 56);
      auto* tab = b.Object().AddComponent<UITab>();
      tab->tabType = t.type;
      tab->button = &b;
      // OnAnyTab tints only this child image. If it is not found, baseImage stays null and the
      // recolouring is skipped.
      if (engine::Transform* face = b.Object().GetTransform().Find("Face"))
        tab->baseImage = face->Object().GetComponent<engine::Image>();
      auto& badge = ui::Element(b.Object(), "NewIndicator", {1.0f, 1.0f}, {-20, -20}, {44, 44});
      ui::AddImage(badge, ui::colors::kRed, "circle").SetRaycastTarget(false);
      // Hidden until the tab's CheckNew finds an item of its type waiting.
      badge.SetActive(false);
      tab->NewIndicator = &badge;
    }
    auto& well = ui::Panel(panel, "Well", {0, -130}, {920, 420}, {0.93f, 0.89f, 0.82f, 1.0f});
    const ui::ScrollRowParts row = ui::ScrollRow(well, "Scroller", {0, 0}, {900, 400}, 24.0f);
    list->Scroller = &row.scroller;
    list->ContentParent = &row.content;
    ui::PopUpAnimator(root, panel, backdrop);
  });

  // Small pooled elements: no animator of their own, so a return is at once.
  world.RegisterTemplate("Prefabs/_UI/UI_InGameItem", [](engine::SceneObject& root) {
    auto* tile = root.AddComponent<UIInGameItem>();
    const ui::RowTileParts parts = ui::RowTile(root, "Selector", {240, 360});
    tile->Selector = &parts.frame;
    tile->selectButton = &parts.button;
    auto& card = parts.card;
    auto& image = ui::Element(card, "ItemImage", {0.5f, 0.5f}, {0, 60}, {150, 150});
    tile->ItemImage = &ui::AddImage(image, {0.55f, 0.58f, 0.66f, 1.0f}, "rounded");
    // The picture lies over the tile's button, so it must not catch the taps meant for selecting.
    tile->ItemImage->SetRaycastTarget(false);
    tile->Portrait = &UICharacterIcon::Build(card, "Portrait", {0, 60}, 180.0f);
    auto& gems = ui::PressableButton(card, "GemsCostObj", {0, -110}, {180, 70}, "", ui::colors::kGreen, 36);
    auto& gem = ui::Element(gems.Object(), "Gem", {0.5f, 0.5f}, {-55, 4}, {44, 44});
    ui::AddImage(gem, ui::colors::kWhite, "gem").SetRaycastTarget(false);
    auto& gemsText = ui::Element(gems.Object(), "GemsCostText", {0.5f, 0.5f}, {22, 4}, {110, 60});
    tile->GemsCostText = &ui::OutlinedText(gemsText, "0", 40, ui::colors::kWhite);
    tile->GemsCostText->SetRaycastTarget(false);
    // The price display and the buy button are one object, so when Refresh hides the price of an
    // owned item, the means of buying it goes too.
    tile->GemsCostObj = &gems.Object();
    tile->buyButton = &gems;
    auto& words = ui::Element(card, "WordsCostObj", {0.5f, 0.5f}, {0, -100}, {200, 100});
    auto& wordsText = ui::Element(words, "WordsCostText", {0.5f, 0.5f}, {0, 22}, {200, 50});
    tile->WordsCostText = &ui::AddText(wordsText, "", 30, ui::colors::kInk);
    auto& bar = ui::Element(words, "Bar", {0.5f, 0.5f}, {0, -22}, {180, 26});
    ui::AddImage(bar, {0.86f, 0.84f, 0.80f, 1.0f}, "rounded").SetType(engine::Image::Type::Sliced);
    auto& fill = ui::Element(bar, "Fill", {0.5f, 0.5f}, {0, 0}, {180, 26});
    tile->WordCostFiller = &ui::AddImage(fill, ui::colors::kGold);
    // Refresh sets the fill amount, and the filled, horizontal type is what makes that amount
    // appear as the length of the bar.
    tile->WordCostFiller->SetType(engine::Image::Type::Filled);
    tile->WordCostFiller->SetFillMethod(engine::Image::FillMethod::Horizontal);
    tile->WordsCostObj = &words;
    auto& unlocked = ui::Element(card, "UnlockedObj", {0.5f, 0.5f}, {0, -110}, {70, 70});
    tile->UnlockedTickMark = &ui::AddImage(unlocked, UIInGameItem::kTickOff, "check");
    tile->UnlockedTickMark->SetRaycastTarget(false);
    // Placed where the gem price stands; Refresh shows the tick only once the item is owned and
    // the price is hidden.
    tile->UnlockedObj = &unlocked;
    auto& badge = ui::Element(card, "NewItemIndicator", {1.0f, 1.0f}, {-24, -24}, {40, 40});
    ui::AddImage(badge, ui::colors::kRed, "circle").SetRaycastTarget(false);
    badge.SetActive(false);
    tile->NewItemIndicator = &badge;
  });

  world.RegisterTemplate("Prefabs/_UI/UI_BallSelector", [](engine::SceneObject& root) {
    auto* entry = root.AddComponent<UIBallSelector>();
    const ui::RowTileParts parts = ui::RowTile(root, "SelectedIndicator", {230, 320});
    entry->SelectedIndicator = &parts.frame;
    entry->selectButton = &parts.button;
    auto& card = parts.card;
    auto& icon = ui::Element(card, "BallIcon", {0.5f, 0.5f}, {0, 40}, {150, 150});
    entry->BallIcon = &ui::AddImage(icon, {1, 1, 1, 1});
    entry->BallIcon->SetRaycastTarget(false);
    entry->Portrait = &UICharacterIcon::Build(card, "Portrait", {0, 40}, 170.0f);
    auto& bought = ui::Element(card, "BoughtIcon", {0.5f, 0.5f}, {0, -100}, {64, 64});
    ui::AddImage(bought, ui::colors::kGreen, "check").SetRaycastTarget(false);
    entry->BoughtIcon = &bought;
    auto& buy = ui::PressableButton(card, "BuyButtonObj", {0, -100}, {180, 70}, "", ui::colors::kGreen, 36);
    auto& gem = ui::Element(buy.Object(), "Gem", {0.5f, 0.5f}, {-55, 4}, {44, 44});
    ui::AddImage(gem, ui::colors::kWhite, "gem").SetRaycastTarget(false);
    auto& cost = ui::Element(buy.Object(), "BallCostText", {0.5f, 0.5f}, {22, 4}, {110, 60});
    entry->BallCostText = &ui::OutlinedText(cost, "0", 40, ui::colors::kWhite);
    entry->BallCostText->SetRaycastTarget(false);
    // Both fields refer to the same button: ShowOwned switches the object on and off, while
    // OnUpdate changes only whether it can be pressed.
    entry->BuyButtonObj = &buy.Object();
    entry->BuyButton = &buy;
  });
}

}  // namespace game
