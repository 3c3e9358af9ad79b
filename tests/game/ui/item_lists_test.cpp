// The older skin pickers: item tiles priced in gems or unlocked by progress,
// the tabs of the item list, the cycler, the gem-priced character list and
// the one-by-one character browser.
#include "game/ui/ui_in_game_item.h"

#include <gtest/gtest.h>

#include "game/core/object_pool.h"
#include "game/data/game_statistics.h"
#include "game/data/virtual_storage.h"
#include "game/ui/ui_notification.h"
#include "game/ui/ui_system.h"
#include "tests/game/data/save_test_support.h"

namespace game {
namespace {

using ItemType = InGameItem::ItemType;
using KESTOVirtualStorage::VirtualAssets;
using KESTOVirtualStorage::VirtualStorage;

// Each test gets a loaded catalogue, a pool with the five screens the pickers use, and a running
// UISystem. What the tiles announce through onItemSelected is collected in selected, so a test can
// check both the saved choice and the events raised on the way to it.
class ItemListsTest : public kesto_test::SaveDataTest {
 protected:
  void SetUp() override {
    SaveDataTest::SetUp();
    // The characters each carry a different lock: none, gems, words, score, level, a level of 0,
    // and the challenge. Their order matters, because the cycler test expects "Score" at index 3
    // and the browser test counts its steps along this list. Ids must differ between the two
    // lists, since Tile looks among the characters first.
    LoadCatalogue({"<c id=\"A\" />", "<c id=\"Gem\"><Cost>10</Cost></c>", "<c id=\"Words\"><WordsRequired>10</WordsRequired></c>",
                   "<c id=\"Score\"><ScoreRequired>900</ScoreRequired></c>", "<c id=\"Lvl\"><LevelRequired>7</LevelRequired></c>",
                   "<c id=\"Free\"><LevelRequired>0</LevelRequired></c>", "<c id=\"Won\"><Challenge /></c>"},
                  {"<p id=\"P\" />", "<p id=\"Q\"><Cost>5</Cost></p>", "<p id=\"R\"><Cost>8</Cost></p>"});
    data = &Start();
    stats = &GameStatistics::Instance();
    stats->Init(nullptr);
    VirtualAssets assets;
    VirtualStorage::Initialize(assets);
    RegisterInGameItemTemplates(world);
    RegisterNotificationTemplates(world);
    auto& o = world.CreateObject("pool");
    o.SetPersistent();
    pool = o.AddComponent<ObjectPool>();
    // Every name gets one entry in both lists. One copy is pooled of each, yet the tests take
    // several tiles without giving any back, so they also rely on the pool lending more than it
    // was filled with.
    for (const char* name : {"UI_InGameItemsMenu", "UI_InGameItem", "UI_BallSelector", "UI_InfoNotification",
                             "UI_InfoNotificationMiddle"}) {
      pool->assetPaths.push_back(std::string("Prefabs/_UI/") + name);
      pool->assetDetails.push_back({PoolItemSettings{1, false, false, false}, name, "UI"});
    }
    pool->Init(nullptr);
    // Init does not finish the pool's filling by itself, so two frames pass before the first
    // screen is taken.
    Step(2);
    world.CreateObject("UISystem").AddComponent<UISystem>()->Init(nullptr);
    // The handler is registered under this fixture's address, the key by which TearDown takes it
    // off again.
    UIInGameItem::onItemSelected().Add(this, [this](const std::string& id, ItemType t) {
      selected.emplace_back(id, t);
    });
  }
  void TearDown() override {
    // The event is static and outlives the test. A handler left on it would write into the
    // selected list of a destroyed fixture.
    UIInGameItem::onItemSelected().RemoveAll(this);
    SaveDataTest::TearDown();
  }
  // Lends a tile and fills it for the given id, trying characters and then platforms. Nothing is
  // returned to the pool, so two calls with the same id give two separate tiles, each drawn from
  // the state at the moment of its own Init.
  UIInGameItem& Tile(const std::string& id) {
    engine::SceneObject* o = pool->GetItemFromPool("UI", "UI_InGameItem");
    EXPECT_NE(o, nullptr);
    UIInGameItem* t = o->GetComponent<UIInGameItem>();
    const InGameItem* item = CharacterDataManager::Instance().GetCharacterData(id);
    if (!item) item = CharacterDataManager::Instance().GetPlatformData(id);
    EXPECT_NE(item, nullptr) << id;
    t->Init(*item);
    return *t;
  }
  // Reads the first message that is lent out and active; parked copies are passed over through
  // IsIdle. As the search stops at the first hit, a test that expects a second message lets the
  // earlier one run out beforehand.
  std::string Toast() {
    for (engine::Transform* t : pool->GetTransform().Children()) {
      engine::SceneObject& o = t->Object();
      if (o.ActiveSelf() && !pool->IsIdle(o))
        if (auto* info = o.GetComponent<UIInfoNotification>()) return info->infoText->GetText();
    }
    return "";
  }
  // A reference that is not set counts as not shown, so a tile without that part can be checked in
  // the same way.
  static bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveSelf(); }
  static std::int64_t Gems() { return VirtualStorage::GetItemBalance("Gems"); }

