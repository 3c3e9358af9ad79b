// The start-up order in config/managers.json: every manager the game needs is
// there, the ones that read another's data come after it, and a bad list
// stops start-up naming the file and the entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/core/config.h"
#include "game/game_setup.h"
#include "support/config_dir.h"

namespace {

using Order = std::vector<std::string>;

// Reads the list afresh on each call, so a case can alter its copy without touching the next
// one's.
Order Shipped() { return kesto_test::ConfigDir::Shipped("managers")["order"].get<Order>(); }

// Both names must be in the list, since a failed find gives end(), which must not be dereferenced.
// Entries other than the two keep their index, so a case can state exact positions such as
// order[5] and order[6].
void Swap(Order& o, const std::string& a, const std::string& b) {
  std::iter_swap(std::find(o.begin(), o.end(), a), std::find(o.begin(), o.end(), b));
}
// The name must be present, because erasing end() is undefined. Only the first match goes, and
// later entries move down by one.
void Drop(Order& o, const std::string& a) { o.erase(std::find(o.begin(), o.end(), a)); }

struct BadOrder {
  const char* name;
  std::function<void(Order&)> change;
  const char* field;                  // empty: the last entry
  std::vector<std::string> mentions;  // what the message must name
};

TEST(ManagerOrder, ABadListStopsStartUpNamingTheEntries) {
  const BadOrder cases[] = {
      {"save before catalogue",
       [](Order& o) { Swap(o, "CharacterDataManager", "GameDataManager"); },
       "order",
       {"\"GameDataManager\" (order[5])", "\"CharacterDataManager\" (order[6])"}},
      {"statistics before save",
       [](Order& o) { Swap(o, "GameDataManager", "GameStatistics"); },
       "order",
       {"\"GameStatistics\"", "\"GameDataManager\""}},
      {"statistics first of all",
       [](Order& o) {
         // The drop has to come first. After the insert, find would hit the new front entry and
         // erase that one, leaving the list as shipped.
         Drop(o, "GameStatistics");
         o.insert(o.begin(), "GameStatistics");
       },
       "order",
       {"\"GameStatistics\" (order[0])"}},
      {"no game manager", [](Order& o) { Drop(o, "GameManager"); }, "order", {"\"GameManager\""}},
      {"no track generator", [](Order& o) { Drop(o, "EnvironmentGenerator"); }, "order", {"\"EnvironmentGenerator\""}},
      {"empty", [](Order& o) { o.clear(); }, "order", {"lacks the required manager"}},
      {"a repeat", [](Order& o) { o.push_back("ObjectPool"); }, "", {"repeats \"ObjectPool\""}},
      {"unknown", [](Order& o) { o.push_back("NoSuchManager"); }, "", {"\"NoSuchManager\""}},
  };
  for (const BadOrder& c : cases) {
    SCOPED_TRACE(c.name);
    kesto_test::ConfigDir dir;
    Order order = Shipped();
    c.change(order);
    dir.Write("managers", nlohmann::json{{"order", order}});
    engine::World world;
    try {
      game::RegisterGame(world);
      // This failure is not fatal, so the remaining cases still run.
      ADD_FAILURE() << "start-up went on";
    } catch (const game::ConfigError& e) {
      EXPECT_EQ(e.File(), "managers");
      // Uses the size after the change: a list of 12 with one name pushed has 13 entries, and the
      // field is order[12]. The cleared list names its field outright, so size() - 1 is not
      // computed on zero.
      const std::string field = *c.field ? c.field : "order[" + std::to_string(order.size() - 1) + "]";
      EXPECT_EQ(e.Field(), field) << e.what();
      for (const std::string& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
    }
  }
}

TEST(ManagerOrder, TheShippedListAndAnyOtherGoodOrderStart) {
  kesto_test::ConfigDir dir;
  Order order = Shipped();
  // Moving a manager nothing depends on is fine.
  Drop(order, "ScoringSystem");
  // The other managers keep their order relative to each other.
  order.insert(order.begin(), "ScoringSystem");
  dir.Write("managers", nlohmann::json{{"order", order}});
  engine::World world;
  EXPECT_NO_THROW(game::RegisterGame(world));
}

}  // namespace
