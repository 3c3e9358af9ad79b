// Chances, weighted picks, shuffles and random picks from lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/kesto_utilities.h"
#include "game/core/list_extensions.h"

namespace game {
namespace {

using U = KESTO_Utilities;

// The looped tests seed the engine generator with 0 to 399, so a failing seed can be run again
// with the same result. That is plenty for the tests that also want every possible pick to turn
// up, since they have only four or five candidates.
constexpr int kSeeds = 400;

// The plain comparison checked in the next test, 0 * 10 >= roll, would hold on a roll of 0, so a
// chance of 0 has to be pinned here and is not in that test's list.
TEST(KestoUtilitiesChance, ZeroNeverAndHundredAlways) {
  for (int s = 0; s < kSeeds; ++s) {
    engine::Random::Seed(static_cast<std::uint64_t>(s));
    EXPECT_FALSE(U::GetChance(0));
    EXPECT_FALSE(U::GetChance(-20));
    EXPECT_TRUE(U::GetChance(100));
  }
}

TEST(KestoUtilitiesChance, ComparesTenTimesTheChanceWithARollOverZeroToThousand) {
  // The roll must include 1000 (a chance of 100 always wins) and 0.
  for (int chance : {1, 37, 50, 99}) {
    for (int s = 0; s < kSeeds; ++s) {
      engine::Random::Seed(static_cast<std::uint64_t>(s));
      // The upper bound is exclusive, as the index drawn with Range(0, 4) for a list of four
      // shows, so 1001 is what lets the roll reach 1000. A chance of 37 then wins on rolls 0 to
      // 370, which is 371 of the 1001.
      const int roll = engine::Random::Range(0, 1001);
      // Seeding again rewinds the generator, so GetChance gets the roll just taken. This holds
      // only while its first draw is the same Range(0, 1001) call.
      engine::Random::Seed(static_cast<std::uint64_t>(s));
      EXPECT_EQ(U::GetChance(chance), chance * 10 >= roll) << "chance " << chance << " seed " << s;
    }
  }
}

// A slot is a position from 0 to 99. Entries claim slots in list order, as many as their chance:
// with {1, 30} and {2, 70}, slots 0 to 29 give 1 and slots 30 to 99 give 2.
struct SlotCase {
  std::vector<RandomValueChance> values;
  int slot;
  int expected;
  // True where the slot lies past the sum of the chances, so that the last entry wins by default
  // and one warning is due. With chances 30 and 20 that starts at slot 50; slot 49 still belongs
  // to the second entry.
  bool logs;
};

TEST(KestoUtilitiesValueChances, SlotsAreFilledInListOrder) {
  const std::vector<SlotCase> cases = {
      {{{1, 30}, {2, 70}}, 0, 1, false},
      {{{1, 30}, {2, 70}}, 29, 1, false},
      {{{1, 30}, {2, 70}}, 30, 2, false},
      {{{1, 30}, {2, 70}}, 99, 2, false},
      // A zero chance takes every slot left, so later entries never win.
      {{{1, 0}, {2, 50}}, 0, 1, false},
      {{{1, 0}, {2, 50}}, 99, 1, false},
      {{{1, 30}, {2, 0}, {3, 50}}, 29, 1, false},
      {{{1, 30}, {2, 0}, {3, 50}}, 30, 2, false},
      {{{1, 30}, {2, 0}, {3, 50}}, 99, 2, false},
      // Entries past the 100th slot are never chosen.
      {{{1, 60}, {2, 60}, {3, 10}}, 59, 1, false},
      {{{1, 60}, {2, 60}, {3, 10}}, 99, 2, false},
      {{{1, 100}, {2, 0}}, 99, 1, false},
      {{{5, 10}, {6, 10}, {7, 80}}, 15, 6, false},
      // A negative chance takes no slot.
      {{{1, -5}, {2, 100}}, 0, 2, false},
      // Chances that run out early leave the tail to the last entry.
      {{{1, 30}, {2, 20}}, 10, 1, false},
      {{{1, 30}, {2, 20}}, 49, 2, false},
      {{{1, 30}, {2, 20}}, 50, 2, true},
      {{{4, 30}, {9, 20}}, 99, 9, true},
      {{{4, 10}}, 10, 4, true},
  };
  for (const SlotCase& c : cases) {
    // A new capture for each case keeps the warnings of earlier cases out of the count.
    engine::LogCapture log;
    EXPECT_EQ(U::GetIdInSlotOfValueChances(c.values, c.slot), c.expected) << "slot " << c.slot;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.logs ? 1 : 0) << "slot " << c.slot;
  }
}

// Slots run from 0 to 99, so -1 and 100 are the nearest values outside. Since 0 is also what a
// failed call returns, a list holding the value 0 can't tell a pick from a failure by the result
// alone.
TEST(KestoUtilitiesValueChances, BadListsAndSlotsGiveZeroAndALogLine) {
  engine::LogCapture log;
  EXPECT_EQ(U::GetIdOfValueChances({}), 0);
  EXPECT_EQ(U::GetIdInSlotOfValueChances({{3, 100}}, -1), 0);
  EXPECT_EQ(U::GetIdInSlotOfValueChances({{3, 100}}, 100), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
}

TEST(KestoUtilitiesValueChances, DrawsTheSlotFromARollOverZeroToNinetyNine) {
  // The first entry owns slot 0 alone and the last owns slot 99 alone, so seeing both ids proves
  // that the roll reaches both ends of its range.
  const std::vector<RandomValueChance> values = {{1, 1}, {2, 98}, {3, 1}};
  std::set<int> seen;
  // More seeds than kSeeds are needed because two of the ids have a chance of one in a hundred.
  // Over 400 independent rolls such an id would be missed about once in 55 runs; over 2000 it is
  // expected some 20 times.
  for (int s = 0; s < 2000; ++s) {
    engine::Random::Seed(static_cast<std::uint64_t>(s));
    const int slot = engine::Random::Range(0, 100);
    engine::Random::Seed(static_cast<std::uint64_t>(s));
    const int id = U::GetIdOfValueChances(values);
    EXPECT_EQ(id, U::GetIdInSlotOfValueChances(values, slot)) << "seed " << s;
    seen.insert(id);
  }
  // Slots 0 and 99 are both reachable.
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST(KestoUtilitiesShuffle, KeepsTheElementsAndReturnsTheSameList) {
  std::vector<int> list(50);
  std::iota(list.begin(), list.end(), 0);
  // The shuffle works in place, so the comparison needs a copy taken beforehand.
  const std::vector<int> original = list;
  std::vector<int>& result = U::ShuffleList(list);
  // Equal addresses show that the result is the caller's own list and not a shuffled copy.
  EXPECT_EQ(&result, &list);
  EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), original.begin(), original.end()));

