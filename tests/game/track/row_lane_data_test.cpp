// Row-lane data: the group for a level, the fallback group, and the draw of
// a platform's row-lane data with its fallback.
#include "game/track/row_lane_data.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/random.h"

namespace {

using game::RowLaneData;
using game::RowLaneDataRef;
using game::RowLanesGroupData;

RowLaneDataRef Data(const std::string& name) {
  auto d = std::make_shared<RowLaneData>();
  d->name = name;
  return d;
}

// The default fallback is created anew for each call, so groups do not share one. Passing nullptr
// gives a group without any fallback.
RowLanesGroupData Group(int start, int end, std::vector<game::ChancedRowLaneData> entries,
                        RowLaneDataRef fallback = Data("Fallback")) {
  RowLanesGroupData g;
  g.startLevel = start;
  g.endLevel = end;
  for (const auto& e : entries) g.totalChance += e.chance;
  g.chancedRowLanes = std::move(entries);
  g.fallbackRowLaneData = std::move(fallback);
  return g;
}

TEST(RowLaneGroups, TheFirstMatchingGroupElseTheCollectionsFallback) {
  game::RowLaneCollectionData c;
  // Each group is marked by the name of its fallback. Levels 5 to 9 match both g1 and g2, and g1
  // wins by position; g3 is never reached because g2 has no upper end, so level 15 gives g2.
  c.rowLaneDatas = {Group(1, 1, {}, Data("g0")), Group(2, 9, {}, Data("g1")), Group(5, -1, {}, Data("g2")),
                    Group(12, 20, {}, Data("g3"))};
  // Its own range starts at 1, yet level 0 gets it too: the range is not consulted when it serves
  // as the fallback.
  c.m_FallbackGroupdata = Group(1, -1, {}, Data("fallback group"));
  struct Row {
    int level;
    std::string group;
  };
  for (const Row& r : {Row{1, "g0"}, Row{2, "g1"}, Row{9, "g1"}, Row{10, "g2"}, Row{15, "g2"}, Row{5000, "g2"},
                       Row{0, "fallback group"}}) {
    SCOPED_TRACE(r.level);
    EXPECT_EQ(c.GetRowLanesGroupByLevel(r.level).fallbackRowLaneData->name, r.group);
  }
  // Dropping g3 and then the open-ended g2 leaves g1, ending at 9, as the last group.
  c.rowLaneDatas.pop_back();
  c.rowLaneDatas.pop_back();  // nothing past level 9 now
  EXPECT_EQ(c.GetRowLanesGroupByLevel(10).fallbackRowLaneData->name, "fallback group");
}

TEST(RowLaneDraws, SharesOfOneHundredEntriesWithoutDataAndShortTotals) {
  engine::Random::Seed(5);
  const auto a = Data("A");
  const auto b = Data("B");
  struct Row {
    const char* what;
    RowLanesGroupData group;
    std::map<std::string, double> shares;  // expected share of 2000 draws
  };
  const Row rows[] = {
      {"one entry", Group(1, -1, {{a, 100}}), {{"A", 1.0}}},
      {"two entries", Group(1, -1, {{a, 25}, {b, 75}}), {{"A", 0.25}, {"B", 0.75}}},
      {"an entry without data gives the fallback",
       Group(1, -1, {{a, 50}, {nullptr, 50}}),
       {{"A", 0.5}, {"Fallback", 0.5}}},
      {"a short total leaves the rest to the fallback", Group(1, -1, {{a, 40}}), {{"A", 0.4}, {"Fallback", 0.6}}},
      {"no entries", Group(1, -1, {}), {{"Fallback", 1.0}}},
      {"no fallback either: plain lanes", Group(1, -1, {}, nullptr), {{"", 1.0}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::map<std::string, int> counts;
    // The draw yields an object and not a pointer, so a name can be read even when the group has
    // neither entries nor a fallback.
    for (int i = 0; i < 2000; ++i) ++counts[r.group.GetRandomRowLaneData().name];
    // Comparing the sizes first catches an unexpected name; the lookups below would add any
    // missing one. The margin of 90 is about four standard deviations for an even split of 2000
    // draws.
    EXPECT_EQ(counts.size(), r.shares.size());
    for (const auto& [name, share] : r.shares) EXPECT_NEAR(counts[name], 2000 * share, 90) << name;
  }
}

}  // namespace