  GameDataManager* data = nullptr;
  GameStatistics* stats = nullptr;
  ObjectPool* pool = nullptr;
  std::vector<std::pair<std::string, ItemType>> selected;
};

// Progress is written before any tile is made, because a tile works out its bar and its unlocking
// in Init. The bar is progress over requirement: 450 of 900 gives 0.5, and level 3 of 7 gives
// about 0.43.
TEST_F(ItemListsTest, TilesShowTheirPriceOrProgressAndUnlockWhenTheBarIsFull) {
  stats->SetStatValue("STAT_WORDS_COLLECTED", 10);
  stats->SetStatValue("STAT_HIGHSCORE", 450);
  data->GetPlayerData()->Level = 3;
  const struct {
    const char* id;
    bool gemsCost, wordsCost;
    const char* text;
    float fill;
    bool owned;
  } cases[] = {
      {"Gem", true, false, "10", 1.0f, false},
      {"Words", false, false, "Collect 10 Words", 1.0f, true},  // 10 of 10: unlocked on this refresh
      {"Score", false, true, "Score 900", 0.5f, false},
      {"Lvl", false, true, "Level 7", 3.0f / 7.0f, false},
      {"Free", false, true, "Level 0", 0.0f, false},  // no cost to divide by: an empty bar, still locked
      {"A", false, false, "", 1.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    UIInGameItem& t = Tile(c.id);
    EXPECT_EQ(Shown(t.GemsCostObj), c.gemsCost);
    EXPECT_EQ(Shown(t.WordsCostObj), c.wordsCost);
    EXPECT_EQ(Shown(t.UnlockedObj), c.owned);
    EXPECT_EQ(CharacterDataManager::Instance().IsItemUnlocked(c.id), c.owned);
    // A gem tile is compared by its price alone, so the fill in its row is not read. "Words" takes
    // the second branch although its cost object is hidden: the text and the full bar stay in
    // place after the unlock.
    if (c.gemsCost) {
      EXPECT_EQ(t.GemsCostText->GetText(), c.text);
    } else if (*c.text) {
      EXPECT_EQ(t.WordsCostText->GetText(), c.text);
      EXPECT_NEAR(t.WordCostFiller->FillAmount(), c.fill, 1e-5f);
    }
  }
  // The first character is the selection: its selector and a green mark.
  UIInGameItem& first = Tile("A");
  EXPECT_TRUE(Shown(first.Selector));
  EXPECT_EQ(first.UnlockedTickMark->Color(), UIInGameItem::kTickOn);
  // Owned but not selected: no selector, and the tick in its off colour. Ownership and selection
  // are separate marks on a tile.
  EXPECT_FALSE(Shown(Tile("Words").Selector));
  EXPECT_EQ(Tile("Words").UnlockedTickMark->Color(), UIInGameItem::kTickOff);
}

TEST_F(ItemListsTest, SelectingNeedsTheItemOwnedAndBuyingPaysOnce) {
  UIInGameItem& gem = Tile("Gem");
  // Selecting a locked item must leave no trace except the message: no event goes out and the
  // saved character stays "A".
  gem.Select();
  EXPECT_EQ(Toast(), "UNLOCK FIRST");
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(data->GetCurrentSelectedCharacter(), "A");

  // One gem short of the price of 10. The purchase has to be refused whole, with the balance still
  // at 9 and the item locked.
  VirtualStorage::SetItemBalance("Gems", 9, true);
  StepSeconds(3.5);
  gem.Buy();
  EXPECT_EQ(Toast(), "NOT ENOUGH GEMS!");
  EXPECT_EQ(Gems(), 9);
  EXPECT_FALSE(CharacterDataManager::Instance().IsItemUnlocked("Gem"));

  VirtualStorage::SetItemBalance("Gems", 25, true);
  // Marked as new beforehand, so that the change to Checked below can be put down to the purchase.
  data->SetGameItemStatus("Gem", NewItemStatus::New);
  gem.Buy();
  gem.Buy();  // a second tap before the tile has caught up
  // 25 less 10 is 15. The 15 left would pay for the item again, so it is ownership and not an
  // empty purse that stops the second tap; a double charge would show 5.
  EXPECT_EQ(Gems(), 15);
  EXPECT_TRUE(CharacterDataManager::Instance().IsItemUnlocked("Gem"));
  EXPECT_EQ(data->GetCurrentSelectedCharacter(), "Gem");
  EXPECT_EQ(data->GetGameItemStatus("Gem"), NewItemStatus::Checked);
  // Two taps, one event: the second neither pays nor announces the selection again.
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], (std::pair<std::string, ItemType>{"Gem", ItemType::Character}));
  EXPECT_TRUE(Shown(gem.Selector));
  EXPECT_FALSE(Shown(gem.GemsCostObj));