  // Lists with nothing to swap must come back unchanged. The empty one matters most, because
  // size() - 1 wraps around to a huge unsigned number there.
  std::vector<int> empty;
  EXPECT_TRUE(U::ShuffleList(empty).empty());
  std::vector<std::string> one = {"a"};
  EXPECT_EQ(U::ShuffleList(one), std::vector<std::string>{"a"});
}

TEST(KestoUtilitiesShuffle, EveryOrderIsEquallyLikely) {
  // 6 orders of 3 elements, 60000 shuffles: 10000 expected each, standard
  // deviation about 91, so +-600 is over six deviations. A biased swap
  // (pick from [0, n - 1), pick from [0, count)) fails this by thousands.
  std::map<std::vector<int>, int> counts;
  for (int i = 0; i < 60000; ++i) {
    std::vector<int> v = {0, 1, 2};
    ++counts[U::ShuffleList(v)];
  }
  // An order that never came up has no entry in the map, and the loop below would pass over it
  // without failing. Checking for six keys first closes that gap.
  ASSERT_EQ(counts.size(), 6u);
  for (const auto& [order, n] : counts) EXPECT_NEAR(n, 10000, 600) << order[0] << order[1] << order[2];
}

TEST(KestoUtilitiesShuffle, BackToBackShufflesDiffer) {
  // Many shuffles within a few clock ticks: each must get its own order. Two
  // equal orders of 20 elements among 1000 independent shuffles has odds
  // below 1e-12.
  std::set<std::vector<int>> orders;
  for (int i = 0; i < 1000; ++i) {
    std::vector<int> v(20);
    std::iota(v.begin(), v.end(), 0);
    orders.insert(U::ShuffleList(v));
  }
  EXPECT_EQ(orders.size(), 1000u);

  // This looks at the seeds themselves. The set drops repeats, so a size of 10000 means that no
  // two calls in this tight loop gave the same seed.
  std::set<std::uint64_t> seeds;
  for (int i = 0; i < 10000; ++i) seeds.insert(U::NewShuffleSeed());
  EXPECT_EQ(seeds.size(), 10000u);
}

