// The skin shop in the running game: opened from the start screen, it
// sells skins for coins, puts an owned skin on the runner at once, pays
// coins for a video, and survives taps that come twice.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/data/character_data_manager.h"
#include "game/data/virtual_storage.h"
#include "game/run/character_visual.h"
#include "game/run/player_controller.h"
#include "game/ui/ui_change_skin.h"
#include "game/ui/ui_character_icon.h"
#include "game/ui/ui_float_text.h"
#include "game/ui/ui_main_menu.h"
#include "platform/bridge/desktop_host.h"
#include "support/game_host_fixture.h"

namespace {

using game::CurrencyType;
using game::UIChangeSkin;
using game::UISkinItem;
using platform::bridge::AdAnswer;
using platform::bridge::AdPlan;
using platform::bridge::DesktopHost;

class SkinShopScenario : public kesto_test::GameHostTest {
 protected:
  void SetUp() override {
    DesktopHost::Reset();
    GameHostTest::SetUp();
  }
  template <typename T>
  T* Active() {
    for (T* c : host->World().FindObjectsOfType<T>(false))
      if (c->Object().ActiveInHierarchy()) return c;
    return nullptr;
  }
  // A tap reaches only a button the player can see.
  static bool Tap(engine::Button* b) {
    if (!b || !b->Object().ActiveInHierarchy() || !b->IsInteractable()) return false;
    b->Press();
    return true;
  }
  UIChangeSkin* OpenShop() {
    game::UIMainMenu* menu = Active<game::UIMainMenu>();
    EXPECT_NE(menu, nullptr);
    if (!menu) return nullptr;
    // The start screen takes taps once it has faded in.
    for (int i = 0; i < 120 && !menu->skinButton->IsInteractable(); ++i) Step();
    EXPECT_TRUE(Tap(menu->skinButton.Get()));
    Step(30);
    return Active<UIChangeSkin>();
  }
  UISkinItem* Tile(UIChangeSkin& shop, const std::string& id) {
    for (auto& t : shop.itemsList)
      if (t)
        if (auto* s = t->GetComponent<UISkinItem>(); s && s->item._ID == id) return s;
    return nullptr;
  }
  std::vector<std::string> TileIds(UIChangeSkin& shop) {
    std::vector<std::string> ids;
    for (auto& t : shop.itemsList)
      if (t) ids.push_back(t->GetComponent<UISkinItem>()->item._ID);
    return ids;
  }
  static bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveInHierarchy(); }
  static double Coins() { return game::CurrencyManager::GetCurrencyBalance(CurrencyType::Coins); }
  std::string RunnerModel() {
    game::PlayerController* pc = game::GameManager::Instance().LocalPlayerController();
    return pc && pc->Visual() ? pc->Visual()->ModelName() : std::string();
  }
  static bool Owned(const std::string& id) { return game::IsSkinOwned(id); }
  int FloatTexts(const std::string& text) {
    int n = 0;
    for (auto* f : host->World().FindObjectsOfType<game::UIFloatText>(false))
      n += f->Object().ActiveInHierarchy() && f->realTxt && f->realTxt->GetText() == text;
    return n;
  }
};

TEST_F(SkinShopScenario, AFreshSaveShowsTheDefaultSkinWornAndOnlySkinsForSale) {
  UIChangeSkin* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  // Every coin-priced skin, none of the ones won by progress or in the
  // endless challenge.
  std::vector<std::string> expected;
  for (const auto& item : game::CharacterDataManager::Instance().GetAllCharactersData())
    if (item._CostType == game::InGameItem::CostType::Gems) expected.push_back(item._ID);
  EXPECT_EQ(TileIds(*shop), expected);
  UISkinItem* first = Tile(*shop, "StickmanDefault");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Shown(first->Hightlight));
  EXPECT_TRUE(Shown(first->Used));
  EXPECT_FALSE(shop->BuyBtn->Object().ActiveSelf());
  EXPECT_FALSE(Shown(shop->VideoBtn));
  EXPECT_EQ(shop->preview->ShownId(), "StickmanDefault");
  for (const std::string& id : expected) {
    if (id == "StickmanDefault") continue;
    EXPECT_FALSE(Shown(Tile(*shop, id)->Hightlight)) << id;
    EXPECT_TRUE(Shown(Tile(*shop, id)->Lock)) << id;
  }
  // Each tile draws its own character, in that character's colours.
  EXPECT_FALSE(first->Portrait->ShapeImages().empty());
  const auto colours = [](game::UISkinItem* t) {
    std::vector<glm::vec4> c;
    for (auto* i : t->Portrait->ShapeImages()) c.push_back(i->Color());
    return c;
  };
  EXPECT_NE(colours(first), colours(Tile(*shop, "StickmanNinja")));
}