  // A platform tile selects the platform, not a character.
  VirtualStorage::SetItemBalance("Gems", 5, true);
  // The balance equals the price of "Q" exactly, which must be enough to buy it.
  UIInGameItem& q = Tile("Q");
  q.Buy();
  EXPECT_EQ(data->GetCurrentSelectedPlatform(), "Q");
  EXPECT_EQ(data->GetCurrentSelectedCharacter(), "Gem");
  EXPECT_EQ(selected.back(), (std::pair<std::string, ItemType>{"Q", ItemType::Platform}));
}

TEST_F(ItemListsTest, TabsSwitchTheListAndShowNewItems) {
  engine::SceneObject* menu = pool->GetItemFromPool("UI", "UI_InGameItemsMenu");
  ASSERT_NE(menu, nullptr);
  auto* list = menu->GetComponent<UIInGameItemsLoader>();
  // The kind is set before Initialize because the list is built from it; the seven entries are the
  // seven characters of the catalogue.
  list->itemsType = ItemType::Character;
  list->Initialize();
  EXPECT_EQ(list->itemsList.size(), 7u);
  std::vector<UITab*> tabs = menu->GetComponentsInChildren<UITab>();
  ASSERT_EQ(tabs.size(), 2u);
  // The order in which the tabs are found is not relied on: they are told apart by their tabType.
  UITab* characters = tabs[0]->tabType == ItemType::Character ? tabs[0] : tabs[1];
  UITab* platforms = characters == tabs[0] ? tabs[1] : tabs[0];
  // Selecting a tab changes the loader's kind and rebuilds its list in the same call, from seven
  // characters to three platforms.
  platforms->Select();
  EXPECT_EQ(list->itemsType, ItemType::Platform);
  ASSERT_EQ(list->itemsList.size(), 3u);
  EXPECT_EQ(list->itemsList[0]->GetComponent<UIInGameItem>()->item._ID, "P");
  EXPECT_EQ(platforms->baseImage->Color(), platforms->enabledColor);
  EXPECT_EQ(characters->baseImage->Color(), characters->disabledColor);
  EXPECT_EQ(characters->disabledColor, glm::vec4(142.0f / 255.0f, 142.0f / 255.0f, 142.0f / 255.0f, 1.0f));

  EXPECT_FALSE(Shown(platforms->NewIndicator));
  // The status change alone is not expected to show at once. Selecting an item below is what makes
  // the tabs look again.
  data->SetGameItemStatus("R", NewItemStatus::New);
  // Checked again after every selection.
  list->itemsList[0]->GetComponent<UIInGameItem>()->Select();
  // "R" is a platform, so the mark belongs on the platforms tab and the characters tab has to stay
  // without one.
  EXPECT_TRUE(Shown(platforms->NewIndicator));
  EXPECT_FALSE(Shown(characters->NewIndicator));
}

