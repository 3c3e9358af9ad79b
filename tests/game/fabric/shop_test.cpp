// The publisher shop: categories in shop order, the used collectible of
// each main tag, pages, the time spent in the shop, and the shop button.
#include <gtest/gtest.h>

#include <vector>

#include "game/fabric/collectibles.h"
#include "game/fabric/fabric.h"
#include "game/fabric/shop.h"
#include "game/services/ab_test_manager.h"
#include "game/ui/quab_wrapper.h"
#include "game/ui/shop_button.h"
#include "tests/game/fabric/store_support.h"

namespace {

using game::Database;
using game::FabricFacade;
namespace PM = game::ParsingMasks;

// Categories A (10) and B (11) share the main tag 72, C (12) has tag 80,
// D (13) has no collectibles. Only B's collectible 3 is maxed out (owned
// once, its cap); A's collectible 2 is owned a little.
class ShopTest : public kesto_test::StoreTest {
 protected:
  // The order matters here: the lists go to disk first, then Database::Initialize makes the store
  // from them, and then the patches build the game's objects on top of that store.
  void SetUp() override {
    StoreTest::SetUp();
    const std::string config = "Database/Config/";
    // The config registry gets an empty list of writing parameters, while the progress registry
    // gets the same flags for reading and writing. That is what lets the timing test write the
    // counters and load them again.
    WriteInfo({Registry("game.Config", config, {PM::Json | PM::Runtime}, {},
                        {"CollectibleConfig", "CategoryConfig", "ShopConfig"}),
               Registry("game.Progress", "Database/Progress/", {PM::Json | PM::Runtime | PM::isPersistant},
                        {PM::Json | PM::Runtime | PM::isPersistant},
                        {"CollectibleProgress", "CategoryProgress", "ShopProgress"})});
    // startAmount against maxAmount decides the fixture's state: collectible 3 starts at 1 of 1
    // and is maxed out, collectible 2 starts at 1 of 5 and is merely owned, and 1 and 4 have no
    // startAmount.
    WriteBuiltInList(config, "CollectibleConfig",
                     nlohmann::json::array({
                         {{"id", 1}, {"maxAmount", 1.0}, {"gameplayTemplate", "StickmanDefault"}},
                         {{"id", 2}, {"maxAmount", 5.0}, {"startAmount", 1.0}, {"gameplayTemplate", "StickmanNinja"}},
                         {{"id", 3}, {"maxAmount", 1.0}, {"startAmount", 1.0}, {"gameplayTemplate", "StickmanPirate"}},
                         {{"id", 4}, {"maxAmount", 1.0}, {"gameplayTemplate", "StickmanRobot"}},
                     }));
    // B carries a second label, 5, yet is grouped with A under 72, the label its list names first.
    WriteBuiltInList(config, "CategoryConfig",
                     nlohmann::json::array({
                         {{"id", 10}, {"labels", {72}}, {"collectibleIds", {1, 2}}},
                         {{"id", 11}, {"labels", {72, 5}}, {"collectibleIds", {3}}},
                         {{"id", 12}, {"labels", {80}}, {"collectibleIds", {4}}},
                         {{"id", 13}, {"labels", {90}}, {"collectibleIds", nlohmann::json::array()}},
                     }));
    // Id 13 stands first and names a category without collectibles; 99 stands last and matches no
    // record. Dropping both must leave 10, 11, 12 in this order.
    WriteBuiltInList(
        config, "ShopConfig",
        nlohmann::json::array(
            {{{"id", 100}, {"categoryIds", {13, 10, 11, 12, 99}}, {"alwaysDisplayIcon", true}, {"packDataId", 7}}}));
    // configId ties this progress record to shop config 100. The 40 seconds are a non-zero start,
    // so a test can tell adding to the stored total from counting afresh.
    WriteBuiltInList("Database/Progress/", "ShopProgress",
                     nlohmann::json::array({{{"id", 500}, {"configId", 100}, {"totalSecondSpentInShop", 40}}}));
    Database::Initialize(nullptr);
    // The shop's patch is attached before the collectibles' patch on purpose: the view model must
    // already exist but report not ready, and become ready once the collectibles arrive.
    FabricFacade::AttachPatch(std::make_unique<game::ShopPatch>());
    shop = FabricFacade::Retailer().GetViewModel<game::Shop>();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->IsReady()) << "not before the collectibles";
    FabricFacade::AttachPatch(std::make_unique<game::CollectiblePatch>());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use shop without
    // checking it again.
    ASSERT_TRUE(shop->IsReady());
  }
  // The facade is reached through static calls, so patches attached in SetUp would outlive this
  // fixture object if they were not disposed of here.
  void TearDown() override { FabricFacade::Dispose(); }

