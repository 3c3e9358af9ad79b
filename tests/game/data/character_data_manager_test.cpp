/*
 * Checks how the character and platform catalogues are read from XML, how unlock questions are
 * answered from them together with the save, and what happens when a catalogue cannot be used.
 * Unlock state comes from GameDataManager, so the unlock test loads a catalogue, starts that
 * manager and only then asks. The last test drives Init with files on disk and takes its callback
 * as the sign that start-up may go on.
 */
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
  // Each entry tries one rule. A requirement tag sets both the number and the cost type, an item
  // with no such tag costs 0 gems, and a bad entry is dropped without failing the rest. For the
  // repeated Gem the first entry wins, so its cost stays 40 and not 99.
  c.LoadCatalogue(
      Catalogue("Characters",
                {"<c id=\"Free\"><Colour>red</Colour></c>", "<c id=\"Gem\"><Cost>40</Cost></c>",
                 "<c id=\"Words\"><WordsRequired>3</WordsRequired></c>",
                 "<c id=\"Score\"><ScoreRequired>900</ScoreRequired></c>",
                 "<c id=\"Lvl\"><LevelRequired>7</LevelRequired></c>", "<c id=\"Won\"><Challenge /></c>",
                 "<c id=\"WonThenPriced\"><Challenge /><Cost>15</Cost></c>", "<c id=\"Bad\"><Cost>12x</Cost></c>",
                 "<c><Cost>1</Cost></c>", "<c id=\"Gem\"><Cost>99</Cost></c>"}),
      Catalogue("Platforms", {"<p id=\"P\" />", "<p id=\"PChallenge\"><Challenge /></p>"}));
  using CT = InGameItem::CostType;
  // Won has only a Challenge tag and gets -1 with the challenge type, while WonThenPriced has a
  // Cost after that tag and ends as 15 gems. On a platform the tag has no such effect: PChallenge
  // stays at 0 gems.
  const struct {
    const char* id;
    int cost;
    CT type;
  } expected[] = {{"Free", 0, CT::Gems},           {"Gem", 40, CT::Gems},      {"Words", 3, CT::Words},
                  {"Score", 900, CT::Score},       {"Lvl", 7, CT::Level},      {"Won", -1, CT::challenge},
                  {"WonThenPriced", 15, CT::Gems}, {"PChallenge", 0, CT::Gems}};
  for (const auto& e : expected) {
    const InGameItem* item = c.GetCharacterData(e.id) ? c.GetCharacterData(e.id) : c.GetPlatformData(e.id);
    ASSERT_NE(item, nullptr) << e.id;
    EXPECT_EQ(item->_Cost, e.cost) << e.id;
    EXPECT_EQ(item->_CostType, e.type) << e.id;
  }
  EXPECT_EQ(c.EndlessReward(), (std::vector<std::string>{"Won", "WonThenPriced"}));
  EXPECT_EQ(c.GetCharacterData("Bad"), nullptr) << "a price that does not read does not make the item free";
  // Ten entries less the three skipped ones leave 7, and each skipped entry logs one error. With
  // the two platforms that makes the 9 ids below, characters first.
  EXPECT_EQ(c.GetTotalCharactersCount(), 7) << "the bad price, the item without an id and the repeated id are skipped";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  EXPECT_EQ(c.GetPlatformData("Gem"), nullptr);
  EXPECT_EQ(c.GetCharacterData("P"), nullptr);
  EXPECT_EQ(c.GetAllItemIDS().size(), 9u);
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
  // The search begins after the given index, so A at index 0 does not count as its own successor,
  // and -1 means that no later one is unlocked.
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
  // Being unlocked is not enough to be reported here, as C shows. The saved status decides: B is
  // still locked, yet it is returned once its status is New.
  EXPECT_EQ(c.isNewCharacterAvailableToCheck(), "");
  g.SetGameItemStatus("B", NewItemStatus::New);
  EXPECT_EQ(c.isNewCharacterAvailableToCheck(), "B");
}

TEST_F(CharacterDataManagerTest, TheShippedCataloguesHoldWhatTheGameNeeds) {
  CharacterDataManager& c = CharacterDataManager::Instance();
  bool called = false;
  c.Init([&] { called = true; });
  EXPECT_TRUE(called);
  // A bad item is skipped with an error and does not fail the load, so only a count of zero shows
  // that no shipped item was lost.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  ASSERT_GT(c.GetTotalCharactersCount(), 0);
  ASSERT_GT(c.GetTotalPlatformsCount(), 0);
  EXPECT_EQ(c.GetAllCharactersData().front()._Cost, 0) << "the default character is free";
  EXPECT_EQ(c.GetAllPlatformsData().front()._Cost, 0) << "the default platform is free";
  // The endless challenge hands these out in this order.
  EXPECT_EQ(c.EndlessReward(), (std::vector<std::string>{"StickmanPengke", "StickmanXiaochou", "StickmanZhizhuxia"}));
  const auto ids = c.GetAllItemIDS();
  // A set drops repeats, so equal sizes mean that no id occurs twice. SetItemUnlocked takes a bare
  // id, which would be ambiguous if a character and a platform shared one.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size())
      << "ids are unique across both catalogues";
}

