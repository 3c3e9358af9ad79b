// The data store: its registries read from the built-in resources or the
// data folder, written back as JSON or binary, a bad file set aside for the
// built-in data, the id counter; and the list helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/fabric/collectibles.h"
#include "game/fabric/data_file.h"
#include "game/fabric/database.h"
#include "game/fabric/list_helpers.h"
#include "game/fabric/shop.h"
#include "tests/game/fabric/store_support.h"

namespace {

using game::Database;
namespace PM = game::ParsingMasks;

// Lays out a resources folder and a data folder by hand and lets the store find them. Describe
// must run before Database::Initialize, because that call reads the registry description and the
// built-in lists.
class DatabaseTest : public kesto_test::StoreTest {
 protected:
  static constexpr const char* kPath = "Database/Progress/";

  // A progress registry kept in the data folder with the given parameters,
  // and a built-in shop progress record for a fresh installation.
  // The built-in copy is in the registry's own form.
  void Describe(int params) {
    // Two types are registered but only ShopProgress gets a built-in list, so a fresh store has
    // one shop record and no collectible progress.
    WriteInfo({Registry("game.Progress", kPath, {params}, {params}, {"ShopProgress", "CollectibleProgress"})});
    // Only the two ids are given; the other fields take their defaults. A moduleOpenCount of 0
    // therefore marks the built-in record in the tests below.
    nlohmann::json list = {{"layout", 1},
                           {"fullName", "game.ShopProgress"},
                           {"data", nlohmann::json::array({{{"id", 1100}, {"configId", 1000}}})}};
    // The absence of the Json flag selects the binary form, here and in the file extension.
    const bool binary = (params & PM::Json) == 0;
    std::string rel = std::string(kPath) + "Release/ShopProgress";
    // An atlas keeps its lists together in one file, so the single list is wrapped in an outer
    // object with a layout of its own, and the file is named All instead of after the type.
    if (params & PM::isAtlas) {
      list = {{"layout", 1}, {"baseFullname", "game.Progress"}, {"lists", nlohmann::json::array({list})}};
      rel = std::string(kPath) + "All";
    }
    const auto file = Resources() / (rel + (binary ? ".bytes" : ".json"));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << game::DataFile::Encode(list, binary);
  }
  // Gives null unless there is exactly one record, so a lost record and a duplicated one both fail
  // the caller's null check.
  static game::ShopProgress* TheShopProgress() {
    auto all = Database::GetData<game::ShopProgress>();
    return all.size() == 1 ? all.front() : nullptr;
  }
  // Follows the same naming rule as Describe but under the data folder. For ShopProgress, Json
  // without an atlas gives Database/Progress/Release/ShopProgress.json; binary with an atlas gives
  // Database/Progress/All.bytes and ignores the name. Change both methods together.
  std::filesystem::path PersistentFile(int params, const std::string& name) const {
    const std::string ext = (params & PM::Json) ? ".json" : ".bytes";
    return Data() / (std::string(kPath) + ((params & PM::isAtlas) ? "All" : "Release/" + name) + ext);
  }
};

// One storage form to test. The name becomes part of the test's name, where GoogleTest accepts no
// spaces or punctuation.
struct FormatCase {
  const char* name;
  int params;
};

class DatabaseRoundTrip : public DatabaseTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DatabaseRoundTrip, WhatIsWrittenOnPauseReadsBackAfterARestart) {
  const int params = GetParam().params;
  Describe(params);
  Database::Initialize(nullptr);
  game::ShopProgress* shop = TheShopProgress();
  ASSERT_NE(shop, nullptr) << "a fresh installation starts from the built-in record";
  EXPECT_EQ(shop->id, 1100);
  shop->moduleOpenCount = 4;
  shop->totalSecondSpentInShop = 75;
  // No collectible progress exists yet, so this call creates the record. The store picks its id,
  // which is remembered below to compare after the restart.
  auto* coin = Database::GetOrCreateProgress<game::CollectibleProgress>(1001);
  ASSERT_NE(coin, nullptr);
  coin->amount = 2.5;
  const int coinId = coin->id;