TEST_F(SkinShopScenario, BuyingTakesTheCoinsOnceAndPutsTheSkinOnTheRunner) {
  UIChangeSkin* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  UISkinItem* ninja = Tile(*shop, "StickmanNinja");
  ASSERT_NE(ninja, nullptr);
  ASSERT_TRUE(Tap(ninja->button.Get()));
  EXPECT_TRUE(Shown(ninja->Hightlight));
  EXPECT_FALSE(Shown(ninja->Used));
  EXPECT_FALSE(Shown(Tile(*shop, "StickmanDefault")->Hightlight));
  ASSERT_TRUE(shop->BuyBtn->Object().ActiveInHierarchy());
  EXPECT_EQ(shop->buyCount->GetText(), "300");
  EXPECT_EQ(RunnerModel(), "StickmanDefault") << "a locked skin is only shown, not worn";

  // Not enough coins: the message, and nothing is taken.
  game::KESTOVirtualStorage::VirtualStorage::SetItemBalance("Coins", 299, true);
  ASSERT_TRUE(Tap(shop->BuyBtn.Get()));
  Step();
  EXPECT_EQ(FloatTexts("金币不足!"), 1);
  EXPECT_EQ(Coins(), 299);
  EXPECT_FALSE(Owned("StickmanNinja"));

  game::KESTOVirtualStorage::VirtualStorage::SetItemBalance("Coins", 1000, true);
  engine::SceneObject* runnerBefore = game::GameManager::Instance().LocalPlayer();
  // Two taps before the screen has caught up with the first.
  shop->BuyBtn->Press();
  shop->BuyBtn->Press();
  EXPECT_EQ(Coins(), 700) << "one purchase, one price";
  EXPECT_TRUE(Owned("StickmanNinja"));
  EXPECT_EQ(game::GameDataManager::Instance().GetCurrentSelectedCharacter(), "StickmanNinja");
  EXPECT_EQ(RunnerModel(), "StickmanNinja");
  EXPECT_NE(game::GameManager::Instance().LocalPlayer(), nullptr);
  (void)runnerBefore;
  EXPECT_TRUE(Shown(ninja->Used));
  EXPECT_FALSE(shop->BuyBtn->Object().ActiveSelf());
  EXPECT_FALSE(Shown(shop->VideoBtn));
  EXPECT_TRUE(Active<UIChangeSkin>() == shop) << "the shop stays open";

  // Back to the first skin, owned: worn at once, nothing to pay.
  int changes = 0;
  game::GameManager::onCharacterChanged().Add(this, [&] { ++changes; });
  ASSERT_TRUE(Tap(Tile(*shop, "StickmanDefault")->button.Get()));
  EXPECT_EQ(RunnerModel(), "StickmanDefault");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Coins(), 700);
  // The skin already worn: highlighted again, the runner is not spawned anew.
  ASSERT_TRUE(Tap(Tile(*shop, "StickmanDefault")->button.Get()));
  EXPECT_EQ(changes, 1);
  game::GameManager::onCharacterChanged().RemoveAll(this);

  // Closed, the shop and its tiles no longer follow taps.
  ASSERT_TRUE(Tap(shop->closeButton.Get()));
  Step(40);
  EXPECT_EQ(Active<UIChangeSkin>(), nullptr);
  EXPECT_NE(Active<game::UIMainMenu>(), nullptr) << "the start screen stayed open below";
  UISkinItem::OnClick().Raise(*game::CharacterDataManager::Instance().GetCharacterData("StickmanNinja"));
  EXPECT_EQ(RunnerModel(), "StickmanDefault");
}