// A seeded run shuffles the same way every time, each shuffle still its own
// order; without a seed the clock is back.
TEST(KestoUtilitiesShuffle, ASeedReplaysTheShufflesInOrder) {
  // Seeds the shuffles and records the next 50 orders of 0 to 19. The seeded mode is still on when
  // the lambda returns, so the test has to switch it off itself.
  auto orders = [](std::uint64_t seed) {
    U::SeedShuffles(seed);
    std::vector<std::vector<int>> out;
    for (int i = 0; i < 50; ++i) {
      std::vector<int> v(20);
      std::iota(v.begin(), v.end(), 0);
      out.push_back(U::ShuffleList(v));
    }
    return out;
  };
  const auto seven = orders(7);
  EXPECT_EQ(orders(7), seven);
  EXPECT_NE(orders(8), seven);
  // A seed fixes the sequence of orders, not one single order, so the 50 shuffles of one run must
  // still differ from each other.
  EXPECT_EQ(std::set<std::vector<int>>(seven.begin(), seven.end()).size(), seven.size());
  U::SeedShuffles(7);
  const std::uint64_t first = U::NewShuffleSeed();
  // The seeded state is static and would otherwise carry over into later tests. The checks above
  // use EXPECT, so this line is reached even when one of them fails.
  U::UnseedShuffles();
  std::set<std::uint64_t> seeds;
  for (int i = 0; i < 1000; ++i) seeds.insert(U::NewShuffleSeed());
  EXPECT_EQ(seeds.size(), 1000u);
  EXPECT_FALSE(seeds.contains(first));
}

TEST(KestoUtilitiesShuffle, DoesNotTouchTheEngineGenerator) {
  engine::Random::Seed(42);
  // This is the first number after seed 42. If ShuffleList drew from the engine generator, the
  // final call would get a later number of that sequence, and runs replayed from an engine seed
  // would change with each shuffle.
  const int expected = engine::Random::Range(0, 1'000'000);
  engine::Random::Seed(42);
  std::vector<int> v = {1, 2, 3, 4, 5};
  U::ShuffleList(v);
  EXPECT_EQ(engine::Random::Range(0, 1'000'000), expected);
}

TEST(KestoUtilitiesPicks, RandomValueExcludingNeverGivesAnExcludedValue) {
  std::set<int> seen;
  for (int s = 0; s < kSeeds; ++s) {
    engine::Random::Seed(static_cast<std::uint64_t>(s));
    // The list is rebuilt on each pass because the call reorders it, and a changed starting order
    // would make the result depend on earlier seeds.
    std::vector<int> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The 42 is not in the list, so an exclusion that matches nothing must do no harm.
    const int v = U::GetRandomListValueExlcuding(values, {2, 4, 6, 8, 10, 42});
    EXPECT_EQ(v % 2, 1) << v;
    seen.insert(v);
    // Reordered in place, same values.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 3, 5, 7, 9}));
}

TEST(KestoUtilitiesPicks, NothingLeftToPickGivesADefaultValueAndALogLine) {
  engine::LogCapture log;
  // The repeated 3 checks that one exclusion entry rules out all copies of a value, which leaves
  // nothing to pick.
  std::vector<int> all_excluded = {3, 3, 4};
  EXPECT_EQ(U::GetRandomListValueExlcuding(all_excluded, {3, 4}), 0);
  std::vector<std::string> empty;
  EXPECT_EQ(U::GetRandomListValueExlcuding(empty, {}), "");
  EXPECT_EQ(ListExtensions::Random(std::vector<std::string>{}), "");
  EXPECT_EQ(ListExtensions::Random(std::vector<int>{}), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
}

TEST(KestoUtilitiesPicks, ListRandomPicksAtAnEngineIndex) {
  const std::vector<std::string> list = {"a", "b", "c", "d"};
  std::set<std::string> seen;
  for (int s = 0; s < kSeeds; ++s) {
    engine::Random::Seed(static_cast<std::uint64_t>(s));
    // Random must make this same draw, from 0 up to but not including the list's size, as its
    // first use of the generator. An extra draw before it would shift the pick.
    const int index = engine::Random::Range(0, 4);
    engine::Random::Seed(static_cast<std::uint64_t>(s));
    const std::string pick = ListExtensions::Random(list);
    EXPECT_EQ(pick, list[static_cast<std::size_t>(index)]);
    seen.insert(pick);
  }
  EXPECT_EQ(seen.size(), 4u);
}

// The plain form of GetXRandomNumbers: an explicit list of the numbers left.
std::vector<int> XRandomNumbersByList(int min, int max, int count) {
  // Stays in ascending order, which decides the number an index stands for. With 3 to 7 left,
  // index 1 gives 4; the list is then 3, 5, 6, 7, and index 1 gives 5.
  std::vector<int> left;
  for (int v = min; v <= max; ++v) left.push_back(v);
  std::vector<int> out;
  // The count must not exceed max - min + 1, or the list runs empty and there is no entry left to
  // read.
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(left.size())));
    out.push_back(left[at]);
    // Erasing closes the gap and keeps the order. Moving the last entry into the hole would be
    // quicker but would map later indices to other numbers.
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return out;
}

