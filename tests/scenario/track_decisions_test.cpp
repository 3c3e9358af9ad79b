// What the track generator decides, platform by platform, in the whole
// game: each level's track is drawn to its finish by handing the oldest
// platform back to the pool, as the runner passing it would.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/random.h"
#include "game/core/current_game.h"
#include "game/core/spline_helper.h"
#include "game/run/game_difficulty_manager.h"
#include "game/run/game_manager.h"
#include "game/track/color_changer.h"
#include "game/track/color_lane_generator.h"
#include "game/track/environment_generator.h"
#include "game/track/finish_block.h"
#include "game/track/platform_v2.h"
#include "support/game_host_fixture.h"

namespace {

using game::PlatformType;

// One placed platform as the generator described it.
struct Placed {
  PlatformType type = PlatformType::Default;
  int gates = 0;       // gates of its row; 0 off gate platforms
  bool laned = false;  // its lanes were handed their details
  game::ColorLaneDetails lanes;
  game::BlockColor rowPrimary = game::BlockColor::Color1;
};

class TrackDecisions : public kesto_test::GameHostTest {
 protected:
  // Loads `level` and draws its track to the finish (or, in endless runs,
  // to platform `upTo`): platform number -> what was placed there.
  std::map<int, Placed> Draw(int level, int upTo = 1000) {
    LoadLevel(level);
    finishNumber = 0;
    auto* gen = &game::EnvironmentGenerator::Instance();
    std::map<int, Placed> placed;
    for (int guard = 0; guard < 400; ++guard) {
      bool finished = false;
      for (const auto& ref : gen->Queue()) {
        if (!ref) continue;
        if (ref->GetComponent<game::FinishBlock>()) {
          finishNumber = ref->GetComponent<game::FinishBlock>()->platformNumber;
          finished = true;
          continue;
        }
        auto* p = ref->GetComponent<game::PlatformV2>();
        if (!p || placed.count(p->platformNumber)) continue;
        Placed& at = placed[p->platformNumber];
        at.type = p->platformType;
        if (auto* row = ref->GetComponentInChildren<game::MultiColorChanger>()) {
          at.gates = row->ColorChangerCount();
          at.rowPrimary = row->m_PrimaryColor;
        }
        if (auto* lanes = ref->GetComponentInChildren<game::ColorLaneGenerator>()) {
          at.lanes = lanes->LaneDetails();
          at.laned = at.lanes.platformNumber == p->platformNumber;
        }
      }
      if (finished || (!placed.empty() && placed.rbegin()->first >= upTo)) break;
      auto* oldest = gen->Queue().empty() ? nullptr : gen->Queue().front()->GetComponent<game::PlatformV2>();
      if (!oldest) break;
      oldest->ReturnToPool();
      Step();
    }
    return placed;
  }

  static std::vector<int> NumbersOf(const std::map<int, Placed>& placed, std::initializer_list<PlatformType> types) {
    std::vector<int> out;
    for (const auto& [n, p] : placed)
      if (std::find(types.begin(), types.end(), p.type) != types.end()) out.push_back(n);
    return out;
  }

  // Pins the gate interval of every level to `interval` platforms and the
  // platform count of `level` to `blocks`.
  static void PinCurves(int interval, int level, int blocks) {
    game::GameDifficultyData d = game::GameDifficultyManager::LoadData();
    const float i = static_cast<float>(interval);
    d.curves.minColorChangeInterval = {1, i, 2, i};
    d.curves.maxColorChangeInterval = {1, i, 2, i};
    d.curves.fixedBlockCounts.push_back({level, blocks});
    game::GameDifficultyManager::Instance().SetData(d);
  }