  // Writes the edited records into the data folder. The built-in copy under the resources keeps
  // its own values, so the restart can tell the two apart.
  Database::Write(Database::kPauseWriteOptions);
  const std::string bytes = ReadAll(PersistentFile(params, "ShopProgress"));
  ASSERT_FALSE(bytes.empty());
  // The binary form is a binary-formatter stream (its header record is 0),
  // the JSON form a text document.
  if (params & PM::Json) {
    EXPECT_EQ(bytes.front(), '{');
  } else {
    EXPECT_EQ(bytes.front(), '\0');
  }

  // Throws away what is in memory without writing, so whatever appears after the next Initialize
  // was read from disk. Record pointers from before this call must be fetched again.
  Database::Dispose(false);
  Database::Initialize(nullptr);
  shop = TheShopProgress();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->id, 1100);
  EXPECT_EQ(shop->configId, 1000);
  // The built-in record has neither field, so 4 and 75 can only come from the file in the data
  // folder.
  EXPECT_EQ(shop->moduleOpenCount, 4);
  EXPECT_EQ(shop->totalSecondSpentInShop, 75);
  auto coins = Database::GetData<game::CollectibleProgress>();
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_EQ(coins[0]->id, coinId);
  EXPECT_EQ(coins[0]->configId, 1001);
  EXPECT_DOUBLE_EQ(coins[0]->amount, 2.5);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Both encodings, each with one file per type and with a single atlas file. The Runtime and
// isPersistant flags are set in all four.
INSTANTIATE_TEST_SUITE_P(
    Formats, DatabaseRoundTrip,
    ::testing::Values(FormatCase{"Json", PM::Json | PM::Runtime | PM::isPersistant},
                      FormatCase{"Binary", PM::Binary | PM::Runtime | PM::isPersistant},
                      FormatCase{"JsonAtlas", PM::Json | PM::Runtime | PM::isPersistant | PM::isAtlas},
                      FormatCase{"BinaryAtlas", PM::Binary | PM::Runtime | PM::isPersistant | PM::isAtlas}),
    [](const ::testing::TestParamInfo<FormatCase>& i) { return std::string(i.param.name); });

// A file that must be refused. The bytes come from a plain function pointer, so the lambdas in the
// table may not capture anything.
struct BadFileCase {
  const char* name;
  int params;
  // The bytes found in the data folder.
  std::string (*bytes)();
};

// A well-formed file whose only fault is a layout one above what the store knows. Its
// moduleOpenCount of 9 would show up if the file were accepted, since the built-in record has 0.
std::string NewerLayout(bool binary) {
  return game::DataFile::Encode(
      {{"layout", Database::kLayout + 1},
       {"fullName", "game.ShopProgress"},
       {"data", nlohmann::json::array({{{"id", 1100}, {"configId", 1000}, {"moduleOpenCount", 9}}})}},
      binary);
}

class DatabaseBadFile : public DatabaseTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(DatabaseBadFile, IsLoggedKeptAsideAndTheBuiltInDataIsUsed) {
  const int params = GetParam().params;
  Describe(params);
  // The bad file has to be in the data folder before Initialize, where it is tried ahead of the
  // built-in copy that Describe wrote.
  const auto file = PersistentFile(params, "ShopProgress");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << GetParam().bytes();