  // Keeps the order of the list, so comparing the result checks order as well as membership. The
  // list must hold no null entries.
  std::vector<int> Ids(const std::vector<game::Category*>& list) const {
    std::vector<int> out;
    for (const game::Category* c : list) out.push_back(c->Id());
    return out;
  }

  game::Shop* shop = nullptr;
};

// Covers the state right after SetUp, before the shop has ever been opened: using a maxed-out
// collectible is part of becoming ready, not of Show.
TEST_F(ShopTest, FillsTheShopOrderAndUsesAMaxedOutCollectibleForEachMainTag) {
  EXPECT_EQ(Ids(shop->fullCategoryList), (std::vector<int>{10, 11, 12}))
      << "shop order; the empty category and an unknown id are left out";
  EXPECT_TRUE(game::Shop::AlwaysDisplayIcon);
  EXPECT_EQ(shop->RewardPackId(), 7);
  EXPECT_EQ(shop->TotalSecondSpentInShop(), 40);
  // Tag 72: A has nothing maxed out, B has: B's collectible is used.
  EXPECT_EQ(shop->GetCategory(10)->UsedCollectibleId(), 0);
  EXPECT_EQ(shop->GetCategory(11)->UsedCollectibleId(), 3);
  // Looks up by main tag rather than by category. The fatal check comes first because the next
  // line dereferences the result.
  ASSERT_NE(shop->GetCurrentlyUsedCollectibleFor(72), nullptr);
  EXPECT_EQ(shop->GetCurrentlyUsedCollectibleFor(72)->GameplayTemplate().name, "StickmanPirate");
  // Tag 80 has nothing maxed out and so nothing used.
  EXPECT_EQ(shop->GetCurrentlyUsedCollectibleFor(80), nullptr);
  EXPECT_EQ(shop->GetCategory(-1), nullptr);
  // Category 13 has a config record, but it was left out of the shop's list, so looking it up
  // gives null just as the unknown id -1 does.
  EXPECT_EQ(shop->GetCategory(13), nullptr);
}