  int finishNumber = 0;
};

// Level 1: a one-lane start of six rows, then two lanes of 8 to 10 rows, no
// special platforms, and a gate row every 3 platforms from platform 5 (each
// one lengthening the level by a platform).
TEST_F(TrackDecisions, LevelOneHasGateRowsOnFiveEightElevenAndNoSpecialPlatforms) {
  const auto placed = Draw(1);
  EXPECT_EQ(NumbersOf(placed, {PlatformType::ColorChanger}), (std::vector<int>{5, 8, 11, 14, 17}));
  EXPECT_TRUE(NumbersOf(placed, {PlatformType::Obstacle, PlatformType::BigBlock}).empty());
  EXPECT_EQ(finishNumber, 14 + 5 + 1);
  const Placed& first = placed.at(1);
  EXPECT_EQ(first.type, PlatformType::Default);
  EXPECT_EQ(first.lanes.rowCount, 6);
  EXPECT_EQ(first.lanes.columnCount, 1);
  for (const auto& [n, p] : placed) {
    SCOPED_TRACE(n);
    if (p.type == PlatformType::Default || p.type == PlatformType::Normal || p.type == PlatformType::ColorChanger) {
      ASSERT_TRUE(p.laned);
    }
    if (!p.laned) continue;
    EXPECT_TRUE(p.lanes.isTutorial);
    if (p.type == PlatformType::Normal) {
      EXPECT_EQ(p.lanes.columnCount, 2);
      EXPECT_GE(p.lanes.rowCount, 8);
      EXPECT_LE(p.lanes.rowCount, 10);
    }
    if (p.type == PlatformType::ColorChanger) {
      EXPECT_GE(p.lanes.rowCount, 10);
      EXPECT_LE(p.lanes.rowCount, 11);
    }
  }
  ExpectNoWarnings();
}

// The special slots: the first on a platform a..b of the level, each next
// one a..b platforms after the last; big blocks only up to level 2, then
// obstacles and big blocks in turn, starting with an obstacle.
TEST_F(TrackDecisions, SpecialSlotsComeWithinTheLevelsRangeAndAlternateFromLevelThree) {
  struct Row {
    int level, a, b;
  };
  for (const Row r : {Row{2, 6, 10}, Row{3, 5, 9}, Row{12, 4, 7}, Row{20, 3, 6}, Row{30, 3, 6}}) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(::testing::Message() << "level " << r.level << " seed " << seed);
      engine::Random::Seed(seed * 104729 + static_cast<std::uint64_t>(r.level));
      const auto placed = Draw(r.level);
      const std::vector<int> slots = NumbersOf(placed, {PlatformType::Obstacle, PlatformType::BigBlock});
      ASSERT_FALSE(slots.empty());
      int previous = 0;
      for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_GE(slots[i] - previous, r.a) << "slot " << slots[i];
        EXPECT_LE(slots[i] - previous, r.b) << "slot " << slots[i];
        previous = slots[i];
        const PlatformType expected = r.level <= 2 || i % 2 == 1 ? PlatformType::BigBlock : PlatformType::Obstacle;
        EXPECT_EQ(placed.at(slots[i]).type, expected) << "slot " << slots[i];
      }
      // No slot is left out before the finish.
      EXPECT_GT(previous + r.b, finishNumber - 1);
    }
  }
  ExpectNoWarnings();
}

// A special slot on the platform where a gate row is due comes first; the
// gate row follows on the next platform, and the interval counts on from
// there.
TEST_F(TrackDecisions, ASpecialSlotOnADueGateRowPutsTheRowOnTheNextPlatform) {
  const int interval = 4;
  PinCurves(interval, 20, 40);
  int delayed = 0;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    engine::Random::Seed(seed * 7919);
    const auto placed = Draw(20);
    const std::vector<int> gates = NumbersOf(placed, {PlatformType::ColorChanger});
    ASSERT_GE(gates.size(), 5u);
    auto special = [&](int n) {
      const auto it = placed.find(n);
      return it != placed.end() &&
             (it->second.type == PlatformType::Obstacle || it->second.type == PlatformType::BigBlock);
    };
    int due = 5;  // never before platform 5
    for (int g : gates) {
      if (special(due)) {
        EXPECT_EQ(g, due + 1);
        ++delayed;
      } else {
        EXPECT_EQ(g, due);
      }
      due = g + interval;
    }
  }
  EXPECT_GT(delayed, 0);
  ExpectNoWarnings();
}

// A deceiving run: three deceiving platforms, each one lengthening the
// level, so the finish comes three platforms later.
TEST_F(TrackDecisions, ADeceivingRunAddsThreePlatformsToTheLevel) {
  // From level 95 on a run always comes (level 96 is a normal level).
  PinCurves(5, 96, 24);
  const auto placed = Draw(96);
  const std::vector<int> deceiving = NumbersOf(placed, {PlatformType::Deceiving});
  ASSERT_EQ(deceiving.size(), 3u);
  EXPECT_GE(deceiving.front(), 5);
  const int gates = static_cast<int>(NumbersOf(placed, {PlatformType::ColorChanger}).size());
  EXPECT_EQ(finishNumber, 24 + gates + 3 + 1);
  for (int n : deceiving) EXPECT_EQ(placed.at(n).lanes.platformType, PlatformType::Deceiving);
  ExpectNoWarnings();
}