TEST(KestoUtilitiesPicks, XRandomNumbersDrawFromTheNumbersLeftInOrder) {
  struct Case {
    int min, max, count;
  };
  // The cases cover a range that doesn't start at 0, one that crosses zero, a long draw and a
  // single number.
  for (const Case c : {Case{3, 7, 5}, Case{-10, 10, 6}, Case{0, 99, 40}, Case{5, 5, 1}}) {
    for (int s = 0; s < 50; ++s) {
      engine::Random::Seed(static_cast<std::uint64_t>(s));
      const std::vector<int> expected = XRandomNumbersByList(c.min, c.max, c.count);
      engine::Random::Seed(static_cast<std::uint64_t>(s));
      const std::vector<int> got = U::GetXRandomNumbers(c.min, c.max, c.count);
      ASSERT_EQ(got, expected) << c.min << ".." << c.max << " x" << c.count << " seed " << s;
    }
  }
}

TEST(KestoUtilitiesPicks, XRandomNumbersEdges) {
  EXPECT_TRUE(U::GetXRandomNumbers(3, 7, 6).empty());  // only five numbers
  EXPECT_TRUE(U::GetXRandomNumbers(7, 3, 1).empty());
  EXPECT_TRUE(U::GetXRandomNumbers(0, 10, 0).empty());

  // A huge range is drawn from without building it.
  const auto big = U::GetXRandomNumbers(0, std::numeric_limits<int>::max() - 1, 5);
  // The range 0 to max - 1 holds exactly max numbers, the largest amount an int can count.
  ASSERT_EQ(big.size(), 5u);
  EXPECT_EQ(std::set<int>(big.begin(), big.end()).size(), 5u);

  // The full int range holds 2^32 numbers, more than an int can count, so the request is refused
  // with a warning and an empty list.
  engine::LogCapture log;
  EXPECT_TRUE(U::GetXRandomNumbers(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 3).empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST(KestoUtilitiesPicks, UniqueValuesTakeEachPoolEntryAtMostOnce) {
  for (int s = 0; s < 100; ++s) {
    engine::Random::Seed(static_cast<std::uint64_t>(s));
    std::vector<int> pool = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // Asking for ten of ten leaves no choice but the whole pool, so a repeated pick would show up
    // as a missing entry.
    const auto all = U::GetRandomUniqueValues(0, 10, pool);
    ASSERT_TRUE(all.has_value());
    EXPECT_TRUE(std::is_permutation(all->begin(), all->end(), pool.begin(), pool.end()));

    // minRange keeps the first entries out of the draw, and in place.
    std::vector<int> pool2 = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // The draw covers indices 2 to 9, which hold 12 to 19. The first pick ends up at index 9, the
    // second at 8, and so on down to 6.
    const auto some = U::GetRandomUniqueValues(2, 4, pool2);
    ASSERT_TRUE(some.has_value());
    ASSERT_EQ(some->size(), 4u);
    EXPECT_EQ(std::set<int>(some->begin(), some->end()).size(), 4u);
    for (int v : *some) EXPECT_GE(v, 12);
    EXPECT_EQ(pool2[0], 10);
    EXPECT_EQ(pool2[1], 11);
    // Pick i is swapped to position count - 1 - i.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(pool2[9 - i], (*some)[i]);
  }
}

TEST(KestoUtilitiesPicks, UniqueValuesEdges) {
  std::vector<int> pool = {1, 2, 3};
  EXPECT_FALSE(U::GetRandomUniqueValues(0, 4, pool).has_value());
  // Asking for nothing succeeds with an empty list, while asking for more than there is gives no
  // value at all.
  const auto none = U::GetRandomUniqueValues(0, 0, pool);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());

  engine::LogCapture log;
  // A minRange equal to the pool's size leaves no entry to draw from.
  EXPECT_FALSE(U::GetRandomUniqueValues(3, 2, pool).has_value());
  EXPECT_FALSE(U::GetRandomUniqueValues(-1, 2, pool).has_value());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  // Refused calls must leave the caller's pool as it was.
  EXPECT_EQ(pool, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace game