// Walks one open shop through the page choice in falling priority: the used collectible, then
// something owned, then the first page. Each stage removes what decided the stage before, so the
// steps can't be reordered.
TEST_F(ShopTest, OpeningShowsTheFirstCategoryOnThePageOfTheUsedCollectibleAndClosingEmptiesThePages) {
  std::vector<std::pair<int, int>> changes;  // previous, new (-1 for none)
  // Opening has no previous category and closing has no new one, so either argument can be null;
  // -1 stands for that in the list.
  shop->categoryChanged.Add(
      this, [&](game::Category* a, game::Category* b) { changes.emplace_back(a ? a->Id() : -1, b ? b->Id() : -1); });
  shop->Show();
  ASSERT_NE(shop->category, nullptr);
  EXPECT_EQ(shop->category->Id(), 10);
  // The pages are the categories that share the main tag of the open category, so C with tag 80 is
  // not among them.
  EXPECT_EQ(Ids(shop->Pages), (std::vector<int>{10, 11}));
  // PageIndex counts within Pages, not within the full category list. Show opened category 10, yet
  // the page is 11, so category and Page() can differ.
  EXPECT_EQ(shop->PageIndex, 1) << "the page that holds the used collectible";
  EXPECT_EQ(shop->Page()->Id(), 11);
  EXPECT_EQ(shop->ModuleOpenCount(), 1);

  // Without a used collectible the first page with something owned opens.
  shop->GetCategory(11)->SelectCollectible(nullptr);
  // Asks for B but lands on A's page: with nothing used under tag 72, both A and B own something
  // and the earlier page wins.
  shop->SetCategory(11);
  EXPECT_EQ(shop->PageIndex, 0) << "A owns some of collectible 2";
  shop->GetCategory(10)->Reset();
  shop->SetCategory(10);
  EXPECT_EQ(shop->PageIndex, 1) << "only B owns something";
  shop->GetCategory(11)->Reset();
  // Category 10 is already the open one. Setting it again still works out the page anew, which
  // takes the index from 1 back to 0.
  shop->SetCategory(10);
  EXPECT_EQ(shop->PageIndex, 0) << "nothing owned: the first page";

  int pages = 0;
  // Counts just the changes that arrive at category 11; the null test comes before Id() is called
  // on the page.
  shop->pageChanged.Add(this, [&](game::Category* p) { pages += p && p->Id() == 11 ? 1 : 0; });
  shop->ChangePage(1);
  EXPECT_EQ(pages, 1);

  shop->Hide();
  // The previous id is 10, the category set last, although the page showing at that moment was 11.
  EXPECT_EQ(changes.back(), (std::pair<int, int>{10, -1}));
  EXPECT_EQ(shop->category, nullptr);
  EXPECT_TRUE(shop->Pages.empty());
  EXPECT_EQ(shop->Page(), nullptr);
}

TEST_F(ShopTest, TheTimeInTheShopCountsWholeSecondsAndAReopeningStartsItsOwnCount) {
  shop->Show();
  // The half second is there to show the rounding down: 3.5 seconds add 3, so the total goes from
  // 40 to 43.
  StepSeconds(3.5);
  EXPECT_EQ(shop->TotalSecondSpentInShop(), 43);
  EXPECT_EQ(shop->LastOpeningTotalSecondSpentInShop(), 3);
  shop->Hide();
  StepSeconds(2.0);
  EXPECT_EQ(shop->TotalSecondSpentInShop(), 43) << "a closed shop does not count";
  // Reopening resets the count of the last opening but keeps the total. The total is still 43, so
  // the half second left over from the first visit was not rounded up on the way.
  shop->Show();
  EXPECT_EQ(shop->LastOpeningTotalSecondSpentInShop(), 0);
  EXPECT_EQ(shop->TotalSecondSpentInShop(), 43);
  EXPECT_EQ(shop->ModuleOpenCount(), 2);
  // The counters are the store's progress record: a pause writes them.
  Database::Write(Database::kPauseWriteOptions);
  // Dropping the store and initializing it again makes the checks below read what was written. The
  // built-in list still says 40, so 43 can come only from the saved record, and the size of 1
  // shows that it replaces the built-in one instead of joining it.
  Database::Dispose(false);
  Database::Initialize(nullptr);
  ASSERT_EQ(Database::GetData<game::ShopProgress>().size(), 1u);
  EXPECT_EQ(Database::GetData<game::ShopProgress>()[0]->totalSecondSpentInShop, 43);
  EXPECT_EQ(Database::GetData<game::ShopProgress>()[0]->moduleOpenCount, 2);
}

