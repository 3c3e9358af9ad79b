// The game's hook into the publisher shop, on the shipped data store: a
// character skin selected in the shop dresses the runner in its model.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/fabric/collectibles.h"
#include "game/fabric/data.h"
#include "game/fabric/database.h"
#include "game/fabric/fabric.h"
#include "game/fabric/shop.h"
#include "game/fabric/trade_center.h"
#include "game/run/character_visual.h"
#include "runner_fixture.h"

namespace {

// The data store, the three patches and the shop view model are set up for each test; a shop that
// cannot be found stays null, so tests that use it assert on it first.
class ShopHookTest : public kesto_test::RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    std::filesystem::copy(kesto_test::ShippedAssetDir() / "resources", game::Config::AssetDir() / "resources",
                          std::filesystem::copy_options::recursive);
    game::RegisterGameDataTypes();
    // Cleared just before the database starts, so the zero-warning check in the first test covers
    // the store's loading and not messages from the base set-up.
    log.Clear();
    game::Database::Initialize(nullptr);
    game::FabricFacade::AttachPatch(std::make_unique<game::ShopPatch>());
    game::FabricFacade::AttachPatch(std::make_unique<game::CollectiblePatch>());
    game::FabricFacade::AttachPatch(std::make_unique<game::TradePatch>());
    shop = game::FabricFacade::Retailer().GetViewModel<game::Shop>();
    Step(1);  // the runner's visual binds to the framework
  }
  // The patches hang on static facade state rather than on the fixture, so they have to be dropped
  // here and not left to its destructor.
  void TearDown() override { game::FabricFacade::Dispose(); }

  game::Shop* shop = nullptr;
};

TEST_F(ShopHookTest, ASkinSelectedInTheShopDressesTheRunnerAndOtherCategoriesLeaveItAlone) {
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "the shipped store reads cleanly";
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(shop->IsReady());
  game::CharacterVisual* v = pc->Visual();
  EXPECT_TRUE(game::FabricFacade::IsBound(*v));
  shop->Show();
  ASSERT_NE(shop->category, nullptr);
  EXPECT_EQ(shop->category->MainTag(), v->m_TagId) << "the shipped shop opens on the character skins";
  // Stays null when no template carries the name, which the assertion below catches before the
  // selection.
  game::ICollectible* ninja = nullptr;
  for (game::ICollectible* c : shop->category->Collectibles())
    if (c->GameplayTemplate().name == "StickmanNinja") ninja = c;
  ASSERT_NE(ninja, nullptr);
  shop->OnCollectibleSelected(ninja);
  EXPECT_EQ(v->ModelName(), "StickmanNinja");

  // A selection raised for another category changes nothing.
  engine::SceneObject* before = v->m_VisualModel.Get();
  // The tag is one off the visual's own, so the selection belongs to another category. Comparing
  // the model pointer as well as the name also catches a model rebuilt under the same name.
  shop->EventOnCollectibleSelected.Raise(shop->category->Collectibles().front(), v->m_TagId + 1);
  EXPECT_EQ(v->ModelName(), "StickmanNinja");
  EXPECT_EQ(v->m_VisualModel.Get(), before);
}

TEST_F(ShopHookTest, TheShippedTradeSellsACharacterForCoins) {
  auto* trade = game::FabricFacade::Retailer().GetService<game::TradeCenter>();
  ASSERT_NE(trade, nullptr);
  // The 500 is a value in the shipped store, so a price changed there has to be changed here too.
  EXPECT_DOUBLE_EQ(trade->ConversionFor(game::CurrencyManager::c_MAIN_CURRENCY_ID, 1002, 1.0), 500.0);
}

}  // namespace