TEST_F(ItemListsTest, TheCyclerStepsThroughOwnedItemsAndWrapsToTheFirst) {
  auto& o = world.CreateObject("cycler");
  auto* cycler = o.AddComponent<UIInGameItemCycler>();
  // The cycler has its own enumeration of kinds. Its Ball corresponds to ItemType::Character, as
  // the GetItemType check further down confirms.
  cycler->itemType = InGameItemType::Ball;
  // With "Score" owned, one step from index 0 must pass over the locked "Gem" and "Words" and land
  // on index 3.
  data->SetCharacterBought("Score");
  cycler->Refresh();
  EXPECT_EQ(cycler->currIndex, 0);
  cycler->CycleThrough();
  EXPECT_EQ(cycler->currId, "Score");
  EXPECT_EQ(cycler->currIndex, 3);
  cycler->CycleThrough();
  EXPECT_EQ(cycler->currId, "A") << "none owned after the last: back to index 0";
  EXPECT_EQ(cycler->currIndex, 0);
  // A new item comes first.
  data->SetGameItemStatus("Lvl", NewItemStatus::New);
  // Nothing in this test buys "Lvl"; its New status is enough to bring it forward. Stepping to it
  // turns the status to Checked, which removes the mark that gave it precedence.
  cycler->CycleThrough();
  EXPECT_EQ(cycler->currId, "Lvl");
  EXPECT_EQ(data->GetGameItemStatus("Lvl"), NewItemStatus::Checked);
  EXPECT_EQ(cycler->GetItemType(), ItemType::Character);
  cycler->itemType = InGameItemType::Platform;
  EXPECT_EQ(cycler->GetItemType(), ItemType::Platform);

  // Opening the list gives it the cycler's kind.
  cycler->OpenSelectorMenu();
  UIInGameItemsLoader* list = world.FindObjectOfType<UIInGameItemsLoader>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->itemsType, ItemType::Platform);
  // Three entries, not seven: the platform kind was in place by the time the list was filled.
  EXPECT_EQ(list->itemsList.size(), 3u);
}

TEST_F(ItemListsTest, TheCharacterListSellsForGemsAndMarksOneSelection) {
  auto& o = world.CreateObject("balls");
  auto& row = o.GetWorld().CreateObject("row", &o.GetTransform());
  auto* menu = o.AddComponent<UIBallSelectMenu>();
  menu->BallsTransform = &row;
  // Enough for the price of 10 once, leaving 2.
  VirtualStorage::SetItemBalance("Gems", 12, true);
  menu->Initialize();
  ASSERT_EQ(menu->Balls.size(), 7u);
  // Finds an entry by its item id. An unknown id is recorded as a failure and the first entry is
  // returned so that the reference stays valid; the size check above makes sure there is one.
  auto entry = [&](const std::string& id) -> UIBallSelector& {
    for (auto& b : menu->Balls)
      if (b->GetComponent<UIBallSelector>()->bd._ID == id) return *b->GetComponent<UIBallSelector>();
    ADD_FAILURE() << id;
    return *menu->Balls[0]->GetComponent<UIBallSelector>();
  };
  UIBallSelector& a = entry("A");
  UIBallSelector& gem = entry("Gem");
  EXPECT_TRUE(Shown(a.SelectedIndicator));
  EXPECT_TRUE(Shown(a.BoughtIcon));
  EXPECT_FALSE(Shown(a.BuyButtonObj));
  EXPECT_TRUE(Shown(gem.BuyButtonObj));
  EXPECT_EQ(gem.BallCostText->GetText(), "10");
  EXPECT_TRUE(gem.BuyButton->Interactable());
  EXPECT_FALSE(entry("Score").BuyButton->Interactable()) << "not sold for gems";
  UIBallSelector& won = entry("Won");
  EXPECT_FALSE(won.BuyButton->Interactable());
  // Called directly, past the disabled button, to test the method's own refusal. Taking a cost of
  // -1 from the balance would raise 12 to 13.
  won.UnlockBall();
  EXPECT_EQ(Gems(), 12) << "the challenge character's -1 pays no gem";
  EXPECT_FALSE(won.isUnlocked);
  gem.SelectBall();
  EXPECT_FALSE(Shown(gem.SelectedIndicator)) << "a locked character cannot be selected";
  gem.UnlockBall();
  gem.UnlockBall();
  EXPECT_EQ(Gems(), 2);
  EXPECT_TRUE(Shown(gem.BoughtIcon));
  EXPECT_TRUE(Shown(gem.SelectedIndicator));
  EXPECT_FALSE(Shown(a.SelectedIndicator));
  EXPECT_EQ(data->GetCurrentSelectedCharacter(), "Gem");
  // Returning the list returns its entries.
  menu->ResetToDefaults();
  EXPECT_TRUE(menu->Balls.empty());
}