  Database::Initialize(nullptr);
  EXPECT_TRUE(Database::IsInit());
  game::ShopProgress* shop = TheShopProgress();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->moduleOpenCount, 0) << "the built-in record, not the bad file's";
  // At least one rather than exactly one, so the test does not depend on how many lines each kind
  // of damage logs. What it insists on is an error that names the file.
  EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, file.filename().string()));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(AsideCount(file.parent_path(), file.filename().string()), 1) << "the bad file is kept, not deleted";

  // The next write puts a good file in its place.
  shop->moduleOpenCount = 2;
  Database::Write(Database::kPauseWriteOptions);
  Database::Dispose(false);
  // The errors from the first start are expected; clearing them lets the last check cover the
  // restart alone.
  log.Clear();
  Database::Initialize(nullptr);
  ASSERT_NE(TheShopProgress(), nullptr);
  EXPECT_EQ(TheShopProgress()->moduleOpenCount, 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

constexpr int kJson = PM::Json | PM::Runtime | PM::isPersistant;
constexpr int kBinary = PM::Binary | PM::Runtime | PM::isPersistant;

// Covers text cut off in the middle, a field of the wrong kind and a newer layout, with the binary
// form repeating the first and the last. The corrupt binary string is given its length of 10
// because its first byte is zero and would otherwise end it at once.
INSTANTIATE_TEST_SUITE_P(
    Files, DatabaseBadFile,
    ::testing::Values(BadFileCase{"CorruptJson", kJson, [] { return std::string("{\"layout\": 1, \"data\": [{"); }},
                      BadFileCase{"WrongFieldKind", kJson,
                                  [] {
                                    // Parses as JSON and has a known layout, but the id is text
                                    // where a number belongs, so the failure comes from reading
                                    // the record rather than from the parser.
                                    return std::string(
                                        "{\"layout\": 1, \"fullName\": \"game.ShopProgress\", "
                                        "\"data\": [{\"id\": \"x\"}]}");
                                  }},
                      BadFileCase{"NewerJson", kJson, [] { return NewerLayout(false); }},
                      BadFileCase{"CorruptBinary", kBinary, [] { return std::string("\x00\x01\x02garbage", 10); }},
                      BadFileCase{"NewerBinary", kBinary, [] { return NewerLayout(true); }}),
    [](const ::testing::TestParamInfo<BadFileCase>& i) { return std::string(i.param.name); });

TEST_F(DatabaseTest, UniqueIdsCountFromZeroAndSurviveARestartOnlyAfterAWrite) {
  Describe(kJson);
  Database::Initialize(nullptr);
  EXPECT_EQ(Database::UniqueId(), 0);
  EXPECT_EQ(Database::UniqueId(), 1);
  EXPECT_EQ(Database::UniqueId(), 2);
  // Three ids were handed out but not written, so the count starts at 0 again after this.
  Database::Dispose(false);
  Database::Initialize(nullptr);
  EXPECT_EQ(Database::UniqueId(), 0) << "nothing was written";
  // One id, 0, has been used since the restart, so the counter saved here is 1 and that is the
  // next id handed out.
  Database::Write(Database::kPauseWriteOptions);
  Database::Dispose(false);
  Database::Initialize(nullptr);
  EXPECT_EQ(Database::UniqueId(), 1);
}

TEST_F(DatabaseTest, ARegistryOfAnUnknownClassIsSkippedWithItsWarningAndBuiltInsAreNeverWritten) {
  // The first registry names a class the program does not have, although the type it lists is
  // known. The second lacks isPersistant, which makes it built-in data that is read but not saved.
  WriteInfo({Registry("game.Retired", kPath, {kJson}, {kJson}, {"ShopProgress"}),
             Registry("game.Config", "Database/Config/", {PM::Json | PM::Runtime}, {PM::Json | PM::Runtime},
                      {"ShopConfig"})});
  WriteBuiltInList("Database/Config/", "ShopConfig", nlohmann::json::array({{{"id", 1000}, {"categoryIds", {7, 8}}}}));
  Database::Initialize(nullptr);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Warning,
                   "Data type game.Retired is out dated and the deserialization of this is type now impossible"));
  EXPECT_EQ(Database::GetRegistry("game.Retired"), nullptr);
  auto configs = Database::GetData<game::ShopConfig>();
  ASSERT_EQ(configs.size(), 1u);
  EXPECT_EQ(configs[0]->categoryIds, (std::vector<int>{7, 8}));
  // A built-in registry is editor data: a pause writes nothing beside it.
  const std::string before = ReadAll(Resources() / "Database/Config/Release/ShopConfig.json");
  // Changed so that a write, if one happened, would alter the file's text and fail the comparison.
  configs[0]->categoryIds = {9};
  Database::Write(Database::kPauseWriteOptions);
  EXPECT_EQ(ReadAll(Resources() / "Database/Config/Release/ShopConfig.json"), before);
  EXPECT_FALSE(std::filesystem::exists(Data() / "Database/Config"));
}