// Bonus levels: one lane of width 6 on every platform, 10 to 15 rows on all
// but the first and the gate platforms, no special platforms, and rows of a
// single gate.
TEST_F(TrackDecisions, BonusLevelsLayOneWideLaneWithoutSpecialPlatforms) {
  for (int level : {5, 15, 25, 33}) {
    SCOPED_TRACE(::testing::Message() << "level " << level);
    const auto placed = Draw(level);
    EXPECT_TRUE(game::CurrentGame::isBonusLevel);
    EXPECT_TRUE(NumbersOf(placed, {PlatformType::Obstacle, PlatformType::BigBlock}).empty());
    EXPECT_FALSE(NumbersOf(placed, {PlatformType::ColorChanger}).empty());
    for (const auto& [n, p] : placed) {
      SCOPED_TRACE(n);
      if (p.type == PlatformType::Default || p.type == PlatformType::Normal || p.type == PlatformType::ColorChanger) {
        ASSERT_TRUE(p.laned);
      }
      if (!p.laned) continue;
      EXPECT_TRUE(p.lanes.isBonusPlatform);
      EXPECT_EQ(p.lanes.columnCount, 1);
      EXPECT_FLOAT_EQ(p.lanes.columnWidth, 6.0f);
      if (p.type == PlatformType::ColorChanger) {
        EXPECT_EQ(p.gates, 1);
      } else if (p.type == PlatformType::Normal) {
        EXPECT_GE(p.lanes.rowCount, 10);
        EXPECT_LE(p.lanes.rowCount, 15);
      }
    }
  }
  ExpectNoWarnings();
}

// Endless runs: the first gate row on platform 7 (the levels here have
// gate intervals of at most 7), then one every 7 platforms, each of
// primary colour Color2.
TEST_F(TrackDecisions, EndlessGateRowsComeOnPlatformSevenAndEverySeventhAfter) {
  game::GameManager::Instance().battleType = game::BattleType::endless;
  for (int level : {1, 12}) {
    SCOPED_TRACE(::testing::Message() << "level " << level);
    const auto placed = Draw(level, 40);
    const std::vector<int> gates = NumbersOf(placed, {PlatformType::ColorChanger});
    EXPECT_EQ(gates, (std::vector<int>{7, 14, 21, 28, 35}));
    for (int g : gates) EXPECT_EQ(placed.at(g).rowPrimary, game::BlockColor::Color2);
    EXPECT_EQ(finishNumber, 0);
  }
  game::GameManager::Instance().battleType = game::BattleType::normal;
  ExpectNoWarnings();
}

// Ending a level empties the queue and forgets the first path; the next
// set-up builds platform 1 at the origin again.
TEST_F(TrackDecisions, EndGameThenANewSetUpRebuildsTheTrackAtTheOrigin) {
  Draw(2, 14);
  auto* gen = &game::EnvironmentGenerator::Instance();
  ASSERT_GT(gen->blkCounter, 10);
  gen->EndGame(true);
  EXPECT_EQ(gen->QueuedCount(), 0u);
  EXPECT_EQ(gen->InitialSpline(), nullptr);
  EXPECT_EQ(gen->blkCounter, 0);
  EXPECT_EQ(gen->CurrentPrimaryColor(), gen->CurrentActiveColor);
  gen->StartEnvironmentGen(game::GameType::Highscore);
  ASSERT_EQ(gen->QueuedCount(), 10u);
  engine::SceneObject* first = gen->Queue().front().Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetComponent<game::PlatformV2>()->platformNumber, 1);
  EXPECT_LT(glm::length(first->GetTransform().LocalPosition()), 1e-5f);
  ASSERT_NE(gen->InitialSpline(), nullptr);
  EXPECT_LT(glm::length(gen->InitialSpline()->spline->EvaluatePosition(0.0)), 1e-4f);
  ExpectNoWarnings();
}

}  // namespace