TEST_F(ItemListsTest, TheBrowserShowsPricesAndKeepsTheOwnedSelection) {
  auto& o = world.CreateObject("browser");
  auto* b = o.AddComponent<UICharacterSelector>();
  auto& next = world.CreateObject("next", &o.GetTransform());
  auto& prev = world.CreateObject("prev", &o.GetTransform());
  auto& cost = world.CreateObject("cost", &o.GetTransform());
  // The browser is put together by hand here, so its parts must be set before Initialize, which
  // already switches the buttons and the price on or off.
  b->UINextButton = &next;
  b->UIPrevButton = &prev;
  b->CostObj = &cost;
  b->CostText = cost.AddComponent<engine::Text>();
  b->Initialize();
  EXPECT_TRUE(next.ActiveSelf());
  EXPECT_FALSE(prev.ActiveSelf()) << "on the first only the next button";
  EXPECT_FALSE(cost.ActiveSelf());
  b->LoadPrevCharacter();
  EXPECT_EQ(b->currCharacter, "A") << "nothing before the first";
  b->LoadNextCharacter();
  EXPECT_EQ(b->currCharacter, "Gem");
  EXPECT_TRUE(cost.ActiveSelf());
  EXPECT_EQ(b->CostText->GetText(), "10");
  EXPECT_TRUE(next.ActiveSelf() && prev.ActiveSelf());
  EXPECT_EQ(data->GetCurrentSelectedCharacter(), "A") << "a browsed locked character is not kept";
  // Five steps lead from "Gem" to the last character. Ten are made to show that the browser stops
  // at the end and does not wrap as the cycler does.
  for (int i = 0; i < 10; ++i) b->LoadNextCharacter();
  EXPECT_EQ(b->currCharacter, "Won");
  EXPECT_FALSE(next.ActiveSelf());
  EXPECT_TRUE(prev.ActiveSelf());
  // A character won in the challenge costs -1: it is not for sale, and
  // asking to buy it pays nothing either way.
  VirtualStorage::SetItemBalance("Gems", 0, true);
  // A bare comparison of balance and cost would let this through, as 0 is not less than -1; the
  // character must stay locked all the same.
  b->UnlockCharacter();
  EXPECT_EQ(Gems(), 0);
  EXPECT_FALSE(CharacterDataManager::Instance().IsItemUnlocked("Won"));
  b->LoadPrevCharacter();
  VirtualStorage::SetItemBalance("Gems", 10, true);
  b->UnlockCharacter();
  EXPECT_EQ(b->currCharacter, "Free");
  EXPECT_EQ(Gems(), 10) << "a level item is not sold for gems";
  StepSeconds(3.5);
  // Back from "Free" over "Lvl", "Score" and "Words" to "Gem": four steps.
  for (int i = 0; i < 4; ++i) b->LoadPrevCharacter();
  ASSERT_EQ(b->currCharacter, "Gem");
  // The 10 gems match the price exactly. Once bought, the browsed character becomes the saved
  // selection, which browsing alone did not do.
  b->UnlockCharacter();
  EXPECT_EQ(Gems(), 0);
  EXPECT_FALSE(cost.ActiveSelf());
  EXPECT_EQ(data->GetCurrentSelectedCharacter(), "Gem");
}

}  // namespace
}  // namespace game