TEST_F(CharacterDataManagerTest, APriceThatIsNotAWholeNumberFromZeroUpSkipsTheItem) {
  CharacterDataManager& c = CharacterDataManager::Instance();
  // These cover trailing text, a minus sign, a fraction, an empty value, a leading space, a number
  // above the 32-bit limit of 2147483647 and a signed hexadecimal form.
  for (const char* price : {"12x", "-5", "1.5", "", " 3", "99999999999", "-0x1"}) {
    SCOPED_TRACE(price);
    log.Clear();
    const std::string bad = std::string("<c id=\"Bad\"><ScoreRequired>") + price + "</ScoreRequired></c>";
    // The load still returns true with a bad item in it, and the good items on either side keep
    // their order.
    ASSERT_TRUE(c.LoadCatalogue(Catalogue("Characters", {"<c id=\"A\" />", bad, "<c id=\"B\"><Cost>0</Cost></c>"}),
                                Catalogue("Platforms", {"<p id=\"P\" />"})));
    EXPECT_EQ(c.GetCharacterData("Bad"), nullptr);
    EXPECT_EQ(c.CharacterIDs(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "of Bad is")) << "the line names the item";
  }
}

// A catalogue the game cannot use stops start-up before the save data
// manager runs, and the save and its backup stay byte for byte as they were.
TEST_F(CharacterDataManagerTest, AnUnusableCatalogueStopsStartUpAndLeavesTheSaveAlone) {
  LoadCatalogue();
  GameDataManager& g = Start();
  // Two purchases make the save and its backup differ, so the byte comparisons below would notice
  // if one were replaced by the other.
  g.SetCharacterBought("B");
  g.SetPlatformBought("Q");  // the backup now holds B bought
  const std::string save = ReadBytes(SavePath());
  const std::string backup = ReadBytes(SavePath().string() + ".bak");
  ASSERT_FALSE(backup.empty());

  const std::string good_characters = Catalogue("Characters", {"<c id=\"A\" />", "<c id=\"B\"><Cost>10</Cost></c>"});
  const std::string good_platforms = Catalogue("Platforms", {"<p id=\"P\" />", "<p id=\"Q\"><Cost>5</Cost></p>"});
  struct Case {
    const char* what;
    const char* broken;  // which file is bad
    const char* text;    // nullptr: no file; "/": a directory
  };
  const Case cases[] = {
      {"characters missing", "Characters.xml", nullptr},
      {"characters a directory", "Characters.xml", "/"},
      {"characters empty", "Characters.xml", ""},
      {"characters malformed", "Characters.xml", "<Characters><c id=\"A\">"},
      {"characters list nothing", "Characters.xml", "<?xml version=\"1.0\"?><Characters></Characters>"},
      {"platforms malformed", "Platforms.xml", "not xml at all"},
      {"platforms only bad items", "Platforms.xml", "<Platforms><p /><p id=\"X\"><Cost>-1</Cost></p></Platforms>"},
  };
  CharacterDataManager& c = CharacterDataManager::Instance();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::filesystem::path assets = dir_ / "assets";
    // The folder is rebuilt for each case with two good files, and then one is broken, so a
    // failure can come only from the file named in the row. An earlier case may have left a
    // directory under a file's name, which could not be written over.
    std::filesystem::remove_all(assets);
    std::filesystem::create_directories(assets);
    WriteBytes(assets / "Characters.xml", good_characters);
    WriteBytes(assets / "Platforms.xml", good_platforms);
    const std::filesystem::path broken = assets / k.broken;
    // The good file has to go first, since a directory cannot be created where a file stands. With
    // a null text nothing takes its place and the file stays missing.
    std::filesystem::remove(broken);
    if (k.text && std::string(k.text) == "/") {
      std::filesystem::create_directories(broken);
    } else if (k.text) {
      WriteBytes(broken, k.text);
    }
    c.CharactersXML = (assets / "Characters.xml").string();
    c.PlatformsXML = (assets / "Platforms.xml").string();
    log.Clear();
    bool called = false;
    c.Init([&] { called = true; });
    EXPECT_FALSE(called) << "start-up goes no further";
    EXPECT_TRUE(world.QuitRequested());
    EXPECT_EQ(world.ExitCode(), 1) << "the process ends with a failure status";
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, std::string("The game cannot start: catalogue ") + broken.string()));
    // Were the save data manager started anyway, it refuses too.
    bool data_called = false;
    // After a refused start neither Init nor a setter may write. The score of 1000 would change
    // the bytes of the save if it reached the disk.
    g.Init([&] { data_called = true; });
    g.SetHighscore(1000);
    EXPECT_FALSE(data_called);
    EXPECT_EQ(ReadBytes(SavePath()), save);
    EXPECT_EQ(ReadBytes(SavePath().string() + ".bak"), backup);
  }
}

}  // namespace
}  // namespace game