TEST_F(DatabaseTest, AMissingDescriptionLeavesAnEmptyStoreThatStillBecomesReady) {
  bool ready = false;
  // No description was written beforehand. The callback must still run, or whatever waits for the
  // store would wait forever.
  Database::Initialize([&] { ready = true; });
  EXPECT_TRUE(ready);
  EXPECT_TRUE(Database::GetData<game::ShopProgress>().empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Database/DatabaseInfo is missing"));
}

// ---- List helpers

TEST(ListHelpersTest, ShiftMovesEndsRoundAndRefusesWhatItCannotDo) {
  // A positive count moves elements from the end to the front and a negative one the other way. In
  // a list of four, 3 steps forward equal 1 step back, which is why those two rows agree. A count
  // as long as the list or longer, in either direction, is refused.
  const struct {
    int n;
    std::vector<int> expected;
    const char* error;  // logged instead, list unchanged
  } cases[] = {
      {1, {4, 1, 2, 3}, nullptr},
      {-1, {2, 3, 4, 1}, nullptr},
      {3, {2, 3, 4, 1}, nullptr},
      {-3, {4, 1, 2, 3}, nullptr},
      {4, {1, 2, 3, 4}, "Can't shift, the list does not have enough elements"},
      {-5, {1, 2, 3, 4}, "Can't shift, the list does not have enough elements"},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so a message from an earlier row cannot satisfy a later one.
    engine::LogCapture log;
    std::vector<int> list{1, 2, 3, 4};
    game::ListHelpers::Shift(&list, c.n);
    EXPECT_EQ(list, c.expected) << "by " << c.n;
    if (c.error) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << "by " << c.n;
    }
  }
  engine::LogCapture log;
  // The element type is spelled out because it cannot be deduced from a null pointer.
  game::ListHelpers::Shift<int>(nullptr, 1);
  EXPECT_TRUE(log.Contains("Can't shift, the list is null"));
}

TEST(ListHelpersTest, SwapsCheckTheirIndexesAndRanges) {
  engine::LogCapture log;
  std::vector<int> list{0, 1, 2, 3, 4, 5, 6};
  game::ListHelpers::Swap(&list, 1, 5);
  EXPECT_EQ(list, (std::vector<int>{0, 5, 2, 3, 4, 1, 6}));
  // The last valid index is 6. Index 7 equals the size and is already out of range, although the
  // message words it as "7 > 7".
  game::ListHelpers::Swap(&list, 2, 7);
  EXPECT_TRUE(log.Contains("Can't swap indexes, the list is out of range : 7 > 7"));

  list = {0, 1, 2, 3, 4, 5, 6};
  // Both ranges include their ends and may differ in length. Here {0, 1} and {4, 5, 6} trade
  // places while 2 and 3 between them keep their order but move one position along.
  game::ListHelpers::SwapRange(&list, 0, 1, 4, 6);
  EXPECT_EQ(list, (std::vector<int>{4, 5, 6, 2, 3, 0, 1}));
  // The ranges may also be given with the later one first: positions 4 to 6 hold 3, 0, 1 and go to
  // the front.
  game::ListHelpers::SwapRange(&list, 4, 6, 0, 2);
  EXPECT_EQ(list, (std::vector<int>{3, 0, 1, 2, 4, 5, 6}));
  // Refused because the first range runs backwards, from 3 to 1. The next call fails on its end
  // index 9, and neither changes the list, as the comparison after them shows.
  game::ListHelpers::SwapRange(&list, 3, 1, 4, 5);
  EXPECT_TRUE(
      log.Contains("Can't swap index range, baseFirstIndex < baseSecondIndex OR destFirstIndex < destSecondIndex"));
  game::ListHelpers::SwapRange(&list, 0, 1, 5, 9);
  EXPECT_TRUE(log.Contains("Can't swap index range, the list is out of range : 9 > 7"));
  EXPECT_EQ(list, (std::vector<int>{3, 0, 1, 2, 4, 5, 6}));

  // The order of the wanted values does not matter, but one missing value is enough to fail.
  EXPECT_TRUE(game::ListHelpers::ContainsAll(list, {6, 0, 3}));
  EXPECT_FALSE(game::ListHelpers::ContainsAll(list, {6, 7}));
  // An empty list has nothing to pick, so the result is an empty optional.
  EXPECT_FALSE(game::ListHelpers::GetRandomValue(std::vector<int>{}).has_value());
}

}  // namespace