TEST_F(SkinShopScenario, AWonSkinIsListedOnceOwned) {
  UIChangeSkin* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(Tile(*shop, "StickmanPengke"), nullptr);
  ASSERT_TRUE(Tap(shop->closeButton.Get()));
  Step(40);
  game::CharacterDataManager::Instance().SetItemUnlocked("StickmanPengke");
  shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  UISkinItem* won = Tile(*shop, "StickmanPengke");
  ASSERT_NE(won, nullptr);
  ASSERT_TRUE(Tap(won->button.Get()));
  EXPECT_EQ(RunnerModel(), "StickmanPengke");
  EXPECT_FALSE(shop->BuyBtn->Object().ActiveSelf());
}

TEST_F(SkinShopScenario, TheVideoPaysFiveHundredCoinsOncePerAnswer) {
  DesktopHost::SetAdPlan(UIChangeSkin::kVideoName, AdPlan{true, AdAnswer::True, 240});
  UIChangeSkin* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(Tap(Tile(*shop, "StickmanPirate")->button.Get()));
  ASSERT_TRUE(Shown(shop->VideoBtn)) << "a locked skin offers the video when one is ready";
  EXPECT_EQ(shop->videoCount->GetText(), "+500");
  engine::Button* video = shop->VideoBtn->GetComponent<engine::Button>();
  const double before = Coins();
  // Two presses before the answer: one video, one payment.
  video->Press();
  video->Press();
  EXPECT_FALSE(Shown(shop->VideoBtn));
  EXPECT_TRUE(UIChangeSkin::VideoPending());
  // Closing and opening the shop while the video plays brings no second
  // button for the same answer.
  ASSERT_TRUE(Tap(shop->closeButton.Get()));
  Step(5);
  shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(Tap(Tile(*shop, "StickmanPirate")->button.Get()));
  EXPECT_FALSE(Shown(shop->VideoBtn));
  EXPECT_FALSE(Tap(shop->VideoBtn->GetComponent<engine::Button>()));
  EXPECT_TRUE(UIChangeSkin::VideoPending());
  Step(240);
  EXPECT_FALSE(UIChangeSkin::VideoPending());
  EXPECT_EQ(Coins(), before + 500);
  EXPECT_TRUE(Shown(shop->VideoBtn)) << "the button comes back after the answer";

  // A video closed early pays nothing and the button comes back.
  DesktopHost::SetAdPlan(UIChangeSkin::kVideoName, AdPlan{true, AdAnswer::False, 5});
  ASSERT_TRUE(Tap(shop->VideoBtn->GetComponent<engine::Button>()));
  Step(30);
  EXPECT_EQ(Coins(), before + 500);
  EXPECT_TRUE(Shown(shop->VideoBtn));

  // No video ready: no button.
  DesktopHost::SetAdPlan(UIChangeSkin::kVideoName, AdPlan{false, AdAnswer::True, 5});
  ASSERT_TRUE(Tap(Tile(*shop, "StickmanKnight")->button.Get()));
  EXPECT_FALSE(Shown(shop->VideoBtn));
}

// A save from an older catalogue names a skin that no longer exists.
TEST_F(SkinShopScenario, ASavedSkinMissingFromTheCatalogueKeepsItsNameAndTheRunnerWearsTheFirst) {
  auto chars = game::GameDataManager::Instance().GetPlayerCharacterData();
  chars->CurrSelected = "StickmanRetired";
  game::GameDataManager::Instance().SetPlayerCharacterData(chars);
  host->Shutdown();
  log.Clear();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  Step(5);
  EXPECT_EQ(RunnerModel(), "StickmanDefault");
  EXPECT_EQ(game::GameDataManager::Instance().GetCurrentSelectedCharacter(), "StickmanRetired")
      << "the save keeps the id it had";
  int lines = 0;
  for (const auto& l : log.Lines()) {
    lines += l.text.find("StickmanRetired") != std::string::npos;
    EXPECT_EQ(l.text.find("No character model"), std::string::npos) << l.text;
  }
  EXPECT_GE(lines, 1);
  // The shop opens on it with no tile highlighted and nothing to buy yet.
  UIChangeSkin* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  for (auto& t : shop->itemsList) EXPECT_FALSE(Shown(t->GetComponent<UISkinItem>()->Hightlight));
}

}  // namespace
