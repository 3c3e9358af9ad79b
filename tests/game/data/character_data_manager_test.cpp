#include "game/data/character_data_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/game/data/save_test_support.h"

namespace game {
namespace {

using kesto_test::Catalogue;

class CharacterDataManagerTest : public kesto_test::SaveDataTest {};

TEST_F(CharacterDataManagerTest, ReadsCostsAndRulesInDocumentOrder) {
  CharacterDataManager& c = CharacterDataManager::Instance();
  c.LoadCatalogue(Catalogue("Characters", {"<c id=\"Free\"><Colour>red</Colour></c>", "<c id=\"Gem\"><Cost>40</Cost></c>",
                                           "<c id=\"Words\"><WordsRequired>3</WordsRequired></c>", "<c id=\"Score\"><ScoreRequired>900</ScoreRequired></c>",
                                           "<c id=\"Lvl\"><LevelRequired>7</LevelRequired></c>", "<c id=\"Won\"><Challenge /></c>",
                                           "<c id=\"WonThenPriced\"><Challenge /><Cost>15</Cost></c>", "<c id=\"Bad\"><Cost>12x</Cost></c>",
                                           "<c><Cost>1</Cost></c>", "<c id=\"Gem\"><Cost>99</Cost></c>"}),
                  Catalogue("Platforms", {"<p id=\"P\" />", "<p id=\"PChallenge\"><Challenge /></p>"}));
  using CT = InGameItem::CostType;
  const struct {
    const char* id;
    int cost;
    CT type;
  } expected[] = {{"Free", 0, CT::Gems},       {"Gem", 40, CT::Gems},      {"Words", 3, CT::Words}, {"Score", 900, CT::Score},
                  {"Lvl", 7, CT::Level},        {"Won", -1, CT::challenge}, {"WonThenPriced", 15, CT::Gems},
                  {"Bad", 0, CT::Gems},         {"PChallenge", 0, CT::Gems}};
  for (const auto& e : expected) {
    const InGameItem* item = c.GetCharacterData(e.id) ? c.GetCharacterData(e.id) : c.GetPlatformData(e.id);
    ASSERT_NE(item, nullptr) << e.id;
    EXPECT_EQ(item->_Cost, e.cost) << e.id;
    EXPECT_EQ(item->_CostType, e.type) << e.id;
  }
  EXPECT_EQ(c.EndlessReward(), (std::vector<std::string>{"Won", "WonThenPriced"}));
  EXPECT_EQ(c.GetTotalCharactersCount(), 8) << "the item without an id and the repeated id are skipped";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  EXPECT_EQ(c.GetPlatformData("Gem"), nullptr);
  EXPECT_EQ(c.GetCharacterData("P"), nullptr);
  EXPECT_EQ(c.GetAllItemIDS().size(), 10u);
  EXPECT_EQ(c.GetAllItemIDS().front(), "Free");
  EXPECT_EQ(c.GetAllItemIDS().back(), "PChallenge");
}

TEST_F(CharacterDataManagerTest, UnlockQuestionsOnTopOfTheSavedMaps) {
  LoadCatalogue();
  GameDataManager& g = Start();
  CharacterDataManager& c = CharacterDataManager::Instance();
  (*g.GetPlayerCharacterData()->UnlockDict.Find("A")) = false;  // the first counts as unlocked anyway
  EXPECT_TRUE(c.IsCharacterUnlocked("A"));
  EXPECT_FALSE(c.IsCharacterUnlocked("B"));
  EXPECT_FALSE(c.IsCharacterUnlocked(7));
  EXPECT_FALSE(c.IsItemUnlocked("nope"));
  EXPECT_EQ(c.GetUnlockedCharactersCount(), 1);
  EXPECT_EQ(c.GetNextUnlockedCharacterIndex(0), -1);
  EXPECT_EQ(c.ReturnUnlockEndlessID(), "C");

  c.SetItemUnlocked("C");
  c.SetItemUnlocked("Q");
  c.SetItemUnlocked("nope");
  EXPECT_TRUE(c.IsItemUnlocked("C"));
  EXPECT_TRUE(c.IsPlatformUnlocked(1));
  EXPECT_EQ(c.GetNextUnlockedCharacterIndex(0), 2);
  EXPECT_EQ(c.GetNextUnlockedCharacterIndex(2), -1) << "no wrap-around past the last";
  EXPECT_EQ(c.ReturnUnlockEndlessID(), "") << "every challenge character is unlocked";
  log.Clear();
  EXPECT_EQ(c.GetNextUnlockedPlatformIndex(0), 1);
  EXPECT_TRUE(log.Contains("Next index : 1"));
  EXPECT_EQ(c.GetIndexForPlatform("Q"), 1);
  EXPECT_EQ(c.GetIndexForCharacter("Q"), -1);
  EXPECT_EQ(c.GetCharacterIdForIndex(-1), "");
  EXPECT_EQ(c.isNewCharacterAvailableToCheck(), "");
  g.SetGameItemStatus("B", NewItemStatus::New);
  EXPECT_EQ(c.isNewCharacterAvailableToCheck(), "B");
}

TEST_F(CharacterDataManagerTest, TheShippedCataloguesHoldWhatTheGameNeeds) {
  CharacterDataManager& c = CharacterDataManager::Instance();
  bool called = false;
  c.Init([&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  ASSERT_GT(c.GetTotalCharactersCount(), 0);
  ASSERT_GT(c.GetTotalPlatformsCount(), 0);
  EXPECT_EQ(c.GetAllCharactersData().front()._Cost, 0) << "the default character is free";
  EXPECT_EQ(c.GetAllPlatformsData().front()._Cost, 0) << "the default platform is free";
  // The endless challenge hands these out in this order.
  EXPECT_EQ(c.EndlessReward(), (std::vector<std::string>{"StickmanPengke", "StickmanXiaochou", "StickmanZhizhuxia"}));
  const auto ids = c.GetAllItemIDS();
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "ids are unique across both catalogues";
}

}  // namespace
}  // namespace game