// The calls are made directly on the shop, without a button or other UI, to check which ids reach
// the listeners and which counter each call raises.
TEST_F(ShopTest, CollectingAndSelectingRaiseTheirEventsAndCounters) {
  shop->Show();
  std::vector<int> started;
  shop->collectStart.Add(this, [&](int id) { started.push_back(id); });
  std::vector<std::pair<int, int>> selected;
  shop->EventOnCollectibleSelected.Add(this,
                                       [&](game::ICollectible* c, int tag) { selected.emplace_back(c->Id(), tag); });
  // CollectStart takes no id; the event carries 11, the category of the page on show, and not 10,
  // the category that was opened.
  shop->CollectStart();
  shop->CollectEnd(shop->GetCategory(10)->Collectibles()[0]);
  shop->IncreaseRvWatchedCount();
  // Index 1 in category 10 is collectible 2, and the event pairs it with the category's main tag,
  // giving {2, 72}.
  shop->OnCollectibleSelected(shop->GetCategory(10)->Collectibles()[1]);
  EXPECT_EQ(started, (std::vector<int>{11}));
  EXPECT_EQ(shop->NumberOfPurchaseDone(), 1);
  EXPECT_EQ(shop->RewardedVideoWatched(), 1);
  EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{2, 72}}));
}

// ---- The shop button

class ShopButtonTest : public ShopTest {
 protected:
  // The cohort is applied and the fields are set before the step, because the button reads them
  // when it binds. The world owns both objects; the caller gets a reference and must not delete
  // it.
  game::ShopButton& MakeButton(bool cohort, bool visibleWithShop) {
    auto& ab = game::ABTestManager::Instance();
    if (cohort)
      ab.ApplyCohort(
          std::string(game::ABTestManager::CohortNames()[static_cast<int>(game::ABTestManager::Flag::Shop)]));
    auto& o = world.CreateObject("ShopButton");
    rootObject = &world.CreateObject("Root");
    auto* b = o.AddComponent<game::ShopButton>();
    b->isVisibleWithShop = visibleWithShop;
    b->root = rootObject;
    Step(1);  // binds before its first frame
    return *b;
  }
  // Kept apart from the button's own object, so the tests can tell hiding the root from switching
  // the button off.
  engine::SceneObject* rootObject = nullptr;
};

TEST_F(ShopButtonTest, InTheShopCohortItOpensAndClosesTheShopAndTellsTheGame) {
  std::vector<bool> states;
  // The event belongs to the class, so it can be subscribed to before a button exists. The final
  // list {true, false} therefore also shows that binding raised no event.
  game::ShopButton::EventOnShopStateChanged().Add(this, [&](bool open) { states.push_back(open); });
  game::ShopButton& b = MakeButton(true, true);
  EXPECT_TRUE(b.Object().ActiveSelf());
  EXPECT_FALSE(rootObject->ActiveSelf()) << "a root shown with the shop is hidden while it is closed";
  b.ShowShop();
  EXPECT_TRUE(rootObject->ActiveSelf());
  EXPECT_NE(shop->category, nullptr);
  b.HideShop();
  EXPECT_FALSE(rootObject->ActiveSelf());
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

TEST_F(ShopButtonTest, OutsideTheCohortTheButtonIsOffAndTheRootStaysHidden) {
  game::ShopButton& b = MakeButton(false, false);
  EXPECT_FALSE(b.Object().ActiveSelf());
  EXPECT_FALSE(rootObject->ActiveSelf());
  // Opens the shop directly, past the button, to show that a button outside the cohort doesn't
  // react to the shop by revealing its root.
  shop->Show();
  EXPECT_FALSE(rootObject->ActiveSelf());
}

// The shop is never opened here, so the name comes from the used collectible alone. No step runs
// between the last two calls, so the wrapper must look the skin up on each call and not keep the
// name from binding.
TEST_F(ShopTest, TheWrapperNamesTheUsedCharacterSkin) {
  auto* w = world.CreateObject("QUAB").AddComponent<game::QUABWrapper>();
  Step(1);
  EXPECT_EQ(w->GetCurrentlySelectedCharacterName(), "StickmanPirate");
  shop->GetCategory(11)->SelectCollectible(nullptr);
  EXPECT_EQ(w->GetCurrentlySelectedCharacterName(), "");
}

}  // namespace
